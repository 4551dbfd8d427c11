/*
 * These tests check SequenceRules, which reorders the 1-based packOrder array of a PackingContext
 * it is built on. withBoxes fills a fresh context with box sizes, kinds and layer keys, starts
 * packOrder as the identity, and calls recountRuns once every field is set; orderOf then reads
 * packOrder back. Parameterized cases apply one rule and compare the order it leaves. The seeded
 * shuffles are checked for being permutations, for repeating under one seed and for keeping runs
 * whole. Layer key building and the final loading order are checked on hand-built contexts, with
 * spaces or placed corners set directly.
 */
#include "solver/SequenceRules.h"
#include "solver/PackingContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using solver::PackingContext;
using solver::SequenceRules;

// A box as the rules see it: current sizes (vertical, along the length, across), kind, layer class.
struct Box {
    // withBoxes narrows these to std::int16_t, so each size has to fit that range.
    int dx, dy, dz;
    int kind = 1;
    int layer = 0;
};

// Slot 0 of every context array is left untouched and box i of the vector becomes box i + 1, so
// expected orders name boxes by their position in the case list plus one.
std::unique_ptr<PackingContext> withBoxes(const std::vector<Box>& boxes)
{
    auto ctx = std::make_unique<PackingContext>();
    ctx->packCount = static_cast<std::int16_t>(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const int b = static_cast<int>(i) + 1;
        ctx->packDX[b] = static_cast<std::int16_t>(boxes[i].dx);
        ctx->packDY[b] = static_cast<std::int16_t>(boxes[i].dy);
        ctx->packDZ[b] = static_cast<std::int16_t>(boxes[i].dz);
        ctx->packKind[b] = static_cast<std::int16_t>(boxes[i].kind);
        ctx->layerKey[b] = static_cast<std::int16_t>(boxes[i].layer);
        ctx->packOrder[b] = static_cast<std::int16_t>(b);
    }
    // This comes after every size, kind and layer key has been written, so whatever it derives
    // reflects these boxes rather than the empty context.
    ctx->recountRuns();
    return ctx;
}

// Skips slot 0 and takes exactly packCount entries, e.g. packCount 3 gives packOrder[1..3].
std::vector<int> orderOf(const PackingContext& ctx)
{
    return std::vector<int>(ctx.packOrder.begin() + 1, ctx.packOrder.begin() + ctx.packCount + 1);
}

// The case name becomes the test name suffix, which googletest accepts only without spaces or
// punctuation, hence the CamelCase names.
template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case>& param) { return param.param.name; }

struct SortCase {
    const char* name;
    std::vector<Box> boxes;
    std::function<void(SequenceRules&, PackingContext&)> rule;
    std::vector<int> expected;
};

// Lets googletest print a failing case by its name instead of dumping the struct's bytes, which
// include a std::function.
void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class SequenceSorts : public ::testing::TestWithParam<SortCase> { };

TEST_P(SequenceSorts, GiveTheExpectedOrder)
{
    const SortCase& c = GetParam();
    auto ctx = withBoxes(c.boxes);
    SequenceRules rules(*ctx);
    // The rule gets the context too, so a case can hand the context's own arrays to a rule, as
    // ThreeKeysAreLexicographic does.
    c.rule(rules, *ctx);
    EXPECT_EQ(orderOf(*ctx), c.expected);
}

