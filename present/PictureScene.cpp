/*
 * Draws the 3D loading picture. DrawScene clears the target and either chooses a grid in which all
 * loaded containers fit at the largest common scale (chooseGrid over cellFit) or gives one
 * container the whole area. For each container it draws the frame, then, through drawnBoxes, the
 * boxes in loading order inside the cut window. Each is drawn by DrawBox3D, which records label
 * positions in ScenePicks for mouse picking. Captions and summary lines follow, and layout figures
 * go back into the view.
 */
#include "present/PictureScene.h"

#include "lang/Texts.h"
#include "present/PictureCanvas.h"
#include "solver/TaskArrays.h"

#include <QLine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace present {

namespace {

    // Message table indexes of the summary lines.
    constexpr int LeftBoxesMsg = 96; // "Left boxes:"
    constexpr int LastContMsg = 97; // "Last cont:"

    // The type row's sizes of container unit c, or none when the unit names no row.
    bool containerSize(const solver::TaskArrays& task, int c, ContainerSize& size)
    {
        // ContType maps a container unit to its type row, which holds the sizes.
        const int t = task.ContType[c];
        if (t < 1 || t >= solver::ContSlots)
            return false;
        size = { task.ContLength[t], task.ContWidth[t], task.ContHeight[t] };
        return true;
    }

    double diagonalOf(const ContainerSize& cont)
    {
        // The products are taken in double, so large sizes cannot overflow int.
        return std::sqrt(double(cont.h) * cont.h + double(cont.l) * cont.l + double(cont.w) * cont.w);
    }

    BoxSpan spanOf(const solver::LoadPlan& plan, int n)
    {
        return { plan.PosX[n], plan.PosY[n], plan.PosZ[n], plan.PosLh[n], plan.PosWh[n], plan.PosHh[n] };
    }

    QString boxLabel(const ViewState& view, const solver::TaskArrays& task, int k)
    {
        if (k < 1 || k >= solver::BoxSlots)
            return {};
        return QString::fromStdString(view.MarkKind ? task.KindName[k] : task.KindMark[k]);
    }

    // One side of the cell fit: the half cell across (or upright) over the diagonal seen in it.
    double fitSide(double halfCell, double diagonalSquare, double radius)
    {
        // An empty diagonal limits nothing, so infinity lets the other side of cellFit decide.
        if (diagonalSquare <= 0)
            return std::numeric_limits<double>::infinity();
        // A flat container can take the difference a hair below 0.
        const double eye = std::max(0.0, 4.0 * radius * radius - diagonalSquare);
        // Half cell 100, diagonal square 9 and radius 2.5 give eye 25 - 9 = 16 and a fit of 100 /
        // 3 * 4, about 133.
        return halfCell / std::sqrt(diagonalSquare) * std::sqrt(eye);
    }

    void drawSummary(
        PictureCanvas& canvas, const ViewState& view, const solver::LoadPlan& plan, const solver::TaskArrays& task)
    {
        canvas.setDrawColor(view.LineColor);
        // These are the boxes the plan did not place. The line only appears when some are left,
        // and the next line then moves right past it by 20 pixels.
        const int left = task.BoxCount - plan.BoxPlaced;
        int x = 5;
        if (left > 0) {
            const QString text = lang::MsgText(LeftBoxesMsg) + QLatin1Char(' ') + QString::number(left);
            canvas.textOut(5, 2, text);
            x = canvas.textWidth(text) + 20;
        }
        if (task.ContCount > 1 && plan.LastCont > 0 && plan.LastCont < 500)
            canvas.textOut(x, 2, lang::MsgText(LastContMsg) + QLatin1Char(' ') + QString::number(plan.LastCont));
    }

} // namespace

