#include "tests/solver/TaskArraysFixture.h"

#include "solver/ContainerOrder.h"
#include "solver/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using fixture::ContRow;
using fixture::makeTask;

std::vector<int> unitOrder(const solver::ContainerOrderState& state, const solver::TaskArrays& task)
{
    return { state.ContainerOrder.begin() + 1, state.ContainerOrder.begin() + task.ContCount + 1 };
}

std::vector<int> typeSequence(const std::vector<int>& units, const solver::TaskArrays& task)
{
    std::vector<int> types;
    for (int c : units)
        types.push_back(task.ContType[c]);
    return types;
}

// The orders of one run as the run driver asks for them: identity, seed, next order, step on until the
// distinct orders are used up.
struct OrderRun {
    std::vector<std::vector<int>> units; // per order, the units by position
    bool exhausted = false; // the search gave up before OrderSteps + 1 orders
    bool replaced = false; // some order was replaced as a repeat
    bool indexesFollowOn = true; // OrderStepNo - OrderStepBase numbered the orders 0, 1, 2, ...
};

OrderRun runOrders(const solver::TaskArrays& task)
{
    OrderRun run;
    solver::ContainerOrderState state;
    state.clear();
    solver::RandomGenerator random;
    int packings = 0;
    // More calls than any run makes: a search that never ends stops the test instead of hanging it.
    for (int call = 0; call < 100; ++call) {
        state.setIdentity(task.ContCount);
        random.setSeed(static_cast<std::int32_t>(task.params.RunSeed + packings));
        if (!solver::NextContainerOrder(state, task, random)) {
            run.exhausted = true;
            break;
        }
        run.units.push_back(unitOrder(state, task));
        run.replaced = run.replaced || state.OrderStepBase > 0;
        run.indexesFollowOn = run.indexesFollowOn && state.OrderStepNo - state.OrderStepBase == call;
        packings += task.ContCount;
        ++state.OrderStepNo;
        if (state.OrderStepNo - state.OrderStepBase > task.OrderSteps)
            break;
    }
    return run;
}

std::unique_ptr<solver::TaskArrays> taskOfUnits(const std::vector<int>& avails, int power, int seed = 1)
{
    auto task = makeTask({}, { { 1, 1, 1, 1 } }, fixture::withPower(power, seed));
    for (std::size_t t = 0; t < avails.size(); ++t) {
        const int side = 10 + static_cast<int>(t);
        task->ContAvail[t + 1] = static_cast<std::int16_t>(avails[t]);
        task->ContLength[t + 1] = task->ContWidth[t + 1] = task->ContHeight[t + 1] = static_cast<std::int16_t>(side);
        task->ContVolume[t + 1] = double(side) * side * side;
        task->ContLoadWt[t + 1] = 1000 - 10 * static_cast<int>(t);
    }
    task->ContTypeCount = static_cast<int>(avails.size());
    solver::RandomGenerator random;
    task->PrepareTask(random);
    return task;
}

// Three single units that each lead by one key: volumes 1000 > 512 > 216, capacities 100 < 200 < 300,
// costs 10 < 20 < 30; the weight and cost fractions pick the schedule.
std::unique_ptr<solver::TaskArrays> threeScoredTypes(float qw, float qc)
{
    solver::RunParameters p = fixture::withPower(2);
    p.QwFrac = qw;
    p.QcFrac = qc;
    return makeTask(
        { { 1, 10, 10, 10, 100, 10.0 }, { 1, 8, 8, 8, 300, 30.0 }, { 1, 6, 6, 6, 200, 20.0 } }, { { 1, 1, 1, 1 } }, p);
}

TEST(ContainerOrder, MoveOrderEntry)
{
    struct Case {
        int to, from;
        std::vector<int> expected;
    };
    const Case cases[] = {
        { 2, 4, { 1, 4, 2, 3, 5 } }, { 1, 5, { 5, 1, 2, 3, 4 } }, { 3, 3, { 1, 2, 3, 4, 5 } },
        { 4, 2, { 1, 2, 3, 4, 5 } }, // only moves forward
    };
    auto task = makeTask({ { 5, 10, 10, 10 } }, { { 1, 1, 1, 1 } });
    for (const Case& c : cases) {
        solver::ContainerOrderState state;
        state.setIdentity(5);
        solver::MoveOrderEntry(state, c.to, c.from);
        EXPECT_EQ(unitOrder(state, *task), c.expected) << c.to << " <- " << c.from;
        EXPECT_EQ(state.ContainerOrder[0], 0);
    }
}

TEST(ContainerOrder, FirstOrderFollowsTheDominantScoreWeight)
{
    struct Case {
        const char* name;
        float qw, qc;
        std::vector<int> expected; // type sequence
    };
    const Case cases[] = {
        { "volume first", 0, 0, { 1, 2, 3 } },
        { "volume while both weights are below a half", 0.49f, 0.49f, { 1, 2, 3 } },
        { "weight from a half", 0.5f, 0, { 2, 3, 1 } },
        { "cheapest first from a half", 0, 0.5f, { 1, 3, 2 } },
        { "cost wins over weight", 0.5f, 0.5f, { 1, 3, 2 } },
    };
    for (const Case& c : cases) {
        auto task = threeScoredTypes(c.qw, c.qc);
        solver::ContainerOrderState state;
        state.clear();
        state.setIdentity(task->ContCount);
        solver::RandomGenerator random;
        random.setSeed(std::int32_t { 1 });
        ASSERT_TRUE(solver::NextContainerOrder(state, *task, random)) << c.name;
        EXPECT_EQ(typeSequence(unitOrder(state, *task), *task), c.expected) << c.name;
    }
}

