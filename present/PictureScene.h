#pragma once

#include "present/LoadOrder.h"
#include "present/Projection.h"
#include "present/ViewState.h"
#include "solver/LoadPlan.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class QPainter;

namespace solver {
struct TaskArrays;
}

namespace present {

class PictureCanvas;

// Where a scene goes: the picture window, or the print picture (fonts three points larger, all "Arial").
enum class SceneTarget { Screen, Print };

// Where the drawn boxes' labels went, for picking a box with the mouse. Positions are the labels'
// top-left corners in drawing coordinates (relative to the target rectangle); only drawn boxes can be
// picked, so an undrawn box never answers a click near the top-left corner.
struct ScenePicks {
    solver::BoxArray<std::int16_t> BoxScreenX {};
    solver::BoxArray<std::int16_t> BoxScreenY {};
    solver::BoxArray<bool> drawn {};

    // The lowest drawn box number whose label lies within 15 pixels (city-block distance, from five pixels
    // into the label) of (x, y); 0 when none.
    int pick(int x, int y) const;
};

// Text-derived spacings of the scene, from the height of a text in the size-7 font.
struct SceneBands {
    int TopBand = 0; // summary lines above the cells
    int CaptionBand = 0; // caption under each container
    int CellMargin = 0; // above and below a container in its cell
    int SideMargin = 0; // left and right of a container in its cell
};
SceneBands sceneBands(int textHeight);

struct ContainerSize {
    int l = 0, w = 0, h = 0;
};

// The largest scale at which a container, turned to any angle and seen from `radius`, stays inside a cell
// of a cols-by-rows grid on a width-by-height drawing. 0 or below when it cannot be drawn there.
double cellFit(
    const ContainerSize& cont, double radius, int width, int height, int cols, int rows, const SceneBands& bands);

// The grid of cells for the loaded containers: the column count (1..count) whose worst container fits
// largest; on equal fits the smaller column count. cols 0 when no grid gives a fit above 0.
struct GridChoice {
    int cols = 0;
    int rows = 0;
    double fit = 0;
};
GridChoice chooseGrid(
    const std::vector<ContainerSize>& loaded, double radius, int width, int height, const SceneBands& bands);

// Centre of the k-th cell (1-based, row by row) of a cols-by-rows grid.
struct CellPlace {
    int x = 0, y = 0;
    int row = 1, col = 1;
};
CellPlace cellCentre(int k, int cols, int rows, int width, int height, const SceneBands& bands);

// Whether a box lies in the cut window of the view's Load tracks. Along the length the window is measured
// from the far end of the container.
bool inCutWindow(const ViewState& view, const BoxSpan& box, const ContainerSize& cont);

// The box numbers drawn in container c when the loading numbers 1..shown are shown: in loading order, those
// in the cut window.
std::vector<int> drawnBoxes(const ViewState& view, const solver::LoadPlan& plan, const solver::TaskArrays& task,
    const LoadOrder& order, int c, int shown);

// The caption under container c: "1. 20F: 85 %W,  90 %V,  3 of 10 it." and, for a container shown alone,
// ", dX=..., dY=..., dZ=..." with the extents of the drawn boxes.
struct CaptionFigures {
    int drawn = 0;
    int minX = 0, maxX = 0, maxY = 0, maxZ = 0;
};
QString sceneCaption(
    const solver::LoadPlan& plan, const solver::TaskArrays& task, int c, const CaptionFigures& figures, bool single);

// A utilization as the picture and the chart write it: whole percent, at least two characters.
QString percentText(float efficiency);

// Draws one box (boxNo above 0) or a container frame (boxNo 0) with its label, and stores a drawn box's
// label position in picks.
void DrawBox3D(PictureCanvas& canvas, const Projection& projection, int boxNo, const BoxSpan& box,
    const HalfSizes& half, BgrColor color, const QString& label, double space, ScenePicks* picks);

// Draws the 3D picture of the plan into target: every loaded container in a grid of cells (CurCont 0) or
// one container alone, its boxes in loading order up to ShownCount and inside the cut window, captions and
// the summary lines. Writes back into view what the picture window reads later: PrintMode, the spacings,
// GridCols and GridRows, ViewRadius, ShownCount (all containers), DrawnCount and CurCont (0 when it named
// an empty container). Box colours come from the task's KindColor (BuildKindPalette). Nothing is drawn
// outside target.
ScenePicks DrawScene(QPainter& painter, const QRect& target, ViewState& view, const solver::LoadPlan& plan,
    const solver::TaskArrays& task, const LoadOrder& order, SceneTarget where = SceneTarget::Screen);

// The print picture: 262 x 168 mm, drawn at PrintPixelsPerMm, so that its fonts have their size in points
// once the image is printed at that size.
inline constexpr int PrintPictureWidthMm = 262;
inline constexpr int PrintPictureHeightMm = 168;
inline constexpr int PrintPixelsPerMm = 6;
inline QSize printPictureSize()
{
    return { PrintPictureWidthMm * PrintPixelsPerMm, PrintPictureHeightMm * PrintPixelsPerMm };
}

// DrawScene in print mode on a new 24-bit image of the given size (empty: printPictureSize()), whose
// resolution makes it 262 mm wide.
QImage drawPrintPicture(ViewState& view, const solver::LoadPlan& plan, const solver::TaskArrays& task,
    const LoadOrder& order, QSize size = {});

} // namespace present