int ScenePicks::pick(int x, int y) const
{
    // The search ascends, so the lowest box number wins when labels overlap. A label stored at
    // (100, 50) answers a click at (108, 58), since |105-108| + |55-58| = 6.
    for (int n = 1; n < solver::BoxSlots; ++n) {
        if (drawn[n] && std::abs(BoxScreenX[n] + 5 - x) + std::abs(BoxScreenY[n] + 5 - y) < 15)
            return n;
    }
    return 0;
}

SceneBands sceneBands(int textHeight)
{
    return { roundPixel(textHeight * 1.2), roundPixel(textHeight * 1.2), roundPixel(textHeight * 0.4),
        roundPixel(textHeight * 0.6) };
}

double cellFit(
    const ContainerSize& cont, double radius, int width, int height, int cols, int rows, const SceneBands& bands)
{
    if (cols < 1 || rows < 1)
        return 0;
    // The floor diagonal (length, width) is checked against half the cell width, and the diagonal
    // across height and width against half the cell height.
    const double dh = double(cont.l) * cont.l + double(cont.w) * cont.w;
    const double dv = double(cont.h) * cont.h + double(cont.w) * cont.w;
    // Width 800, 2 columns and side margin 9 give (400 - 18) / 2 = 191 pixels across.
    const double across = (double(width) / cols - 2.0 * bands.SideMargin) / 2.0;
    // The top band is taken once for the whole picture; the margins and the caption are taken once
    // per row.
    const double upright = ((double(height) - bands.TopBand) / rows - 2.0 * bands.CellMargin - bands.CaptionBand) / 2.0;
    const double fit = std::min(fitSide(across, dh, radius), fitSide(upright, dv, radius));
    // A container without any size has no scale.
    return std::isfinite(fit) ? fit : 0.0;
}

GridChoice chooseGrid(
    const std::vector<ContainerSize>& loaded, double radius, int width, int height, const SceneBands& bands)
{
    GridChoice best;
    const int count = static_cast<int>(loaded.size());
    for (int cols = 1; cols <= count; ++cols) {
        // Rows round up: 5 containers in 2 columns need 3 rows.
        const int rows = count / cols + (count % cols != 0 ? 1 : 0);
        double fit = 1555555555.0;
        // All cells share one scale, so each column count is scored by its worst-fitting
        // container.
        for (const ContainerSize& cont : loaded)
            fit = std::min(fit, cellFit(cont, radius, width, height, cols, rows, bands));
        if (fit > best.fit)
            best = { cols, rows, fit };
    }
    return best;
}

CellPlace cellCentre(int k, int cols, int rows, int width, int height, const SceneBands& bands)
{
    CellPlace place;
    if (cols < 1 || rows < 1 || k < 1)
        return place;
    place.row = (k - 1) / cols + 1;
    place.col = (k - 1) % cols + 1;
    // k = 5 with 2 columns lands in row 3, column 1, at x = width / 4.
    place.x = width * (2 * place.col - 1) / (2 * cols);
    // y is the middle of the row's share below the top band, raised by half a caption band to
    // leave room for the caption beneath.
    place.y = (height - bands.TopBand) * (2 * place.row - 1) / (2 * rows) + bands.TopBand - bands.CaptionBand / 2;
    return place;
}

bool inCutWindow(const ViewState& view, const BoxSpan& box, const ContainerSize& cont)
{
    // When every track is at its full range, all boxes pass without the arithmetic.
    if (view.LoadX >= 100 && view.LoadY >= 100 && view.LoadZ >= 100 && view.LoadX0 <= 0 && view.LoadY0 <= 0
        && view.LoadZ0 <= 0)
        return true;
    const double l = cont.l;
    const double w = cont.w;
    const double h = cont.h;
    // On a 1000-long container with LoadX 50 and LoadX0 0, a box is kept only when it reaches x =
    // 500 or beyond. Across and upright, a box is kept when it overlaps the percent range from
    // LoadY0 to LoadY (LoadZ0 to LoadZ).
    return l - (box.x + box.l) <= view.LoadX / 100.0 * l && l - box.x >= view.LoadX0 / 100.0 * l
        && box.y <= view.LoadY / 100.0 * w && box.y + box.w >= view.LoadY0 / 100.0 * w
        && box.z <= view.LoadZ / 100.0 * h && box.z + box.h >= view.LoadZ0 / 100.0 * h;
}

