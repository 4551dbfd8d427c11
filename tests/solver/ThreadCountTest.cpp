// The number of threads a run packs on changes nothing but its speed: every plan, count and stop is the
// same with 1, 2, 4 and 8 threads.

#include "solver/Clock.h"
#include "solver/PackingContext.h"
#include "solver/PackingSearch.h"
#include "solver/Progress.h"
#include "solver/Solver.h"
#include "solver/TaskArrays.h"
#include "tests/solver/PackingFixture.h"
#include "tests/solver/SolverPlanCheck.h"
#include "tests/solver/TaskArraysFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using fixture::ContRow;
using fixture::KindRow;
using solver::LoadPlan;
using solver::SolveStatus;
using solver::TaskArrays;

namespace {

// These counts are compared against a run on one thread, which is the reference.
constexpr int ThreadCounts[] = { 2, 4, 8 };

struct ThreadCase {
    const char* name;
    std::vector<ContRow> conts;
    std::vector<KindRow> kinds;
    // This is the power given to withPower when the task is built.
    int power = 3;
    // Settings and container fields beyond the rows, applied before the task is prepared.
    std::function<void(TaskArrays&)> tweak = [](TaskArrays&) {};
    long escAtEventsCall = 0; // 0: the run ends by effort
    double clockStepMs = 0; // with a time budget: each clock reading moves time on by this much
};

// Lets gtest print a case by its name instead of its vectors and its std::function.
void PrintTo(const ThreadCase& tc, std::ostream* os) { *os << tc.name; }

// The order of steps matters. ResetPlan sets the defaults, and withPower then replaces all the
// settings with a fixed seed of 7, so a tweak must come after it. The thread count is set last, so
// no tweak can change it. PrepareTask then derives the arrays from the final rows and settings.
std::unique_ptr<TaskArrays> makeTask(const ThreadCase& tc, int threads)
{
    auto task = std::make_unique<TaskArrays>();
    LoadPlan unused;
    task->ResetPlan(unused);
    fixture::fillRows(*task, tc.conts, tc.kinds);
    task->params = fixture::withPower(tc.power, 7);
    tc.tweak(*task);
    task->params.RunThreads = threads;
    solver::RandomGenerator random;
    task->PrepareTask(random);
    return task;
}

// Keeps the prepared task for KindPlaced, next to what the progress object saw during the run.
struct Solved {
    std::unique_ptr<TaskArrays> task;
    solver::SolveResult result;
    std::string waitText;
    long eventsCalls = 0; // progress points reached
    int innerPosition = 0;
};

// Every run gets a fresh task, a fresh clock starting at 0 and a fresh progress object. The clock
// moves only when it is read, so a time stop depends on the readings and not on wall time.
Solved solve(const ThreadCase& tc, int threads)
{
    Solved run;
    run.task = makeTask(tc, threads);
    solver::ManualClock clock(0.0, tc.clockStepMs);
    solver::NullProgress progress;
    progress.abortAtEventsCall = tc.escAtEventsCall;
    run.result = solver::SolveTask(*run.task, LoadPlan {}, clock, progress);
    run.waitText = progress.waitText;
    run.eventsCalls = progress.eventsCalls;
    run.innerPosition = progress.innerPosition;
    return run;
}

class SameResultOnAnyThreadCount : public testing::TestWithParam<ThreadCase> { };

TEST_P(SameResultOnAnyThreadCount, PlanCountsAndStopAreThoseOfOneThread)
{
    const ThreadCase& tc = GetParam();
    // The one-thread run must give a sound plan that places boxes and must stop in the way the
    // case asks for. Otherwise the comparisons below could match two empty or failed runs.
    const Solved alone = solve(tc, 1);
    const auto faults = solvercheck::planFaults(alone.result.plan, *alone.task);
    ASSERT_TRUE(faults.empty()) << solvercheck::joined(faults);
    ASSERT_GT(alone.result.plan.BoxPlaced, 0);
    if (tc.escAtEventsCall > 0)
        ASSERT_EQ(alone.result.status, SolveStatus::StoppedByEsc);
    else if (tc.clockStepMs > 0)
        ASSERT_EQ(alone.result.status, SolveStatus::StoppedByTime);
    else
        ASSERT_EQ(alone.result.status, SolveStatus::Finished) << alone.result.reason;

    for (const int threads : ThreadCounts) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        const Solved many = solve(tc, threads);
        EXPECT_EQ(many.result.status, alone.result.status);
        // The whole plan is compared byte by byte, so any array entry that differs fails the test.
        EXPECT_EQ(std::memcmp(&many.result.plan, &alone.result.plan, sizeof(LoadPlan)), 0);
        EXPECT_EQ(many.result.packings, alone.result.packings);
        EXPECT_EQ(many.result.candidates, alone.result.candidates);
        EXPECT_EQ(many.waitText, alone.waitText);
        EXPECT_EQ(many.eventsCalls, alone.eventsCalls);
        EXPECT_EQ(many.innerPosition, alone.innerPosition);
        // Kinds are numbered from 1 to KindCount.
        for (int k = 1; k <= alone.task->KindCount; ++k)
            EXPECT_EQ(many.task->KindPlaced[k], alone.task->KindPlaced[k]) << "kind " << k;
    }
}

