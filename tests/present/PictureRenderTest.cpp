// Solved BR tasks drawn on images: the picture in its modes and the chart, checked at pixels that must be
// set. With KELVARO_PICTURE_PNG naming a folder the images are saved there to be looked at.

#include "bench/picture/PictureTasks.h"
#include "present/LoadChart.h"
#include "present/LoadOrder.h"
#include "present/Palette.h"
#include "present/PictureCanvas.h"
#include "present/PictureScene.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace present;

namespace {

// Reads the instances once, on the first call; the function-local static is then shared by every
// test.
const std::vector<bench::Instance>& brInstances()
{
    // The lambda runs once; an empty result is not handled here, and SetUp fails each test before
    // .at(0) is reached.
    static const std::vector<bench::Instance> instances = [] {
        std::vector<bench::Instance> read;
        bench::readInstances(picturetasks::brFile(KELVARO_BENCH_DATA_DIR "/br", 1), 4, read);
        return read;
    }();
    return instances;
}

// One BR instance in its container.
const picturetasks::SolvedTask& oneContainerTask()
{
    // Solved once and shared; use() copies the task and the plan, so no test changes this object.
    static const picturetasks::SolvedTask solved = [] {
        const bench::Instance& i = brInstances().at(0);
        return picturetasks::solveBrTask(
            brInstances(), 0, 1, { { 1, i.length, i.width, i.height, 100000, "BR" } }, 1000, 1, 0);
    }();
    return solved;
}

// The boxes of three instances in two BR containers and one two thirds as long, with weight limits that the
// boxes fill in part.
const picturetasks::SolvedTask& threeContainerTask()
{
    static const picturetasks::SolvedTask solved = [] {
        const bench::Instance& i = brInstances().at(1);
        // i.length * 2 / 3 multiplies first, then truncates toward zero.
        return picturetasks::solveBrTask(brInstances(), 1, 3,
            { { 2, i.length, i.width, i.height, 6000, "BR" }, { 1, i.length * 2 / 3, i.width, i.height, 4000, "SH" } },
            1000, 1, 0);
    }();
    return solved;
}

void savePng(const QImage& image, const QString& name)
{
    // With the variable unset or empty nothing is saved; a failed save is not checked.
    const QByteArray dir = qgetenv("KELVARO_PICTURE_PNG");
    if (!dir.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
}

QImage blankImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Magenta marks the pixels no drawing touched, which expectBlankOutside relies on.
    image.fill(Qt::magenta);
    return image;
}

bool colourAround(const QImage& image, int x, int y, BgrColor color)
{
    const QRgb wanted = toQColor(color).rgb();
    // Looks at the 3 x 3 pixels around (x, y) to allow one pixel of rounding; image.valid skips
    // neighbours off the image.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.valid(x + dx, y + dy) && image.pixel(x + dx, y + dy) == wanted)
                return true;
    return false;
}

bool colourAt(const QImage& image, int x, int y, BgrColor color)
{
    return image.valid(x, y) && image.pixel(x, y) == toQColor(color).rgb();
}

// Nothing is drawn outside the target: the image keeps its magenta there.
void expectBlankOutside(const QImage& image, const QRect& target)
{
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (!target.contains(x, y)) {
                // ASSERT in a void helper ends only the helper, so one stray pixel is reported and
                // the scan stops there.
                ASSERT_EQ(image.pixel(x, y), QColor(Qt::magenta).rgb()) << x << ", " << y;
            }
        }
    }
}

