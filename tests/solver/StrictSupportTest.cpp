// Under the strict support rule no box may tip: the centre of its base lies inside, or on the edge of, the
// convex hull of the parts of its base that the boxes below carry. The ends of one support rectangle do not
// show that, since a rectangle can span the open corner of an L-shaped support.

#include "PackingFixture.h"

#include "bench/solver/BenchTasks.h"
#include "solver/Clock.h"
#include "solver/DirectionFan.h"
#include "solver/Progress.h"
#include "solver/Solver.h"
#include "tests/solver/SolverPlanCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace packtest;

namespace {

// ---------------------------------------------------------------------------------------------------------------
// The hull test on its own: whether the centre of a base lies inside the hull of the parts carriers hold up.

struct Rect {
    int x, y, length, width;
};

struct HullCase {
    const char* name;
    Rect base;
    std::vector<Rect> carriers;
    bool inside;
};

void PrintTo(const HullCase& c, std::ostream* os) { *os << c.name; }

class CentreInHull : public ::testing::TestWithParam<HullCase> { };

TEST_P(CentreInHull, DoesNotDependOnTheOrderOfTheCorners)
{
    const HullCase& c = GetParam();
    // Doubled units, so that the centre of an odd size is whole.
    const std::int64_t cy = 2 * c.base.x + c.base.length, cz = 2 * c.base.y + c.base.width;
    std::vector<std::pair<std::int64_t, std::int64_t>> directions;
    for (const Rect& r : c.carriers) {
        const int y1 = std::max(r.x, c.base.x), y2 = std::min(r.x + r.length, c.base.x + c.base.length);
        const int z1 = std::max(r.y, c.base.y), z2 = std::min(r.y + r.width, c.base.y + c.base.width);
        ASSERT_TRUE(y1 < y2 && z1 < z2) << "every carrier holds up part of the base";
        for (const int y : { y1, y2 })
            for (const int z : { z1, z2 })
                directions.push_back({ 2 * y - cy, 2 * z - cz });
    }
    const auto surrounded = [](const std::vector<std::pair<std::int64_t, std::int64_t>>& list) {
        solver::DirectionFan fan;
        for (const auto& [y, z] : list)
            fan.add(y, z);
        return fan.surrounded();
    };
    // Every rotation of the list, forwards and backwards: the fan is built one direction at a time.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t turn = 0; turn < directions.size(); ++turn) {
            std::vector<std::pair<std::int64_t, std::int64_t>> list = directions;
            std::rotate(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(turn), list.end());
            EXPECT_EQ(surrounded(list), c.inside) << "rotated by " << turn << (pass == 1 ? ", reversed" : "");
        }
        std::reverse(directions.begin(), directions.end());
    }
}

const Rect square { 0, 0, 1000, 1000 };

