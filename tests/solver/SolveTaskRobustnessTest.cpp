/*
 * Runs the solver's entry on edge-case tasks and checks that each ends with the expected status.
 * Each case builds a prepared task from container and kind rows at power 1 and seed 1, then edits
 * the prepared task through its adjust hook, so those edits skip preparation and reach SolveTask
 * as written. A refusal must carry a reason and place no box. Any other status must yield a plan
 * that places at least one box and passes every check of planFaults.
 */
#include "solver/Clock.h"
#include "solver/Progress.h"
#include "solver/Solver.h"
#include "solver/TaskArrays.h"
#include "tests/solver/SolverPlanCheck.h"
#include "tests/solver/TaskArraysFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using fixture::ContRow;
using fixture::KindRow;
using solver::SolveStatus;
using solver::TaskArrays;

namespace {

// The fixture writes sizes as std::int16_t, so 32767 is the largest size a row can hold.
constexpr int Max16 = std::numeric_limits<std::int16_t>::max();
constexpr int Max32 = std::numeric_limits<std::int32_t>::max();

// Hostile but well-formed tasks: the entry must answer each with a sound plan or a refusal with a reason,
// without throwing and without hanging (the clock stands still, so only effort bounds the run).
struct HostileCase {
    const char* name;
    std::vector<ContRow> conts;
    std::vector<KindRow> kinds;
    // Runs on the already prepared task, just before the solve.
    void (*adjust)(TaskArrays&);
    SolveStatus expected;
};

void noChange(TaskArrays&) { }

class HostileTasks : public testing::TestWithParam<HostileCase> { };

TEST_P(HostileTasks, GiveASoundPlanOrAReasonedRefusal)
{
    const HostileCase& hc = GetParam();
    // Power 1 keeps the effort small enough that the still clock never has to end the run.
    auto task = fixture::makeTask(hc.conts, hc.kinds, fixture::withPower(1));
    hc.adjust(*task);
    solver::ManualClock clock;
    solver::NullProgress progress;
    const solver::SolveResult result = solver::SolveTask(*task, {}, clock, progress);

    // A mismatch stops the case and prints the solver's reason.
    ASSERT_EQ(result.status, hc.expected) << result.reason;
    if (hc.expected == SolveStatus::InvalidInput) {
        EXPECT_FALSE(result.reason.empty());
        // A refusal must leave the plan empty.
        EXPECT_EQ(result.plan.BoxPlaced, 0);
        return;
    }
    const auto faults = solvercheck::planFaults(result.plan, *task);
    EXPECT_TRUE(faults.empty()) << solvercheck::joined(faults);
    // StoppedByTime counts as a result here too, so it must also have placed something.
    EXPECT_GT(result.plan.BoxPlaced, 0);
}

INSTANTIATE_TEST_SUITE_P(Tasks, HostileTasks,
    testing::Values(HostileCase { "SizesAtThe16BitLimit", { { 1, Max16, Max16, Max16, Max32 } },
                        { { 2, Max16, Max16, Max16 / 2, 1 }, { 3, 1, 1, 1, 1 } }, noChange, SolveStatus::Finished },
        HostileCase { "BoxGapBeyond16Bits", { { 1, Max16, Max16, Max16 } }, { { 2, Max16, 10, 10 } },
            [](TaskArrays& tk) { tk.params.RunBB = 1; }, SolveStatus::InvalidInput },
        HostileCase { "ContainerGapsBeyond16Bits", { { 1, Max16, 100, 100 } }, { { 2, 10, 10, 10 } },
            [](TaskArrays& tk) {
                // As the checker measures a container, a length of 32767 grows by the box gap and
                // shrinks by both wall gaps: 32767 + 4 - 2 = 32769, past the 16-bit limit.
                tk.params.RunBB = 4;
                tk.params.RunBW = 1;
            },
            SolveStatus::InvalidInput },
        HostileCase { "NegativeBoxGapLeavesNoBox", { { 1, 100, 100, 100 } }, { { 2, 10, 10, 1 } },
            [](TaskArrays& tk) { tk.params.RunBB = -1; }, SolveStatus::InvalidInput },
        HostileCase { "TwelveContainersAThousandBoxes",
            { { 4, 120, 80, 80, 5000 }, { 4, 100, 60, 60, 4000 }, { 4, 60, 50, 50, 3000 } },
            { { 250, 20, 15, 10, 5 }, { 250, 25, 20, 10, 7 }, { 250, 10, 10, 10, 2 }, { 250, 30, 20, 15, 9 } },
            noChange, SolveStatus::Finished },
        HostileCase { "NoTurnAllowed", { { 2, 60, 40, 40 } }, { { 10, 30, 20, 10 }, { 10, 10, 20, 30 } },
            [](TaskArrays& tk) {
                // The chained assignment turns off all three orientation freedoms at once, so each
                // kind must fit as its row gives it.
                tk.params.TaskTurnOn = tk.params.TaskOnSide = tk.params.TaskOnBack = false;
                tk.ContFillDir[1] = solver::FillAnyDir;
            },
            SolveStatus::Finished },
        HostileCase { "ExtremeRunParameters", { { 2, 60, 40, 40 }, { 1, 50, 30, 30 } }, { { 10, 20, 20, 10 } },
            [](TaskArrays& tk) {
                tk.params.RunPower = std::numeric_limits<int>::max();
                tk.params.RunSeed = std::numeric_limits<int>::max();
                // The clock never moves, yet StoppedByTime is expected: a budget below zero counts
                // as spent at once.
                tk.params.RunTimeBudget = -1.0;
            },
            SolveStatus::StoppedByTime },
        HostileCase { "ZeroWeightsAndCapacity", { { 2, 60, 40, 40, 0 } }, { { 12, 20, 20, 20, 0 } },
            [](TaskArrays& tk) {
                // A capacity of 0 carries boxes of weight 0; planFaults then skips its tail-load
                // check because the weight is zero.
                tk.ContNoseWt[1] = 100;
                tk.ContTailWt[1] = 100;
                tk.ContNoseDL[1] = 5;
                tk.ContTailDL[1] = 5;
            },
            SolveStatus::Finished },
        // Two of the heavy boxes weigh a little more than 32 bits hold, yet within the capacity's tolerance.
        HostileCase { "HugeWeights", { { 3, 100, 50, 50, Max32 } },
            { { 6, 20, 20, 20, Max32 / 2 + 1000 }, { 20, 10, 10, 10, Max32 / 3 } },
            [](TaskArrays& tk) {
                // Two heavy boxes weigh 2 × 1073742823 = 2147485646, which is 1999 past the 32-bit
                // maximum; planFaults sums weights in 64 bits, so that total does not wrap.
                tk.ContNoseWt[1] = Max32;
                tk.ContTailWt[1] = Max32;
                tk.ContNoseDL[1] = 10;
                tk.ContTailDL[1] = 10;
            },
            SolveStatus::Finished }),
    [](const testing::TestParamInfo<HostileCase>& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
