#pragma once

#include "taskdb/OptimizerSettings.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace taskdb {

// Positions of the picture's view-point controls as last saved. Space holds spaceNoneSaved when nothing valid
// was loaded; the picture window then keeps its own design positions. The other defaults are those positions,
// so a file that ends early never hands the picture a zero brightness or a flat perspective.
struct PictureViewSettings {
    static constexpr std::int16_t spaceNoneSaved = 555;

    std::int16_t Space = spaceNoneSaved; // 0..12
    std::int16_t Line = 1; // 0..4
    std::int16_t Palett = 0; // 0..8
    std::int16_t Bright = 16; // 0..16
    std::int16_t BackGr = 2; // 0..16
    std::int16_t ViewZ = 30; // 0..100
    std::int16_t AnglX = 0; // -180..180, saved but not applied by the picture
    std::int16_t AnglY = 0; // -180..180, saved but not applied by the picture
    std::int16_t MarkKind = 0; // kept as read; the picture shows kind names only when it is 1

    bool operator==(const PictureViewSettings&) const = default;
};

// Everything the settings file carries from one run to the next, as plain values: the windows copy their
// controls in before saving and take the values over after loading. A default-constructed record holds what
// a damaged or missing file falls back to.
struct ProgramSettings {
    std::int32_t SavedTaskID = 0; // task to reopen in the Home database; 0 = none
    // Volumes are shown divided by 10 to this power, 0..6; a value below reads as 0, one above as 6.
    std::int32_t VolMultPow = 3;
    OptimizerSettings ActiveOpt;
    bool TaskOptSet = true; // true: a task's stored settings replace ActiveOpt whenever the current task changes
    PictureViewSettings ViewSettings;
    bool CheckFloor = false; // task page "Same Floor"
    bool CheckLength = false; // task page "Same Length"
    std::int16_t ImpOrder = 0; // box import column order 0..3; any other reads as 0
    std::int16_t ImpHeader = 0; // box import: this many header lines are skipped
    std::int16_t ImpSepar = 0; // box import: 0 blank or tab, 1 comma; any other acts as 0
    std::int32_t Customize = 0; // customization mode 0..3; any other acts as 0
    std::int32_t Language = 0; // 0 English, 1 French, 3 Italian, 4 Spanish; any other English
    // The solver's strict support rule: the boxes carrying a box must start within the overhang limit of its
    // front and side edges, not only reach far enough. Without it a box may rest on a thin strip with the
    // centre of its base over nothing, so only a file that says 0 here turns it off.
    bool StrictOver = true;

    bool operator==(const ProgramSettings&) const = default;
};

inline constexpr char settingsFileName[] = "tavrix.ini";
// The file as written takes under a kilobyte; edited labels may make it longer, but a larger file is not ours.
inline constexpr qint64 maxSettingsFileSize = 64 * 1024;

// The settings file inside the given work folder.
QString settingsFilePath(const QString& folder);

// Restores the optimizer defaults; alsoTaskMode also switches back to loading each task's own settings.
// Showing the result on the settings page is the caller's business.
void DefaultOpt(ProgramSettings& settings, bool alsoTaskMode);

enum class IniReadStatus {
    Ok,
    NotReadable, // missing, could not be opened or read, not a regular file, or larger than a settings file
    Damaged, // a line held no 32-bit whole number, or an optimizer setting outside its range
};

struct IniReadResult {
    IniReadStatus status = IniReadStatus::Ok;
    int badLine = 0; // first damaged line (1-based); 0 when none

    // Anything but Ok calls for the warning "IniFile access error" (message 19) after the language is selected.
    bool needsWarning() const { return status != IniReadStatus::Ok; }
};

// Reads the settings file of the work folder into settings, every field of which is overwritten. Only the
// position of a line counts, never its label. Every line takes a 32-bit whole number: a 16-bit setting its low
// 16 bits, a Boolean true only when those are 1, while an optimizer setting, which the solver receives, must lie
// in its range. Lines missing at the end of a short file keep their defaults and are no error. When any line is
// damaged or the file cannot be read, the task to reopen, the optimizer settings, the view settings' Space, the
// import options, the customization, the language and StrictOver all fall back to their defaults, while the
// stacking switches and the other view positions keep what was read. Selecting the language's texts and ticking
// the task page's check boxes are the caller's work.
IniReadResult LoadIni(const QString& folder, ProgramSettings& settings);

// LoadIni on the text of a settings file already read.
IniReadResult parseIni(const QByteArray& text, ProgramSettings& settings);

// The exact text of the file: 36 lines, each of the first 35 a decimal number followed by its label.
QByteArray iniText(const ProgramSettings& settings);

// Writes the settings file of the work folder. The old file is replaced only once the new one is complete, so a
// crash or a full disk never leaves half a file; the replacement file a killed save left behind is removed. Returns
// false on failure (the caller shows "IniFile write error", message 20) and then describes it in errorString when
// given.
bool SaveIni(const QString& folder, const ProgramSettings& settings, QString* errorString = nullptr);

} // namespace taskdb