// Worked example for FootprintIgnoresHeight: the footprint uses only the along and across sizes,
// 10 x 10 = 100 for box 1 and 20 x 10 = 200 for box 2, so box 2 leads although box 1 is 90 high.
// In VolumeAlone, box 4's 1728 beats three boxes of 1000 that keep their order.
INSTANTIATE_TEST_SUITE_P(Rules, SequenceSorts,
    ::testing::Values(
        // Keys 140, 140 and 210: the larger first, equal keys keep their order.
        SortCase { "WeightedSidesKeepTies", { { 10, 40, 30, 1 }, { 20, 20, 20, 2 }, { 30, 30, 30, 3 } },
            [](SequenceRules& r, PackingContext&) { r.sortByWeightedSides(1, 2, 4); }, { 3, 1, 2 } },
        SortCase { "ThreeKeysAreLexicographic", { { 10, 40, 30, 1 }, { 20, 5, 5, 2 }, { 10, 40, 35, 3 } },
            [](SequenceRules& r, PackingContext& c) { r.sortByThreeKeys(c.packDX, c.packDY, c.packDZ); }, { 2, 3, 1 } },
        SortCase { "VolumeAlone", { { 10, 10, 10, 1 }, { 10, 10, 10, 1 }, { 10, 10, 10, 1 }, { 12, 12, 12, 2 } },
            [](SequenceRules& r, PackingContext&) { r.sortByVolume(); }, { 4, 1, 2, 3 } },
        // The run of three weighs 3 x 1000 against 1 x 1728.
        SortCase { "VolumeTimesRunLength",
            { { 10, 10, 10, 1 }, { 10, 10, 10, 1 }, { 10, 10, 10, 1 }, { 12, 12, 12, 2 } },
            [](SequenceRules& r, PackingContext&) { r.sortByVolumeRun(0); }, { 1, 2, 3, 4 } },
        SortCase { "FootprintIgnoresHeight", { { 90, 10, 10, 1 }, { 5, 20, 10, 2 } },
            [](SequenceRules& r, PackingContext&) { r.sortByFootprint(); }, { 2, 1 } },
        SortCase { "LayerKey", { { 10, 10, 10, 1, 0 }, { 10, 10, 10, 2, 12 }, { 10, 10, 10, 3, 7 } },
            [](SequenceRules& r, PackingContext&) { r.sortByLayerKey(); }, { 2, 3, 1 } },
        // Whole layers before layer remainders before loose boxes, whatever their volumes.
        SortCase { "LayerVolumeByClass", { { 50, 50, 50, 1, 0 }, { 20, 20, 20, 2, 7 }, { 10, 10, 10, 3, 12 } },
            [](SequenceRules& r, PackingContext&) { r.sortByLayerVolume(1); }, { 3, 2, 1 } },
        // Runs A (kinds 1), B (2), C (3), D (4): with no chance to keep them, B goes before A and D before C.
        SortCase { "SwapNeighbourRunsPairsRuns",
            { { 10, 10, 10, 1 }, { 10, 10, 10, 1 }, { 10, 10, 10, 2 }, { 10, 10, 10, 2 }, { 10, 10, 10, 3 },
                { 10, 10, 10, 4 } },
            [](SequenceRules& r, PackingContext&) { r.swapNeighbourRuns(0); }, { 3, 4, 1, 2, 6, 5 } },
        SortCase { "MoveInOrder", { { 1, 1, 1 }, { 2, 2, 2 }, { 3, 3, 3 }, { 4, 4, 4 } },
            [](SequenceRules& r, PackingContext&) { r.moveInOrder(2, 4); }, { 1, 4, 2, 3 } }),
    caseName<SortCase>);

// Six runs of identical boxes in three layer classes.
std::vector<Box> runsInClasses()
{
    std::vector<Box> boxes;
    // Under the split used in ShuffleByClass (10 and up, 5 to 9, below 5), keys 12 and 15 are
    // whole layers, 6 and 8 remainders and 0 and 2 loose boxes, giving two runs per class.
    const int layers[] = { 0, 12, 6, 15, 2, 8 };
    for (int k = 0; k < 6; ++k) {
        // Each run is three identical boxes, so runs start at positions 0, 3, 6 and so on, which
        // lets the run check below step through the order by three.
        for (int i = 0; i < 3; ++i)
            boxes.push_back({ 10 + k, 20, 20, k + 1, layers[k] });
    }
    return boxes;
}

struct RandomCase {
    const char* name;
    std::function<void(SequenceRules&)> rule;
    bool keepsRunsTogether;
};

void PrintTo(const RandomCase& c, std::ostream* os) { *os << c.name; }

class RandomRules : public ::testing::TestWithParam<RandomCase> { };

TEST_P(RandomRules, PermuteTheBoxesRepeatablyForASeed)
{
    const RandomCase& c = GetParam();
    std::set<std::vector<int>> seen;
    // Seed 1 appears twice so that the second pass must reproduce the first order, while seeds 2
    // to 4 must yield at least one different order overall.
    for (std::uint32_t seed : { 1u, 1u, 2u, 3u, 4u }) {
        auto ctx = withBoxes(runsInClasses());
        // The seed is set before SequenceRules is built on the context, so every draw of the rule
        // comes from this seed.
        ctx->random.setSeed(seed);
        SequenceRules rules(*ctx);
        c.rule(rules);
        const std::vector<int> order = orderOf(*ctx);
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        // 18 is six runs of three; after sorting, any missing or repeated box number shows up as a
        // mismatch.
        for (int i = 0; i < 18; ++i)
            ASSERT_EQ(sorted[i], i + 1) << "not a permutation";
        if (c.keepsRunsTogether) {
            // Comparing kinds is enough, because each kind here has its own vertical size and its
            // own layer key.
            for (int i = 0; i < 18; i += 3) {
                EXPECT_EQ(ctx->packKind[order[i]], ctx->packKind[order[i + 1]]);
                EXPECT_EQ(ctx->packKind[order[i]], ctx->packKind[order[i + 2]]);
            }
        }
        // Only the repeated seed 1 reaches this with a non-empty set, and its order must already
        // be in it.
        if (seed == 1 && !seen.empty()) {
            EXPECT_TRUE(seen.count(order) == 1) << "same seed, other order";
        }
        seen.insert(order);
    }
    EXPECT_GT(seen.size(), 1u) << "four seeds, one order";
}