class PictureRender : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(brInstances().empty()) << "BR instances not found"; }

    // A copy of a solved task with the screen look applied; the view shows every container.
    void use(const picturetasks::SolvedTask& solved, const LookTracks& look = {})
    {
        // Other solve statuses fail here with the solver's reason attached.
        ASSERT_TRUE(
            solved.status == solver::SolveStatus::Finished || solved.status == solver::SolveStatus::StoppedByTime)
            << solved.reason;
        // Copies of the shared solution, so the degenerate and damaged cases can overwrite arrays
        // without affecting other tests.
        task = std::make_unique<solver::TaskArrays>(*solved.task);
        plan = std::make_unique<solver::LoadPlan>(*solved.plan);
        ASSERT_GT(plan->BoxPlaced, 0);
        // The order depends on the plan and must be rebuilt after any change to the plan, as the
        // parameterised tests below do.
        order = LoadOrder(*plan, *task);
        view = ViewState {};
        // The view is reset first, so state left by an earlier test in this fixture does not carry
        // over.
        ApplyScreenLook(view, *task, look);
    }

    // The projection the scene used for container c, worked out again from the layout functions and what
    // the drawing wrote back into the view.
    Projection projectionOf(int c, int width, int height) const
    {
        // The bands come from the view after drawing, so projectionOf gives the right answer only
        // once draw() has run.
        const SceneBands bands { view.TopBand, view.CaptionBand, view.CellMargin, view.SideMargin };
        auto sizeOf = [&](int unit) {
            const int t = task->ContType[unit];
            return ContainerSize { task->ContLength[t], task->ContWidth[t], task->ContHeight[t] };
        };
        // A container shown alone sits in a one-cell grid, in cell 1.
        if (view.CurCont != 0) {
            const double fit = cellFit(sizeOf(c), view.ViewRadius, width, height, 1, 1, bands);
            const CellPlace cell = cellCentre(1, 1, 1, width, height, bands);
            return Projection(view, fit * view.Magn, cell.x, cell.y);
        }
        std::vector<ContainerSize> loaded;
        int k = 0;
        // k counts the loaded containers up to and including c, giving c's 1-based cell; with
        // containers 1 and 3 loaded and 2 empty, c = 3 gets k = 2.
        for (int unit = 1; unit <= task->ContCount; ++unit) {
            if (plan->BoxLoad[unit] > 0) {
                loaded.push_back(sizeOf(unit));
                if (unit <= c)
                    ++k;
            }
        }
        // The grid is chosen over loaded containers only, so empty ones take no cell.
        const GridChoice grid = chooseGrid(loaded, view.ViewRadius, width, height, bands);
        const CellPlace cell = cellCentre(k, grid.cols, grid.rows, width, height, bands);
        return Projection(view, grid.fit * view.Magn, cell.x, cell.y);
    }

    // The last box drawn in container c is drawn over everything before it: each of its edges shows in its
    // kind's colour at the edge's middle.
    void expectLastBoxEdges(const QImage& image, int c, int shown)
    {
        // drawnBoxes lists the boxes in drawing order, so the back entry is the one drawn last and
        // on top.
        const std::vector<int> drawn = drawnBoxes(view, *plan, *task, order, c, shown);
        ASSERT_FALSE(drawn.empty());
        const int n = drawn.back();
        const int t = task->ContType[c];
        const Projection projection = projectionOf(c, image.width(), image.height());
        // The box is given by its corner and extents, and the container by its half sizes;
        // ViewSpace sets how far each side is moved inwards.
        const BoxPoints p = projectBox(projection,
            { plan->PosX[n], plan->PosY[n], plan->PosZ[n], plan->PosLh[n], plan->PosWh[n], plan->PosHh[n] },
            { task->ContLength[t] / 2.0, task->ContWidth[t] / 2.0, task->ContHeight[t] / 2.0 }, view.ViewSpace);
        const BgrColor color = task->KindColor[task->BoxKind[n]];
        for (const auto& edge : BoxEdges) {
            const ScreenPoint& a = p[edge[0]];
            const ScreenPoint& b = p[edge[1]];
            // An edge whose end does not project has no midpoint to test, so the test stops there.
            ASSERT_TRUE(a.drawable() && b.drawable());
            // The midpoint uses integer division, which is why colourAround allows one pixel
            // either way.
            EXPECT_TRUE(colourAround(image, (a.x + b.x) / 2, (a.y + b.y) / 2, color))
                << "container " << c << " box " << n << " edge P" << edge[0] << "-P" << edge[1];
        }
    }

    // The painter ends with this call, so the image holds finished pixels once the picks are
    // returned.
    ScenePicks draw(QImage& image, SceneTarget target = SceneTarget::Screen)
    {
        QPainter painter(&image);
        return DrawScene(painter, image.rect(), view, *plan, *task, order, target);
    }

    std::unique_ptr<solver::TaskArrays> task;
    std::unique_ptr<solver::LoadPlan> plan;
    LoadOrder order;
    ViewState view;
};

