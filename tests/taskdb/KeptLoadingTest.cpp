/*
 * Checks keptLoadingFault, which returns an empty text when a loading keeps every rule and a fault
 * text otherwise. A table of cases places boxes in a cube of side 100 under a given box gap and
 * wall gap, and names a word the fault must contain. A separate test shows which lying sizes each
 * of the kind's turn flags lets through.
 */
#include "taskdb/KeptLoading.h"

#include <gtest/gtest.h>

using namespace taskdb;

namespace {

// A 100 x 100 x 100 container; boxes of one kind, 20 x 30 x 40, lying as defined unless said.
KeptBox box(int boxNo, int x, int y, int z, int length = 20, int width = 30, int height = 40)
{
    KeptBox b;
    b.boxNo = boxNo;
    b.kind = QStringLiteral("K");
    b.x = x;
    b.y = y;
    b.z = z;
    b.length = length;
    b.width = width;
    b.height = height;
    // These are the kind's defined sizes. The lying sizes set above must be an arrangement of them
    // that the flags permit, or the fault names a permitted turn.
    b.sideLength = 20;
    b.sideWidth = 30;
    b.sideHeight = 40;
    return b;
}

// fault is a word the returned text must contain, not the whole text.
struct LoadingCase {
    const char* name;
    std::vector<KeptBox> boxes;
    int boxGap;
    int wallGap;
    const char* fault; // nullptr: the loading keeps every rule
};

class KeptLoadingRules : public ::testing::TestWithParam<LoadingCase> { };

} // namespace

TEST_P(KeptLoadingRules, AreChecked)
{
    // The three sizes come first, then the box gap and the wall gap. In StackWithGaps, box 2 may
    // sit at z 48 because box 1 ends at 5 + 40 = 45 and the gap is 3. In AboveTheGap, z 44 lies
    // past 40 + 3, so that box floats.
    KeptContainer c { 100, 100, 100, GetParam().boxGap, GetParam().wallGap };
    const QString fault = keptLoadingFault(c, GetParam().boxes);
    if (GetParam().fault)
        EXPECT_TRUE(fault.contains(QLatin1String(GetParam().fault))) << fault.toStdString();
    else
        EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptLoadingRules,
    ::testing::Values(
        LoadingCase { "StackOnTheFloor", { box(1, 0, 0, 0), box(2, 0, 0, 40), box(3, 20, 0, 0) }, 0, 0, nullptr },
        LoadingCase { "StackWithGaps", { box(1, 5, 5, 5), box(2, 5, 5, 48), box(3, 28, 5, 5) }, 3, 5, nullptr },
        LoadingCase { "PartlyCarried", { box(1, 0, 0, 0), box(2, 10, 10, 40) }, 0, 0, nullptr },
        LoadingCase { "Floating", { box(1, 0, 0, 0), box(2, 50, 0, 40) }, 0, 0, "floats" },
        LoadingCase { "AboveTheGap", { box(1, 0, 0, 0), box(2, 0, 0, 44) }, 3, 0, "floats" },
        LoadingCase { "OffTheFloorBeyondTheWallGap", { box(1, 0, 0, 6) }, 0, 5, "floats" },
        LoadingCase { "SamePlaceTwice", { box(1, 0, 0, 0), box(2, 0, 0, 0) }, 0, 0, "overlaps" },
        LoadingCase { "SharedVolume", { box(1, 0, 0, 0), box(2, 19, 29, 39) }, 0, 0, "overlaps" },
        LoadingCase { "SticksOut", { box(1, 90, 0, 0) }, 0, 0, "sticks out" },
        LoadingCase { "NegativePosition", { box(1, -1, 0, 0) }, 0, 0, "sticks out" },
        LoadingCase { "NoVolume", { box(1, 0, 0, 0, 0, 30, 40) }, 0, 0, "no volume" },
        LoadingCase { "NotItsSizes", { box(1, 0, 0, 0, 20, 30, 41) }, 0, 0, "permitted turn" },
        LoadingCase { "TurnNotPermitted", { box(1, 0, 0, 0, 30, 20, 40) }, 0, 0, "permitted turn" }),
    [](const ::testing::TestParamInfo<LoadingCase>& param) { return std::string(param.param.name); });

TEST(KeptLoading, PermittedTurnsFollowTheKindsFlags)
{
    const KeptContainer c { 100, 100, 100, 0, 0 };
    // The table already refuses this swap without mayTurn; here it is checked only with the flag
    // set.
    KeptBox turned = box(1, 0, 0, 0, 30, 20, 40); // length and width swapped
    KeptBox onSide = box(1, 0, 0, 0, 20, 40, 30); // width upright
    KeptBox onBack = box(1, 0, 0, 0, 40, 30, 20); // length upright
    EXPECT_FALSE(keptLoadingFault(c, { onSide }).isEmpty());
    EXPECT_FALSE(keptLoadingFault(c, { onBack }).isEmpty());
    turned.mayTurn = true;
    onSide.mayLieOnSide = true;
    onBack.mayLieOnBack = true;
    EXPECT_TRUE(keptLoadingFault(c, { turned }).isEmpty());
    EXPECT_TRUE(keptLoadingFault(c, { onSide }).isEmpty());
    EXPECT_TRUE(keptLoadingFault(c, { onBack }).isEmpty());
    // On its back and turned needs both.
    KeptBox backTurned = box(1, 0, 0, 0, 30, 40, 20);
    // With lying sizes 30, 40, 20, the kind's length stands upright and length and width are
    // swapped. mayLieOnBack alone is refused until mayTurn is set as well.
    backTurned.mayLieOnBack = true;
    EXPECT_FALSE(keptLoadingFault(c, { backTurned }).isEmpty());
    backTurned.mayTurn = true;
    EXPECT_TRUE(keptLoadingFault(c, { backTurned }).isEmpty());
}
