#include "PackingFixture.h"

#include "solver/Clock.h"
#include "solver/PackingSearch.h"
#include "solver/Progress.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

using namespace packtest;

namespace {

struct SearchSettings {
    int power = 5;
    int seed = 1;
    double budgetMs = 1e12;
};

// A context prepared as the run driver prepares it, with the search's power and seed.
std::unique_ptr<solver::PackingContext> prepared(
    const Container& c, const std::vector<Kind>& kinds, const Settings& s, const SearchSettings& search)
{
    auto ctx = makeContext(c, kinds, s);
    ctx->searchPower = search.power;
    ctx->searchSeed = search.seed;
    ctx->searchTimeBudget = search.budgetMs;
    EXPECT_EQ(ctx->prepareTaskRun(), solver::PackStatus::Ok);
    return ctx;
}

// What every search result must satisfy: a sound packing, the kept candidate's score, a loading order
// that can be carried out.
void expectSoundResult(const solver::PackingContext& ctx)
{
    const auto faults = checkPacking(ctx);
    EXPECT_TRUE(faults.empty()) << joined(faults);
    const auto order = solvercheck::loadingOrderFaults(ctx);
    EXPECT_TRUE(order.empty()) << joined(order);
    EXPECT_GT(ctx.packTotals.bestScore, 0.0f);
    EXPECT_EQ(ctx.packTotals.currentScore, ctx.packTotals.bestScore);
}

struct SearchResult {
    solver::SearchRun run;
    std::int64_t candidates = 0;
    std::array<std::int64_t, 5> axisCandidates {};
    solver::NullProgress progress;
};

SearchResult search(solver::PackingContext& ctx, solver::Clock& clock, long abortAtEventsCall = 0,
    const solver::ProgressTexts& texts = {})
{
    SearchResult r;
    r.progress.abortAtEventsCall = abortAtEventsCall;
    solver::PackingSearch s(ctx, r.progress, texts, clock);
    EXPECT_EQ(s.runPackingSearch(r.run), solver::PackStatus::Ok);
    r.candidates = s.progressCount;
    r.axisCandidates = s.axisCandidates;
    return r;
}

template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case>& param) { return param.param.name; }

const Container room { 300, 120, 100 };
const std::vector<Kind> turnable { { 60, 40, 30, 14, 5, true, true, true }, { 50, 50, 25, 10, 3, true, true, true },
    { 90, 30, 30, 6, 8, true, true, true } };
const std::vector<Kind> fixedUpright { { 60, 40, 30, 14, 5 }, { 50, 50, 25, 10, 3 }, { 90, 30, 30, 6, 8 } };