std::vector<int> drawnBoxes(const ViewState& view, const solver::LoadPlan& plan, const solver::TaskArrays& task,
    const LoadOrder& order, int c, int shown)
{
    std::vector<int> boxes;
    ContainerSize cont;
    if (c < 1 || c > containerLimit(task) || !containerSize(task, c, cont))
        return boxes;
    // No loading number goes beyond the container's box count.
    const int last = std::min<int>(shown, plan.BoxLoad[c]);
    for (int j = 1; j <= last; ++j) {
        // Loading numbers that no box holds give 0 and are skipped, so fewer than `shown` boxes
        // may come back.
        const int n = order.box(c, j);
        if (n != 0 && inCutWindow(view, spanOf(plan, n), cont))
            boxes.push_back(n);
    }
    return boxes;
}

QString percentText(float efficiency)
{
    // One digit gets a leading space, as in " 5"; 100 keeps three characters.
    return QString::number(roundPixel(100.0 * efficiency)).rightJustified(2, QLatin1Char(' '));
}

QString sceneCaption(
    const solver::LoadPlan& plan, const solver::TaskArrays& task, int c, const CaptionFigures& figures, bool single)
{
    const int t = task.ContType[c];
    QString text = QString::number(c) + QStringLiteral(". ")
        + QString::fromStdString(t >= 1 && t < solver::ContSlots ? task.ContMark[t] : std::string())
        + QStringLiteral(": ") + percentText(plan.WgtEff[c]) + QStringLiteral(" %W,  ") + percentText(plan.VolEff[c])
        + QStringLiteral(" %V,  ");
    // The "n of" part appears only while fewer boxes are drawn than the container holds, as when
    // stepping through the loading order or cutting.
    if (plan.BoxLoad[c] > figures.drawn)
        text += QString::number(figures.drawn) + QStringLiteral(" of ");
    text += QString::number(plan.BoxLoad[c]) + QStringLiteral(" it.");
    if (single) {
        // dX runs from the lowest drawn start to the highest drawn end; dY and dZ are measured
        // from 0.
        text += QStringLiteral(", dX=") + QString::number(figures.maxX - figures.minX) + QStringLiteral(" dY=")
            + QString::number(figures.maxY) + QStringLiteral(" dZ=") + QString::number(figures.maxZ);
    }
    return text;
}

void DrawBox3D(PictureCanvas& canvas, const Projection& projection, int boxNo, const BoxSpan& box,
    const HalfSizes& half, BgrColor color, const QString& label, double space, ScenePicks* picks)
{
    const BoxPoints p = projectBox(projection, box, half, space);
    canvas.setDrawColor(color);
    std::array<QLine, BoxEdges.size()> segments;
    int count = 0;
    // Edges with an undrawable end point are dropped, and the rest go out in a single lines call.
    for (const auto& edge : BoxEdges) {
        const ScreenPoint& a = p[edge[0]];
        const ScreenPoint& b = p[edge[1]];
        if (a.drawable() && b.drawable())
            segments[count++] = QLine(a.x, a.y, b.x, b.y);
    }
    canvas.lines(segments.data(), count);

    if (boxNo > 0) {
        // A label whose point cannot be drawn is neither written nor made pickable.
        const ScreenPoint& centre = p[10];
        if (!centre.drawable())
            return;
        // The label is centred on the point, and picks store its top-left corner.
        const int x = centre.x - canvas.textWidth(label) / 2;
        const int y = centre.y - canvas.textHeight() / 2;
        canvas.textOut(x, y, label);
        if (picks && boxNo < solver::BoxSlots) {
            picks->BoxScreenX[boxNo] = static_cast<std::int16_t>(std::clamp(x, -32768, 32767));
            picks->BoxScreenY[boxNo] = static_cast<std::int16_t>(std::clamp(y, -32768, 32767));
            picks->drawn[boxNo] = true;
        }
        return;
    }
    // The frame's axis letters: "0" at the origin, "X" and "Y" at the far ends of the floor edges, "Z" on top
    // of the upright edge at the origin.
    const int w = canvas.textWidth(QStringLiteral("0")) / 2;
    const auto letter = [&](const ScreenPoint& point, const QString& text, int dy) {
        if (point.drawable())
            canvas.textOut(point.x - w, point.y + dy, text);
    };
    letter(p[1], QStringLiteral("0"), 1);
    letter(p[2], QStringLiteral("X"), 1);
    letter(p[6], QStringLiteral("Y"), 1);
    letter(p[4], QStringLiteral("Z"), -canvas.textHeight());
}

