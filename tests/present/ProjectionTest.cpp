#include "present/Projection.h"

#include <gtest/gtest.h>

using namespace present;

namespace {

// A straight view (no turn) from 100 units with scale 100 and the cell centre at (400, 300): a point in
// the plane through the centre lands at its own coordinates from the centre, height upwards.
ViewState straightView()
{
    ViewState view;
    view.AngleX = 0;
    view.AngleY = 0;
    view.ViewRadius = 100.0f;
    view.Perspective = 1.0f;
    return view;
}

struct ProjectCase {
    const char* name;
    std::int32_t angleX, angleY;
    float shiftX;
    double x, y, z;
    bool drawable;
    int sx, sy;
};

class ProjectPoint : public ::testing::TestWithParam<ProjectCase> { };

TEST_P(ProjectPoint, LandsAtItsScreenPosition)
{
    const ProjectCase& c = GetParam();
    ViewState view = straightView();
    view.AngleX = c.angleX;
    view.AngleY = c.angleY;
    view.ShiftX = c.shiftX;
    const ScreenPoint p = Projection(view, 100.0, 400, 300).project(c.x, c.y, c.z);
    ASSERT_EQ(p.drawable(), c.drawable);
    if (c.drawable) {
        EXPECT_EQ(p.x, c.sx);
        EXPECT_EQ(p.y, c.sy);
    }
}

INSTANTIATE_TEST_SUITE_P(Projection, ProjectPoint,
    ::testing::Values(ProjectCase { "Centre", 0, 0, 0, 0, 0, 0, true, 400, 300 },
        ProjectCase { "LengthRightHeightUp", 0, 0, 0, 10, 0, 20, true, 410, 280 },
        // Deeper points come nearer the centre: depth 150 scales by 2/3.
        ProjectCase { "FartherAway", 0, 0, 0, 10, 50, 0, true, 407, 300 },
        // A quarter turn about the height axis brings the width across the screen.
        ProjectCase { "TurnAboutHeight", 900, 0, 0, 0, 10, 0, true, 390, 300 },
        // The normal view looks from the other end: the length runs to the left.
        ProjectCase { "NormalViewFromTheBack", 1800, 0, 0, 10, 0, 0, true, 390, 300 },
        // A quarter turn about the length axis brings the width upright.
        ProjectCase { "TurnAboutLength", 0, 900, 0, 0, 10, 0, true, 400, 310 },
        // A shift moves by its fraction of the scene diagonal (ViewRadius / Perspective = 100).
        ProjectCase { "ShiftedSideways", 0, 0, 0.5f, 0, 0, 0, true, 450, 300 },
        // Halves go to the even pixel.
        ProjectCase { "HalfRoundsToEvenDown", 0, 0, 0, 2.5, 0, 0, true, 402, 300 },
        ProjectCase { "HalfRoundsToEvenUp", 0, 0, 0, 3.5, 0, 0, true, 404, 300 },
        ProjectCase { "AtTheEye", 0, 0, 0, 0, -100, 0, false, 0, 0 },
        ProjectCase { "BehindTheEye", 0, 0, 0, 5, -150, 5, false, 0, 0 },
        // Depth 0.1 scales by 1000: 30 units across are 30000 pixels off.
        ProjectCase { "TooFarOff", 0, 0, 0, 30, -99.9, 0, false, 0, 0 }),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Projection, ACoordinateTooFarOffKeepsTheOtherOne)
{
    const ScreenPoint p = Projection(straightView(), 100.0, 400, 300).project(30, -99.9, 0);
    EXPECT_FALSE(p.okX);
    EXPECT_TRUE(p.okY);
    EXPECT_EQ(p.y, 300);
}

struct InsetCase {
    const char* name;
    int size;
    double space;
    double inset;
};

class Inset : public ::testing::TestWithParam<InsetCase> { };

// With a scene diagonal of 800 the gap is the space itself.
TEST_P(Inset, MovesEachSideInwards)
{
    const InsetCase& c = GetParam();
    EXPECT_NEAR(boxInset(c.size, c.space, 800.0), c.inset, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Projection, Inset,
    ::testing::Values(InsetCase { "NoSpaceExact", 100, 0, 0 }, InsetCase { "SpaceFourIsTheGapOnly", 100, 4, 4 },
        InsetCase { "SpaceEightShrinksALittle", 100, 8, 8 + 76 * 0.0825 },
        // At 12 each side moves in by about a third: the drawn extent is about a third.
        InsetCase { "SpaceTwelveShrinksToAThird", 100, 12, 12 + 64 * 0.33 },
        // A box smaller than twice the gap would turn inside out; it shrinks to its centre instead.
        InsetCase { "SmallBoxStopsAtItsCentre", 4, 4, 2 }, InsetCase { "EmptyBoxStaysEmpty", 0, 12, 0 }),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Projection, BoxWithoutSpaceHasItsExactCorners)
{
    const ViewState view = straightView();
    const Projection projection(view, 100.0, 400, 300);
    const HalfSizes half { 50, 20, 30 };
    // Corner (10, 20, 0), extents (20, 0, 30): the box stands in the plane through the centre (y - half.w = 0).
    const BoxPoints p = projectBox(projection, { 10, 20, 0, 20, 0, 30 }, half, 0);
    EXPECT_EQ(p[1].x, 400 + 10 - 50); // P1: x0, z0
    EXPECT_EQ(p[1].y, 300 + 30);
    EXPECT_EQ(p[3].x, 400 + 30 - 50); // P3: x1, z1
    EXPECT_EQ(p[3].y, 300 - 0);
    EXPECT_EQ(p[10].x, 400 + 20 - 50); // centre
    EXPECT_EQ(p[10].y, 300 + 15);
}

TEST(Projection, InsetBoxNeverTurnsInsideOut)
{
    ViewState view = straightView();
    view.Perspective = 0.125f; // scene diagonal 800: the gap at space 4 is 4 units
    const Projection projection(view, 100.0, 400, 300);
    const BoxPoints p = projectBox(projection, { 0, 50, 0, 4, 0, 4 }, { 50, 50, 50 }, 4);
    EXPECT_LE(p[1].x, p[2].x); // x0 stays left of x1
    EXPECT_GE(p[1].y, p[0].y); // z0 stays below z1
}

} // namespace
