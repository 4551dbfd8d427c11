/*
 * Links the optimizer settings page to an OptimizerSettings record, where each OptRow maps to a
 * field, a control range and step, and an English caption. Control values and gap texts are
 * checked against the shared SettingRange bounds before anything is stored. A refusal is told
 * through DataModuleUi, and the record stays as it was. Qg is edited as ten times its value, and a
 * task's packed Qw field is split and padded so its rows can be compared with the active ones.
 */
#include "taskdb/OptSettings.h"

#include "taskdb/BoxImport.h"
#include "taskdb/DataModule.h"
#include "taskdb/Messages.h"
#include "taskdb/SettingsFile.h"

namespace taskdb {

namespace {

    // This lies above gapRange.max, so a text that is no number fails the range check too. Two
    // such texts also compare equal in optValuesDiffer.
    constexpr int kGapNotANumber = 55555;
    constexpr int kPositiveIntegerRequired = 18; // "Positive integer required,\rno more than"
    constexpr int kSettingsHelp = 13;

    // The field of a row in a settings record (const or not); LastOff has none.
    template <typename Settings> auto field(Settings& opt, OptRow row) -> decltype(&opt.Intens)
    {
        // Last has no 16-bit field and gives nullptr here; every caller in this file handles Last
        // before dereferencing.
        switch (row) {
        case OptRow::Intens:
            return &opt.Intens;
        case OptRow::Time:
            return &opt.Time;
        case OptRow::Rand:
            return &opt.Rand;
        case OptRow::Qw:
            return &opt.Qw;
        case OptRow::Qc:
            return &opt.Qc;
        case OptRow::Qr:
            return &opt.Qr;
        case OptRow::BB:
            return &opt.BB;
        case OptRow::BW:
            return &opt.BW;
        case OptRow::Over:
            return &opt.Over;
        case OptRow::Qg:
            return &opt.Qg;
        case OptRow::Last:
            break;
        }
        return nullptr;
    }