ScenePicks DrawScene(QPainter& painter, const QRect& target, ViewState& view, const solver::LoadPlan& plan,
    const solver::TaskArrays& task, const LoadOrder& order, SceneTarget where)
{
    ScenePicks picks;
    // PrintMode is set before the size check, so an empty target still records it.
    view.PrintMode = where == SceneTarget::Print;
    const int width = target.width();
    const int height = target.height();
    if (width <= 0 || height <= 0)
        return picks;

    // save and restore bracket the translation and clip, so the caller's painter comes back
    // unchanged.
    painter.save();
    painter.translate(target.topLeft());
    painter.setClipRect(0, 0, width, height);
    PictureCanvas canvas(painter, view.PrintMode);
    canvas.clear(width, height, view.Background, view.LineWidth);

    const int contCount = containerLimit(task);
    // A CurCont naming no container or an empty one falls back to the grid of all containers.
    if (view.CurCont != 0 && (view.CurCont < 1 || view.CurCont > contCount || plan.BoxLoad[view.CurCont] <= 0))
        view.CurCont = 0;

    // The bands are measured in the size-7 font before the caption font is chosen, so they do not
    // depend on the grid.
    canvas.setDrawFont(7);
    const SceneBands bands = sceneBands(canvas.textHeight());
    view.TopBand = bands.TopBand;
    view.CaptionBand = bands.CaptionBand;
    view.CellMargin = bands.CellMargin;
    view.SideMargin = bands.SideMargin;

    const bool single = view.CurCont != 0;
    int first = 1;
    int last = contCount;
    double scale = 0;
    bool drawable = true;
    if (!single) {
        std::vector<ContainerSize> loaded;
        double diagonal = 0;
        for (int c = 1; c <= contCount; ++c) {
            ContainerSize cont;
            if (plan.BoxLoad[c] > 0 && containerSize(task, c, cont)) {
                loaded.push_back(cont);
                diagonal = std::max(diagonal, diagonalOf(cont));
            }
        }
        // One viewing radius, from the largest loaded diagonal, serves every cell so that all
        // containers share a scale.
        view.ViewRadius = static_cast<float>(diagonal * view.Perspective);
        const GridChoice grid = chooseGrid(loaded, view.ViewRadius, width, height, bands);
        // No grid gives a scale above 0 (nothing loaded, or a picture too small for the margins): only the
        // background and the summary lines are drawn.
        drawable = grid.cols > 0;
        view.GridCols = std::max(1, grid.cols);
        view.GridRows = std::max(1, grid.rows);
        scale = grid.fit * view.Magn;
    } else {
        first = last = view.CurCont;
        view.GridCols = 1;
        view.GridRows = 1;
    }
    canvas.setDrawFont(view.GridCols == 1 && view.GridRows == 1 ? 7 : 6);

    int k = 0;
    // k counts only drawn containers, so empty ones leave no gap in the grid.
    for (int c = first; drawable && c <= last; ++c) {
        ContainerSize cont;
        if (plan.BoxLoad[c] <= 0 || !containerSize(task, c, cont))
            continue;
        ++k;
        const CellPlace cell = cellCentre(k, view.GridCols, view.GridRows, width, height, bands);
        if (single) {
            // Shown alone, a container gets its own radius and a 1-by-1 cell fit.
            view.ViewRadius = static_cast<float>(diagonalOf(cont) * view.Perspective);
            scale = cellFit(cont, view.ViewRadius, width, height, 1, 1, bands) * view.Magn;
        }
        // The test is written as !(scale > 0) so that a NaN scale is skipped too.
        if (!(scale > 0) || !std::isfinite(scale))
            continue;
        const Projection projection(view, scale, cell.x, cell.y);
        const HalfSizes half { cont.l / 2.0, cont.w / 2.0, cont.h / 2.0 };
        // Box number 0 makes DrawBox3D write the axis letters instead of a label and record no
        // pick.
        DrawBox3D(canvas, projection, 0, { 0, 0, 0, cont.l, cont.w, cont.h }, half, view.FrameColor, {}, 0.0, nullptr);

        // In the grid every loaded box is shown; alone, the ShownCount already in the view is
        // kept.
        if (!single)
            view.ShownCount = plan.BoxLoad[c];
        // minX starts at the container length and the other extents at 0, so drawn boxes can only
        // lower or raise them.
        CaptionFigures figures { 0, cont.l, 0, 0, 0 };
        for (int n : drawnBoxes(view, plan, task, order, c, view.ShownCount)) {
            const BoxSpan box = spanOf(plan, n);
            ++figures.drawn;
            figures.minX = std::min(figures.minX, box.x);
            figures.maxX = std::max(figures.maxX, box.x + box.l);
            figures.maxY = std::max(figures.maxY, box.y + box.w);
            figures.maxZ = std::max(figures.maxZ, box.z + box.h);
            const int kind = task.BoxKind[n];
            const BgrColor color = kind >= 1 && kind < solver::BoxSlots ? task.KindColor[kind] : view.LineColor;
            DrawBox3D(canvas, projection, n, box, half, color, boxLabel(view, task, kind), view.ViewSpace, &picks);
        }
        view.DrawnCount = figures.drawn;

        canvas.setDrawColor(view.LineColor);
        const QString caption = sceneCaption(plan, task, c, figures, single);
        // The view shift is scaled by scale over Perspective, and by 0 when Perspective is 0 to
        // avoid dividing by it.
        const double shiftScale = view.Perspective != 0.0f ? scale / view.Perspective : 0.0;
        const int x = cell.x - canvas.textWidth(caption) / 2 + roundPixel(view.ShiftX * shiftScale);
        // The caption's top is the bottom of the cell's row less the caption band, plus 2 pixels,
        // moved against the vertical shift.
        const int y = (height - bands.TopBand) * cell.row / view.GridRows - roundPixel(view.ShiftY * shiftScale)
            + bands.TopBand - bands.CaptionBand + 2;
        canvas.textOut(x, y, caption);
    }

    // Summary lines go over the grid, or over a single container only when the plan uses at most
    // one container.
    if (!single || plan.ContUsed <= 1)
        drawSummary(canvas, view, plan, task);
    painter.restore();
    return picks;
}

QImage drawPrintPicture(
    ViewState& view, const solver::LoadPlan& plan, const solver::TaskArrays& task, const LoadOrder& order, QSize size)
{
    if (size.isEmpty())
        size = printPictureSize();
    QImage image(size, QImage::Format_RGB32);
    // The resolution that makes the picture 262 mm wide, so that font sizes hold on paper.
    const int dotsPerMeter = std::max(1, size.width() * 1000 / PrintPictureWidthMm);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawScene(painter, image.rect(), view, plan, task, order, SceneTarget::Print);
    return image;
}

} // namespace present