INSTANTIATE_TEST_SUITE_P(Rules, RandomRules,
    ::testing::Values(RandomCase { "ShuffleIdenticalRuns", [](SequenceRules& r) { r.shuffleIdenticalRuns(); }, true },
        RandomCase { "ShuffleRunsByClass", [](SequenceRules& r) { r.shuffleRuns(0); }, true },
        RandomCase { "ShuffleRunsFreely", [](SequenceRules& r) { r.shuffleRuns(1); }, true },
        RandomCase { "SwapNeighbourRuns", [](SequenceRules& r) { r.swapNeighbourRuns(1); }, true },
        RandomCase { "RandomSwaps", [](SequenceRules& r) { r.randomSwaps(); }, false },
        RandomCase { "SwapAtKindBorders", [](SequenceRules& r) { r.swapAtKindBorders(1); }, false }),
    caseName<RandomCase>);

TEST(RandomRules, ShuffleByClassPutsWholeLayersFirstAndLooseBoxesLast)
{
    auto ctx = withBoxes(runsInClasses());
    ctx->random.setSeed(77);
    SequenceRules rules(*ctx);
    rules.shuffleRuns(0);
    const std::vector<int> order = orderOf(*ctx);
    // Maps whole layers to 0, remainders to 1 and loose boxes to 2, so a valid order is
    // non-decreasing in this value.
    auto classOf = [&](int b) { return ctx->layerKey[b] >= 10 ? 0 : (ctx->layerKey[b] >= 5 ? 1 : 2); };
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LE(classOf(order[i - 1]), classOf(order[i])) << "position " << i;
}

TEST(RandomRules, SwapAtKindBordersDrawsNothingForOneKind)
{
    // All three boxes keep the default kind 1, so there is no kind border to swap at.
    auto ctx = withBoxes({ { 10, 10, 10 }, { 20, 10, 10 }, { 30, 10, 10 } });
    ctx->random.setSeed(99);
    SequenceRules rules(*ctx);
    rules.swapAtKindBorders(3);
    // An unchanged seed shows the rule drew no random number at all.
    EXPECT_EQ(ctx->random.seed(), 99u);
    EXPECT_EQ(orderOf(*ctx), (std::vector<int> { 1, 2, 3 }));
}

// Container 100 high, 300 long, 100 wide, filled along its length: 50-cubes lie 2 x 2 in a layer of size
// Round(sqrt(4 x 50 x 50)) = 100. Ten of them make two whole layers and a remainder of two; a single
// 60-cube forms no layer.
TEST(LayerKeys, WholeLayersRemaindersAndLooseBoxes)
{
    std::vector<Box> boxes(10, Box { 50, 50, 50, 1 });
    boxes.push_back({ 60, 60, 60, 2 });
    auto ctx = withBoxes(boxes);
    ctx->spaces.resize(1);
    ctx->spaces[0].extX = 100;
    ctx->spaces[0].extY = 300;
    ctx->spaces[0].extZ = 100;
    // Axis 1 is the 300-long extent, matching the along-the-length size of each Box.
    ctx->fillAxis = 1;
    SequenceRules rules(*ctx);
    rules.clearLayerKeys();
    rules.buildLayerKeys(2, false);
    // Boxes 1 to 8 form the two whole layers of four and carry the layer size 100 as their key.
    for (int b = 1; b <= 8; ++b)
        EXPECT_EQ(ctx->layerKey[b], 100) << "box " << b;
    // The two remaining cubes are marked as a layer remainder, which this test accepts anywhere in
    // the 5 to 9 band, as long as both share one key.
    EXPECT_GE(ctx->layerKey[9], 5);
    EXPECT_LE(ctx->layerKey[9], 9);
    EXPECT_EQ(ctx->layerKey[9], ctx->layerKey[10]);
    // The single 60-cube forms no layer and stays in the loose band below 5.
    EXPECT_LT(ctx->layerKey[11], 5);
    EXPECT_EQ(rules.layerRuns, 1);
    EXPECT_EQ(rules.partialLayerRuns, 1);

    // Randomized: one or both of the two whole layers.
    rules.clearLayerKeys();
    rules.buildLayerKeys(2, true);
    // Counts key 100 over boxes 1 to 10 only, leaving out slot 0 and the 60-cube.
    const auto layered = std::count(ctx->layerKey.begin() + 1, ctx->layerKey.begin() + 11, std::int16_t { 100 });
    // Layers come in fours, so one whole layer gives 4 and both give 8.
    EXPECT_TRUE(layered == 4 || layered == 8) << layered;
}

