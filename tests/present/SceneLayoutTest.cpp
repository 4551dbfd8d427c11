#include "present/LoadOrder.h"
#include "present/PictureScene.h"

#include "solver/TaskArrays.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace present;

namespace {

// Spacings of a 10-pixel text; the drawing is 1200 wide with 800 pixels under the top band.
constexpr SceneBands Bands { 12, 12, 4, 6 };
constexpr int Width = 1200;
constexpr int Height = 812;

struct GridCase {
    int containers;
    int cols, rows;
};

class Grid : public ::testing::TestWithParam<GridCase> { };

// With cubes the fit follows the smaller of (1200 / cols - 12) and (800 / rows - 20); on a tie the smaller
// column count stays.
TEST_P(Grid, CellsForEqualContainers)
{
    const GridCase& c = GetParam();
    const std::vector<ContainerSize> loaded(c.containers, ContainerSize { 100, 100, 100 });
    const double radius = std::sqrt(3.0) * 100 * 0.933;
    const GridChoice grid = chooseGrid(loaded, radius, Width, Height, Bands);
    EXPECT_EQ(grid.cols, c.cols);
    EXPECT_EQ(grid.rows, c.rows);
    EXPECT_GT(grid.fit, 0);
}

INSTANTIATE_TEST_SUITE_P(SceneLayout, Grid,
    ::testing::Values(GridCase { 1, 1, 1 }, GridCase { 2, 2, 1 }, GridCase { 3, 3, 1 }, GridCase { 4, 2, 2 },
        GridCase { 5, 3, 2 }, GridCase { 6, 3, 2 }, GridCase { 7, 4, 2 }, GridCase { 8, 4, 2 }, GridCase { 9, 3, 3 },
        GridCase { 10, 4, 3 }, GridCase { 11, 4, 3 }, GridCase { 12, 4, 3 }),
    [](const auto& param) { return "Containers" + std::to_string(param.param.containers); });

TEST(SceneLayout, WorstContainerDecidesTheGrid)
{
    // A long container next to a short one: one column would squeeze the pair vertically, two columns give
    // the long one too little width; the long one's fit is the grid's.
    const std::vector<ContainerSize> loaded { { 1000, 100, 100 }, { 100, 100, 100 } };
    const double radius = std::sqrt(1000.0 * 1000 + 2 * 100 * 100) * 0.933;
    const GridChoice grid = chooseGrid(loaded, radius, Width, Height, Bands);
    EXPECT_EQ(grid.fit,
        std::min(cellFit(loaded[0], radius, Width, Height, grid.cols, grid.rows, Bands),
            cellFit(loaded[1], radius, Width, Height, grid.cols, grid.rows, Bands)));
    for (int cols = 1; cols <= 2; ++cols) {
        const int rows = cols == 1 ? 2 : 1;
        EXPECT_GE(grid.fit, cellFit(loaded[0], radius, Width, Height, cols, rows, Bands));
    }
}

TEST(SceneLayout, NoGridWithoutRoom)
{
    const std::vector<ContainerSize> one { { 100, 100, 100 } };
    EXPECT_EQ(chooseGrid({}, 100, Width, Height, Bands).cols, 0) << "nothing loaded";
    EXPECT_EQ(chooseGrid(one, 160, 0, 0, Bands).cols, 0) << "print picture without a size";
    EXPECT_EQ(chooseGrid(one, 160, 10, 10, Bands).cols, 0) << "smaller than its margins";
    EXPECT_EQ(cellFit({ 100, 100, 100 }, 160, Width, Height, 0, 0, Bands), 0) << "zero grid";
    EXPECT_EQ(cellFit({ 0, 0, 0 }, 160, Width, Height, 1, 1, Bands), 0) << "container without a size";
}

TEST(SceneLayout, FlatContainerFitIsNotANumberProblem)
{
    // At the nearest eye (perspective 0.5) the eye stands half a diagonal from the centre: a flat container's
    // floor diagonal reaches it, and rounding can take (2R)^2 - d^2 a hair below 0.
    const ContainerSize flat { 587, 233, 0 };
    const float radius = static_cast<float>(std::sqrt(587.0 * 587 + 233.0 * 233) * 0.5f) * (1 - 1e-7f);
    const double fit = cellFit(flat, radius, Width, Height, 1, 1, Bands);
    EXPECT_FALSE(std::isnan(fit));
    EXPECT_GE(fit, 0);
}

TEST(SceneLayout, CellCentres)
{
    // Three columns, two rows: cells of 400 by 400 under the top band, the centre lifted by half a caption.
    const CellPlace first = cellCentre(1, 3, 2, Width, Height, Bands);
    EXPECT_EQ(first.x, 200);
    EXPECT_EQ(first.y, 200 + 12 - 6);
    const CellPlace fifth = cellCentre(5, 3, 2, Width, Height, Bands);
    EXPECT_EQ(fifth.row, 2);
    EXPECT_EQ(fifth.col, 2);
    EXPECT_EQ(fifth.x, 600);
    EXPECT_EQ(fifth.y, 600 + 12 - 6);
    EXPECT_EQ(sceneBands(10).TopBand, 12);
    EXPECT_EQ(sceneBands(10).CellMargin, 4);
    EXPECT_EQ(sceneBands(10).SideMargin, 6);
}

struct CutCase {
    const char* name;
    int loadX, loadX0, loadY, loadY0, loadZ, loadZ0;
    BoxSpan box;
    bool inside;
};

class CutWindow : public ::testing::TestWithParam<CutCase> { };

TEST_P(CutWindow, KeepsBoxesInsideTheTracks)
{
    const CutCase& c = GetParam();
    ViewState view;
    view.LoadX = c.loadX;
    view.LoadX0 = c.loadX0;
    view.LoadY = c.loadY;
    view.LoadY0 = c.loadY0;
    view.LoadZ = c.loadZ;
    view.LoadZ0 = c.loadZ0;
    EXPECT_EQ(inCutWindow(view, c.box, { 100, 100, 100 }), c.inside);
}

constexpr BoxSpan NearBox { 10, 20, 30, 10, 10, 10 };
constexpr BoxSpan FarBox { 60, 20, 30, 10, 10, 10 };

INSTANTIATE_TEST_SUITE_P(SceneLayout, CutWindow,
    ::testing::Values(CutCase { "WholeLoad", 100, 0, 100, 0, 100, 0, NearBox, true },
        // Along the length the window is measured from the far end.
        CutCase { "HalfLengthDropsTheNearEnd", 50, 0, 100, 0, 100, 0, NearBox, false },
        CutCase { "HalfLengthKeepsTheFarEnd", 50, 0, 100, 0, 100, 0, FarBox, true },
        CutCase { "LowerLengthDropsTheFarEnd", 100, 50, 100, 0, 100, 0, FarBox, false },
        CutCase { "LowerLengthKeepsTheNearEnd", 100, 50, 100, 0, 100, 0, NearBox, true },
        CutCase { "WidthBelowTheBox", 100, 0, 10, 0, 100, 0, NearBox, false },
        CutCase { "WidthAboveTheBox", 100, 0, 100, 35, 100, 0, NearBox, false },
        CutCase { "HeightAtTheBoxBottom", 100, 0, 100, 0, 30, 0, NearBox, true },
        CutCase { "HeightAboveTheBoxTop", 100, 0, 100, 0, 100, 41, NearBox, false }),
    [](const auto& param) { return std::string(param.param.name); });

// Container 1 holds boxes 1, 2, 3, 4 and 6 with loading numbers 3, 1, 2, 5 and 2 (a stray duplicate, no 4);
// box 5 is in container 2.
class LoadingSequence : public ::testing::Test {
protected:
    void SetUp() override
    {
        task = std::make_unique<solver::TaskArrays>();
        plan = std::make_unique<solver::LoadPlan>();
        task->ContCount = 2;
        task->BoxCount = 6;
        task->ContType[1] = task->ContType[2] = 1;
        task->ContLength[1] = task->ContWidth[1] = task->ContHeight[1] = 100;
        const int cont[] = { 0, 1, 1, 1, 1, 2, 1 };
        const int loadNo[] = { 0, 3, 1, 2, 5, 1, 2 };
        for (int n = 1; n <= 6; ++n) {
            plan->ContNo[n] = static_cast<std::int16_t>(cont[n]);
            plan->LoadNo[n] = static_cast<std::int16_t>(loadNo[n]);
            plan->PosX[n] = static_cast<std::int16_t>(10 * n);
            plan->PosLh[n] = plan->PosWh[n] = plan->PosHh[n] = 10;
        }
        plan->BoxLoad[1] = 5;
        plan->BoxLoad[2] = 1;
        order = LoadOrder(*plan, *task);
    }