// With Power 0 every fill axis and trial mode packs exactly one candidate and nothing follows, so the
// candidates counted per fill axis show the loops the search ran.
struct LoopCase {
    const char* name;
    int fillDir;
    bool turns;
    std::array<std::int64_t, 5> perAxis;
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class SearchLoops : public ::testing::TestWithParam<LoopCase> { };

TEST_P(SearchLoops, VisitEachFillAxisAndTrialModeOnce)
{
    const LoopCase& c = GetParam();
    Settings s;
    s.fillDir = c.fillDir;
    auto ctx = prepared(room, c.turns ? turnable : fixedUpright, s, { 0, 3 });
    solver::ManualClock still;
    const SearchResult r = search(*ctx, still);
    EXPECT_EQ(r.axisCandidates, c.perAxis);
    EXPECT_FALSE(r.run.runStopped);
    expectSoundResult(*ctx);
}

INSTANTIATE_TEST_SUITE_P(FillDirections, SearchLoops,
    ::testing::Values(LoopCase { "Length", 1, false, { 0, 1, 0, 0, 0 } },
        LoopCase { "LengthWithTurns", 1, true, { 0, 2, 0, 0, 0 } },
        LoopCase { "WidthWithTurns", 2, true, { 0, 0, 2, 0, 0 } }, LoopCase { "Height", 3, false, { 0, 0, 0, 1, 0 } },
        LoopCase { "AnyHorizontal", 0, true, { 0, 2, 2, 0, 0 } },
        LoopCase { "AnyVertical", 5, false, { 0, 0, 0, 1, 1 } },
        LoopCase { "AnyDirection", 6, true, { 0, 2, 2, 2, 2 } }),
    caseName<LoopCase>);

struct TaskCase {
    const char* name;
    Container container;
    std::vector<Kind> kinds;
    int fillDir;
    int qgMode;
};

void PrintTo(const TaskCase& c, std::ostream* os) { *os << c.name; }

class SearchDeterminism : public ::testing::TestWithParam<TaskCase> { };

TEST_P(SearchDeterminism, SameSeedSamePackingOtherSeedStillSound)
{
    const TaskCase& c = GetParam();
    Settings s;
    s.fillDir = c.fillDir;
    s.qgMode = c.qgMode;
    auto first = prepared(c.container, c.kinds, s, { 5, 11 });
    auto second = prepared(c.container, c.kinds, s, { 5, 11 });
    auto other = prepared(c.container, c.kinds, s, { 5, 12 });
    solver::ManualClock clockA, clockB(5000.0, 3.0), clockC;
    const SearchResult a = search(*first, clockA);
    const SearchResult b = search(*second, clockB); // a running clock that never reaches the budget
    search(*other, clockC);

    EXPECT_EQ(a.candidates, b.candidates);
    EXPECT_EQ(first->packOrder, second->packOrder);
    EXPECT_EQ(first->packPlaced, second->packPlaced);
    EXPECT_EQ(first->packX, second->packX);
    EXPECT_EQ(first->packY, second->packY);
    EXPECT_EQ(first->packZ, second->packZ);
    EXPECT_EQ(first->packDX, second->packDX);
    EXPECT_EQ(first->packDY, second->packDY);
    EXPECT_EQ(first->packDZ, second->packDZ);
    EXPECT_EQ(first->packTotals.bestScore, second->packTotals.bestScore);
    EXPECT_FALSE(a.run.runStopped);
    expectSoundResult(*first);
    expectSoundResult(*other);
}

INSTANTIATE_TEST_SUITE_P(Tasks, SearchDeterminism,
    ::testing::Values(TaskCase { "TurnableAlongLength", room, turnable, 1, 0 },
        TaskCase { "UprightAnyHorizontal", room, fixedUpright, 0, 0 },
        TaskCase { "KindsKeptTogether", room, turnable, 1, 1 },
        TaskCase { "ManySmallKindsUpwards", { 200, 100, 150 },
            { { 30, 20, 20, 9, 1, true, true, true }, { 25, 25, 15, 12, 1, true, false, true },
                { 40, 15, 10, 20, 1, true, true, false }, { 35, 30, 25, 7, 1, true, true, true },
                { 20, 20, 20, 15, 1, false, false, false }, { 45, 35, 20, 5, 1, true, true, true } },
            5, 0 }),
    caseName<TaskCase>);

// A search stopped by its time budget or by Esc ends at that progress point, says so in the caption
// of the active language, and returns the best packing found so far in loading order.
struct StopCase {
    const char* name;
    double clockStepMs;
    double budgetMs;
    long abortAtEventsCall;
    long expectedEventsCalls;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class SearchStops : public ::testing::TestWithParam<StopCase> { };

TEST_P(SearchStops, AtTheChosenProgressPointWithTheBestSoFar)
{
    const StopCase& c = GetParam();
    auto ctx = prepared(room, turnable, {}, { 5, 3, c.budgetMs });
    auto full = prepared(room, turnable, {}, { 5, 3, c.budgetMs });
    solver::ManualClock still;
    const SearchResult whole = search(*full, still);

    solver::ProgressTexts texts;
    texts.sec = "s";
    texts.aborted = "Interrompu...";
    // Readings: one at the start, then two at each progress point (time text, stop test).
    solver::ManualClock clock(0.0, c.clockStepMs);
    const SearchResult r = search(*ctx, clock, c.abortAtEventsCall, texts);

    EXPECT_TRUE(r.run.runStopped);
    EXPECT_EQ(r.progress.eventsCalls, c.expectedEventsCalls);
    EXPECT_LT(r.candidates, whole.candidates);
    EXPECT_EQ(r.progress.waitText, "Interrompu...");
    EXPECT_EQ(r.progress.timeText.substr(r.progress.timeText.size() - 2), " s");
    expectSoundResult(*ctx);
}

INSTANTIATE_TEST_SUITE_P(Stops, SearchStops,
    ::testing::Values(StopCase { "TimeBudget", 100.0, 900.0, 0, 5 }, StopCase { "Escape", 0.0, 1e12, 3, 3 },
        StopCase { "EscapeAtTheFirstPoint", 0.0, 1e12, 1, 1 }),
    caseName<StopCase>);

// Boxes that all fit: the few distinct orderings of identical boxes are soon used up, and the search
// ends by itself long before an ample time budget, with every box placed.
TEST(PackingSearch, AllBoxesFitEndsByItself)
{
    auto ctx = prepared({ 200, 100, 100 }, { { 50, 50, 50, 12, 1, true, true, true } }, {}, { 20, 1, 1e9 });
    solver::ManualClock ticking(0.0, 1.0);
    const SearchResult r = search(*ctx, ticking);
    EXPECT_FALSE(r.run.runStopped);
    EXPECT_EQ(ctx->packTotals.placedBoxes, 12);
    EXPECT_LT(r.candidates, std::int64_t { ctx->fullEffort } + 1);
    expectSoundResult(*ctx);
}

// Boxes lying lengthwise that may only turn about the vertical: several orientation rules give the
// same sizes as the given orientation and are skipped, not packed again.
TEST(PackingSearch, RepeatedArrangementsAreSkipped)
{
    auto ctx = prepared({ 300, 120, 100 }, { { 60, 20, 30, 10, 1, true }, { 80, 30, 20, 8, 1, true } }, {}, { 10, 1 });
    solver::NullProgress progress;
    solver::ManualClock still;
    solver::ProgressTexts texts;
    solver::PackingSearch s(*ctx, progress, texts, still);
    solver::SearchRun run;
    s.runPackingSearch(run);
    EXPECT_GT(s.orientSkipped, 0);
    expectSoundResult(*ctx);
}

TEST(PackingSearch, RefusesAnUnpreparedContext)
{
    solver::PackingContext ctx;
    solver::NullProgress progress;
    solver::ManualClock still;
    solver::ProgressTexts texts;
    solver::PackingSearch s(ctx, progress, texts, still);
    solver::SearchRun run;
    EXPECT_EQ(s.runPackingSearch(run), solver::PackStatus::NotPrepared);
    EXPECT_EQ(s.progressCount, 0);
}

} // namespace
