/*
 * Checks that BuildKindPalette colours the task's kinds from the palette shift, brightness and
 * background, and sets the line and frame colours. It also checks that the screen and print looks
 * set line width, brightness and line colour from the look tracks, and that background,
 * perspective and magnification follow their track positions. Each case gives exact BGR values, so
 * any change to the palette entries, the brightness unit or the shift shows up as a mismatch on
 * one named case.
 */
#include "present/Palette.h"

#include "solver/TaskArrays.h"

#include <gtest/gtest.h>
#include <memory>

using namespace present;

namespace {

// One palette case: the view inputs, which kind entry to read, and the expected kind and line
// colours, all in BGR order with red in the low byte.
struct PaletteCase {
    const char* name;
    int brightness;
    BgrColor background;
    int lineTrack; // below LineWidth (1) is the print look
    int shift;
    int kind;
    BgrColor kindColor;
    BgrColor lineColor;
};

class KindColors : public ::testing::TestWithParam<PaletteCase> { };

TEST_P(KindColors, FollowShiftBrightnessAndBackground)
{
    const PaletteCase& c = GetParam();
    auto task = std::make_unique<solver::TaskArrays>();
    // Only kinds 1 to 30 are to be coloured, so entry 31 is left for the check that nothing past
    // KindCount is written.
    task->KindCount = 30;
    ViewState view;
    view.Brightness = c.brightness;
    view.Background = c.background;
    view.PaletteShift = c.shift;
    // With LineWidth fixed at 1, a lineTrack of 0 gives the print look and 1 the screen look.
    view.LineWidth = 1;
    BuildKindPalette(view, *task, c.lineTrack);
    EXPECT_EQ(task->KindColor[c.kind], c.kindColor);
    EXPECT_EQ(view.LineColor, c.lineColor);
    // The frame colour does not depend on the case: it is always mid grey.
    EXPECT_EQ(view.FrameColor, 0x808080u);
    EXPECT_EQ(task->KindColor[31], 0u) << "only the task's kinds get a colour";
}

// 252 = 4 x 63 is the strongest component at the brightest setting; 0xFC in each byte.
INSTANTIATE_TEST_SUITE_P(Palette, KindColors,
    ::testing::Values(PaletteCase { "FirstKindWhiteOnDark", 0, 0x1F1F1F, 1, 0, 1, 0xFCFCFC, 0xEEEEEE },
        PaletteCase { "FirstKindBlackOnLight", 0, 0xFFFFFF, 1, 0, 1, 0x000000, 0x101010 },
        PaletteCase { "LightOnlyAboveMidGrey", 0, 0x909090, 1, 0, 1, 0xFCFCFC, 0xEEEEEE },
        // Entry 2 is red and blue: red in the low byte.
        PaletteCase { "SecondKindMagenta", 0, 0x1F1F1F, 1, 0, 2, 0xFC00FC, 0xEEEEEE },
        PaletteCase { "FifthKindRed", 0, 0x1F1F1F, 1, 0, 5, 0x0000FC, 0xEEEEEE },
        // Each darkening step lowers the unit 63 by one: 4 x 61 = 244.
        PaletteCase { "DarkenedRed", 2, 0x1F1F1F, 1, 0, 5, 0x0000F4, 0xEEEEEE },
        PaletteCase { "ShiftOneMovesThreeEntries", 0, 0x1F1F1F, 1, 1, 1, 0xFCFC00, 0xEEEEEE },
        PaletteCase { "ShiftWrapsToTheFirstEntry", 0, 0x1F1F1F, 1, 1, 23, 0xFCFCFC, 0xEEEEEE },
        PaletteCase { "PaletteRepeatsAfter25Kinds", 0, 0x1F1F1F, 1, 1, 26, 0xFCFC00, 0xEEEEEE },
        PaletteCase { "PrintLookWritesBlack", 6, 0xFFFFFF, 0, 0, 5, 0x0000E4, 0x000000 }),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Palette, LooksOfScreenAndPrint)
{
    auto task = std::make_unique<solver::TaskArrays>();
    task->KindCount = 1;
    ViewState view;
    // The same tracks serve both looks; the screen look is applied first and the print look is
    // then applied to the same view.
    const LookTracks tracks { 2, 0, 10, 16 };
    ApplyScreenLook(view, *task, tracks);
    EXPECT_EQ(view.LineWidth, 2);
    EXPECT_EQ(view.Brightness, 12);
    EXPECT_EQ(view.Background, 0xFFFFFFu);
    EXPECT_EQ(view.LineColor, 0x101010u);
    // On top of the screen look the test expects a line one wider, a brightness six higher and a
    // black line colour.
    ApplyPrintLook(view, *task, tracks);
    EXPECT_EQ(view.LineWidth, 3);
    EXPECT_EQ(view.Brightness, 18);
    EXPECT_EQ(view.LineColor, 0u);
}

TEST(Palette, GroundTrackColours)
{
    EXPECT_EQ(BackColor(0), 0u);
    EXPECT_EQ(BackColor(2), 0x1F1F1Fu);
    EXPECT_EQ(BackColor(16), 0xFFFFFFu);
    // Perspective rises steeply with the track: 0.5 at 0, about 0.933 at 30 and 512 at 100, while
    // track 30 is where the magnification is exactly 1.
    EXPECT_NEAR(perspectiveOfTrack(0), 0.5, 1e-6);
    EXPECT_NEAR(perspectiveOfTrack(30), 0.933, 1e-3);
    EXPECT_NEAR(perspectiveOfTrack(100), 512.0, 1e-2);
    EXPECT_NEAR(magnOfTrack(30), 1.0, 1e-6);
}

} // namespace