    // Whole number of a gap text, or the not-a-number value.
    qint64 gapNumber(const QString& text) { return parseWholeNumber(text).value_or(kGapNotANumber); }

} // namespace

QString englishSettingCaption(OptRow row)
{
    switch (row) {
    case OptRow::Intens:
        return QStringLiteral("Intensity (0..20)");
    case OptRow::Time:
        return QStringLiteral("Time Limit (sec)");
    case OptRow::Rand:
        return QStringLiteral("Random Line No");
    case OptRow::Qw:
        return QStringLiteral("Weight Factor,%");
    case OptRow::Qc:
        return QStringLiteral("Net Cost Factor");
    case OptRow::Qr:
        return QStringLiteral("Left Items Factor");
    case OptRow::Last:
        return QStringLiteral("Ignore Last Container");
    case OptRow::BB:
        return QStringLiteral("Item to Item Gap");
    case OptRow::BW:
        return QStringLiteral("Item to Wall Gap");
    case OptRow::Over:
        return QStringLiteral("Overhang Limit,%");
    case OptRow::Qg:
        return QStringLiteral("Bind Group Factor");
    }
    return {};
}

OptRowRange optRowRange(OptRow row)
{
    switch (row) {
    case OptRow::Intens:
        return { intensRange, 1 };
    case OptRow::Time:
        return { timeRange, 5 };
    case OptRow::Rand:
        return { randRange, 1 };
    case OptRow::Qw:
        return { qwRange, 5 };
    case OptRow::Qc:
        return { qcRange, 5 };
    case OptRow::Qr:
        return { qrRange, 5 };
    case OptRow::Last:
        return { { 0, 1 }, 1 };
    case OptRow::BB:
    case OptRow::BW:
        return { gapRange, 1 };
    case OptRow::Over:
        return { overRange, 5 };
    case OptRow::Qg:
        return { { qgRange.min * 10, qgRange.max * 10 }, 10 };
    }
    return { { 0, 0 }, 1 };
}

int activeControlValue(const OptimizerSettings& opt, OptRow row)
{
    if (row == OptRow::Last)
        return opt.LastOff ? 1 : 0;
    const int value = *field(opt, row);
    return row == OptRow::Qg ? value * 10 : value;
}

bool setActiveSetting(OptimizerSettings& opt, OptRow row, qint64 controlValue, DataModuleUi& ui)
{
    const SettingRange range = optRowRange(row).range;
    if (!range.contains(controlValue)) {
        // A gap row out of range gets the same refusal as a bad gap text, not the captioned range
        // message.
        if (row == OptRow::BB || row == OptRow::BW)
            ui.tell(gapRefusal());
        else
            ui.tell(Message::box(MsgType::Error, Buttons::Ok, kSettingsHelp)
                        .text(rangeErrorText(ui.settingCaption(row), range.min, range.max)));
        return false;
    }
    if (row == OptRow::Last)
        opt.LastOff = controlValue == 1;
    else
        *field(opt, row) = std::int16_t(row == OptRow::Qg ? controlValue / 10 : controlValue);
    return true;
}

QString normalizedGapText(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        t = QStringLiteral("0");
    // At least one character is kept, so "000" becomes "0" rather than empty, and "007" becomes
    // "7".
    while (t.size() >= 2 && t.front() == u'0')
        t.remove(0, 1);
    return t;
}

std::optional<int> gapValue(const QString& text)
{
    const qint64 value = gapNumber(text);
    // A text that is no number maps to kGapNotANumber and is refused, and "5001" fails the 0..5000
    // range.
    if (value == kGapNotANumber || !gapRange.contains(value))
        return std::nullopt;
    return int(value);
}

Message gapRefusal()
{
    return Message::box(MsgType::Error, Buttons::Ok, kSettingsHelp)
        .msg(kPositiveIntegerRequired)
        .text(QStringLiteral(" ") + QString::number(gapRange.max));
}

bool setGapFromText(OptimizerSettings& opt, OptRow row, QString* text, DataModuleUi& ui)
{
    *text = normalizedGapText(*text);
    const std::optional<int> value = gapValue(*text);
    // Rows other than BB and BW are refused here with the gap message as well.
    if (!value || (row != OptRow::BB && row != OptRow::BW)) {
        ui.tell(gapRefusal());
        return false;
    }
    *field(opt, row) = std::int16_t(*value);
    return true;
}

void DefaultOpt(TDMForm& dm, DataModuleUi& ui, bool alsoTaskMode)
{
    DefaultOpt(dm.Settings, alsoTaskMode);
    ui.ShowOptSettings();
}

CombinedTaskTexts combinedTaskTexts(int storedQw)
{
    OptimizerSettings split;
    // For example, stored 740 splits into Qg 7 and Qw 40, so the Qg text shows "70".
    splitTaskQw(storedQw, split);
    auto padded = [](int number) {
        const QString digits = QString::number(number);
        // One digit is padded to width 10 and longer numbers to width 9, so "5" gets nine spaces
        // and "45" gets seven.
        return digits.rightJustified(digits.size() == 1 ? 10 : 9, u' ');
    };
    return { padded(split.Qw), padded(split.Qg * 10) };
}

bool optValuesDiffer(OptRow row, const QString& activeText, const QString& taskText)
{
    switch (row) {
    case OptRow::BB:
    case OptRow::BW:
        // Both texts are trimmed and compared as numbers, so " 007" equals "7" and two non-numbers
        // count as equal.
        return gapNumber(activeText.trimmed()) != gapNumber(taskText.trimmed());
    case OptRow::Qw:
    case OptRow::Qg:
        // Only the task text is trimmed; the active text is compared as it is.
        return activeText != taskText.trimmed();
    default:
        return activeText != taskText;
    }
}

} // namespace taskdb
