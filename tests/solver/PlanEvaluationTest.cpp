/*
 * Checks the solver's plan evaluation on small hand-built tasks: the weighted score, the
 * split-kind count, the axle loads, the placed counts per kind and per type, the plan summary and
 * the container-order factorial. makeTask builds the task arrays from container and kind rows. The
 * local place writes a box's container and loading number straight into a LoadPlan. The routine
 * under test then fills the plan's figures, which are compared with hand-worked values, and
 * faultsOf runs the shared plan invariants over whole summaries.
 */
#include "tests/solver/TaskArraysFixture.h"

#include "solver/PlanEvaluation.h"
#include "tests/solver/CheckAdapters.h"
#include "tests/support/PlanInvariants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using fixture::ContRow;
using fixture::KindRow;
using fixture::makeTask;

// Reduces the plan to the counts the invariant checks read and returns their faults; an empty list
// means the summarized figures agree with each other.
std::vector<std::string> faultsOf(const solver::LoadPlan& plan, const solver::TaskArrays& task)
{
    return testsupport::planInvariantFaults(solvercheck::countsOf(plan, task));
}

// Places box n in container c with the next loading number of c.
void place(solver::LoadPlan& plan, int n, int c)
{
    plan.ContNo[n] = static_cast<std::int16_t>(c);
    // Slot 0 is skipped, and box n itself is left out so that its own old number does not count;
    // the first box of a container gets 1, the next 2.
    std::int16_t last = 0;
    for (int m = 1; m < solver::BoxSlots; ++m)
        if (m != n && plan.ContNo[m] == c)
            last = std::max(last, plan.LoadNo[m]);
    plan.LoadNo[n] = static_cast<std::int16_t>(last + 1);
}

// Two containers (volume 1000 and 500, capacity 1000 and 500, cost 100 and 50) and two kinds of two
// boxes each (volume 125 and 50, weight 100 and 50, value 10 and 5).
std::unique_ptr<solver::TaskArrays> scoringTask(const solver::RunParameters& params)
{
    return makeTask({ { 1, 10, 10, 10, 1000, 100.0 }, { 1, 10, 10, 5, 500, 50.0 } },
        { { 2, 5, 5, 5, 100, 10.0 }, { 2, 2, 5, 5, 50, 5.0 } }, params);
}

TEST(EvaluatePlan, ScoreWeights)
{
    struct Case {
        const char* name;
        bool lastBoxInSecond; // else the last box stays unplaced
        float qw, qc, qr, qg;
        double expected;
    };
    // Both cases split the second kind (over two containers, or partly unplaced).
    const Case cases[] = {
        { "no weights: volume efficiency", true, 0, 0, 0, 0, 350.0 / 1500.0 },
        { "weight only: weight efficiency", true, 1, 0, 0, 0, 300.0 / 1500.0 },
        { "half and half", true, 0.5f, 0, 0, 0, 0.5 * 350.0 / 1500.0 + 0.5 * 0.2 },
        { "placed ratio only", false, 0, 0, 1, 0, 3.0 / 4.0 },
        { "split penalty 1 + 10 x 0.5 x 1 / 2", true, 0, 0, 0, 0.5f, 350.0 / 1500.0 / 3.5 },
        // share = 350/1500 + 300/1500; box value = 1 x share; container cost = 2 / (1 / share + 1).
        { "cost only, both containers", true, 0, 1, 0, 0, 0.518997 },
        // box value = 25/30 x share; container cost = 2 / ((100/150) / share + 1).
        { "cost only, one container", false, 0, 1, 0, 0, 0.574500 },
    };
    for (const Case& c : cases) {
        solver::RunParameters p;
        p.QwFrac = c.qw;
        p.QcFrac = c.qc;
        p.QrFrac = c.qr;
        p.QgFrac = c.qg;
        auto task = scoringTask(p);
        solver::LoadPlan plan;
        // Boxes 1 and 2 of the first kind and box 3 of the second go into container 1. With box 4
        // in container 2 the plan holds 350 of 1500 in volume and 300 of 1500 in weight; with box
        // 4 left out, three of four boxes are placed.
        place(plan, 1, 1);
        place(plan, 2, 1);
        place(plan, 3, 1);
        if (c.lastBoxInSecond)
            place(plan, 4, 2);
        // The true flag makes SummarizePlan compute the loads from the placements, unlike the
        // stored-loads test below.
        solver::SummarizePlan(plan, *task, true);
        // Boxes 3 and 4 are the second kind, so either way that kind is spread over two groups and
        // counts one split.
        EXPECT_EQ(plan.KindSplits, 1) << c.name;
        EXPECT_NEAR(plan.Score, c.expected, 1e-5) << c.name;
        EXPECT_TRUE(faultsOf(plan, *task).empty()) << c.name;
    }
}