INSTANTIATE_TEST_SUITE_P(Bases, CentreInHull,
    ::testing::Values(HullCase { "OneCarrierUnderTheCentre", square, { { 0, 0, 700, 800 } }, true },
        HullCase { "CentreOnTheEdgeOfOneCarrier", square, { { 0, 0, 500, 1000 } }, true },
        HullCase { "OneCarrierBesideTheCentre", square, { { 0, 0, 400, 1000 } }, false },
        // Two strips along two sides: an L whose open corner holds the centre.
        HullCase { "OpenCornerOfAnL", square, { { 0, 0, 1000, 10 }, { 0, 10, 10, 750 } }, false },
        // The hull's edge from (1000, 100) to (100, 820) runs through the centre; one unit shorter and the
        // centre is outside.
        HullCase { "CentreOnADiagonalEdge", square, { { 0, 0, 1000, 100 }, { 0, 100, 100, 720 } }, true },
        HullCase { "CentreJustOutsideADiagonalEdge", square, { { 0, 0, 1000, 100 }, { 0, 100, 100, 719 } }, false },
        // A box may bridge the gap between two carriers, at its ends or at opposite corners.
        HullCase { "BridgeBetweenTwoEnds", square, { { 0, 0, 100, 1000 }, { 900, 0, 100, 1000 } }, true },
        HullCase { "BridgeBetweenOppositeCorners", square, { { 0, 0, 100, 100 }, { 900, 900, 100, 100 } }, true },
        HullCase { "FourCornerPosts", square,
            { { 0, 0, 100, 100 }, { 900, 0, 100, 100 }, { 0, 900, 100, 100 }, { 900, 900, 100, 100 } }, true },
        HullCase {
            "ThreePostsOnOneSide", square, { { 0, 0, 100, 100 }, { 0, 450, 100, 100 }, { 0, 900, 100, 100 } }, false },
        // The centre of 1001 x 501 lies half a unit beyond the carrier's edge at 500.
        HullCase { "OddSizesCentreBetweenUnits", { 0, 0, 1001, 501 }, { { 0, 0, 500, 501 } }, false },
        HullCase { "OddSizesCentreOverTheCarrier", { 0, 0, 1001, 501 }, { { 0, 0, 501, 501 } }, true }),
    [](const ::testing::TestParamInfo<HullCase>& param) { return std::string(param.param.name); });