// Mixed kinds that leave the search many improvements to follow up, so that candidates packed ahead are
// often dropped.
const std::vector<KindRow> MixedKinds = { { 14, 32, 21, 17, 12 }, { 11, 27, 25, 13, 9 }, { 9, 41, 18, 15, 20 },
    { 12, 22, 19, 19, 7 }, { 6, 35, 30, 11, 15 } };

// Cases differ in power, container rows and settings. The last two stop early: one asks for an
// abort at the ninth progress call, and one has a 400 budget read from a clock that moves 3 ms per
// reading. The test name is the case name.
INSTANTIATE_TEST_SUITE_P(Tasks, SameResultOnAnyThreadCount,
    testing::Values(ThreadCase { "MixedKindsOneContainer", { { 1, 120, 70, 60, 5000 } }, MixedKinds, 4 },
        ThreadCase { "HigherPowerTriesEveryTrialMode", { { 1, 110, 60, 60, 5000 } }, MixedKinds, 11 },
        ThreadCase { "SeveralTypesAndUnits", { { 2, 80, 50, 50, 3000 }, { 2, 60, 45, 45, 2000 } }, MixedKinds, 3 },
        ThreadCase { "KindsKeptTogether", { { 3, 70, 50, 45, 3000 } }, MixedKinds, 3,
            [](TaskArrays& arrays) { arrays.params.QgFrac = 0.4f; } },
        ThreadCase { "AxleLimitsAndWeightScore", { { 2, 100, 60, 55, 4000, 0, 15, 10 } }, MixedKinds, 3,
            [](TaskArrays& arrays) {
                // These are the nose and tail weight limits for container type 1, used together
                // with the axle distances in its row.
                arrays.ContNoseWt[1] = 1500;
                arrays.ContTailWt[1] = 1800;
                arrays.params.QwFrac = 0.5f;
            } },
        ThreadCase { "StackingGapsAndAnyDirection", { { 2, 90, 60, 60, 4000 } }, MixedKinds, 3,
            [](TaskArrays& arrays) {
                // Container type 1 may be filled in any direction, and stacking mode 2 is used
                // with RunBB and RunBW set.
                arrays.ContFillDir[1] = solver::FillAnyDir;
                arrays.params.StackMode = 2;
                arrays.params.RunBB = 1;
                arrays.params.RunBW = 2;
            } },
        ThreadCase { "StoppedByEsc", { { 1, 120, 70, 60, 5000 } }, MixedKinds, 6, [](TaskArrays&) {}, 9 },
        ThreadCase { "StoppedByTheTimeBudget", { { 1, 120, 70, 60, 5000 } }, MixedKinds, 6,
            [](TaskArrays& arrays) { arrays.params.RunTimeBudget = 400; }, 0, 3.0 }),
    [](const testing::TestParamInfo<ThreadCase>& caseInfo) { return std::string(caseInfo.param.name); });

// A search where no box fits leaves the context with its last packing, whatever the thread count.
TEST(PackingSearchThreads, NothingFitsLeavesTheLastPacking)
{
    const packtest::Container box { 30, 20, 20 };
    // Every kind has at least two sides longer than the container's 20 x 20 cross-section, so no
    // orientation fits.
    const std::vector<packtest::Kind> kinds = { { 40, 25, 25, 6 }, { 35, 30, 22, 5 } };
    std::vector<std::unique_ptr<solver::PackingContext>> results;
    for (const int threads : { 1, 4 }) {
        auto ctx = packtest::makeContext(box, kinds);
        solver::NullProgress progress;
        solver::ProgressTexts texts;
        solver::ManualClock clock;
        solver::PackingSearch search(*ctx, progress, texts, clock);
        search.useThreads(threads);
        solver::SearchRun run;
        ASSERT_EQ(search.runPackingSearch(run), solver::PackStatus::Ok);
        // The search must make more than one progress step, even though it places nothing.
        EXPECT_GT(search.progressCount, 1);
        EXPECT_EQ(ctx->packTotals.placedBoxes, 0);
        results.push_back(std::move(ctx));
    }
    const auto& a = *results[0];
    const auto& b = *results[1];
    // Order, step sizes, placements and totals must match between the runs with 1 and 4 threads;
    // the totals are compared byte by byte.
    EXPECT_EQ(a.packOrder, b.packOrder);
    EXPECT_EQ(a.packDX, b.packDX);
    EXPECT_EQ(a.packPlaced, b.packPlaced);
    EXPECT_EQ(std::memcmp(&a.packTotals, &b.packTotals, sizeof a.packTotals), 0);
}

} // namespace
