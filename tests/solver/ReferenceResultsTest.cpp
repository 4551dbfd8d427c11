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

TEST_P(ReferenceSearch, MatchesItsFingerprint)
{
    const SearchCase& sc = GetParam();
    auto ctx = packtest::makeContext(sc.container, sc.kinds, sc.settings);
    ctx->searchPower = sc.power;
    ctx->searchSeed = 7;
    ctx->searchTimeBudget = 1e15;
    ASSERT_EQ(ctx->prepareTaskRun(), solver::PackStatus::Ok);
    solver::ManualClock clock;
    solver::NullProgress progress;
    solver::ProgressTexts texts;
    solver::PackingSearch search(*ctx, progress, texts, clock);
    solver::SearchRun run;
    ASSERT_EQ(search.runPackingSearch(run), solver::PackStatus::Ok);
    const auto faults = packtest::checkPacking(*ctx);
    ASSERT_TRUE(faults.empty()) << packtest::joined(faults);
    const std::string now = fingerprint::ofPacking(*ctx);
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
// The rule tables, entry by entry: every entry applied to one set of boxes. A single entry moved or changed
// may never win a whole search, so the tables are locked here on their own.

struct TableCase {
    const char* name;
    int entries;
    std::function<void(solver::PackingContext&, solver::SequenceRules&, int)> apply;
    const char* reference;
};

class ReferenceRuleTable : public testing::TestWithParam<TableCase> { };

TEST_P(ReferenceRuleTable, MatchesItsFingerprint)
{
    const TableCase& tc = GetParam();
    auto ctx = packtest::makeContext({ 120, 80, 60 }, runs);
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
            "hash=8b160acf05c7de69 placed=11 score=00000000" },
        TableCase { "SizeRulesStyle1", 34,
            [](solver::PackingContext&, solver::SequenceRules& r, int index) { r.applySizeRule(index, 1); },
            "hash=304779a84a9579e5 placed=34 score=00000000" },
        TableCase { "SizeRulesStyle2", 17,
            [](solver::PackingContext&, solver::SequenceRules& r, int index) { r.applySizeRule(index, 2); },
            "hash=affa86ee67cf4069 placed=17 score=00000000" },
        TableCase { "LayerRules", 7,
            [](solver::PackingContext&, solver::SequenceRules& r, int rule) {
                r.buildLayerKeys(2, false);
                r.applyLayerRule(rule);
            },
            "hash=3f213bd59e0e9529 placed=7 score=00000000" }),
    [](const testing::TestParamInfo<TableCase>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------------------------------------------
// Whole tasks: container orders, the container loop with its exchange and the plan score.

struct TaskCase {
    const char* name;
    float qw = 0, qc = 0, qr = 0, qg = 0;
    bool last = true;
    int power = 2;
    const char* reference = "";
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
        { { 40, 20, 15, 12, 30, 5.0 }, { 30, 25, 20, 18, 55, 9.0 }, { 20, 30, 10, 10, 12, 3.0 },
            { 16, 12, 12, 12, 20, 4.0 } });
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
        TaskCase { "KindsMode9", 0, 0, 0, 0.9f, true, 1, "hash=5f6a4881c95f4018 placed=76 score=3f0e35f5" }),
    [](const testing::TestParamInfo<TaskCase>& param) { return std::string(param.param.name); });

} // namespace
