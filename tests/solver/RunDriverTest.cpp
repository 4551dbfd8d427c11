#include "solver/RunDriver.h"
#include "solver/Clock.h"
#include "solver/PackingContext.h"
#include "solver/PlanEvaluation.h"
#include "solver/Progress.h"
#include "solver/Random.h"
#include "solver/Solver.h"
#include "solver/TaskArrays.h"
#include "tests/solver/SolverPlanCheck.h"
#include "tests/solver/TaskArraysFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using fixture::ContRow;
using fixture::KindRow;
using fixture::makeTask;
using solver::LoadPlan;
using solver::SolveStatus;
using solver::TaskArrays;

namespace {

solver::RunParameters params(int power, bool last = true, int seed = 1)
{
    solver::RunParameters p = fixture::withPower(power, seed);
    p.RunLast = last;
    return p;
}

// A run that ends by effort alone: the clock stands still and nobody presses Esc.
struct Solving {
    solver::ManualClock clock;
    solver::NullProgress progress;
    solver::SolveResult result;

    void solve(TaskArrays& task, const LoadPlan& start = {})
    {
        result = solver::SolveTask(task, start, clock, progress);
    }
};

void expectSound(const LoadPlan& plan, const TaskArrays& task)
{
    const auto faults = solvercheck::planFaults(plan, task);
    EXPECT_TRUE(faults.empty()) << solvercheck::joined(faults);
}

bool samePlacement(const LoadPlan& a, const LoadPlan& b, int n)
{
    return a.ContNo[n] == b.ContNo[n] && a.LoadNo[n] == b.LoadNo[n] && a.PosX[n] == b.PosX[n] && a.PosY[n] == b.PosY[n]
        && a.PosZ[n] == b.PosZ[n] && a.PosLh[n] == b.PosLh[n] && a.PosWh[n] == b.PosWh[n] && a.PosHh[n] == b.PosHh[n];
}

// ---------------------------------------------------------------------------------------------------------------
// Whole tasks: every plan is checked and a run that ends by itself is repeatable.

struct TaskCase {
    const char* name;
    std::vector<ContRow> conts;
    std::vector<KindRow> kinds;
    int power = 1;
    bool last = true;
    int boxGap = 0;
    int wallGap = 0;
    int stackMode = 0;
    float qw = 0;
};

class SolveTaskCases : public testing::TestWithParam<TaskCase> { };

TEST_P(SolveTaskCases, PlansKeepTheLoadingRulesAndRepeat)
{
    const TaskCase& tc = GetParam();
    auto p = params(tc.power, tc.last);
    p.RunBB = tc.boxGap;
    p.RunBW = tc.wallGap;
    p.StackMode = tc.stackMode;
    p.QwFrac = tc.qw;
    auto task = makeTask(tc.conts, tc.kinds, p);
    auto again = std::make_unique<TaskArrays>(*task);

    Solving first;
    first.solve(*task);
    ASSERT_EQ(first.result.status, SolveStatus::Finished) << first.result.reason;
    expectSound(first.result.plan, *task);
    EXPECT_GT(first.result.plan.BoxPlaced, 0);
    EXPECT_GT(first.result.plan.Score, 0.0f);

    Solving second;
    second.solve(*again);
    EXPECT_EQ(std::memcmp(&first.result.plan, &second.result.plan, sizeof(LoadPlan)), 0);
    EXPECT_EQ(first.result.packings, second.result.packings);
}

INSTANTIATE_TEST_SUITE_P(Tasks, SolveTaskCases,
    testing::Values(TaskCase { "OneTypeManyUnits", { { 4, 60, 40, 40 } }, { { 30, 20, 20, 20 }, { 10, 30, 20, 10 } } },
        TaskCase { "ThreeTypesMixedKinds", { { 2, 50, 30, 30 }, { 1, 80, 40, 40, 500 }, { 2, 30, 30, 30 } },
            { { 12, 20, 15, 10, 20 }, { 8, 25, 20, 20, 40 }, { 6, 10, 10, 30, 5 } }, 2 },
        TaskCase {
            "WeightBindsBeforeVolume", { { 3, 60, 40, 40, 100 } }, { { 20, 20, 20, 20, 15 } }, 1, true, 0, 0, 0, 0.6f },
        TaskCase { "GapsBetweenBoxesAndWalls", { { 2, 70, 45, 45 } }, { { 16, 20, 20, 20 }, { 6, 15, 10, 10 } }, 1,
            false, 2, 3 },
        TaskCase {
            "SameFloorStacking", { { 2, 60, 40, 40 } }, { { 12, 20, 20, 10 }, { 6, 20, 20, 20 } }, 1, true, 0, 0, 1 },
        TaskCase { "LastOptionOff", { { 3, 40, 20, 20 }, { 1, 20, 20, 20 } }, { { 10, 20, 20, 10 } }, 2, false }),
    [](const testing::TestParamInfo<TaskCase>& caseInfo) { return std::string(caseInfo.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// The container loop of one order.

TEST(RunSearch, AllBoxesInTheFirstContainerEndTheOrder)
{
    // One type: a single order, and the first unit takes every box.
    auto task = makeTask({ { 3, 40, 40, 40 } }, { { 8, 20, 20, 20 } }, params(3));
    Solving run;
    run.solve(*task);
    ASSERT_EQ(run.result.status, SolveStatus::Finished);
    expectSound(run.result.plan, *task);
    EXPECT_EQ(run.result.packings, 1);
    EXPECT_EQ(run.result.plan.ContUsed, 1);
    EXPECT_EQ(run.result.plan.BoxPlaced, 8);
    EXPECT_EQ(task->KindPlaced[1], 8);
    EXPECT_EQ(task->ContTypeUsed[1], 1);
    EXPECT_EQ(task->ContTypeUsed[0], 2);
}

TEST(RunSearch, AUnitOfTheTypeThatJustTookNothingIsSkipped)
{
    // The flat type sorts first by volume but no box fits under its roof; its second unit is not tried.
    auto task = makeTask({ { 2, 100, 100, 5 }, { 1, 20, 20, 20 } }, { { 8, 10, 10, 10 } }, params(0));
    ASSERT_EQ(task->OrderSteps, 0);
    solver::ManualClock clock;
    solver::NullProgress progress;
    solver::RunDriver driver(*task, clock, progress);
    LoadPlan start;
    driver.RunSearch(start);
    EXPECT_EQ(driver.packingCount(), 2);
    EXPECT_EQ(driver.resultPlan().BoxLoad[3], 8);
    expectSound(driver.resultPlan(), *task);
}

struct ExchangeCase {
    const char* name;
    bool last;
};

class LastContainerExchange : public testing::TestWithParam<ExchangeCase> { };

TEST_P(LastContainerExchange, TheBetterSingleContainerOfAnotherTypeTakesTheBoxes)
{
    // The big type is filled first and takes every box; the exchange offers them to the small type,
    // whose fuller packing scores higher, and the big one is given back.
    auto task = makeTask({ { 1, 80, 20, 20 }, { 1, 20, 20, 20 } }, { { 4, 10, 10, 10 } }, params(1, GetParam().last));
    Solving run;
    run.solve(*task);
    ASSERT_EQ(run.result.status, SolveStatus::Finished);
    const LoadPlan& plan = run.result.plan;
    expectSound(plan, *task);
    EXPECT_EQ(plan.ContUsed, 1);
    EXPECT_EQ(plan.BoxLoad[1], 0);
    EXPECT_EQ(plan.BoxLoad[2], 4);
    EXPECT_EQ(plan.LastCont, 2);
}

INSTANTIATE_TEST_SUITE_P(Runs, LastContainerExchange,
    testing::Values(ExchangeCase { "LastOptionOn", true }, ExchangeCase { "LastOptionOff", false }),
    [](const testing::TestParamInfo<ExchangeCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(RunSearch, LastOptionDropsAnUnderFilledLastContainer)
{
    // Two boxes fill a unit; five boxes leave the third unit half full, below the plan's mean.
    const std::vector<ContRow> conts { { 3, 20, 10, 10 } };
    const std::vector<KindRow> kinds { { 5, 10, 10, 10 } };

    auto dropped = makeTask(conts, kinds, params(1, true));
    Solving on;
    on.solve(*dropped);
    ASSERT_EQ(on.result.status, SolveStatus::Finished);
    expectSound(on.result.plan, *dropped);
    EXPECT_EQ(on.result.plan.LastCont, 503);
    EXPECT_EQ(on.result.plan.BoxPlaced, 4);
    EXPECT_EQ(on.result.plan.BoxLoad[3], 0);
    EXPECT_EQ(dropped->KindPlaced[0], 1);

    auto kept = makeTask(conts, kinds, params(1, false));
    Solving off;
    off.solve(*kept);
    expectSound(off.result.plan, *kept);
    EXPECT_EQ(off.result.plan.LastCont, 3);
    EXPECT_EQ(off.result.plan.BoxPlaced, 5);
}

TEST(RunSearch, WithTheLastOptionTheExchangeMayTakePartOfTheBoxesAndTheRestIsLeftOut)
{
    // The long unit takes all five boxes first but is only a sixth full. With the Last option on, the
    // exchange keeps the small unit that is full with two boxes, further passes add the second small
    // unit and then the long one for the last box, and that under-filled last container is dropped:
    // one box stays unplaced while the long unit is empty. With the option off an exchange container
    // must take every box, so the long unit keeps all five.
    const std::vector<ContRow> conts { { 1, 80, 20, 20 }, { 2, 20, 10, 10 } };
    const std::vector<KindRow> kinds { { 5, 10, 10, 10 } };
    auto solveWith = [&](bool last, Solving& run) {
        auto task = makeTask(conts, kinds, params(1, last));
        run.solve(*task);
        EXPECT_EQ(run.result.status, SolveStatus::Finished);
        expectSound(run.result.plan, *task);
        return task->KindPlaced[0];
    };

    Solving lastOn;
    EXPECT_EQ(solveWith(true, lastOn), 1);
    const LoadPlan& dropped = lastOn.result.plan;
    EXPECT_EQ(dropped.ContUsed, 2);
    EXPECT_EQ(dropped.BoxLoad[1], 0);
    EXPECT_EQ(dropped.BoxLoad[2], 2);
    EXPECT_EQ(dropped.BoxLoad[3], 2);
    EXPECT_EQ(dropped.LastCont, 501);
    // One order only: the run ends after an exchange while the last container may be dropped.
    EXPECT_EQ(lastOn.result.packings, 5);

    Solving lastOff;
    EXPECT_EQ(solveWith(false, lastOff), 0);
    const LoadPlan& kept = lastOff.result.plan;
    EXPECT_EQ(kept.ContUsed, 1);
    EXPECT_EQ(kept.BoxLoad[1], 5);
    EXPECT_EQ(kept.BoxPlaced, 5);
}

TEST(RunSearch, OrderSearchEndsWhenSignaturesRunOut)
{
    // Two types of 3 and 2 units with this seed give two type sequences of one signature: fewer distinct
    // orders exist than the run asks for, and it must end by itself with the ones it found.
    auto task = makeTask({ { 3, 40, 30, 30 }, { 2, 30, 30, 30 } }, { { 40, 10, 10, 10 } }, params(9, true, 486));
    ASSERT_EQ(task->OrderSteps, 9);
    solver::ManualClock clock;
    solver::NullProgress progress;
    auto driver = std::make_unique<solver::RunDriver>(*task, clock, progress);
    driver->RunSearch(LoadPlan {});
    EXPECT_FALSE(task->params.RunStopped);
    EXPECT_LT(driver->ordersFilled(), task->OrderSteps + 1);
    expectSound(driver->resultPlan(), *task);
}

// ---------------------------------------------------------------------------------------------------------------
// Fixed containers.

TEST(SolveTask, FixedContainersAreKeptUntouched)
{
    auto task = makeTask({ { 3, 40, 20, 20 } }, { { 10, 10, 10, 10 } }, params(1, false));
    // Unit 2 is fixed with two boxes, stored with loading numbers 3 and 7 (a box of it was dropped).
    LoadPlan start;
    start.FixCont[2] = true;
    for (int n : { 4, 9 }) {
        start.ContNo[n] = 2;
        start.PosLh[n] = start.PosWh[n] = start.PosHh[n] = 10;
    }
    start.PosX[4] = 0;
    start.LoadNo[4] = 3;
    start.PosX[9] = 10;
    start.LoadNo[9] = 7;

    Solving run;
    run.solve(*task, start);
    ASSERT_EQ(run.result.status, SolveStatus::Finished);
    const LoadPlan& plan = run.result.plan;
    expectSound(plan, *task);
    EXPECT_TRUE(plan.FixCont[2]);
    EXPECT_EQ(plan.BoxLoad[2], 2);
    EXPECT_EQ(plan.LoadNo[4], 1);
    EXPECT_EQ(plan.LoadNo[9], 2);
    for (int n : { 4, 9 })
        EXPECT_TRUE(plan.ContNo[n] == 2 && plan.PosX[n] == start.PosX[n] && plan.PosY[n] == 0 && plan.PosZ[n] == 0)
            << "box " << n;
    EXPECT_EQ(plan.BoxPlaced, 10);
}

TEST(SolveTask, AllUnitsFixedPacksNothingAndScoresTheFixedLoad)
{
    auto task = makeTask({ { 1, 20, 10, 10 } }, { { 3, 10, 10, 10 } }, params(2));
    LoadPlan start;
    start.FixCont[1] = true;
    start.ContNo[2] = 1;
    start.LoadNo[2] = 1;
    start.PosLh[2] = start.PosWh[2] = start.PosHh[2] = 10;

    Solving run;
    run.solve(*task, start);
    ASSERT_EQ(run.result.status, SolveStatus::Finished);
    expectSound(run.result.plan, *task);
    EXPECT_EQ(run.result.packings, 0);
    EXPECT_TRUE(samePlacement(run.result.plan, start, 2));
    EXPECT_EQ(run.result.plan.BoxPlaced, 1);
    EXPECT_FLOAT_EQ(run.result.plan.Score, 0.5f);
}

// ---------------------------------------------------------------------------------------------------------------
// Stops and the time handed to each packing.

struct StopCase {
    const char* name;
    bool esc;
};

class RunStops : public testing::TestWithParam<StopCase> { };

TEST_P(RunStops, TheFirstOrderEndsAfterTheCurrentContainerWithItsBoxes)
{
    auto task = makeTask({ { 3, 20, 10, 10 } }, { { 5, 10, 10, 10 } }, params(2, false));
    Solving run;
    if (GetParam().esc) {
        run.progress.abortAtEventsCall = 1;
    } else {
        task->params.RunTimeBudget = 1000.0;
        run.clock.setStep(600.0);
    }
    run.solve(*task);
    EXPECT_EQ(run.result.status, GetParam().esc ? SolveStatus::StoppedByEsc : SolveStatus::StoppedByTime);
    EXPECT_TRUE(task->params.RunStopped);
    expectSound(run.result.plan, *task);
    EXPECT_EQ(run.result.packings, 1);
    EXPECT_EQ(run.result.plan.ContUsed, 1);
    EXPECT_EQ(run.result.plan.BoxPlaced, 2);
    EXPECT_EQ(task->KindPlaced[0], 3);
}

INSTANTIATE_TEST_SUITE_P(Runs, RunStops, testing::Values(StopCase { "Esc", true }, StopCase { "TimeBudget", false }),
    [](const testing::TestParamInfo<StopCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(RunSearch, EachPackingGetsTheTimeLeftDoubledOnlyWithSeveralUnits)
{
    for (int units : { 1, 2 }) {
        auto task = makeTask({ { units, 20, 20, 20 } }, { { 20, 10, 10, 10 } }, params(1));
        task->params.RunTimeBudget = 30000.0;
        solver::ManualClock clock(5000.0);
        solver::NullProgress progress;
        solver::RunDriver driver(*task, clock, progress);
        driver.RunSearch(LoadPlan {});
        EXPECT_DOUBLE_EQ(driver.packing().searchTimeBudget, units == 1 ? 30000.0 : 60000.0) << units << " units";
    }
}

TEST(RunSearch, ProgressWindowTextsBeforeAndAfterTheRun)
{
    auto task = makeTask({ { 2, 20, 20, 20 } }, { { 12, 10, 10, 10 } }, params(1));
    solver::ManualClock clock(0.0, 250.0);
    solver::NullProgress progress;
    progress.setEscAbort(true); // left over from an earlier run
    solver::RunDriver driver(*task, clock, progress);
    driver.RunSearch(LoadPlan {});
    EXPECT_FALSE(progress.escAbort());
    EXPECT_FALSE(progress.innerVisible);
    EXPECT_TRUE(progress.timeVisible) << "the run time stays shown";
    EXPECT_EQ(progress.phaseText, "Packing progress...");
    EXPECT_EQ(progress.waitText, "Please wait");
    EXPECT_EQ(progress.timeText, "Run " + driver.runTimeText() + " sec");
    EXPECT_EQ(progress.outerPosition, 100);
}

// ---------------------------------------------------------------------------------------------------------------
// Plan operations and the mapping of the packing back to length, width and height.

struct AxleCase {
    const char* name;
    int boxGap;
    int wallGap;
    std::vector<int> weights;
    int posX1; // where the first box lands along the length
    std::int64_t nose;
    std::int64_t tail;
};

class MergedAxleLoads : public testing::TestWithParam<AxleCase> { };

TEST_P(MergedAxleLoads, FollowTheLeverRuleBetweenTheAxles)
{
    // A container 100 long with its axles 10 from either end: cubes in a row from the front wall.
    const AxleCase& ac = GetParam();
    auto p = params(0, false);
    p.RunBB = ac.boxGap;
    p.RunBW = ac.wallGap;
    // Exactly one cube across and upwards once the gaps are applied.
    const int side = 20 + 2 * ac.wallGap;
    auto task = makeTask({ { 1, 100, side, side, 10000, 0, 10, 10 } }, { { 1, 20, 20, 20 } }, p);
    int k = 0;
    for (int w : ac.weights) {
        ++k;
        task->KindTotal[k] = 1;
        task->KindLength[k] = task->KindWidth[k] = task->KindHeight[k] = 20;
        task->KindVolume[k] = 8000;
        task->KindWeight[k] = w;
    }
    task->KindCount = k;

    Solving run;
    run.solve(*task);
    ASSERT_EQ(run.result.status, SolveStatus::Finished) << run.result.reason;
    const LoadPlan& plan = run.result.plan;
    expectSound(plan, *task);
    ASSERT_EQ(plan.BoxLoad[1], int(ac.weights.size()));
    EXPECT_EQ(plan.PosX[1], ac.posX1);
    EXPECT_EQ(plan.PosY[1], ac.wallGap);
    EXPECT_EQ(plan.PosZ[1], ac.wallGap);
    EXPECT_EQ(plan.PosLh[1], 20);
    EXPECT_EQ(plan.NoseLoad[1], ac.nose);
    EXPECT_EQ(plan.TailLoad[1], ac.tail);

    LoadPlan recomputed = plan;
    solver::ComputeContainerLoads(recomputed, *task);
    EXPECT_EQ(recomputed.NoseLoad[1], ac.nose);
    EXPECT_EQ(recomputed.TailLoad[1], ac.tail);
}

INSTANTIATE_TEST_SUITE_P(Plans, MergedAxleLoads,
    testing::Values(
        // Centre 10 lies on the nose axle.
        AxleCase { "CentreOnTheNoseAxle", 0, 0, { 100 }, 0, 100, 0 },
        // The wall gap moves the box 5 back: 5 x 100 / 80 = 6.25.
        AxleCase { "WallGapShiftsTheBox", 0, 5, { 100 }, 5, 94, 6 },
        // The box gap is taken off the stored extents and the axle moves with half of it.
        AxleCase { "BoxGapLeavesTheCentre", 4, 0, { 100 }, 0, 100, 0 },
        // Centres 10 and 30: moment 300 x 20 / 80 = 75.
        AxleCase { "TwoBoxesInARow", 0, 0, { 100, 300 }, 0, 325, 75 }),
    [](const testing::TestParamInfo<AxleCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(RemoveContainer, LeavesThePlanAsIfTheContainerHadNeverBeenFilled)
{
    auto task = makeTask({ { 2, 40, 20, 20, 1000, 7 }, { 2, 30, 20, 20, 800, 3 } },
        { { 9, 10, 10, 10, 5, 2 }, { 5, 20, 10, 10, 9, 1 } }, params(1, false));
    solver::ManualClock clock;
    solver::NullProgress progress;
    auto driver = std::make_unique<solver::RunDriver>(*task, clock, progress);
    driver->RunSearch(LoadPlan {});
    const LoadPlan& plan = driver->resultPlan();
    expectSound(plan, *task);
    ASSERT_GE(plan.ContUsed, 2);

    for (int c = 1; c <= task->ContCount; ++c) {
        if (plan.BoxLoad[c] == 0)
            continue;
        LoadPlan removed = plan;
        driver->RemoveContainer(removed, c);
        expectSound(removed, *task);
        LoadPlan summed = removed;
        solver::SummarizePlan(summed, *task, true);
        EXPECT_EQ(removed.ContUsed, plan.ContUsed - 1) << "container " << c;
        EXPECT_EQ(removed.BoxPlaced, summed.BoxPlaced) << "container " << c;
        EXPECT_EQ(removed.LoadWgt, summed.LoadWgt) << "container " << c;
        EXPECT_EQ(removed.CapWgt, summed.CapWgt) << "container " << c;
        EXPECT_NEAR(removed.CapVol, summed.CapVol, 1e-6) << "container " << c;
        EXPECT_NEAR(removed.ContCostSum, summed.ContCostSum, 1e-6) << "container " << c;
        EXPECT_NEAR(removed.BoxCostSum, summed.BoxCostSum, 1e-6) << "container " << c;
        EXPECT_FLOAT_EQ(removed.Score, summed.Score) << "container " << c;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Refused input.

struct InvalidCase {
    const char* name;
    std::vector<ContRow> conts;
    std::vector<KindRow> kinds;
    int strayContainer = 0; // a starting plan that puts box 1 into this unit
};

class RefusedTasks : public testing::TestWithParam<InvalidCase> { };

TEST_P(RefusedTasks, AreInvalidInputWithAReasonAndTheStartingPlan)
{
    const InvalidCase& ic = GetParam();
    auto task = makeTask(ic.conts, ic.kinds);
    LoadPlan start;
    start.ContNo[1] = static_cast<std::int16_t>(ic.strayContainer);
    Solving run;
    run.solve(*task, start);
    EXPECT_EQ(run.result.status, SolveStatus::InvalidInput);
    EXPECT_FALSE(run.result.reason.empty());
    EXPECT_EQ(std::memcmp(&run.result.plan, &start, sizeof(LoadPlan)), 0);
    EXPECT_EQ(run.result.packings, 0);
}

INSTANTIATE_TEST_SUITE_P(Tasks, RefusedTasks,
    testing::Values(InvalidCase { "NoContainerUnits", { { 0, 20, 20, 20 } }, { { 3, 10, 10, 10 } } },
        InvalidCase { "NoBoxUnits", { { 1, 20, 20, 20 } }, { { 0, 10, 10, 10 } } },
        InvalidCase { "ContainerWithoutVolume", { { 1, 20, 0, 20 } }, { { 3, 10, 10, 10 } } },
        InvalidCase { "BoxWithoutVolume", { { 1, 20, 20, 20 } }, { { 3, 10, 0, 10 } } },
        InvalidCase { "StartPlanNamesAMissingUnit", { { 2, 20, 20, 20 } }, { { 3, 10, 10, 10 } }, 3 }),
    [](const testing::TestParamInfo<InvalidCase>& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