TEST_F(PictureRender, AllContainersInTheirCells)
{
    use(threeContainerTask());
    ASSERT_EQ(plan->ContUsed, 3);
    QImage image = blankImage(780, 480);
    const ScenePicks picks = draw(image);
    savePng(image, QStringLiteral("scene-all"));

    // Long containers: two columns of two rows leave each more room than three in a row.
    EXPECT_EQ(view.GridCols, 2);
    EXPECT_EQ(view.GridRows, 2);
    // The bottom-right corner falls outside every cell and must show the background.
    EXPECT_TRUE(colourAt(image, image.width() - 1, image.height() - 1, view.Background));
    for (int c = 1; c <= task->ContCount; ++c) {
        if (plan->BoxLoad[c] > 0)
            expectLastBoxEdges(image, c, plan->BoxLoad[c]);
    }
    // Every placed box is drawn, and its label position picks it (or a lower box under the same spot).
    for (int n = 1; n <= task->BoxCount; ++n) {
        // A box counts as drawn exactly when the plan places it in some container.
        EXPECT_EQ(picks.drawn[n], plan->ContNo[n] != 0) << "box " << n;
        if (picks.drawn[n]) {
            // Five pixels in from the label position; a lower-numbered box under the same spot may
            // be picked instead, hence picked <= n.
            const int picked = picks.pick(picks.BoxScreenX[n] + 5, picks.BoxScreenY[n] + 5);
            EXPECT_TRUE(picked != 0 && picked <= n);
        }
    }
}

TEST_F(PictureRender, OneContainerAloneAndMidSequence)
{
    use(threeContainerTask());
    // Container 2 is shown alone with its whole load.
    view.CurCont = 2;
    view.ShownCount = plan->BoxLoad[2];
    QImage whole = blankImage(780, 480);
    draw(whole);
    savePng(whole, QStringLiteral("scene-one"));
    EXPECT_EQ(view.CurCont, 2);
    EXPECT_EQ(view.DrawnCount, plan->BoxLoad[2]);
    expectLastBoxEdges(whole, 2, view.ShownCount);

    // Integer halving; the drawing must stop at that load step.
    const int shown = plan->BoxLoad[2] / 2;
    view.ShownCount = shown;
    QImage mid = blankImage(780, 480);
    const ScenePicks picks = draw(mid);
    savePng(mid, QStringLiteral("scene-mid-sequence"));
    EXPECT_EQ(view.DrawnCount, shown);
    EXPECT_EQ(view.ShownCount, shown) << "a container shown alone keeps its step";
    expectLastBoxEdges(mid, 2, shown);
    for (int n = 1; n <= task->BoxCount; ++n) {
        // Only boxes of container 2 with a load number up to the step may be drawn; all other
        // boxes must not be.
        const bool loaded = plan->ContNo[n] == 2 && plan->LoadNo[n] <= shown;
        EXPECT_EQ(picks.drawn[n], loaded) << "box " << n;
    }
}