// A kind counts one split for each group beyond its first, with its unplaced boxes as a group of
// their own: containers 1, 2 and 3 give 2, all boxes unplaced give 0.
TEST(EvaluatePlan, KindSplits)
{
    struct Case {
        const char* name;
        std::vector<int> contNo; // boxes 1..3 of the first kind, 4..5 of the second
        int expected;
    };
    const Case cases[] = {
        { "every kind in one container", { 1, 1, 1, 2, 2 }, 0 },
        { "nothing placed", { 0, 0, 0, 0, 0 }, 0 },
        { "a kind over two containers", { 1, 2, 1, 3, 3 }, 1 },
        { "a kind over three containers", { 1, 2, 3, 3, 3 }, 2 },
        { "a kind partly unplaced", { 1, 1, 0, 2, 2 }, 1 },
        { "both kinds split", { 1, 2, 2, 0, 3 }, 2 },
    };
    // The third kind has no boxes: it spreads over nothing and must not lower the count.
    auto task = makeTask({ { 3, 10, 10, 10 } }, { { 3, 1, 1, 1 }, { 2, 1, 1, 1 }, { 0, 1, 1, 1 } });
    for (const Case& c : cases) {
        solver::LoadPlan plan;
        for (std::size_t n = 0; n < c.contNo.size(); ++n)
            plan.ContNo[n + 1] = static_cast<std::int16_t>(c.contNo[n]);
        solver::CountKindSplits(plan, *task);
        EXPECT_EQ(plan.KindSplits, c.expected) << c.name;
    }
}

