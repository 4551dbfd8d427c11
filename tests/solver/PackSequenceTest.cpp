#include "PackingFixture.h"

#include <gtest/gtest.h>

#include <array>

using namespace packtest;

namespace {

struct FitCase {
    const char* name;
    Container container;
    std::vector<Kind> kinds;
    Settings settings;
    int expectedPlaced;
};

class KnownPackings : public ::testing::TestWithParam<FitCase> { };

TEST_P(KnownPackings, PlacesTheExpectedBoxes)
{
    const FitCase& c = GetParam();
    auto ctx = makeContext(c.container, c.kinds, c.settings);
    packAndCheck(*ctx);
    EXPECT_EQ(ctx->packTotals.placedBoxes, c.expectedPlaced);
}

Settings stacking(int rule)
{
    Settings s;
    s.stackRule = rule;
    return s;
}

Settings fillingUpwards()
{
    Settings s;
    s.fillAxis = 3;
    return s;
}

// Boxes of 100 x 100 x 100 weighing 100 in a 1000-long container whose axles stand 100 from each end:
// after k boxes in a row on the floor the tail axle carries k (50k - 100) / 8.
const Container axleRow { 1000, 100, 100, 1000000, 1000000, 300, 100, 100 };
const Container axleRowWithHeadroom { 1000, 100, 200, 1000000, 1000000, 300, 100, 100 };

INSTANTIATE_TEST_SUITE_P(Fixtures, KnownPackings,
    ::testing::Values(
        // Bounds are inclusive: a box exactly as long (wide, high) as the container fits.
        FitCase { "ExactlyAsLongAsTheContainer", { 100, 50, 40 }, { { 100, 50, 40 } }, {}, 1 },
        FitCase { "OneUnitTooLong", { 100, 50, 40 }, { { 101, 50, 40 } }, {}, 0 },
        FitCase {
            "TooLongButMayTurn", { 100, 120, 40 }, { { 101, 50, 40, 1, 1, true } }, { 0, 0.25f, true, 0, 0, 1 }, 1 },
        // A small box may stand on a larger one only without a stacking rule.
        FitCase { "SmallOnLargeWithoutRule", { 50, 50, 100 }, { { 50, 50, 50 }, { 30, 30, 30 } }, {}, 2 },
        FitCase { "SmallOnLargeSameFloor", { 50, 50, 100 }, { { 50, 50, 50 }, { 30, 30, 30 } }, stacking(1), 1 },
        FitCase { "EqualBoxesSameFloor", { 50, 50, 100 }, { { 50, 50, 50, 2 } }, stacking(1), 2 },
        // "Same Length": matched along the carrying box's longer side, narrower across it.
        FitCase { "NarrowerOnTopSameLength", { 50, 50, 100 }, { { 50, 40, 50 }, { 50, 30, 30 } }, stacking(2), 2 },
        FitCase { "NarrowerOnTopSameFloor", { 50, 50, 100 }, { { 50, 40, 50 }, { 50, 30, 30 } }, stacking(1), 1 },
        FitCase { "ShorterOnTopSameLength", { 50, 50, 100 }, { { 50, 40, 50 }, { 40, 40, 30 } }, stacking(2), 1 },
        // Eight boxes take the tail axle to its limit of 300; the ninth would put 393.75 on it.
        FitCase { "TailAxleLimitRefusesTheNinthBox", axleRow, { { 100, 100, 100, 10, 100 } }, {}, 8 },
        // Filling upwards tries the floor corners first; the first tail failure ends the scan, so the
        // corner on top of the first box, which the tail axle would bear, is not tried.
        FitCase { "TailAxleFailureEndsTheCornerScan", axleRowWithHeadroom, { { 100, 100, 100, 10, 100 } },
            fillingUpwards(), 8 },
        // Weight: the third box would exceed the capacity (with its 0.1 % tolerance); the lighter one fits.
        FitCase { "WeightCapacitySkipsAHeavyBox", { 300, 100, 100, 250 },
            { { 50, 50, 50, 3, 100 }, { 50, 50, 50, 1, 50 } }, {}, 3 }),
    [](const auto& param) { return std::string(param.param.name); });

// The placement key weighs the fill axis ten times the others. A slab of 34 high, 51 along the fill axis and
// the full width across it; then a flat box 54 x 20 x 1 that may turn. Lying flat on the slab it ends at
// 35 high and 54 along the axis, key 35 + 10 x 54 + 20 = 595; standing on its edge beyond the slab it ends at
// 54 high and 52 along the axis, key 54 + 10 x 52 + 20 = 594, which wins by one (with a weight of 9 the flat
// place would win).
struct KeyCase {
    const char* name;
    Container container;
    std::vector<Kind> kinds;
    int fillAxis;
    std::array<int, 6> expected; // box 2: x, y, z, dX, dY, dZ
    float supportFrac = 0.25f;
};

class PlacementKey : public ::testing::TestWithParam<KeyCase> { };

TEST_P(PlacementKey, WeighsTheFillAxisTenfold)
{
    const KeyCase& kc = GetParam();
    Settings s;
    s.fillAxis = s.fillDir = kc.fillAxis;
    s.orientTrial = 2;
    s.supportFrac = kc.supportFrac;
    auto ctx = makeContext(kc.container, kc.kinds, s);
    packAndCheck(*ctx);
    ASSERT_EQ(ctx->packTotals.placedBoxes, 2);
    EXPECT_EQ((std::array<int, 6> {
                  ctx->packX[2], ctx->packY[2], ctx->packZ[2], ctx->packDX[2], ctx->packDY[2], ctx->packDZ[2] }),
        kc.expected);
}

INSTANTIATE_TEST_SUITE_P(Axes, PlacementKey,
    ::testing::Values(KeyCase { "AlongTheLength", { 100, 50, 80 },
                          { { 51, 50, 34 }, { 54, 20, 1, 1, 1, true, true, true } }, 1, { 0, 51, 0, 54, 1, 20 } },
        KeyCase { "AcrossTheWidth", { 50, 100, 80 }, { { 50, 51, 34 }, { 20, 54, 1, 1, 1, true, true, true } }, 2,
            { 0, 0, 51, 54, 20, 1 } },
        // Upwards the flat place wins, on the slab with a wide overhang.
        KeyCase { "Upwards", { 80, 50, 100 }, { { 34, 50, 51 }, { 54, 20, 1, 1, 1, true, true, true } }, 3,
            { 51, 0, 0, 1, 54, 20 }, 0.5f }),
    [](const ::testing::TestParamInfo<KeyCase>& param) { return std::string(param.param.name); });

// The loading score in double precision step by step, rounded to single only for the two cost terms and the
// result; single-precision steps move the last bits, enough to turn a near tie between candidates.
TEST(ScoreLoading, WorksInDoublePrecision)
{
    struct Weights {
        float qw, qc, qr, qg;
    };
    const Weights weights[] = { { 0.37f, 0.23f, 0.11f, 0.0f }, { 0.13f, 0.71f, 0.29f, 0.5f },
        { 0.61f, 0.07f, 0.53f, 0.9f }, { 0.03f, 0.47f, 0.83f, 0.3f } };
    auto ctx = makeContext({ 97, 61, 43, 50000 }, { { 23, 17, 13, 30, 7, true, true, true }, { 31, 19, 11, 20, 5 } });
    ctx->curCost = 777.7f;
    for (int b = 1; b <= ctx->packCount; ++b)
        ctx->packCost[b] = 1.3f + 0.7f * static_cast<float>(b);
    ctx->packSequence();
    ASSERT_GT(ctx->packTotals.placedBoxes, 0);
    ASSERT_LT(ctx->packTotals.placedBoxes, ctx->packCount) << "a split kind makes the last step count";
    const solver::PackTotals& t = ctx->packTotals;
    const double eps = 1e-5, cap = ctx->curVolCap, wcap = ctx->curWgtCap;
    // Task totals with awkward quotients: forty volumes, so that a quotient taken in single precision shows in
    // the rounded cost terms of some of them.
    std::vector<solver::ScoreTotals> totals;
    for (int i = 0; i < 40; ++i)
        totals.push_back({ 3001 * (i % 2), 100003.f + 7919.f * static_cast<float>(i), 93.3f, 170001,
            900001.f + 104729.f * static_cast<float>(i), 2111.1f });
    for (const solver::ScoreTotals& task : totals) {
        ctx->scoreTotals = task;
        for (const Weights& w : weights) {
            ctx->scoreQw = w.qw;
            ctx->scoreQc = w.qc;
            ctx->scoreQr = w.qr;
            ctx->scoreQg = w.qg;
            ctx->scoreLoading();
            const double fill = (1.0 - double(w.qw)) * (double(t.placedVolume) / (eps + cap))
                + double(w.qw) * (double(t.placedWeight) / (eps + wcap));
            const float boxCost = static_cast<float>(double(t.placedCost) / (eps + double(task.taskBoxCost))
                * (double(task.taskBoxWgt) / (eps + wcap) + double(task.taskBoxVol) / cap));
            const float contCost = static_cast<float>(2.0
                / (double(ctx->curCost) / (eps + double(task.taskContCost))
                        / (eps + double(t.placedWeight) / (eps + double(task.taskCapWgt))
                            + double(t.placedVolume) / double(task.taskCapVol))
                    + 1.0));
            double score = (1.0 - double(w.qc)) * fill + double(w.qc) * (0.5 * contCost + 0.5 * boxCost);
            score = (1.0 - double(w.qr)) * score + double(w.qr) * t.placedBoxes / ctx->packCount;
            score /= 0.2 * double(w.qg) * ctx->countSplitKinds() + 1.0;
            const float expected = static_cast<float>(score * solver::powerOf(ctx->density, 0.0001));
            EXPECT_EQ(t.currentScore, expected)
                << w.qw << " " << w.qc << " " << w.qr << " " << w.qg << " / " << task.taskBoxVol;
        }
    }
}

TEST(PackSequence, FirstBoxLeavesTheThreeCornersOfItsFaces)
{
    // The second box fits nowhere, so the list stays as the first box left it.
    auto ctx = makeContext({ 100, 100, 100 }, { { 40, 30, 20 }, { 100, 100, 90 } });
    packAndCheck(*ctx);
    ASSERT_EQ(ctx->packTotals.placedBoxes, 1);
    EXPECT_EQ(ctx->packX[1], 0);
    EXPECT_EQ(ctx->packY[1], 0);
    EXPECT_EQ(ctx->packZ[1], 0);
    ASSERT_EQ(ctx->spaceCount, 3);
    // Sorted along the length first (fill axis 1): across, top, along.
    const int expected[3][3] = { { 0, 0, 30 }, { 20, 0, 0 }, { 0, 40, 0 } };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ctx->spaces[i + 1].x, expected[i][0]) << i;
        EXPECT_EQ(ctx->spaces[i + 1].y, expected[i][1]) << i;
        EXPECT_EQ(ctx->spaces[i + 1].z, expected[i][2]) << i;
    }
}