TEST_F(PictureRender, SolvedInstanceOnLightGroundWithCut)
{
    // These tracks give a white ground, checked at the bottom-right pixel below.
    use(oneContainerTask(), LookTracks { 1, 0, 16, 16 });
    EXPECT_EQ(view.LineColor, 0x101010u);
    view.CurCont = 1;
    view.ShownCount = plan->BoxLoad[1];
    view.LoadZ = 50; // boxes that start in the lower half
    view.AngleY = 200;
    QImage image = blankImage(780, 480);
    draw(image);
    savePng(image, QStringLiteral("scene-light-cut"));
    EXPECT_TRUE(colourAt(image, image.width() - 1, image.height() - 1, 0xFFFFFF));
    // DrawnCount is expected to match drawnBoxes, so the height cut is counted there.
    EXPECT_EQ(view.DrawnCount, static_cast<int>(drawnBoxes(view, *plan, *task, order, 1, view.ShownCount).size()));
    // The cut at LoadZ leaves out some of the container's boxes.
    EXPECT_LT(view.DrawnCount, plan->BoxLoad[1]);
    expectLastBoxEdges(image, 1, view.ShownCount);
}

TEST_F(PictureRender, PrintPicture)
{
    use(threeContainerTask());
    // The print look goes on top of the screen look that use() applied.
    ApplyPrintLook(view, *task, LookTracks {});
    const QImage image = drawPrintPicture(view, *plan, *task, order);
    savePng(image, QStringLiteral("scene-print"));
    // The print picture has a fixed size, whatever the view.
    EXPECT_EQ(image.size(), printPictureSize());
    EXPECT_TRUE(view.PrintMode);
    // 6 pixels per millimetre is 6 x 25.4, about 152 dots per inch.
    EXPECT_NEAR(image.physicalDpiX(), 6 * 25.4, 1.0);
    EXPECT_TRUE(colourAt(image, image.width() - 1, image.height() - 1, 0xFFFFFF));
    for (int c = 1; c <= task->ContCount; ++c) {
        if (plan->BoxLoad[c] > 0)
            expectLastBoxEdges(image, c, plan->BoxLoad[c]);
    }
}

TEST_F(PictureRender, ChartBarsAtTheirHeights)
{
    use(threeContainerTask());
    QImage image = blankImage(780, 480);
    {
        QPainter painter(&image);
        DrawLoadChart(painter, image.rect(), view, *plan, *task, order);
    }
    savePng(image, QStringLiteral("chart"));

    // A scratch canvas measures the screen text height at font size 7; the chart's bar levels are
    // expected to follow the scales built from it.
    QImage scratch = blankImage(10, 10);
    QPainter scratchPainter(&scratch);
    PictureCanvas canvas(scratchPainter, false);
    canvas.setDrawFont(7);
    const int h = image.height();
    const ChartScales scales = chartScales(h, canvas.textHeight(), task->MaxContVolume, task->MaxContWeight);
    // Each loaded container takes three slots: for the j-th, the volume bar lies between a and b
    // and the weight bar between b and e; with slot s and j = 2 that is 4s, 5s and 6s.
    const int slot = chartSlotWidth(image.width(), 3);
    EXPECT_TRUE(colourAt(image, image.width() - 2, 2, view.Background));
    int j = 0;
    for (int c = 1; c <= task->ContCount; ++c) {
        if (plan->BoxLoad[c] <= 0)
            continue;
        ++j;
        const int t = task->ContType[c];
        const int a = slot * (3 * j - 2), b = slot * (3 * j - 1), e = slot * 3 * j;
        const int volumeTop = chartLevel(h, task->ContVolume[t], scales.volume);
        const int weightTop = chartLevel(h, task->ContLoadWt[t], scales.weight);
        // Colours are BGR: the volume bar top is expected blue (0xFF0000) and the weight bar top
        // red (0x0000FF), each probed midway across its bar.
        EXPECT_TRUE(colourAt(image, (a - 3 + b - 6) / 2, volumeTop, 0xFF0000)) << "volume bar top of " << c;
        EXPECT_TRUE(colourAt(image, (b - 3 + e - 6) / 2, weightTop, 0x0000FF)) << "weight bar top of " << c;
        // Ticks stay inside their bars: the gap between the bars keeps the background.
        EXPECT_TRUE(colourAt(image, b - 5, h - 1, view.Background)) << "gap after the volume bar of " << c;
        // The last tick stands at the container's whole load.
        double volume = 0;
        // The container's whole load volume is the sum of its boxes' kind volumes, taken in load
        // order.
        for (int n : order.boxesOf(c))
            volume += task->KindVolume[task->BoxKind[n]];
        EXPECT_TRUE(colourAt(image, (a - 3 + b - 6) / 2, chartLevel(h, volume, scales.volume), 0x808080))
            << "last volume tick of " << c;
        // The same sum divided by the container volume must match the plan's volume efficiency.
        EXPECT_NEAR(volume / task->ContVolume[t], plan->VolEff[c], 1e-4);
    }
    // Exactly three containers have a load, and each got a bar pair.
    EXPECT_EQ(j, 3);
}

