/*
 * Tests the preparation pieces of the solver one at a time: the free-space list, orientation
 * choice and orientation rules, the effort, group, style and permission values set by
 * prepareTaskRun, two utilities, run counting and candidate snapshots. Most tests build their
 * context with makeContext. FreeSpaceList and AllowedOrientations fill a bare context by hand.
 */
#include "PackingFixture.h"

#include <gtest/gtest.h>

#include <array>

using namespace packtest;

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Free-space list

class FreeSpaceList : public ::testing::Test {
protected:
    // A length of 1 first creates entry 0, which carries the container's extents 100 x 200 x 50;
    // the list then grows to 21 entries, entry 0 plus spaceCap 20.
    void SetUp() override
    {
        ctx.setSpaceLength(1);
        ctx.spaces[0].extX = 100;
        ctx.spaces[0].extY = 200;
        ctx.spaces[0].extZ = 50;
        ctx.minSpaceSide = 9;
        ctx.spaceCap = 20;
        ctx.setSpaceLength(21);
    }
    void setCorner(int i, int x, int y, int z)
    {
        ctx.spaces[i].x = static_cast<std::int16_t>(x);
        ctx.spaces[i].y = static_cast<std::int16_t>(y);
        ctx.spaces[i].z = static_cast<std::int16_t>(z);
    }
    solver::PackingContext ctx;
};

// After a reset, entry 0 keeps its extents but loses its corner and support start, and its support
// ends take the extents. Other entries get minSpaceSide (9) as extents and entry 0's extents as
// support ends.
TEST_F(FreeSpaceList, ResetKeepsTheContainerSizeButResetsEntryZerosCorner)
{
    setCorner(0, 5, 6, 7);
    ctx.spaces[0].supStartY = 3;
    ctx.resetSpaceRange(0, 20);
    EXPECT_EQ(ctx.spaces[0].extX, 100);
    EXPECT_EQ(ctx.spaces[0].extY, 200);
    EXPECT_EQ(ctx.spaces[0].x, 0);
    EXPECT_EQ(ctx.spaces[0].supStartY, 0);
    EXPECT_EQ(ctx.spaces[0].supEndY, 200);
    EXPECT_EQ(ctx.spaces[5].extZ, 9);
    EXPECT_EQ(ctx.spaces[5].supEndZ, 50);
}

TEST_F(FreeSpaceList, InsertByKeyIsStable)
{
    // Keys along Y (weights 0.01, 1, 0.0001): 10, 20, then a new 10 and a new 15.
    ctx.resetSpaceRange(0, 20);
    setCorner(1, 0, 10, 0);
    setCorner(2, 0, 20, 0);
    setCorner(3, 0, 10, 0);
    setCorner(4, 0, 15, 0);
    // Trace: inserting entry 3 (Y 10) into 10, 20 gives 10, 10, 20 with the new entry second;
    // inserting entry 4 (Y 15) then gives 10, 10, 15, 20.
    ctx.spaces[3].extX = 33; // marks the newer entry with key 10
    ctx.insertByKey(3, 0.01, 1.0, 0.0001);
    ctx.insertByKey(4, 0.01, 1.0, 0.0001);
    const int expectedY[] = { 10, 10, 15, 20 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ctx.spaces[i + 1].y, expectedY[i]) << i;
    EXPECT_EQ(ctx.spaces[2].extX, 33); // the equal key stays after the older one
}

// Merging two corners' supports: the second support continues the first when it starts no further than a
// tenth of the smallest box side (20 here) beyond the first's end, along Y and along Z alike.
TEST_F(FreeSpaceList, MergedSupportsBridgeGapsUpToATenthOfTheSmallestSide)
{
    struct Case {
        int gap;
        bool along; // Y when true, else Z
        int expectedEnd;
    };
    // A tenth of 20 is 2: gaps 0 and 2 extend the end to 50, gap 3 leaves it at 30, along either
    // axis.
    const Case cases[] = { { 0, true, 50 }, { 2, true, 50 }, { 3, true, 30 }, { 2, false, 50 }, { 3, false, 30 } };
    ctx.minSide = 20;
    ctx.supportFrac = 0.25f;
    for (const Case& c : cases) {
        solver::FreeSpace& a = ctx.spaces[1];
        solver::FreeSpace& b = ctx.spaces[2];
        // Both entries are cleared for each case so an earlier merge cannot carry over.
        a = b = solver::FreeSpace {};
        const auto start = static_cast<std::int16_t>(30 + c.gap);
        if (c.along) {
            a.supEndY = 30;
            b.supStartY = start;
            b.supEndY = 50;
        } else {
            a.supEndZ = 30;
            b.supStartZ = start;
            b.supEndZ = 50;
        }
        ctx.mergeSupport(1, 2);
        EXPECT_EQ(c.along ? a.supEndY : a.supEndZ, c.expectedEnd)
            << "gap " << c.gap << (c.along ? " along Y" : " along Z");
    }
}