// Directions along one line: the point lies between two opposite ones, on the edge of their hull.
TEST(DirectionFan, TellsOppositeDirectionsFromEqualOnes)
{
    struct Case {
        std::vector<std::pair<int, int>> directions;
        bool surrounded;
    };
    const Case cases[] = {
        { { { 1, 0 }, { 3, 0 } }, false },
        { { { 1, 0 }, { -2, 0 } }, true },
        { { { 2, 1 }, { -4, -2 } }, true },
        { { { 1, 0 }, { 0, 1 }, { -1, 0 } }, true },
        { { { 1, 0 }, { 0, 1 }, { -1, 1 } }, false },
        { { { 0, 1 }, { 1, 0 }, { 0, -1 } }, true },
        { { { 1, 1 }, { 1, -1 }, { 5, 0 } }, false },
        { { { 1, 0 }, { 0, 0 } }, true },
    };
    for (const Case& c : cases) {
        solver::DirectionFan fan;
        std::string text;
        for (const auto& [y, z] : c.directions) {
            fan.add(y, z);
            text += " (" + std::to_string(y) + ", " + std::to_string(z) + ")";
        }
        EXPECT_EQ(fan.surrounded(), c.surrounded) << text;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Packings and whole tasks that put a box over the open corner of an L-shaped support when only the ends of
// the support rectangle were tested.

Settings strictRule()
{
    Settings s;
    s.supportFrac = 0.25f;
    s.supportRelax = false;
    return s;
}

TEST(StrictSupport, LeavesTheOpenCornerOfAnLShapedSupportEmpty)
{
    // Boxes 10 and 11 meet at a corner that two boxes of the first kind and one of the fourth carry in an L;
    // the third kind's second box, 43 x 49, would stand there with its centre over the open corner.
    Settings s = strictRule();
    s.orientRule = 7;
    s.orientTrial = 2;
    s.fillAxis = 3;
    s.fillDir = 5;
    auto ctx = makeContext({ 118, 108, 79 },
        { { 24, 44, 33, 6, 1, true, true, false }, { 19, 59, 54, 2, 1, false, true, true },
            { 49, 43, 46, 2, 1, true, false, false }, { 45, 41, 21, 6, 1, true, true, true } },
        s);
    packAndCheck(*ctx);
    const plancheck::SupportSummary support = plancheck::supportSummaryOf(solvercheck::checkedBoxesOf(*ctx));
    EXPECT_EQ(support.centresOutsideHull, 0);
}

// A box may bridge a gap between two boxes that carry it when the gap is no wider than a tenth of the smallest box
// side (30 here): the limit holds at each end, not for the middle. The top box, 80 + gap long, would stand on the
// two 40-long boxes, whose tops lie the gap apart; a strip beside the first keeps the second that far off.
struct GapCase {
    const char* name;
    int gap;
    bool strict;
    bool bridged;
};

void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

class BridgedGap : public ::testing::TestWithParam<GapCase> { };

TEST_P(BridgedGap, IsAtMostATenthOfTheSmallestSide)
{
    const GapCase& c = GetParam();
    Settings s;
    s.supportFrac = 0.25f;
    s.supportRelax = !c.strict;
    s.fillAxis = 3; // upwards last: the floor fills first
    auto ctx = makeContext(
        { 80 + c.gap, 90, 60 }, { { 40, 60, 30 }, { 40 + c.gap, 30, 30 }, { 40, 90, 30 }, { 80 + c.gap, 90, 30 } }, s);
    packAndCheck(*ctx);
    ASSERT_EQ(ctx->packPlaced[3], 1);
    EXPECT_EQ(ctx->packY[3], 40 + c.gap) << "the second carrier stands the gap off the first";
    EXPECT_EQ(ctx->packPlaced[4] == 1, c.bridged);
}

INSTANTIATE_TEST_SUITE_P(Gaps, BridgedGap,
    ::testing::Values(GapCase { "ATenthStrict", 3, true, true }, GapCase { "WiderStrict", 4, true, false },
        GapCase { "ATenthRelaxed", 3, false, true }, GapCase { "WiderRelaxed", 4, false, false }),
    [](const ::testing::TestParamInfo<GapCase>& param) { return std::string(param.param.name); });

struct TaskCase {
    const char* name;
    int brClass;
    int firstInstance; // its place in the file, from 0
    bool multi; // three instances into five containers of two types
    int power;
};

void PrintTo(const TaskCase& c, std::ostream* os) { *os << c.name; }

class StrictSupportTask : public ::testing::TestWithParam<TaskCase> { };

// Solved through the solver's entry with the program's default support settings.
TEST_P(StrictSupportTask, StandsEveryBoxWithItsCentreOverWhatCarriesIt)
{
    const TaskCase& c = GetParam();
    std::vector<bench::Instance> instances;
    const std::string path = KELVARO_BENCH_DATA_DIR "/br/BR" + std::to_string(c.brClass) + ".txt";
    ASSERT_TRUE(bench::readInstances(path, c.firstInstance + 3, instances)) << path;
    ASSERT_GE(static_cast<int>(instances.size()), c.firstInstance + (c.multi ? 3 : 1));
    TaskModeOptions o;
    o.power = c.power;
    o.relaxed = false;
    const bench::Instance* first = &instances[static_cast<std::size_t>(c.firstInstance)];
    auto task = c.multi ? bench::multiTask(first, o) : bench::singleTask(*first, o);

    solver::ManualClock clock;
    solver::NullProgress progress;
    const solver::SolveResult result = solver::SolveTask(*task, {}, clock, progress);
    ASSERT_EQ(result.status, solver::SolveStatus::Finished) << result.reason;
    ASSERT_GT(result.plan.BoxPlaced, 0);
    if (c.multi) {
        EXPECT_GT(result.plan.ContUsed, 1);
    }
    const std::vector<std::string> faults = solvercheck::planFaults(result.plan, *task);
    EXPECT_TRUE(faults.empty()) << solvercheck::joined(faults);
    EXPECT_EQ(solvercheck::supportSummaryOf(result.plan, *task).centresOutsideHull, 0);
}

INSTANTIATE_TEST_SUITE_P(BrTasks, StrictSupportTask,
    ::testing::Values(TaskCase { "BR3Instance76", 3, 75, false, 1 },
        TaskCase { "BR3Instances70To72InFiveContainers", 3, 69, true, 1 }),
    [](const ::testing::TestParamInfo<TaskCase>& param) { return std::string(param.param.name); });

} // namespace
