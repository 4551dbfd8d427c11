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

namespace {

// Every order of a run under each schedule. In the first three cases four types rank differently by units,
// volume, load weight and cost: (1 unit, 250000, 2000, 700), (3, 96000, 2600, 150), (2, 162000, 900, 420),
// (4, 36000, 1500, 90); the first orders are the key sorts worked out by hand, for example the volume sort
// with a bonus of 25 x 4 per unit and an offset of a fifth of the mean volume 100600 gives 1 3 3 2 2 2 4 4 4 4.
// The further cases hold types whose keys come close at one step of a schedule, so that every bonus, the
// offsets and their growth, the third of the largest unit count and the shuffles each show in some order.
struct ScheduleCase {
    const char* name;
    float qw, qc;
    std::vector<ContRow> types;
    const char* orders; // type sequences of the orders, in run order
};

class ScheduleOrders : public ::testing::TestWithParam<ScheduleCase> { };

TEST_P(ScheduleOrders, AreTheReferenceOrders)
{
    const ScheduleCase& sc = GetParam();
    solver::RunParameters p = fixture::withPower(20, 3);
    p.QwFrac = sc.qw;
    p.QcFrac = sc.qc;
    auto task = makeTask(sc.types, { { 1, 1, 1, 1 } }, p);
    const OrderRun run = runOrders(*task);
    std::string orders;
    for (const std::vector<int>& units : run.units) {
        if (!orders.empty())
            orders += ' ';
        for (int t : typeSequence(units, *task))
            orders += std::to_string(t);
    }
    EXPECT_EQ(orders, sc.orders) << "The orders of '" << sc.name << "' changed; they are now\n    \"" << orders
                                 << "\"\nIf the change is meant, put them into the case's table and say in the commit "
                                    "why the orders moved.";
}

const std::vector<ContRow> rankedTypes { { 1, 100, 50, 50, 2000, 700.0 }, { 3, 60, 40, 40, 2600, 150.0 },
    { 2, 80, 45, 45, 900, 420.0 }, { 4, 40, 30, 30, 1500, 90.0 } };

INSTANTIATE_TEST_SUITE_P(Schedules, ScheduleOrders,
    ::testing::Values(ScheduleCase { "Volume", 0, 0, rankedTypes,
                          "1332224444 2221334444 2124434324 4444222331 2444233124 3344441222 1442344322 2221444433 "
                          "4334221244 1444433222 2224444133 4324412432 4212334244 2223314444 4221342434 2241344432 "
                          "4444332221 3322214444 2144423432 2244332414 4444222133" },
        ScheduleCase { "Weight", 0.6f, 0, rankedTypes,
            "2221444433 2221334444 2224444133 2324424413 2223314444 3221344424 1444433222 1332224444 4244133422 "
            "4222443134 4444122233 4324412432 4212334244 4444222331 3322214444 2241344432 4224423314 2443124342 "
            "2144423432 4444332221 4444222133" },
        ScheduleCase { "Cost", 0, 0.6f, rankedTypes,
            "4444222331 2221334444 2124434324 4124323442 2223314444 1332224444 1442344322 2221444433 4334221244 "
            "1444433222 2224444133 4324412432 4212334244 3422314244 4221342434 2224444331 4224423314 4243421234 "
            "4444331222 2244332414 4424214323" },
        ScheduleCase { "VolumeOffsets", 0, 0,
            { { 6, 58, 47, 55, 1434, 353 }, { 4, 73, 44, 49, 2583, 394 }, { 1, 115, 54, 37, 419, 400 },
                { 1, 63, 57, 60, 915, 89 } },
            "342222111111 322221111114 111111222234 111423121212 411111122223 311111142222 222311211114 111111342222 "
            "232111242111 222211111143 123222111141 222211111134 114211223121 112212131241 311111122224 311222411211 "
            "111223412211 222243111111 124221113121 321211111422 212121113241" },
        ScheduleCase { "VolumeFirstBonus", 0, 0,
            { { 4, 34, 56, 21, 2331, 775 }, { 2, 21, 60, 32, 493, 656 }, { 1, 34, 44, 52, 535, 682 },
                { 3, 42, 53, 21, 414, 609 }, { 2, 74, 55, 20, 1414, 341 } },
            "553444221111 322111144455 553444111122 122545141314 444551111223 154412342115 444311112255 221314415514 "
            "111155322444 355111122444 411155224143 344411115522 225511114443 114424251351 144321521514 221111355444 "
            "444223111155 325114211454 351111224454 322444551111 521425114314" },
        ScheduleCase { "VolumeThirdBonus", 0, 0,
            { { 3, 96, 60, 20, 773, 107 }, { 3, 89, 25, 23, 2795, 880 }, { 2, 33, 39, 29, 1676, 533 },
                { 3, 53, 37, 29, 1577, 536 }, { 1, 59, 34, 29, 867, 334 } },
            "111544422233 332221114445 111444222533 222544131314 111444522233 111444533222 343421411225 511133444222 "
            "343221454121 222334445111 331114445222 222444335111 142421234315 111222544433 222511133444 411334512422 "
            "221434514312 522244433111 111222334445 431412212534 421114432532" },
        ScheduleCase { "VolumeFifthBonus", 0, 0,
            { { 1, 83, 40, 53, 871, 449 }, { 2, 109, 47, 32, 1447, 162 }, { 5, 56, 50, 59, 842, 126 },
                { 4, 39, 26, 55, 1598, 539 } },
            "133333224444 333332214444 134442433323 444422133333 434333123244 144443333322 333331224444 331324334424 "
            "333332244441 324433314423 333331444422 333334444122 243431334324 124433343342 221333334444 344323341324 "
            "332434424313 224444333331 122333334444 432423313434 432214433433" },
        ScheduleCase { "VolumeThenWeight", 0, 0,
            { { 4, 58, 53, 47, 1903, 900 }, { 6, 110, 33, 51, 1937, 378 }, { 1, 81, 36, 30, 476, 467 },
                { 1, 45, 20, 29, 1996, 815 } },
            "222222111134 322222211114 122341221212 422222211113 224122112132 111143222222 222311211224 111134222222 "
            "222222111143 213422212211 222222411113 341111222222 212132121242 112222231241 311112222224 311222412221 "
            "121223412212 222222431111 111122222234 321211212422 221113221422" },
        ScheduleCase { "WeightThenVolume", 0.6f, 0,
            { { 4, 56, 56, 53, 1215, 627 }, { 6, 40, 47, 37, 1811, 344 }, { 2, 112, 44, 34, 1148, 727 } },
            "222222111133 332222221111 122331221212 111222321322 111122222233 331111222222 222311211223 221212213312 "
            "232221232111 213322212211 211133222122 131221232122 122321122213 112222231231 122221321312 311222312221 "
            "121223312212 223112211232 231111222232 321211212322 221113221322" },
        ScheduleCase { "CostOffsets", 0, 0.6f,
            { { 5, 55, 26, 53, 1187, 333 }, { 1, 67, 53, 24, 1887, 342 }, { 4, 36, 47, 56, 660, 658 },
                { 1, 83, 44, 22, 230, 703 }, { 1, 62, 55, 35, 1339, 209 } },
            "511111233334 333321111145 521111143333 121534131313 451111123333 143312331115 433331111125 533332411111 "
            "343121353111 251111133334 333311111452 333351111124 131421133315 111112543333 542111113333 411333511321 "
            "121334513311 524333311111 111112333345 431311112533 321114331531" }),
    [](const ::testing::TestParamInfo<ScheduleCase>& param) { return std::string(param.param.name); });

} // namespace