TEST(PackSequence, NoseOverloadIsRelievedBySlidingTheLoadBack)
{
    // Four boxes at the front put 350 on the nose; sliding them back 300 brings it to its limit of 200.
    auto ctx = makeContext({ 1000, 100, 100, 1000000, 200, 1000, 100, 100 }, { { 100, 100, 100, 4, 100 } });
    packAndCheck(*ctx);
    ASSERT_EQ(ctx->packTotals.placedBoxes, 4);
    for (int b = 1; b <= 4; ++b)
        EXPECT_EQ(ctx->packY[b], 300 + 100 * (b - 1)) << b;
    EXPECT_EQ(ctx->packTotals.placedNoseLoad, 200);
    EXPECT_EQ(ctx->packTotals.placedTailLoad, 200);
}

TEST(PackSequence, WithoutAxleLimitsLoadsAreComputedButNothingSlides)
{
    auto ctx = makeContext({ 1000, 100, 100 }, { { 100, 100, 100, 4, 100 } });
    packAndCheck(*ctx);
    EXPECT_EQ(ctx->packY[1], 0);
    // Centre 200 on a lever of 1000: tail 80, nose 320.
    EXPECT_EQ(ctx->packTotals.placedTailLoad, 80);
    EXPECT_EQ(ctx->packTotals.placedNoseLoad, 320);
}