// One degenerate case: target size, the container to show alone (0 for all), the load step, and
// whether the plan is emptied first.
struct DegenerateCase {
    const char* name;
    int width, height;
    int curCont;
    int shownCount;
    bool emptyPlan;
};

// Reuses the PictureRender fixture and adds a case parameter to it.
class DegenerateScene : public PictureRender, public ::testing::WithParamInterface<DegenerateCase> { };

// What cannot be drawn is skipped: no crash, no drawing outside the target.
TEST_P(DegenerateScene, DrawsOnlyWhatFits)
{
    const DegenerateCase& c = GetParam();
    use(threeContainerTask());
    // An empty plan loads nothing; the order is rebuilt from it so it holds no boxes.
    if (c.emptyPlan) {
        *plan = solver::LoadPlan {};
        plan->ContUsed = 0;
        order = LoadOrder(*plan, *task);
    }
    view.CurCont = c.curCont;
    view.ShownCount = c.shownCount;
    // The image is 20 pixels larger than the target, set 10 in, so a border of 10 on each side
    // must stay magenta; a 0 x 0 target contains no pixel, so the whole image must stay magenta.
    QImage image = blankImage(std::max(1, c.width + 20), std::max(1, c.height + 20));
    {
        QPainter painter(&image);
        DrawScene(painter, QRect(10, 10, c.width, c.height), view, *plan, *task, order);
        DrawLoadChart(painter, QRect(10, 10, c.width, c.height), view, *plan, *task, order);
    }
    expectBlankOutside(image, QRect(10, 10, c.width, c.height));
    // The range checks come first, so BoxLoad is never indexed with 99; an unusable container
    // number must leave the view showing all containers.
    if (c.curCont < 1 || c.curCont > task->ContCount || plan->BoxLoad[c.curCont] == 0) {
        EXPECT_EQ(view.CurCont, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(PictureRender, DegenerateScene,
    ::testing::Values(DegenerateCase { "NoSize", 0, 0, 0, 0, false },
        DegenerateCase { "SmallerThanItsMargins", 12, 12, 0, 0, false },
        DegenerateCase { "OneContainerTiny", 12, 12, 1, 5, false },
        DegenerateCase { "NothingLoaded", 300, 200, 0, 0, true },
        DegenerateCase { "ContainerBeyondTheTask", 300, 200, 99, 5, false },
        DegenerateCase { "StepBeyondTheLoad", 300, 200, 1, 5000, false },
        DegenerateCase { "EmptyContainerAlone", 300, 200, 1, 3, true }),
    [](const auto& param) { return std::string(param.param.name); });

// A case name and a function that damages the copied task and plan.
struct HostileCase {
    const char* name;
    void (*damage)(solver::TaskArrays& task, solver::LoadPlan& plan);
};

class HostilePlan : public PictureRender, public ::testing::WithParamInterface<HostileCase> { };

// A plan rebuilt from stored rows of another user's database can hold anything; the picture and the chart draw
// what they can and never read outside the arrays.
TEST_P(HostilePlan, IsDrawnWithoutFault)
{
    use(threeContainerTask());
    // Damage is applied to the copies; the palette and the order are rebuilt afterwards, since
    // counts and kinds may have changed.
    GetParam().damage(*task, *plan);
    BuildKindPalette(view, *task, 1);
    order = LoadOrder(*plan, *task);
    const QRect target(10, 10, 400, 300);
    // Each damaged plan is drawn with all containers and with containers 1 and 2 alone, and with a
    // load step far beyond any load.
    for (int cont : { 0, 1, 2 }) {
        view.CurCont = cont;
        view.ShownCount = 1000;
        QImage image = blankImage(420, 320);
        {
            QPainter painter(&image);
            DrawScene(painter, target, view, *plan, *task, order);
            DrawLoadChart(painter, target, view, *plan, *task, order);
        }
        expectBlankOutside(image, target);
    }
}

INSTANTIATE_TEST_SUITE_P(PictureRender, HostilePlan,
    ::testing::Values(HostileCase { "ContainerTypeOutOfRange",
                          [](solver::TaskArrays& tk, solver::LoadPlan&) { tk.ContType[1] = 99; } },
        HostileCase { "KindRowOutOfRange",
            [](solver::TaskArrays& tk, solver::LoadPlan&) {
                // Every box kind is set past the kinds the task has.
                for (auto& k : tk.BoxKind)
                    k = 5000;
            } },
        HostileCase { "CountsBeyondTheArrays",
            [](solver::TaskArrays& tk, solver::LoadPlan&) {
                // The counts are set beyond the boxes and containers the solution holds.
                tk.ContCount = 99;
                tk.BoxCount = 5000;
                tk.KindCount = 5000;
            } },
        HostileCase { "ExtremePositions",
            [](solver::TaskArrays&, solver::LoadPlan& lp) {
                // Slots 1 to BoxSlots - 1 get the int16 extremes as corners and extents.
                for (int n = 1; n < solver::BoxSlots; ++n) {
                    lp.PosX[n] = 32767;
                    lp.PosLh[n] = 32767;
                    lp.PosY[n] = -32768;
                    lp.PosHh[n] = -32768;
                }
            } },
        HostileCase { "LoadNumbersOutOfRange",
            [](solver::TaskArrays&, solver::LoadPlan& lp) {
                // Odd slots get a negative load number and even slots the int16 maximum.
                for (int n = 1; n < solver::BoxSlots; ++n)
                    lp.LoadNo[n] = static_cast<std::int16_t>(n % 2 ? -5 : 32767);
            } },
        HostileCase { "ContainerNumbersOutOfRange",
            [](solver::TaskArrays&, solver::LoadPlan& lp) {
                // Odd slots get container -1 and even slots container 20.
                for (int n = 1; n < solver::BoxSlots; ++n)
                    lp.ContNo[n] = static_cast<std::int16_t>(n % 2 ? -1 : 20);
            } },
        HostileCase { "NegativeCounts",
            [](solver::TaskArrays&, solver::LoadPlan& lp) {
                lp.BoxLoad[1] = -3;
                lp.ContUsed = -1;
                lp.LastCont = -7;
            } },
        HostileCase { "ContainerWithoutSize",
            [](solver::TaskArrays& tk, solver::LoadPlan&) {
                // Container type entry 1 gets zero length, width, height and volume, and the
                // largest volume and weight are 0 as well.
                tk.ContLength[1] = tk.ContWidth[1] = tk.ContHeight[1] = 0;
                tk.ContVolume[1] = 0;
                tk.MaxContVolume = 0;
                tk.MaxContWeight = 0;
            } },
        HostileCase { "FiguresNotANumber",
            [](solver::TaskArrays& tk, solver::LoadPlan& lp) {
                // NaN volumes in the task and in the volume efficiency, with infinite weight
                // efficiency, for every kind and container slot.
                const double nan = std::numeric_limits<double>::quiet_NaN();
                tk.MaxContVolume = nan;
                for (int k = 1; k < solver::BoxSlots; ++k)
                    tk.KindVolume[k] = nan;
                for (int c = 1; c < solver::ContSlots; ++c) {
                    tk.ContVolume[c] = nan;
                    lp.VolEff[c] = static_cast<float>(nan);
                    lp.WgtEff[c] = std::numeric_limits<float>::infinity();
                }
            } }),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