// The box centre is PosX plus half of PosLh. The tail axle takes weight × (centre − nose axle) /
// axle distance, rounded, and in every case here the nose takes the rest. In the hand-computed
// case, the centres 100, 900 and 450 lie 0, 800 and 350 past the nose axle.
TEST(ComputeContainerLoads, AxleLoadsByTheLeverRule)
{
    struct Box {
        int cont, weight, posX, lh;
    };
    struct Case {
        const char* name;
        ContRow cont;
        std::vector<Box> boxes;
        std::int64_t tail, nose; // of container 1
    };
    // Length 1000 with the nose axle 100 from the front and the tail axle 100 from the rear: 800 apart.
    const ContRow axles { 1, 1000, 100, 100, 100000, 0, 100, 100 };
    const Case cases[] = {
        { "centre on the nose axle", axles, { { 1, 100, 0, 200 } }, 0, 100 },
        { "centre on the tail axle", axles, { { 1, 100, 800, 200 } }, 100, 0 },
        // moments 100 x 0 + 50 x 800 + 30 x 350 = 50500; 50500 / 800 = 63.125
        { "hand-computed load", axles, { { 1, 100, 0, 200 }, { 1, 50, 800, 200 }, { 1, 30, 400, 100 } }, 63, 117 },
        // 5 x 420 / 800 = 2.625
        { "rounded to the nearest unit", axles, { { 1, 5, 470, 100 } }, 3, 2 },
        // no axle data: the axles sit at the ends, 500 apart; 60 x 150 / 500 = 18
        { "axles at the ends", { 1, 500, 100, 100 }, { { 1, 60, 100, 100 } }, 18, 42 },
        { "unplaced boxes load no container", axles, { { 0, 70, 0, 100 } }, 0, 0 },
        { "no room between the axles", { 1, 1000, 100, 100, 1000, 0, 600, 400 }, { { 1, 80, 0, 100 } }, 0, 80 },
    };
    for (const Case& c : cases) {
        auto task = makeTask({ c.cont }, {});
        for (std::size_t n = 0; n < c.boxes.size(); ++n) {
            // Each box gets a kind of its own with one unit, so box n + 1 is kind n + 1; the kinds
            // are written after makeTask, and PrepareTask then runs over the edited arrays.
            task->KindTotal[n + 1] = 1;
            task->KindWeight[n + 1] = c.boxes[n].weight;
            task->KindVolume[n + 1] = 10.0 * (n + 1);
            task->KindCost[n + 1] = 2.5;
        }
        task->KindCount = static_cast<int>(c.boxes.size());
        solver::RandomGenerator random;
        task->PrepareTask(random);

        solver::LoadPlan plan;
        std::int64_t weight = 0;
        int count = 0;
        double volume = 0;
        for (std::size_t n = 0; n < c.boxes.size(); ++n) {
            plan.ContNo[n + 1] = static_cast<std::int16_t>(c.boxes[n].cont);
            plan.PosX[n + 1] = static_cast<std::int16_t>(c.boxes[n].posX);
            plan.PosLh[n + 1] = static_cast<std::int16_t>(c.boxes[n].lh);
            if (c.boxes[n].cont == 1) {
                weight += c.boxes[n].weight;
                volume += 10.0 * (n + 1);
                ++count;
            }
        }
        solver::ComputeContainerLoads(plan, *task);
        EXPECT_EQ(plan.TailLoad[1], c.tail) << c.name;
        EXPECT_EQ(plan.NoseLoad[1], c.nose) << c.name;
        EXPECT_EQ(plan.BoxLoad[1], count) << c.name;
        EXPECT_EQ(plan.WgtLoad[1], weight) << c.name;
        EXPECT_DOUBLE_EQ(plan.WolLoad[1], volume) << c.name;
        EXPECT_DOUBLE_EQ(plan.CostLoad[1], 2.5 * count) << c.name;
    }
}

TEST(CountPlaced, CountsPerKindAndPerTypeWithEmptyEntriesInZero)
{
    // Type 1 has units 1 and 2 and type 2 has unit 3; kind 1 is boxes 1 and 2, and kind 2 is boxes
    // 3 and 4. Entry 0 of each count holds what stays out: box 2 unplaced and unit 2 empty.
    auto task = makeTask({ { 2, 10, 10, 10 }, { 1, 10, 10, 10 } }, { { 2, 1, 1, 1 }, { 2, 1, 1, 1 } });
    solver::LoadPlan plan;
    place(plan, 1, 1);
    place(plan, 3, 3);
    place(plan, 4, 3);
    solver::ComputeContainerLoads(plan, *task);
    solver::CountPlaced(plan, *task);
    EXPECT_EQ(task->KindPlaced[0], 1);
    EXPECT_EQ(task->KindPlaced[1], 1);
    EXPECT_EQ(task->KindPlaced[2], 2);
    EXPECT_EQ(task->ContTypeUsed[0], 1); // unit 2 stayed empty
    EXPECT_EQ(task->ContTypeUsed[1], 1);
    EXPECT_EQ(task->ContTypeUsed[2], 1);
}

