#pragma once

#include <cmath>
#include <cstdint>

namespace present {

// Colours are stored as the program stores them everywhere: 24-bit integers with red in the low byte,
// green in the middle and blue in the high byte (0xFF0000 is blue).
using BgrColor = std::uint32_t;

// Exponentiation as the view-point options compute it: 0 for a base of 0, single precision.
inline float PowerF(float base, float exponent) { return base == 0.0f ? 0.0f : std::exp(std::log(base) * exponent); }

// Eye distance factor of the "3D look" track position (0..100): 0.5 at 0, about 0.933 at 30, 512 at 100.
inline float perspectiveOfTrack(int position)
{
    return PowerF(2.0f, static_cast<float>(position) * static_cast<float>(position) / 1000.0f - 1.0f);
}

// Overall scale of the "Size" track position (0..100): about 0.571 at 0, 1 at 30, 2 at 100.
inline float magnOfTrack(int position) { return static_cast<float>(position + 40) / 70.0f; }

// Background of the "Ground" track position (0..16): black at 0, 0x1F1F1F at 2, white at 16.
inline BgrColor BackColor(int position)
{
    const int value = position * 0x101010 - 0x010101;
    return value < 0 ? 0u : static_cast<BgrColor>(value);
}

// Everything the picture and the chart read besides the plan and the task: shared by the picture window
// and the view-point options window, and written back by the scene drawing where noted. Defaults are the
// values the picture window sets when it is shown with every track at its normal position.
struct ViewState {
    // Container shown alone, 0 = all loaded containers. The scene drawing resets it to 0 when it names a
    // container without boxes.
    int CurCont = 0;
    // Boxes of the single container shown, in loading order (the loading sequence's step). The scene
    // drawing sets it to each container's box count in all-containers mode.
    int ShownCount = 0;
    // Written by the scene drawing: boxes drawn in the last container after the cut window.
    int DrawnCount = 0;

    // Angles in tenths of a degree: AngleX turns about the height axis, AngleY about the length axis.
    std::int32_t AngleX = 1800;
    std::int32_t AngleY = 0;
    std::int32_t CentreX = 1800; // reference angles
    std::int32_t CentreY = 0;
    std::int32_t SpeedX = 0; // tenths of a degree per rotation tick
    std::int32_t SpeedY = 0;
    std::int32_t SpeedStep = 2;
    std::int32_t WheelStep = 25;
    std::int32_t RotInterval = 20; // ms
    std::int32_t SeqInterval = 1000; // ms

    float ViewSpace = 2.0f; // visual separation of boxes, 0..12
    float ShiftX = 0.0f; // sideways shift as a fraction of the scene diagonal, -1..1
    float ShiftY = 0.0f;
    float Perspective = perspectiveOfTrack(30);
    // Eye distance from the container centre; the scene drawing sets it from the largest shown container.
    float ViewRadius = 100.0f;
    float Magn = magnOfTrack(30);

    int LineWidth = 1; // pen width of every line; 0 is a one-pixel line
    int PaletteShift = 0; // 0..8
    int Brightness = 0; // palette darkening, 0 = brightest
    BgrColor Background = BackColor(2);
    BgrColor LineColor = 0xEEEEEE; // texts and captions; set by BuildKindPalette
    BgrColor FrameColor = 0x808080; // container frames; set by BuildKindPalette

    bool ChartMode = false; // the chart is shown instead of the picture
    bool PrintMode = false; // written by the scene drawing: the last drawing went to the print picture
    bool WheelAxisY = true; // the mouse wheel turns AngleY (else AngleX)
    bool MarkKind = false; // boxes are labelled with their kind name instead of their mark

    // Cut window in percent of the container's sizes: the upper (LoadX, LoadY, LoadZ) and lower (LoadX0,
    // LoadY0, LoadZ0) positions of the view-point window's Load tracks.
    int LoadX = 100, LoadY = 100, LoadZ = 100;
    int LoadX0 = 0, LoadY0 = 0, LoadZ0 = 0;

    // Written by the scene drawing: the grid of container cells and the text-derived spacings (pixels).
    int GridCols = 1, GridRows = 1;
    int TopBand = 0, CaptionBand = 0, CellMargin = 0, SideMargin = 0;
};

} // namespace present