// A box that failed is remembered so that a box like it is not searched again; boxes that differ in any
// side, permission or (when only the rule's orientation was tried) orientation must still be tried.
struct MemoryCase {
    const char* name;
    std::vector<Kind> kinds;
    int orientTrial;
    int expectedPlaced;
};

class FailedBoxMemory : public ::testing::TestWithParam<MemoryCase> { };

TEST_P(FailedBoxMemory, NeverSkipsABoxThatFits)
{
    const MemoryCase& c = GetParam();
    Settings s;
    s.orientTrial = c.orientTrial;
    auto ctx = makeContext({ 100, 50, 100 }, c.kinds, s);
    packAndCheck(*ctx);
    EXPECT_EQ(ctx->packTotals.placedBoxes, c.expectedPlaced);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedBoxMemory,
    ::testing::Values(
        // Too wide; the next box has the same height and length but is narrow enough.
        MemoryCase { "OtherWidth", { { 50, 60, 50 }, { 50, 40, 50 } }, 1, 1 },
        // Too wide unless laid on its side; only the second may do that.
        MemoryCase { "OtherPermission", { { 50, 60, 40 }, { 50, 60, 40, 1, 1, false, true } }, 1, 1 },
        // Identical boxes: the second is not searched and not placed either.
        MemoryCase { "SameBox", { { 50, 60, 50, 2 } }, 1, 0 }),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FailedBoxMemory, OrientationCountsWhenOnlyTheRuleOrientationWasTried)
{
    // Both boxes are 60 long and 40 wide and may turn; the first was turned so that its 60 side runs
    // across the 50-wide container, the second was left lengthwise.
    auto ctx = makeContext({ 100, 50, 100 }, { { 60, 40, 50, 2, 1, true } });
    ctx->packDY[1] = 40;
    ctx->packDZ[1] = 60;
    ctx->captureRuleSizes();
    packAndCheck(*ctx);
    EXPECT_EQ(ctx->packPlaced[1], 0);
    EXPECT_EQ(ctx->packPlaced[2], 1);
}