TEST(SummarizePlan, CountsOnlyContainersThatHoldBoxes)
{
    auto task = makeTask({ { 2, 10, 10, 10, 400, 30.0 }, { 1, 20, 10, 10, 900, -70.0 } },
        { { 3, 2, 2, 2, 20, 1.0 }, { 1, 4, 4, 4, 40, 3.0 } });
    solver::LoadPlan plan;
    plan.FixCont[2] = true; // a fixed container that the user emptied
    // Units 1 and 2 hold 1000 in volume and 400 in weight; unit 3 holds 2000 and 900 and costs
    // −70. Boxes 1 and 2 (8 and 20 each) go to unit 3, the kind 2 box (64 and 40) goes to unit 1,
    // and box 3 stays out.
    place(plan, 1, 3);
    place(plan, 2, 3);
    place(plan, 4, 1);
    solver::SummarizePlan(plan, *task, true);

    EXPECT_TRUE(faultsOf(plan, *task).empty());
    // The fixed but empty unit 2 adds no capacity or cost, and the negative cost is summed as
    // given.
    EXPECT_EQ(plan.ContUsed, 2);
    EXPECT_EQ(plan.BoxPlaced, 3);
    EXPECT_DOUBLE_EQ(plan.CapVol, 1000.0 + 2000.0);
    EXPECT_EQ(plan.CapWgt, 400 + 900);
    EXPECT_DOUBLE_EQ(plan.ContCostSum, 30.0 - 70.0);
    EXPECT_DOUBLE_EQ(plan.LoadVol, 8.0 + 8.0 + 64.0);
    EXPECT_EQ(plan.LoadWgt, 20 + 20 + 40);
    EXPECT_DOUBLE_EQ(plan.BoxCostSum, 1.0 + 1.0 + 3.0);
    EXPECT_FLOAT_EQ(plan.VolEff[1], 64.0f / 1000.0f);
    EXPECT_FLOAT_EQ(plan.WgtEff[3], 40.0f / 900.0f);
    EXPECT_EQ(plan.VolEff[2], 0.0f);
    EXPECT_FLOAT_EQ(plan.Score, plan.PlanVolEff);
    EXPECT_EQ(task->KindPlaced[0], 1);
}

TEST(SummarizePlan, WithoutRecomputingItTakesTheStoredLoads)
{
    auto task = makeTask({ { 2, 10, 10, 10 } }, { { 2, 1, 1, 1 } });
    solver::LoadPlan plan;
    // With false, the loads set by hand on unit 2 are taken as they stand: five boxes, and 100 of
    // its 1000 volume gives 0.1.
    plan.BoxLoad[2] = 5;
    plan.WolLoad[2] = 100.0;
    solver::SummarizePlan(plan, *task, false);
    EXPECT_EQ(plan.BoxPlaced, 5);
    EXPECT_EQ(plan.ContUsed, 1);
    EXPECT_FLOAT_EQ(plan.VolEff[2], 0.1f);
}

TEST(EvaluatePlan, DegenerateTasksGiveFiniteFigures)
{
    struct Case {
        const char* name;
        ContRow cont;
        KindRow kind;
    };
    const Case cases[] = {
        { "no container units", { 0, 10, 10, 10 }, { 2, 1, 1, 1 } },
        { "containers without volume", { 2, 0, 0, 0, 0 }, { 2, 1, 1, 1 } },
        { "no box units", { 2, 10, 10, 10 }, { 0, 1, 1, 1 } },
        { "boxes without volume or weight", { 2, 10, 10, 10 }, { 2, 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        solver::RunParameters p;
        // All four weights are set so that every term of the score is worked out; a box is placed
        // only when the task has both a container and a box.
        p.QwFrac = 0.3f;
        p.QcFrac = 0.3f;
        p.QrFrac = 0.3f;
        p.QgFrac = 0.3f;
        auto task = makeTask({ c.cont }, { c.kind }, p);
        solver::LoadPlan plan;
        if (task->ContCount > 0 && task->BoxCount > 0)
            place(plan, 1, 1);
        solver::SummarizePlan(plan, *task, true);
        EXPECT_TRUE(std::isfinite(plan.Score)) << c.name;
        EXPECT_TRUE(std::isfinite(plan.PlanVolEff)) << c.name;
        EXPECT_TRUE(std::isfinite(plan.PlanWgtEff)) << c.name;
        EXPECT_TRUE(std::isfinite(task->MeanContVol)) << c.name;
    }
}

TEST(ContOrderFactorial, FactorialUpToSevenThenAFixedCap)
{
    // Zero and negative counts give 0, 1 to 7 give the factorial, and from 8 up the result stays
    // at 12777.
    const std::pair<int, int> cases[]
        = { { -1, 0 }, { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 6 }, { 7, 5040 }, { 8, 12777 }, { 13, 12777 } };
    for (const auto& [n, expected] : cases)
        EXPECT_EQ(solver::ContOrderFactorial(n), expected) << n;
}

} // namespace
