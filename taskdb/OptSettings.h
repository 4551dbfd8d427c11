#pragma once

#include "taskdb/DataModuleUi.h"
#include "taskdb/OptimizerSettings.h"

#include <QString>
#include <optional>

namespace taskdb {

class TDMForm;

// The range and step of a row's active control. Qg is edited as ten times its value (0..90, step 10).
struct OptRowRange {
    SettingRange range;
    int step;
};
OptRowRange optRowRange(OptRow row);

// The active value of a row as its control shows it (Qg times ten; LastOff as 0 or 1).
int activeControlValue(const OptimizerSettings& opt, OptRow row);

// The row's caption on the settings page in English: how messages name a setting while no settings page hands
// down its caption in the language shown (DataModuleUi::settingCaption).
QString englishSettingCaption(OptRow row);

// Sets one active setting from its control's value. A value outside the row's range is refused with a
// message naming the row by its caption and giving its range, and nothing is stored. Returns whether it was
// stored.
bool setActiveSetting(OptimizerSettings& opt, OptRow row, qint64 controlValue, DataModuleUi& ui);

// A gap edit on leaving it: trimmed, an empty text becomes "0", and leading zeros go ("007" is "7").
QString normalizedGapText(const QString& text);
// The gap of a text: a whole number from 0 to 5000, else nothing.
std::optional<int> gapValue(const QString& text);
// "Positive integer required, no more than 5000": the refusal of a gap text.
Message gapRefusal();
// The whole exit check of a gap edit (BB or BW): normalises the text, stores a valid gap into the active
// settings, or refuses an invalid one with the message, leaving the active gap as it was.
bool setGapFromText(OptimizerSettings& opt, OptRow row, QString* text, DataModuleUi& ui);

// The settings page's Defaults and the settings file's read errors: the optimizer defaults become the
// active settings of the data module (the ones the next run uses), alsoTaskMode switches back to loading
// each task's own settings, and the settings page shows the result.
void DefaultOpt(TDMForm& dm, DataModuleUi& ui, bool alsoTaskMode);

// The task column of the Weight Factor and Bind Group Factor rows, which the task keeps in one field
// (Qg * 100 + Qw): the texts padded on the left as the other rows' task values line up.
struct CombinedTaskTexts {
    QString qw;
    QString qg; // Qg times ten, as the active control shows it
};
CombinedTaskTexts combinedTaskTexts(int storedQw);

// Whether a row's active value and the current task's value differ (the row is then tinted). The factor
// rows compare the task text trimmed; the gap rows compare numbers, a text that is not one counting as
// 55555.
bool optValuesDiffer(OptRow row, const QString& activeText, const QString& taskText);

// Colours of the rows: white when the active value equals the task's, pale pink when they differ
// (red, green, blue as 0xRRGGBB).
inline constexpr std::uint32_t kOptSameColor = 0xFFFFFF;
inline constexpr std::uint32_t kOptDifferentColor = 0xFFEEEE;

} // namespace taskdb