TEST_F(FreeSpaceList, GrowingKeepsEntriesAndResetsTheNewOnes)
{
    ctx.resetSpaceRange(0, 20);
    for (int i = 1; i < 20; ++i)
        setCorner(i, i, i, i);
    // A count equal to spaceCap makes the list full; growing raises the cap from 20 to 22 and the
    // vector to cap + 1 entries.
    ctx.spaceCount = 20;
    ctx.growSpaces();
    EXPECT_EQ(ctx.spaceCap, 22);
    ASSERT_EQ(ctx.spaces.size(), 23u);
    for (int i = 1; i < 20; ++i)
        EXPECT_EQ(ctx.spaces[i].y, i);
    EXPECT_EQ(ctx.spaces[21].x, 0);
    // New entries come out reset, with minSpaceSide 9 as their extent.
    EXPECT_EQ(ctx.spaces[21].extY, 9);
    ctx.spaceCount = 5;
    ctx.growSpaces(); // not full: nothing changes
    EXPECT_EQ(ctx.spaceCap, 22);
}

// ---------------------------------------------------------------------------------------------------------------
// Orientations

struct AllowedCase {
    const char* name;
    int a, b, c; // given sides: vertical, along, across
    bool turn, side, back;
    // Flags of orientAllowed for the six orientations; the function's return must equal the number
    // of true flags.
    std::array<bool, 6> expected;
};

class AllowedOrientations : public ::testing::TestWithParam<AllowedCase> { };

// Orientations that repeat an earlier one's sizes are dropped: a cube keeps only the first,
// all-different sides with every permission keep all six. With a square foot (9, 4, 4), which
// flags survive depends on the permissions given.
TEST_P(AllowedOrientations, SkipOrientationsThatRepeatSizes)
{
    const AllowedCase& c = GetParam();
    solver::PackingContext ctx;
    ctx.origDX[1] = static_cast<std::int16_t>(c.a);
    ctx.origDY[1] = static_cast<std::int16_t>(c.b);
    ctx.origDZ[1] = static_cast<std::int16_t>(c.c);
    ctx.packTurnOn[1] = c.turn;
    ctx.packOnSide[1] = c.side;
    ctx.packOnBack[1] = c.back;
    int count = 0;
    for (bool e : c.expected)
        count += e;
    EXPECT_EQ(ctx.allowedOrientations(1), count);
    EXPECT_EQ(ctx.orientAllowed, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AllowedOrientations,
    ::testing::Values(AllowedCase { "Cube", 5, 5, 5, true, true, true, { true, false, false, false, false, false } },
        AllowedCase { "AllDifferent", 1, 2, 3, true, true, true, { true, true, true, true, true, true } },
        AllowedCase { "NoPermission", 1, 2, 3, false, false, false, { true, false, false, false, false, false } },
        AllowedCase { "SquareFootAll", 9, 4, 4, true, true, true, { true, false, true, true, false, false } },
        AllowedCase { "SquareFootTurnBack", 9, 4, 4, true, false, true, { true, false, false, true, false, true } },
        AllowedCase { "SquareFootTurnSide", 9, 4, 4, true, true, false, { true, false, true, false, true, false } }),
    [](const auto& param) { return std::string(param.param.name); });

TEST(OrientationRules, TallestUpLengthwiseStandsTheLongestSideAndTurnsLengthwise)
{
    // Sides 100 (vertical) x 300 x 200, all permissions: 300 stands up, then 200 runs along.
    auto ctx = makeContext({ 1000, 1000, 1000 }, { { 300, 200, 100, 1, 1, true, true, true } });
    ctx->restoreGivenSides();
    // Given sizes are DX 100, DY 300, DZ 200 (Kind length maps to DY). Rule 1 reports true and
    // leaves 300 vertical, 200 along and 100 across.
    ASSERT_TRUE(ctx->applyOrientationRule(1));
    EXPECT_EQ(ctx->packDX[1], 300);
    EXPECT_EQ(ctx->packDY[1], 200);
    EXPECT_EQ(ctx->packDZ[1], 100);
}

TEST(OrientationRules, TurnRulesDoNothingWithoutTurnPermission)
{
    auto ctx = makeContext({ 1000, 1000, 1000 }, { { 30, 200, 100, 1, 1, false, true, true } });
    // Each rule starts from the given sides and must report false with DY unchanged at 30.
    for (int rule = 7; rule <= 10; ++rule) {
        ctx->restoreGivenSides();
        EXPECT_FALSE(ctx->applyOrientationRule(rule)) << rule;
        EXPECT_EQ(ctx->packDY[1], 30) << rule;
    }
}

TEST(OrientationRules, RefSideIsTheSideThatFitsMostFootprints)
{
    // Footprints 40 x 60 and 50 x 60: 60 costs nothing.
    auto ctx = makeContext({ 1000, 1000, 1000 }, { { 40, 60, 10 }, { 50, 60, 10 } });
    EXPECT_EQ(ctx->refSide, 60);
    // Heights of 10 bring minSide below the footprint sides; minSpaceSide comes out one less, at
    // 9.
    EXPECT_EQ(ctx->minSide, 10); // widened by the heights
    EXPECT_EQ(ctx->maxSide, 60);
    EXPECT_EQ(ctx->minSpaceSide, 9);
}

TEST(OrientationRules, SplitRunKeepsWholeLayersInTheGivenOrientation)
{
    // 10 boxes of 50 x 40 x 30 (all turns) along a 150-long container 100 wide and 60 high:
    // 2 x 2 = 4 per layer across the fill axis, 3 layers fit along it.
    // The rest of the run takes one drawn orientation, which may happen to be the given one.
    auto ctx = makeContext({ 150, 100, 60 }, { { 50, 40, 30, 10, 1, true, true, true } });
    bool sawFour = false, sawEight = false;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        ctx->random.setSeed(seed);
        ctx->restoreGivenSides();
        // The given orientation is DX 30, DY 50, DZ 40; the test accepts only one layer (4), two
        // layers (8) or the whole run (10) left unchanged, and expects 4 and 8 each to occur at
        // least once over the 30 seeds.
        ctx->splitRunOrientation(2);
        int kept = 0;
        // Counts the leading boxes still in the given orientation.
        while (kept < 10 && ctx->packDX[kept + 1] == 30 && ctx->packDY[kept + 1] == 50 && ctx->packDZ[kept + 1] == 40)
            ++kept;
        EXPECT_TRUE(kept == 4 || kept == 8 || kept == 10) << seed << " kept " << kept;
        sawFour = sawFour || kept == 4;
        sawEight = sawEight || kept == 8;
        // Every box after the first changed one shares its drawn orientation.
        for (int b = kept + 2; b <= 10; ++b) {
            EXPECT_EQ(ctx->packDX[b], ctx->packDX[kept + 1]) << seed;
            EXPECT_EQ(ctx->packDY[b], ctx->packDY[kept + 1]) << seed;
        }
    }
    EXPECT_TRUE(sawFour && sawEight);
}

