#pragma once

#include "present/ViewState.h"

#include <QColor>
#include <array>

namespace solver {
struct TaskArrays;
}

namespace present {

// The 25 colours of the box kinds (entries 1..25; entry 0 unused), with the text and frame colours that
// go with them.
struct KindPalette {
    std::array<BgrColor, 26> entry {};
    BgrColor LineColor = 0xEEEEEE;
    BgrColor FrameColor = 0x808080;
};

// The palette for a darkening (0 = brightest) and a background. On a background lighter than 0x909090
// texts are nearly black and entry 1, otherwise white, becomes black. With printLook (the line width
// above the "Lines" track, as printing sets it) texts are black.
KindPalette makeKindPalette(int brightness, BgrColor background, bool printLook);

// Palette entry (1..25) of kind row k (1-based) under a palette shift: the palette repeats every 25 kinds
// and each shift step moves it by three entries.
int kindPaletteEntry(int k, int paletteShift);

// Fills KindColor of the task's kind rows and LineColor and FrameColor of the view from Brightness,
// Background and PaletteShift. lineTrack is the "Lines" track position: a LineWidth above it is the print
// look.
void BuildKindPalette(ViewState& view, solver::TaskArrays& task, int lineTrack);

// Positions of the view-point window's look tracks.
struct LookTracks {
    int Line = 1; // 0..4
    int Palett = 0; // 0..8
    int Bright = 16; // 0..16
    int BackGr = 2; // 0..16
};
inline constexpr int BrightTrackMax = 16;

// The look on screen, and the look of a printed picture (lines a pixel wider, darker colours, white
// ground, black texts); both rebuild the kind palette.
void ApplyScreenLook(ViewState& view, solver::TaskArrays& task, const LookTracks& tracks);
void ApplyPrintLook(ViewState& view, solver::TaskArrays& task, const LookTracks& tracks);

inline QColor toQColor(BgrColor bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

} // namespace present