// Placed boxes: corner (vertical, along, across) and sizes in the same order.
struct Placed {
    // Fields map directly onto packX, packY, packZ and packDX, packDY, packDZ.
    int x, y, z, dx, dy, dz;
};

struct LoadCase {
    const char* name;
    int fillDir;
    std::vector<Placed> boxes;
    std::vector<int> expected;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadingOrder : public ::testing::TestWithParam<LoadCase> { };

TEST_P(LoadingOrder, FollowsTheFillDirectionAndLoadsSupportsFirst)
{
    const LoadCase& c = GetParam();
    auto ctx = std::make_unique<PackingContext>();
    ctx->packCount = static_cast<std::int16_t>(c.boxes.size());
    // Following the case names, 1 fills along the length, 2 across the width and 3 upwards.
    ctx->curFillDir = static_cast<std::int16_t>(c.fillDir);
    for (std::size_t i = 0; i < c.boxes.size(); ++i) {
        const int b = static_cast<int>(i) + 1;
        const Placed& p = c.boxes[i];
        ctx->packX[b] = static_cast<std::int16_t>(p.x);
        ctx->packY[b] = static_cast<std::int16_t>(p.y);
        ctx->packZ[b] = static_cast<std::int16_t>(p.z);
        ctx->packDX[b] = static_cast<std::int16_t>(p.dx);
        ctx->packDY[b] = static_cast<std::int16_t>(p.dy);
        ctx->packDZ[b] = static_cast<std::int16_t>(p.dz);
        // Every box is marked as placed.
        ctx->packPlaced[b] = 1;
        ctx->packOrder[b] = static_cast<std::int16_t>(b);
    }
    SequenceRules rules(*ctx);
    // Only packOrder is compared afterwards; the positions and sizes set above are the input the
    // order is worked out from.
    rules.finalLoadOrder();
    EXPECT_EQ(orderOf(*ctx), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadingOrder,
    ::testing::Values(
        // Keys 1660 and 960: the higher box near the front wall comes first, as nothing is under it here.
        LoadCase { "AlongTheLength", 1, { { 0, 100, 0, 50, 70, 70 }, { 100, 0, 0, 50, 70, 70 } }, { 2, 1 } },
        LoadCase { "AcrossTheWidth", 2, { { 0, 0, 100, 50, 70, 70 }, { 0, 100, 0, 50, 70, 70 } }, { 2, 1 } },
        LoadCase { "Upwards", 3, { { 0, 200, 0, 50, 70, 70 }, { 60, 0, 0, 50, 70, 70 } }, { 2, 1 } },
        // Box 2 stands on the long box 1, whose key (301) is larger than its own (96): box 1 still comes
        // first; box 3 keeps its place after both.
        LoadCase { "ASupportBeforeTheBoxOnIt", 1,
            { { 0, 0, 0, 10, 140, 7 }, { 10, 0, 0, 10, 7, 7 }, { 0, 140, 0, 10, 7, 7 } }, { 1, 2, 3 } },
        LoadCase { "UpwardsOnALongBox", 3, { { 0, 0, 0, 10, 700, 7 }, { 10, 0, 0, 10, 7, 7 } }, { 1, 2 } },
        // Across the width the height weighs 8: 8 x 10 = 80 for the raised box against 75 for the box 75 along.
        LoadCase { "AcrossTheWidthHeightBeforeLength", 2, { { 10, 0, 0, 1, 6, 6 }, { 0, 75, 0, 1, 6, 6 } }, { 2, 1 } }),
    caseName<LoadCase>);

} // namespace