TEST(ContainerOrder, LaterStepsOfEachSchedule)
{
    struct Case {
        const char* name;
        float qw, qc;
        int step;
        std::vector<int> expected; // 1 2 3: by volume; 2 3 1: by weight; 1 3 2: by cost
    };
    const Case cases[] = {
        { "volume schedule, step 10 by volume", 0, 0, 10, { 1, 2, 3 } },
        { "volume schedule, step 12 by weight", 0, 0, 12, { 2, 3, 1 } },
        { "volume schedule, step 16 by weight", 0, 0, 16, { 2, 3, 1 } },
        { "weight schedule, step 8 by weight", 0.6f, 0, 8, { 2, 3, 1 } },
        { "weight schedule, step 10 by volume", 0.6f, 0, 10, { 1, 2, 3 } },
        { "weight schedule, step 16 by volume", 0.6f, 0, 16, { 1, 2, 3 } },
        { "cost schedule, step 8 by cost", 0, 0.6f, 8, { 1, 3, 2 } },
        { "cost schedule, step 10 by volume", 0, 0.6f, 10, { 1, 2, 3 } },
        { "cost schedule, step 12 by weight", 0, 0.6f, 12, { 2, 3, 1 } },
        { "cost schedule, step 14 by volume", 0, 0.6f, 14, { 1, 2, 3 } },
        { "cost schedule, step 16 by weight", 0, 0.6f, 16, { 2, 3, 1 } },
    };
    for (const Case& c : cases) {
        auto task = threeScoredTypes(c.qw, c.qc);
        // Many steps keep the offsets small enough not to turn any key order round.
        task->OrderSteps = 40;
        solver::ContainerOrderState state;
        state.clear();
        state.setIdentity(task->ContCount);
        // As after replaced repeats: a late step number, yet only the second distinct order, so the
        // type orders are not used up.
        state.OrderStepNo = c.step;
        state.OrderStepBase = c.step - 1;
        solver::RandomGenerator random;
        random.setSeed(std::int32_t { 1 });
        ASSERT_TRUE(solver::NextContainerOrder(state, *task, random)) << c.name;
        EXPECT_EQ(typeSequence(unitOrder(state, *task), *task), c.expected) << c.name;
    }
}

TEST(ContainerOrder, KeySortsKeepTiesAndUnitsOfATypeTogether)
{
    // Types 2 and 3 are alike: the tie keeps type 2 ahead, and each type's units stay in their order.
    auto task = makeTask({ { 1, 8, 8, 8 }, { 2, 10, 10, 10 }, { 2, 10, 10, 10 } }, { { 1, 1, 1, 1 } });
    solver::ContainerOrderState state;
    state.setIdentity(task->ContCount);
    solver::SortByVolumeKey(state, *task, 25, 100.0f);
    EXPECT_EQ(unitOrder(state, *task), (std::vector<int> { 2, 3, 4, 5, 1 }));
}

TEST(ContainerOrder, EveryOrderOfARunIsANewTypeSequence)
{
    struct Case {
        const char* name;
        std::vector<int> avails;
        int power;
        int seed;
    };
    const Case cases[] = {
        { "one type", { 4 }, 20, 1 },
        { "three single types, power 2", { 1, 1, 1 }, 2, 1 },
        { "all six orders of three types", { 1, 1, 1 }, 9, 1 },
        { "all ten orders of 3 and 2 units", { 3, 2 }, 9, 1 },
        { "three types, power 20", { 2, 2, 1 }, 20, 7 },
        { "four types of three", { 3, 3, 3, 3 }, 20, 3 },
        { "twelve single types", std::vector<int>(12, 1), 20, 5 },
    };
    for (const Case& c : cases) {
        auto task = taskOfUnits(c.avails, c.power, c.seed);
        const OrderRun run = runOrders(*task);
        EXPECT_FALSE(run.exhausted) << c.name;
        EXPECT_EQ(static_cast<int>(run.units.size()), task->OrderSteps + 1) << c.name;
        EXPECT_TRUE(run.indexesFollowOn) << c.name;
        std::set<std::vector<int>> seen;
        std::vector<int> identity(task->ContCount);
        for (int u = 0; u < task->ContCount; ++u)
            identity[u] = u + 1;
        for (const auto& units : run.units) {
            std::vector<int> sorted = units;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, identity) << c.name << ": not a permutation of the units";
            EXPECT_TRUE(seen.insert(typeSequence(units, *task)).second) << c.name << ": repeated type sequence";
        }
    }
}

TEST(ContainerOrder, RepeatedOrdersAreReplacedByTheNextStep)
{
    // Six orders of three single types: the schedule's key sorts soon repeat a sequence.
    auto task = taskOfUnits({ 1, 1, 1 }, 9);
    const OrderRun run = runOrders(*task);
    EXPECT_TRUE(run.replaced);
    EXPECT_EQ(run.units.size(), 6u);
}

TEST(ContainerOrder, SearchEndsWhenOrdersShareASignature)
{
    // With this seed the two types draw keys so close that two different sequences of 3 and 2 units get
    // the same signature: the ten orders can never all be found.
    for (int power : { 9, 12, 20 }) {
        auto task = taskOfUnits({ 3, 2 }, power, 486);
        ASSERT_EQ(task->OrderSteps, 9);
        const OrderRun run = runOrders(*task);
        EXPECT_TRUE(run.exhausted) << "power " << power;
        EXPECT_LT(run.units.size(), 10u) << "power " << power;
        std::set<std::vector<int>> seen;
        for (const auto& units : run.units)
            EXPECT_TRUE(seen.insert(typeSequence(units, *task)).second) << "power " << power;
    }
}

} // namespace