    std::unique_ptr<solver::TaskArrays> task;
    std::unique_ptr<solver::LoadPlan> plan;
    LoadOrder order;
};

TEST_F(LoadingSequence, EachStepAddsTheNextLoadedBox)
{
    const ViewState view;
    const std::vector<std::vector<int>> expected { {}, { 2 }, { 2, 3 }, { 2, 3, 1 }, { 2, 3, 1 }, { 2, 3, 1, 4 },
        { 2, 3, 1, 4 } };
    for (int shown = 0; shown < static_cast<int>(expected.size()); ++shown)
        EXPECT_EQ(drawnBoxes(view, *plan, *task, order, 1, shown), expected[shown]) << "step " << shown;
    EXPECT_EQ(drawnBoxes(view, *plan, *task, order, 2, 1), std::vector<int> { 5 });
    EXPECT_TRUE(drawnBoxes(view, *plan, *task, order, 3, 1).empty()) << "beyond the task's containers";
}

TEST_F(LoadingSequence, CutWindowLeavesGaps)
{
    ViewState view;
    view.LoadX0 = 75; // keeps boxes starting at x <= 25 (boxes 1 and 2)
    EXPECT_EQ(drawnBoxes(view, *plan, *task, order, 1, 5), (std::vector<int> { 2, 1 }));
}

TEST_F(LoadingSequence, IndexByContainer)
{
    EXPECT_EQ(order.box(1, 2), 3) << "the smallest box number of a loading number";
    EXPECT_EQ(order.box(1, 4), 0);
    EXPECT_EQ(order.box(0, 1), 0);
    EXPECT_EQ(order.box(99, 1), 0);
    EXPECT_EQ(order.boxesOf(1), (std::vector<std::int16_t> { 1, 2, 3, 4, 6 }));
}

TEST(ScenePicks, OnlyDrawnBoxesArePicked)
{
    ScenePicks picks;
    picks.BoxScreenX[3] = 100;
    picks.BoxScreenY[3] = 100;
    picks.drawn[3] = true;
    picks.BoxScreenX[7] = 106;
    picks.BoxScreenY[7] = 100;
    picks.drawn[7] = true;
    // Box 2 was not drawn: its position (0, 0) must not answer a click near the corner.
    EXPECT_EQ(picks.pick(5, 5), 0);
    EXPECT_EQ(picks.pick(105, 105), 3) << "the lowest box number of two";
    EXPECT_EQ(picks.pick(110, 114), 3) << "city-block distance 14";
    EXPECT_EQ(picks.pick(120, 106), 7) << "nearer the second";
    EXPECT_EQ(picks.pick(95, 110), 0) << "city-block distance 15";
}

TEST(sceneCaption, UtilizationsAndCounts)
{
    auto task = std::make_unique<solver::TaskArrays>();
    auto plan = std::make_unique<solver::LoadPlan>();
    task->ContType[2] = 1;
    task->ContMark[1] = "20F";
    plan->WgtEff[2] = 0.85f;
    plan->VolEff[2] = 0.125f; // 12.5 rounds to the even 12
    plan->BoxLoad[2] = 10;
    EXPECT_EQ(sceneCaption(*plan, *task, 2, { 10, 0, 0, 0, 0 }, false), "2. 20F: 85 %W,  12 %V,  10 it.");
    EXPECT_EQ(sceneCaption(*plan, *task, 2, { 3, 20, 50, 40, 30 }, true),
        "2. 20F: 85 %W,  12 %V,  3 of 10 it., dX=30 dY=40 dZ=30");
    // Nothing drawn in a container shown alone: dX is minus its length.
    EXPECT_EQ(sceneCaption(*plan, *task, 2, { 0, 587, 0, 0, 0 }, true),
        "2. 20F: 85 %W,  12 %V,  0 of 10 it., dX=-587 dY=0 dZ=0");
    EXPECT_EQ(percentText(0.05f), " 5");
}

} // namespace