TEST(OrientationRules, RandomRunOrientationLeavesUnturnableRunsAsGiven)
{
    // Kind 2 has no permissions, so boxes 4 to 6 keep DX 20 and DY 70; boxes 1 to 3 form one run
    // and must share whatever orientation it draws.
    auto ctx = makeContext({ 1000, 1000, 1000 }, { { 50, 40, 30, 3, 1, true, true, true }, { 70, 60, 20, 3 } });
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        ctx->random.setSeed(seed);
        ctx->restoreGivenSides();
        ctx->randomRunOrientation();
        for (int b = 4; b <= 6; ++b) {
            EXPECT_EQ(ctx->packDX[b], 20);
            EXPECT_EQ(ctx->packDY[b], 70);
        }
        EXPECT_EQ(ctx->packDX[1], ctx->packDX[3]);
        EXPECT_EQ(ctx->packDY[1], ctx->packDY[3]);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Set-up and effort

TEST(PrepareTaskRun, EffortFromPowerAndTheBoxesThatFit)
{
    // 10 boxes of which about 5 fit, power 3: S = Round((8 - log2 15) x 3) = 12, T = 6, P = 91.
    auto ctx = makeContext({ 100, 100, 100 }, { { 10, 10, 10, 10, 1 } });
    for (int b = 1; b <= 10; ++b)
        ctx->packVolume[b] = 100;
    // Each box's volume of 100 against a cap of 1000 x 5 / 8.5, about 588, lets about five boxes
    // fit.
    ctx->curVolCap = 1000.0f * 5.0f / 8.5f;
    ctx->searchPower = 3;
    ASSERT_EQ(ctx->prepareTaskRun(), solver::PackStatus::Ok);
    // One kind of cubes: a single orientation, so no effort moves to orientation rules.
    EXPECT_EQ(ctx->orientSplitCombos, 0);
    EXPECT_EQ(ctx->effortProduct, 91);
    EXPECT_EQ(ctx->orientRuleLimit, 0);
    EXPECT_EQ(ctx->fullEffort, 90); // (13 x 7) div 1 - 1
    EXPECT_EQ(ctx->halfEffort, 6);
    EXPECT_EQ(ctx->perturbBudget, (91 * 10 * 1) / 40);
    EXPECT_EQ(ctx->searchStyle, 3);
    EXPECT_FLOAT_EQ(ctx->styleThreshold, 0.2f);
}

TEST(PrepareTaskRun, OrientationCountsOverGroups)
{
    // Two groups with two orientations each (turn only), of lengths 1 and 2.
    auto ctx = makeContext({ 1000, 1000, 1000 }, { { 50, 40, 30, 1, 1, true }, { 60, 40, 30, 2, 1, true } });
    // Kind 1 has one box and kind 2 has two, with boxes 2 and 3 sharing a group key; each group
    // has two orientations because only turning is allowed.
    EXPECT_EQ(ctx->groupCount, 2);
    EXPECT_EQ(ctx->orientCombos, 3);
    EXPECT_EQ(ctx->orientPairCombos, (2 * 2 * 3) / 2);
    EXPECT_EQ(ctx->orientSplitCombos, 2 * ((2 * 1 * 1) / 2 + 2) - 1);
    EXPECT_EQ(ctx->groupKey[2], ctx->groupKey[3]);
}

struct StyleCase {
    const char* name;
    std::vector<int> kindCounts;
    int expectedStyle;
};

class SearchStyle : public ::testing::TestWithParam<StyleCase> { };

TEST_P(SearchStyle, FollowsTheNumberOfGroups)
{
    std::vector<Kind> kinds;
    // side never changes, so every kind is a 10 cube and only the counts differ. Three or seven
    // single-box kinds give style 1; with one kind of two boxes, three kinds give 3 and six kinds
    // give 2.
    int side = 10;
    for (int count : GetParam().kindCounts)
        kinds.push_back({ side, 10, 10, count });
    auto ctx = makeContext({ 1000, 1000, 1000 }, kinds);
    EXPECT_EQ(ctx->searchStyle, GetParam().expectedStyle);
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchStyle,
    ::testing::Values(StyleCase { "EveryBoxItsOwnGroup", { 1, 1, 1 }, 1 }, StyleCase { "ThreeGroups", { 2, 1, 1 }, 3 },
        StyleCase { "SixGroups", { 2, 1, 1, 1, 1, 1 }, 2 },
        StyleCase { "SevenSingleBoxes", { 1, 1, 1, 1, 1, 1, 1 }, 1 }),
    [](const ::testing::TestParamInfo<StyleCase>& param) { return std::string(param.param.name); });

TEST(PrepareTaskRun, SettlesFillDirectionPermissionsAndStacking)
{
    Container c { 100, 100, 100 };
    Settings s;
    s.stackRule = 1;
    // A fill direction of 9 settles to 3, and stack rule 1 zeroes both support fractions and turns
    // support relaxing off.
    s.fillDir = 9;
    auto ctx = makeContext(c, { { 10, 20, 30, 2 } }, s);
    EXPECT_EQ(ctx->curFillDir, 3);
    EXPECT_EQ(ctx->supportFrac, 0.0f);
    EXPECT_EQ(ctx->supportFracB, 0.0f);
    EXPECT_FALSE(ctx->supportRelax);
    // No box may turn and the task's rules do not decide: nothing turns.
    EXPECT_FALSE(ctx->anyTurn);

    // With the task's rules deciding, every box takes them.
    ctx->ruleDefltOn = true;
    ctx->ruleTurnOn = true;
    ctx->ruleOnSide = false;
    ctx->ruleOnBack = false;
    // Preparation runs again so the task's rules replace each box's own permissions.
    ASSERT_EQ(ctx->prepareTaskRun(), solver::PackStatus::Ok);
    EXPECT_TRUE(ctx->packTurnOn[2]);
    EXPECT_TRUE(ctx->anyTurn);
}

TEST(PrepareTaskRun, KindIntegrityModesSwitchOffOrderings)
{
    for (int mode : { 0, 1, -1, 2, 3 }) {
        Settings s;
        s.qgMode = mode;
        auto ctx = makeContext({ 100, 100, 100 }, { { 10, 20, 30, 2 } }, s);
        // Only mode 0 keeps run orderings; modes 0, 1 and -1 keep the layer rules.
        EXPECT_EQ(ctx->useRunOrderings, mode == 0) << mode;
        EXPECT_EQ(ctx->useLayerRules, mode == 0 || mode == 1 || mode == -1) << mode;
    }
}

// The box volumes are summed as a running single-precision figure: 2^24 + 1 + 1 stays 2^24, since each single
// added to 2^24 rounds back to it (a sum in double, rounded once, would give 2^24 + 2).
TEST(PrepareTaskRun, SumsTheBoxVolumesInSinglePrecision)
{
    auto ctx = makeContext({ 300, 300, 300 }, { { 256, 256, 256 }, { 1, 1, 1, 2 } });
    EXPECT_EQ(ctx->sumBoxVolume, 16777216.0f);
}

TEST(PrepareTaskRun, EmptyContainerLeavesStartingValues)
{
    // No box kinds at all: no groups or orientation combinations, and packing places nothing.
    auto ctx = makeContext({ 100, 100, 100 }, {});
    EXPECT_EQ(ctx->groupCount, 0);
    EXPECT_EQ(ctx->orientCombos, 0);
    // c = 1: S = Round((8 - log2 3) x 3) = 19.
    EXPECT_EQ(ctx->effortProduct, 20 * 10);
    ctx->packSequence();
    EXPECT_EQ(ctx->packTotals.placedBoxes, 0);
}

TEST(Utilities, CappedFactorial)
{
    // 0 gives 0, not 1; 8 and the negative input both give 12777.
    const int cases[][2] = { { 0, 0 }, { 1, 1 }, { 3, 6 }, { 7, 5040 }, { 8, 12777 }, { -1, 12777 } };
    for (const auto& c : cases)
        EXPECT_EQ(solver::cappedFactorial(c[0]), c[1]) << c[0];
    EXPECT_EQ(solver::powerOf(0, 0.5), 0.0f);
    EXPECT_FLOAT_EQ(solver::powerOf(4, 0.5), 2.0f);
}

TEST(RecountRuns, RunLengthsFollowThePackingOrder)
{
    // Kinds 1, 1, 2, 1 in order (equal sizes per kind).
    auto ctx = makeContext({ 100, 100, 100 }, { { 10, 10, 10, 3 }, { 20, 20, 20, 1 } });
    // Entry 0 is not a box. Boxes 1, 2, 4, 3 have kinds 1, 1, 2, 1, so the runs are boxes 1 and 2
    // (length 2), then box 4 and box 3 (length 1 each). Each box's packKindTotal takes its run's
    // length.
    const std::int16_t order[] = { 0, 1, 2, 4, 3 };
    std::copy(std::begin(order), std::end(order), ctx->packOrder.begin());
    ctx->recountRuns();
    EXPECT_EQ(ctx->packKindTotal[1], 2);
    EXPECT_EQ(ctx->packKindTotal[2], 2);
    EXPECT_EQ(ctx->packKindTotal[4], 1);
    EXPECT_EQ(ctx->packKindTotal[3], 1);
    EXPECT_EQ(ctx->longestRun, 2);
}

TEST(Snapshots, RestoreBringsBackTheSavedCandidate)
{
    auto ctx = makeContext({ 100, 100, 100 }, { { 50, 40, 30, 3, 1, true } });
    ctx->fillAxis = 2;
    ctx->packSequence();
    ctx->scoreLoading();
    // Saves the input (fill axis, sizes, rule sizes) and the packing with its score before the
    // candidate is changed.
    ctx->saveBestInput();
    ctx->saveBestPacking();
    const auto y = ctx->packY;
    const auto score = ctx->packTotals.currentScore;
    const auto placed = ctx->packTotals.placedBoxes;

    ctx->fillAxis = 1;
    // Turns box 1 from DY 50, DZ 40 to 40, 50, and captureRuleSizes copies that into the rule
    // sizes, so the restore must undo both.
    ctx->packDY[1] = 40;
    ctx->packDZ[1] = 50;
    ctx->captureRuleSizes();
    ctx->packSequence();
    ctx->scoreLoading();

    ctx->restoreBestInput();
    ctx->restoreBestPacking();
    EXPECT_EQ(ctx->fillAxis, 2);
    EXPECT_EQ(ctx->packY, y);
    EXPECT_EQ(ctx->packDY[1], 50);
    EXPECT_EQ(ctx->ruleDY[1], 50);
    EXPECT_EQ(ctx->packTotals.currentScore, score);
    // The restored score is also the best score, since only the saved candidate was kept as best.
    EXPECT_EQ(ctx->packTotals.bestScore, score);
    EXPECT_EQ(ctx->packTotals.placedBoxes, placed);
}

} // namespace
