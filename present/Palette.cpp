/*
 * Builds the box-kind colours: makeKindPalette scales a 25-entry step table by a brightness step
 * into BGR colours and chooses text and frame colours. kindPaletteEntry maps a kind row to an
 * entry, and BuildKindPalette writes the result into the task's KindColor and the view. The two
 * Apply functions first set the view's look fields from the tracks, which BuildKindPalette then
 * reads.
 */
#include "present/Palette.h"

#include "solver/TaskArrays.h"

#include <algorithm>

namespace present {

namespace {

    // Multiples of the brightness step for red, green and blue of entries 1..25.
    constexpr std::array<std::array<int, 3>, 25> PaletteSteps { {
        { 4, 4, 4 },
        { 4, 0, 4 },
        { 4, 2, 2 },
        { 0, 4, 4 },
        { 4, 0, 0 },
        { 0, 4, 0 },
        { 0, 0, 4 },
        { 3, 3, 3 },
        { 3, 0, 3 },
        { 3, 3, 0 },
        { 0, 3, 3 },
        { 3, 0, 0 },
        { 0, 3, 0 },
        { 0, 0, 3 },
        { 4, 3, 0 },
        { 4, 0, 3 },
        { 0, 4, 3 },
        { 4, 3, 2 },
        { 0, 3, 4 },
        { 3, 4, 2 },
        { 4, 3, 3 },
        { 3, 3, 4 },
        { 4, 4, 0 },
        { 3, 0, 4 },
        { 4, 2, 3 },
    } };

} // namespace

KindPalette makeKindPalette(int brightness, BgrColor background, bool printLook)
{
    KindPalette palette;
    // A brightness outside the tracks' range must not wrap a component into the next byte.
    const BgrColor step = static_cast<BgrColor>(std::clamp(63 - brightness, 0, 63));
    for (int i = 0; i < 25; ++i) {
        const auto& rgb = PaletteSteps[i];
        // Red sits in the low byte and blue in the high one: with step 63, entry 5 becomes 252 in
        // red alone.
        palette.entry[i + 1] = rgb[0] * step + ((rgb[1] * step) << 8) + ((rgb[2] * step) << 16);
    }
    if (background > 0x909090) {
        palette.LineColor = 0x101010;
        palette.entry[1] = 0;
    } else {
        palette.LineColor = 0xEEEEEE;
    }
    palette.FrameColor = 0x808080;
    if (printLook)
        palette.LineColor = 0;
    return palette;
}

int kindPaletteEntry(int k, int paletteShift)
{
    // Each shift step adds three entries, wrapping at 25: kind 1 with shift 2 gives entry 7, kind
    // 26 with shift 0 gives entry 1; % can yield a negative index for k below 1 or a negative
    // shift, which the next line folds back.
    const int index = (k - 1 + paletteShift * 3) % 25;
    return (index < 0 ? index + 25 : index) + 1;
}

void BuildKindPalette(ViewState& view, solver::TaskArrays& task, int lineTrack)
{
    // The print look sets LineWidth to the track plus one and the screen look to the track itself,
    // so this comparison tells them apart.
    const KindPalette palette = makeKindPalette(view.Brightness, view.Background, lineTrack < view.LineWidth);
    view.LineColor = palette.LineColor;
    view.FrameColor = palette.FrameColor;
    // Kind rows beyond the colour array keep their colours.
    const int kinds = std::clamp(task.KindCount, 0, static_cast<int>(task.KindColor.size()) - 1);
    for (int k = 1; k <= kinds; ++k)
        task.KindColor[k] = palette.entry[kindPaletteEntry(k, view.PaletteShift)];
}

void ApplyScreenLook(ViewState& view, solver::TaskArrays& task, const LookTracks& tracks)
{
    view.LineWidth = tracks.Line;
    view.PaletteShift = tracks.Palett;
    // Track 16 gives brightness 0 (step 63) and track 0 gives 32 (step 31); the print look adds 6
    // more.
    view.Brightness = (BrightTrackMax - tracks.Bright) * 2;
    view.Background = BackColor(tracks.BackGr);
    BuildKindPalette(view, task, tracks.Line);
}

void ApplyPrintLook(ViewState& view, solver::TaskArrays& task, const LookTracks& tracks)
{
    view.LineWidth = tracks.Line + 1;
    view.PaletteShift = tracks.Palett;
    view.Brightness = (BrightTrackMax - tracks.Bright + 3) * 2;
    view.Background = 0xFFFFFF;
    BuildKindPalette(view, task, tracks.Line);
}

} // namespace present