// Kind integrity: a slab on the floor, four boxes of kind 2 on it whose fifth fails, then flat boxes of
// kind 3 that fit into the room left above kind 2. Taking kind 2 out must take its corners too, so that
// kind 3 stands on the slab and not in the air where kind 2 was.
struct KindCase {
    int qgMode;
    int expectedPlaced;
};

class KindIntegrity : public ::testing::TestWithParam<KindCase> { };

TEST_P(KindIntegrity, RemovedBoxesCarryNothing)
{
    Settings s;
    s.qgMode = GetParam().qgMode;
    auto ctx = makeContext({ 100, 149, 110 }, { { 100, 149, 40 }, { 100, 50, 30, 5 }, { 50, 50, 10, 4 } }, s);
    packAndCheck(*ctx);
    EXPECT_EQ(ctx->packTotals.placedBoxes, GetParam().expectedPlaced);
    // Kind 3 stands on the slab (40) or on itself once kind 2 is out, else on kind 2 (100).
    int lowest = 1000;
    for (int b = 7; b <= 10; ++b) {
        if (ctx->packPlaced[b])
            lowest = std::min<int>(lowest, ctx->packX[b]);
    }
    if (GetParam().expectedPlaced > 1) {
        EXPECT_EQ(lowest, GetParam().qgMode == 0 ? 100 : 40);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, KindIntegrity,
    ::testing::Values(KindCase { 0, 9 }, // kind 2 keeps its four; kind 3 on top of them
        KindCase { 1, 5 }, // kind 2 out, kind 3 on the slab
        KindCase { 2, 5 }, KindCase { -1, 1 }, // kind 2 out and the packing ends
        KindCase { 3, 5 }),
    [](const auto& param) {
        const int m = param.param.qgMode;
        return std::string("Mode") + (m < 0 ? "Minus" : "") + std::to_string(m < 0 ? -m : m);
    });

TEST(KindIntegrity, AKindAloneInTheContainerStaysExceptInModeThree)
{
    for (int mode : { 1, 2, 3 }) {
        Settings s;
        s.qgMode = mode;
        auto ctx = makeContext({ 149, 149, 30 }, { { 50, 50, 30, 5 } }, s);
        packAndCheck(*ctx);
        EXPECT_EQ(ctx->packTotals.placedBoxes, mode == 3 ? 0 : 4) << mode;
    }
}

TEST(PackSequence, TwoContextsSideBySideGiveTheSameResult)
{
    const std::vector<Kind> kinds { { 40, 30, 20, 12, 1, true, true, true }, { 25, 25, 25, 9, 1, true, true } };
    Settings s;
    s.orientRule = 11; // random, so the generators must not be shared
    s.orientTrial = 2;
    auto a = makeContext({ 120, 90, 80 }, kinds, s);
    auto b = makeContext({ 120, 90, 80 }, kinds, s);
    // Interleave: a packing in one context must not disturb the other.
    a->packSequence();
    b->packSequence();
    a->packSequence();
    EXPECT_EQ(a->packX, b->packX);
    EXPECT_EQ(a->packY, b->packY);
    EXPECT_EQ(a->packZ, b->packZ);
    EXPECT_EQ(a->packPlaced, b->packPlaced);
    EXPECT_GT(a->packTotals.placedBoxes, 0);
}

TEST(PackSequence, ScoreOfAFullyPackedContainerIsItsVolumeShare)
{
    auto ctx = makeContext({ 100, 100, 100 }, { { 50, 50, 50, 4 } });
    packAndCheck(*ctx);
    ASSERT_EQ(ctx->packTotals.placedBoxes, 4);
    // Half the volume; the density factor (used length fully) is just below 1.
    EXPECT_NEAR(ctx->packTotals.currentScore, 0.5, 1e-4);
    EXPECT_EQ(ctx->countSplitKinds(), 0);
}

struct BadInput {
    const char* name;
    solver::ContainerInput container;
    solver::BoxInput box;
    solver::PackStatus expected;
};

class InvalidInput : public ::testing::TestWithParam<BadInput> { };

solver::ContainerInput container(int l, int w, int h, int boxGap = 0, int wallGap = 0)
{
    solver::ContainerInput c;
    c.length = l, c.width = w, c.height = h, c.boxGap = boxGap, c.wallGap = wallGap;
    c.volume = static_cast<float>(double(l) * w * h);
    return c;
}

solver::BoxInput box(int l, int w, int h, int gap = 0)
{
    solver::BoxInput b;
    b.length = l, b.width = w, b.height = h, b.boxGap = gap, b.volume = 1, b.kind = 1;
    return b;
}

TEST_P(InvalidInput, IsRefusedWithAStatusAndPacksNothing)
{
    const BadInput& c = GetParam();
    solver::PackingContext ctx;
    solver::PackStatus status = ctx.setContainer(c.container);
    if (status == solver::PackStatus::Ok)
        status = ctx.addBox(c.box);
    if (status == solver::PackStatus::Ok) {
        // What the helpers accept is judged again when the run is prepared (axle data only there).
        ctx.useContainerAsTask();
        status = ctx.prepareTaskRun();
    }
    EXPECT_EQ(status, c.expected);
    EXPECT_STRNE(solver::packStatusText(status), "");
    ctx.packSequence();
    EXPECT_EQ(ctx.packTotals.placedBoxes, 0);
}

solver::ContainerInput axleless(int noseDistance, int tailDistance)
{
    solver::ContainerInput c = container(100, 50, 50);
    c.noseWeight = 100;
    c.tailWeight = 100;
    c.noseDistance = noseDistance;
    c.tailDistance = tailDistance;
    return c;
}

INSTANTIATE_TEST_SUITE_P(Cases, InvalidInput,
    ::testing::Values(
        BadInput { "ZeroBoxSide", container(100, 50, 50), box(0, 10, 10), solver::PackStatus::BoxSizeNotPositive },
        BadInput { "NegativeBoxSide", container(100, 50, 50), box(10, -5, 10), solver::PackStatus::BoxSizeNotPositive },
        BadInput {
            "ZeroContainerSide", container(100, 0, 50), box(10, 10, 10), solver::PackStatus::ContainerSizeNotPositive },
        BadInput { "WallGapsEatTheContainer", container(100, 50, 50, 0, 25), box(10, 10, 10),
            solver::PackStatus::ContainerSizeNotPositive },
        BadInput { "BoxPlusGapBeyond16Bits", container(100, 50, 50), box(32760, 10, 10, 10),
            solver::PackStatus::SizeOutOfRange },
        BadInput { "ContainerPlusGapBeyond16Bits", container(32767, 50, 50, 5), box(10, 10, 10),
            solver::PackStatus::SizeOutOfRange },
        BadInput { "AxlesLeaveNoSpan", axleless(60, 40), box(10, 10, 10), solver::PackStatus::AxleSpanNotPositive }),
    [](const auto& param) { return std::string(param.param.name); });

TEST(InvalidInput, PackingBeforePreparingPacksNothing)
{
    solver::PackingContext ctx;
    ASSERT_EQ(ctx.setContainer(container(100, 50, 50)), solver::PackStatus::Ok);
    ASSERT_EQ(ctx.addBox(box(10, 10, 10)), solver::PackStatus::Ok);
    ctx.packOrder[1] = 1;
    ctx.packSequence();
    EXPECT_EQ(ctx.packTotals.placedBoxes, 0);
    EXPECT_EQ(ctx.inputStatus, solver::PackStatus::NotPrepared);
}

TEST(InvalidInput, MoreThanAThousandBoxesAreRefused)
{
    solver::PackingContext ctx;
    ASSERT_EQ(ctx.setContainer(container(100, 50, 50)), solver::PackStatus::Ok);
    for (int i = 0; i < solver::PackMaxBoxes; ++i)
        ASSERT_EQ(ctx.addBox(box(10, 10, 10)), solver::PackStatus::Ok);
    EXPECT_EQ(ctx.addBox(box(10, 10, 10)), solver::PackStatus::TooManyBoxes);
    EXPECT_EQ(ctx.packCount, solver::PackMaxBoxes);
}

} // namespace
