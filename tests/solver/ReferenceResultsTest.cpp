// Reference results: whole one-container searches and whole tasks with fixed seeds, each reduced to a
// fingerprint. They lock what no other test pins down one by one: the rule tables, the seeds and the tuning
// constants of the search all move some placement or the score's last bits.

#include "PackingFixture.h"

#include "solver/Clock.h"
#include "solver/PackingSearch.h"
#include "solver/Progress.h"
#include "solver/SequenceRules.h"
#include "solver/Solver.h"
#include "tests/solver/Fingerprint.h"
#include "tests/solver/TaskArraysFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string refreshHint(const std::string& name, const std::string& now)
{
    return "The reference result of '" + name + "' changed; it is now\n    \"" + now
        + "\"\nIf the change is meant, put this fingerprint into the case's table in ReferenceResultsTest.cpp and "
          "say in the commit why the results moved.";
}

// ---------------------------------------------------------------------------------------------------------------
// One container, the whole search over rules.

struct SearchCase {
    const char* name;
    packtest::Container container;
    std::vector<packtest::Kind> kinds;
    packtest::Settings settings;
    int power;
    const char* reference;
};

class ReferenceSearch : public testing::TestWithParam<SearchCase> { };

// A whole search with seed 7, no time limit and the clock standing still; the packing is left in the context.
struct SearchOutcome {
    std::unique_ptr<solver::PackingContext> ctx;
    std::string counts; // candidates packed, and attempts and repeats skipped of the last rule passes
};

SearchOutcome searchToTheEnd(const packtest::Container& container, const std::vector<packtest::Kind>& kinds,
    const packtest::Settings& settings, int power)
{
    SearchOutcome out { packtest::makeContext(container, kinds, settings), {} };
    solver::PackingContext& ctx = *out.ctx;
    ctx.searchPower = power;
    ctx.searchSeed = 7;
    ctx.searchTimeBudget = 1e15;
    EXPECT_EQ(ctx.prepareTaskRun(), solver::PackStatus::Ok);
    solver::ManualClock clock;
    solver::NullProgress progress;
    solver::ProgressTexts texts;
    solver::PackingSearch search(ctx, progress, texts, clock);
    solver::SearchRun run;
    EXPECT_EQ(search.runPackingSearch(run), solver::PackStatus::Ok);
    out.counts = "candidates=" + std::to_string(search.progressCount)
        + " orientation=" + std::to_string(search.orientAttempts) + "/" + std::to_string(search.orientSkipped)
        + " sequence=" + std::to_string(search.seqAttempts) + "/" + std::to_string(search.seqSkipped);
    return out;
}

TEST_P(ReferenceSearch, MatchesItsFingerprint)
{
    const SearchCase& sc = GetParam();
    const SearchOutcome out = searchToTheEnd(sc.container, sc.kinds, sc.settings, sc.power);
    const auto faults = packtest::checkPacking(*out.ctx);
    ASSERT_TRUE(faults.empty()) << packtest::joined(faults);
    const std::string now = fingerprint::ofPacking(*out.ctx);
    EXPECT_EQ(now, sc.reference) << refreshHint(sc.name, now);
}

using packtest::Kind;
const packtest::Container hall { 300, 120, 100, 60000, 20000, 30000, 40, 60 };
const std::vector<Kind> threeTurnable { { 60, 40, 30, 30, 50, true, true, true },
    { 50, 50, 25, 20, 30, true, true, true }, { 90, 30, 30, 12, 80, true, true, true } };
// Every box a kind of its own: the first search style.
const std::vector<Kind> singles { { 61, 43, 27, 1, 9, true, true, true }, { 55, 38, 33, 1, 8, true, true, true },
    { 47, 47, 21, 1, 7, true, false, true }, { 72, 29, 24, 1, 6, true, true, false },
    { 39, 36, 31, 1, 5, true, true, true }, { 83, 22, 19, 1, 4, true, true, true },
    { 44, 41, 40, 1, 3, false, true, true }, { 58, 26, 26, 1, 2, true, true, true } };
// More than five runs of identical boxes: the second style.
const std::vector<Kind> runs { { 40, 30, 20, 4, 5, true, true, true }, { 35, 35, 25, 3, 6, true, false, false },
    { 50, 20, 20, 2, 7, true, true, true }, { 45, 25, 30, 3, 8, false, true, true },
    { 30, 30, 30, 4, 9, true, true, true }, { 60, 25, 15, 2, 4, true, true, true },
    { 25, 20, 18, 5, 3, true, true, true } };
// Few kinds in long runs: the third style and the layer rules.
const std::vector<Kind> layers { { 30, 20, 25, 20, 5, true, true, true }, { 40, 30, 20, 12, 9, true, true, true },
    { 25, 25, 10, 9, 2, true, true, false } };

// Turned on the floor only: the rules that turn towards or away from the reference side.
const std::vector<Kind> turnsOnly { { 37, 22, 20, 6, 5, true }, { 29, 24, 25, 5, 6, true }, { 41, 17, 15, 7, 7, true },
    { 26, 19, 30, 4, 8, true } };

INSTANTIATE_TEST_SUITE_P(Searches, ReferenceSearch,
    testing::Values(SearchCase { "TurnableAlongLengthWithAxles", hall, threeTurnable, {}, 30,
                        "hash=3b7856d51da625c8 placed=46 score=3f707f26" },
        SearchCase { "SinglesAnyDirection", { 100, 80, 60 }, singles, { .fillDir = 6 }, 10,
            "hash=ccf047fbed6f864f placed=6 score=3f337dd0" },
        SearchCase {
            "SinglesAlongLength", { 100, 80, 60 }, singles, {}, 9, "hash=40feea4ea62ba22f placed=6 score=3f2fa93f" },
        SearchCase { "RunsAnyHorizontal", { 120, 80, 60 }, runs, { .fillDir = 0 }, 25,
            "hash=173ad077e8d80195 placed=20 score=3f5e464f" },
        SearchCase { "RunsAcrossWidth", { 120, 80, 60 }, runs, { .fillDir = 2 }, 12,
            "hash=17f84b04f6b031f5 placed=20 score=3f5e464f" },
        SearchCase { "LayersUpward", { 90, 80, 80 }, layers, { .fillDir = 3 }, 20,
            "hash=58b715dd37ade34e placed=33 score=3f785524" },
        SearchCase { "LayersAnyVertical", { 90, 80, 80 }, layers, { .fillDir = 5 }, 8,
            "hash=58b715dd37ade34e placed=33 score=3f785524" },
        SearchCase { "KindsKeptTogether", { 110, 80, 60 }, runs, { .qgMode = 1 }, 10,
            "hash=6b98f71d94ddb1d1 placed=19 score=3f565c1e" },
        SearchCase { "KindsEndThePacking", { 110, 80, 60 }, runs, { .qgMode = -2 }, 6,
            "hash=d23b8137b6a1f5ef placed=20 score=3f5306b7" },
        SearchCase { "TurnsOnTheFloorOnly", { 130, 70, 50 }, turnsOnly, {}, 20,
            "hash=5e51ff62e0cd4f39 placed=22 score=3f326ef1" },
        SearchCase { "PartialSupport", { 120, 80, 60 }, runs, { .supportFrac = 0.6f, .supportRelax = false }, 12,
            "hash=bb4ec835617b4276 placed=22 score=3f60465a" }),
    [](const testing::TestParamInfo<SearchCase>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// The effort of a search: how many candidates it packs and how many repeated arrangements it skips. Repeats are
// skipped only up to seven times the rule limit, layer rules take at most 70 % of the sequence rules, and Power
// 10 adds the orientation-trial mode 0; all of these show in the counts even where the best packing stays.

struct EffortCase {
    const char* name;
    packtest::Container container;
    std::vector<packtest::Kind> kinds;
    int power;
    const char* reference;
};

class ReferenceEffort : public testing::TestWithParam<EffortCase> { };

TEST_P(ReferenceEffort, MatchesItsCounts)
{
    const EffortCase& ec = GetParam();
    const SearchOutcome out = searchToTheEnd(ec.container, ec.kinds, {}, ec.power);
    const std::string now = out.counts + " " + fingerprint::ofPacking(*out.ctx);
    EXPECT_EQ(now, ec.reference) << refreshHint(ec.name, now);
}

const std::vector<Kind> twoTurning { { 40, 30, 20, 6, 5, true }, { 35, 25, 15, 8, 4, true } };
const std::vector<Kind> fourRuns { { 40, 30, 20, 3, 5 }, { 35, 35, 25, 3, 6 }, { 50, 20, 20, 3, 7 },
    { 30, 30, 30, 3, 8 } };
// Three single boxes that turn on the floor: eight arrangements and six orders, soon all tried.
const std::vector<Kind> threeSingles { { 40, 30, 20, 1, 5, true }, { 35, 25, 15, 1, 4, true },
    { 45, 20, 25, 1, 3, true } };
const std::vector<Kind> fiveLayered { { 20, 20, 20, 8, 1 }, { 25, 20, 20, 8, 2 }, { 30, 20, 20, 8, 3 },
    { 15, 20, 20, 8, 4 }, { 35, 20, 20, 4, 5 } };

INSTANTIATE_TEST_SUITE_P(Efforts, ReferenceEffort,
    testing::Values(
        EffortCase { "RepeatedOrientations", { 150, 70, 50 }, twoTurning, 30,
            "candidates=9331 orientation=59/19 sequence=290/211 hash=27d8a3a427e02985 placed=14 score=3ef2d478" },
        EffortCase { "RepeatedSequences", { 110, 80, 60 }, fourRuns, 30,
            "candidates=1550 orientation=1/0 sequence=2276/1075 hash=c27eaca9b62b5631 placed=12 score=3f13d05a" },
        EffortCase { "ManyLayerRuns", { 190, 44, 43 }, fiveLayered, 6,
            "candidates=76 orientation=1/0 sequence=87/42 hash=5d2a9c640196ba1d placed=32 score=3f587ca3" },
        EffortCase { "ThreeSingles", { 100, 60, 40 }, threeSingles, 20,
            "candidates=1344 orientation=35/27 sequence=37/31 hash=f919226a4044afa6 placed=3 score=3e7e6288" },
        EffortCase { "PowerNine", { 150, 70, 50 }, twoTurning, 9,
            "candidates=678 orientation=31/19 sequence=28/4 hash=27d8a3a427e02985 placed=14 score=3ef2d478" },
        EffortCase { "PowerTen", { 150, 70, 50 }, twoTurning, 10,
            "candidates=1268 orientation=33/19 sequence=87/60 hash=27d8a3a427e02985 placed=14 score=3ef2d478" }),
    [](const testing::TestParamInfo<EffortCase>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// The rule tables, entry by entry: every entry applied to one set of boxes. A single entry moved or changed
// may never win a whole search, so the tables are locked here on their own.

struct TableCase {
    const char* name;
    int entries;
    std::function<void(solver::PackingContext&, solver::SequenceRules&, int)> apply;
    const char* reference;
};

class ReferenceRuleTable : public testing::TestWithParam<TableCase> { };

// The runs above and boxes of extreme shapes, so that each weight of a side counts somewhere.
const std::vector<Kind> tableBoxes = [] {
    std::vector<Kind> kinds = runs;
    kinds.push_back({ 10, 10, 50, 2, 1, true, true, true });
    kinds.push_back({ 60, 50, 5, 3, 2, true, true, true });
    kinds.push_back({ 15, 45, 12, 2, 3, true, false, true });
    kinds.push_back({ 33, 8, 41, 1, 4 });
    // Two runs of two whose order turns when the height weighs double: 3 x 20 + 3 x 20 + 50 = 170 against
    // 3 x 30 + 3 x 28 + 5 = 179.
    kinds.push_back({ 20, 20, 50, 2, 5 });
    kinds.push_back({ 30, 28, 5, 2, 6 });
    // Two kinds too big for two in a layer, volumes 40000 (one box) and 25000 (five boxes): their order
    // turns between run weights 5 and 6.
    kinds.push_back({ 20, 50, 40, 1, 7 });
    kinds.push_back({ 10, 50, 50, 5, 8 });
    return kinds;
}();

TEST_P(ReferenceRuleTable, MatchesItsFingerprint)
{
    const TableCase& tc = GetParam();
    auto ctx = packtest::makeContext({ 120, 80, 60 }, tableBoxes);
    solver::SequenceRules rules(*ctx);
    fingerprint::Hash hash;
    for (int entry = 0; entry < tc.entries; ++entry) {
        ctx->restoreGivenSides();
        for (int i = 1; i <= ctx->packCount; ++i)
            ctx->packOrder[i] = static_cast<std::int16_t>(i);
        ctx->recountRuns();
        rules.clearLayerKeys();
        ctx->random.setSeed(5);
        tc.apply(*ctx, rules, entry);
        for (int i = 1; i <= ctx->packCount; ++i) {
            const int b = ctx->packOrder[i];
            hash.mix({ b, ctx->packDX[b], ctx->packDY[b], ctx->packDZ[b] });
        }
    }
    const std::string now = fingerprint::format(hash.value(), tc.entries, 0);
    EXPECT_EQ(now, tc.reference) << refreshHint(tc.name, now);
}

INSTANTIATE_TEST_SUITE_P(Tables, ReferenceRuleTable,
    testing::Values(
        TableCase { "OrientationRules", 11,
            [](solver::PackingContext& c, solver::SequenceRules&, int rule) { c.applyOrientationRule(rule); },
            "hash=b1758e6c27ed6ca7 placed=11 score=00000000" },
        TableCase { "SizeRulesStyle1", 34,
            [](solver::PackingContext&, solver::SequenceRules& r, int index) { r.applySizeRule(index, 1); },
            "hash=551c7f9594ccda65 placed=34 score=00000000" },
        TableCase { "SizeRulesStyle2", 17,
            [](solver::PackingContext&, solver::SequenceRules& r, int index) { r.applySizeRule(index, 2); },
            "hash=fd58851e7d1c13a7 placed=17 score=00000000" },
        TableCase { "LayerRules", 7,
            [](solver::PackingContext&, solver::SequenceRules& r, int rule) {
                r.buildLayerKeys(2, false);
                r.applyLayerRule(rule);
            },
            "hash=0dedcc22a1043567 placed=7 score=00000000" }),
    [](const testing::TestParamInfo<TableCase>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// Whole tasks: container orders, the container loop with its exchange and the plan score.

struct TaskCase {
    const char* name;
    float qw = 0, qc = 0, qr = 0, qg = 0;
    bool last = true;
    int power = 2;
    const char* reference = "";
    std::array<int, 4> totals { 40, 30, 20, 16 }; // boxes of the four kinds
};

// Three container types with unequal units and every figure set, so the order schedule's terms count.
std::unique_ptr<solver::TaskArrays> referenceTask(const TaskCase& tc)
{
    using fixture::ContRow;
    using fixture::KindRow;
    auto task = std::make_unique<solver::TaskArrays>();
    solver::LoadPlan unused;
    task->ResetPlan(unused);
    fixture::fillRows(*task,
        { { 1, 90, 50, 50, 3000, 500.0, 10, 15 }, { 3, 60, 40, 40, 1500, 200.0 }, { 2, 45, 35, 35, 800, 120.0 } },
        { { tc.totals[0], 20, 15, 12, 30, 5.0 }, { tc.totals[1], 25, 20, 18, 55, 9.0 },
            { tc.totals[2], 30, 10, 10, 12, 3.0 }, { tc.totals[3], 12, 12, 12, 20, 4.0 } });
    task->ContNoseWt[1] = 1200;
    task->ContTailWt[1] = 1900;
    task->ContFillDir[2] = 3;
    task->KindTurnOn[3] = true;
    solver::RunParameters& p = task->params;
    p = fixture::withPower(tc.power, 11);
    p.QwFrac = tc.qw;
    p.QcFrac = tc.qc;
    p.QrFrac = tc.qr;
    p.QgFrac = tc.qg;
    p.RunLast = tc.last;
    solver::RandomGenerator random;
    task->PrepareTask(random);
    return task;
}

class ReferenceTask : public testing::TestWithParam<TaskCase> { };

TEST_P(ReferenceTask, MatchesItsFingerprint)
{
    const TaskCase& tc = GetParam();
    auto task = referenceTask(tc);
    solver::ManualClock clock;
    solver::NullProgress progress;
    const solver::SolveResult result = solver::SolveTask(*task, {}, clock, progress);
    ASSERT_EQ(result.status, solver::SolveStatus::Finished) << result.reason;
    const std::string now = fingerprint::ofPlan(result.plan, task->ContCount, task->BoxCount);
    EXPECT_EQ(now, tc.reference) << refreshHint(tc.name, now);
}

INSTANTIATE_TEST_SUITE_P(Tasks, ReferenceTask,
    testing::Values(
        TaskCase { "VolumeSchedule", 0.3f, 0.2f, 0.1f, 0, true, 2, "hash=7c89de88d7dc51b6 placed=102 score=3f5618a2" },
        TaskCase { "WeightSchedule", 0.6f, 0.2f, 0, 0, true, 2, "hash=616600434b24c4a9 placed=102 score=3f360a6a" },
        TaskCase { "CostSchedule", 0.2f, 0.6f, 0, 0, true, 2, "hash=7c89de88d7dc51b6 placed=102 score=3f7f49f9" },
        TaskCase { "LastOffExchange", 0, 0, 0.2f, 0, false, 2, "hash=9c79539bb0ed576a placed=106 score=3f580aa5" },
        TaskCase { "KindsMode5", 0, 0, 0, 0.5f, true, 1, "hash=12a70b0fb9a9f98c placed=90 score=3dd6d622" },
        TaskCase { "KindsMode6", 0, 0, 0, 0.6f, true, 1, "hash=5ad43065a2c23647 placed=99 score=3dc57b15" },
        TaskCase { "KindsMode7", 0, 0, 0, 0.7f, true, 1, "hash=35e25e3f298f987c placed=100 score=3db7df18" },
        TaskCase { "KindsMode8", 0, 0, 0, 0.8f, true, 1, "hash=5ad43065a2c23647 placed=99 score=3d98994b" },
        TaskCase { "KindsMode9", 0, 0, 0, 0.9f, true, 1, "hash=5f6a4881c95f4018 placed=76 score=3f0e35f5" },
        // The Last option on: the exchange runs only when a single container took every box.
        TaskCase { "LastOnOneContainer", 0, 0, 0.2f, 0, true, 2, "hash=a3dcd78df46b915d placed=10 score=3f44ccde",
            { 5, 4, 3, 2 } },
        TaskCase { "LastOnTwoContainers", 0, 0, 0.2f, 0, true, 2, "hash=a913631c792c2f8d placed=57 score=3f685169",
            { 30, 20, 12, 10 } }),
    [](const testing::TestParamInfo<TaskCase>& param) { return std::string(param.param.name); });

} // namespace
