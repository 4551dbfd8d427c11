#include "taskdb/SettingsFile.h"

#include "taskdb/SafeFile.h"

#include <QDir>

#include <array>
#include <charconv>
#include <limits>
#include <optional>

namespace taskdb {

namespace {

    constexpr std::int64_t int32Min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t int32Max = std::numeric_limits<std::int32_t>::max();

    // How a line takes the number it holds. Every number is read as a 32-bit whole number; anything else on a
    // line damages the file.
    enum class Take {
        Setting, // an optimizer setting the solver receives: only a value of its range, as written
        Whole, // a 32-bit value, as it is
        Word, // a 16-bit value: the low 16 bits of the number
        Flag, // a Boolean: true only when the low 16 bits are 1
    };

    // One numbered line of the file: its label, how it takes its number, whether a damaged file resets it,
    // and how it reaches its field.
    struct IniLine {
        const char* label;
        Take take;
        SettingRange range; // Take::Setting only
        bool resetOnError;
        std::int64_t (*get)(const ProgramSettings&);
        void (*set)(ProgramSettings&, std::int64_t);
    };

#define KELVARO_INI_FIELD(field)                                                                                       \
    [](const ProgramSettings& s) -> std::int64_t { return s.field; },                                                  \
        [](ProgramSettings& s, std::int64_t v) { s.field = static_cast<decltype(s.field)>(v); }
#define KELVARO_INI_FLAG(field)                                                                                        \
    [](const ProgramSettings& s) -> std::int64_t { return s.field ? 1 : 0; },                                          \
        [](ProgramSettings& s, std::int64_t v) { s.field = v == 1; }

    // A value outside its range reaches no solver run: a time limit of 0 or a negative gap would be taken as
    // given. The other lines take any whole number, as a hand-edited file may hold: the windows that use them
    // bound it themselves (the track bars, the volume multiplier's up-down), any language but the four reads as
    // English, and the box import skips as many header lines as the number says.
    constexpr SettingRange noRange { 0, 0 };
    const std::array<IniLine, 31> iniLines { {
        { "   TaskIni", Take::Whole, noRange, true, KELVARO_INI_FIELD(SavedTaskID) },
        { "   VolMultPow", Take::Whole, noRange, true, KELVARO_INI_FIELD(VolMultPow) },
        { "   Opt.Intens", Take::Setting, intensRange, true, KELVARO_INI_FIELD(ActiveOpt.Intens) },
        { "   Opt.Time", Take::Setting, timeRange, true, KELVARO_INI_FIELD(ActiveOpt.Time) },
        { "   Opt.Rand", Take::Setting, randRange, true, KELVARO_INI_FIELD(ActiveOpt.Rand) },
        { "   Weight Factor", Take::Setting, qwRange, true, KELVARO_INI_FIELD(ActiveOpt.Qw) },
        { "   Cost Factor", Take::Setting, qcRange, true, KELVARO_INI_FIELD(ActiveOpt.Qc) },
        { "   Left Factor", Take::Setting, qrRange, true, KELVARO_INI_FIELD(ActiveOpt.Qr) },
        { "   Overhang", Take::Setting, overRange, true, KELVARO_INI_FIELD(ActiveOpt.Over) },
        { "   Item Gap", Take::Setting, gapRange, true, KELVARO_INI_FIELD(ActiveOpt.BB) },
        { "   Wall Gap", Take::Setting, gapRange, true, KELVARO_INI_FIELD(ActiveOpt.BW) },
        { "   LastOff", Take::Flag, noRange, true, KELVARO_INI_FLAG(ActiveOpt.LastOff) },
        { "   TaskOptSet", Take::Flag, noRange, true, KELVARO_INI_FLAG(TaskOptSet) },
        { "  Space", Take::Word, noRange, true, KELVARO_INI_FIELD(ViewSettings.Space) },
        { "  Line", Take::Word, noRange, false, KELVARO_INI_FIELD(ViewSettings.Line) },
        { "  Palett", Take::Word, noRange, false, KELVARO_INI_FIELD(ViewSettings.Palett) },
        { "  Bright", Take::Word, noRange, false, KELVARO_INI_FIELD(ViewSettings.Bright) },
        { "  BackGr", Take::Word, noRange, false, KELVARO_INI_FIELD(ViewSettings.BackGr) },
        { "  ViewZ", Take::Word, noRange, false, KELVARO_INI_FIELD(ViewSettings.ViewZ) },
        { "  AnglX", Take::Word, noRange, false, KELVARO_INI_FIELD(ViewSettings.AnglX) },
        { "  AnglY", Take::Word, noRange, false, KELVARO_INI_FIELD(ViewSettings.AnglY) },
        { "  SameFloor", Take::Flag, noRange, false, KELVARO_INI_FLAG(CheckFloor) },
        { "  SameLength", Take::Flag, noRange, false, KELVARO_INI_FLAG(CheckLength) },
        { "  Mark/Kind", Take::Word, noRange, false, KELVARO_INI_FIELD(ViewSettings.MarkKind) },
        { "  Imp.Order", Take::Word, noRange, true, KELVARO_INI_FIELD(ImpOrder) },
        { "  Imp.Header", Take::Word, noRange, true, KELVARO_INI_FIELD(ImpHeader) },
        { "  Imp.Separ", Take::Word, noRange, true, KELVARO_INI_FIELD(ImpSepar) },
        { "  Customize", Take::Whole, noRange, true, KELVARO_INI_FIELD(Customize) },
        { "  Language", Take::Whole, noRange, true, KELVARO_INI_FIELD(Language) },
        { "  StrictOver", Take::Flag, noRange, true, KELVARO_INI_FLAG(StrictOver) },
        { "  Bind Group Factor", Take::Setting, qgRange, true, KELVARO_INI_FIELD(ActiveOpt.Qg) },
    } };

#undef KELVARO_INI_FIELD
#undef KELVARO_INI_FLAG

    constexpr int reserveLineCount = 4;
    constexpr char reserveLine[] = "0  Reserve\n";
    constexpr char endLine[] = "End12  ***  DO NOT EDIT THIS FILE  ***\n";

    // Longer numbers than this are damaged lines anyway.
    constexpr qsizetype maxTokenLength = 32;

    // What line index stores for the number it holds, or nothing when the number damages the line.
    std::optional<std::int64_t> takenValue(std::size_t index, std::int64_t number)
    {
        const IniLine& line = iniLines[index];
        if (number < int32Min || number > int32Max)
            return std::nullopt;
        switch (line.take) {
        case Take::Setting:
            if (!line.range.contains(number))
                return std::nullopt;
            return number;
        case Take::Whole:
            return number;
        case Take::Word:
        case Take::Flag:
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(number & 0xFFFF));
        }
        return std::nullopt;
    }

    // The next line without its line end, or nothing at the end of the text.
    std::optional<QByteArray> nextLine(const QByteArray& text, qsizetype& pos)
    {
        if (pos >= text.size())
            return std::nullopt;
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            end = text.size();
        QByteArray line = text.mid(pos, end - pos);
        pos = end + 1;
        return line;
    }

    bool isBlank(char c) { return c == ' ' || c == '\t'; }
    bool endsToken(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }

    // The whole number at the start of a line: leading blanks skipped, then everything up to the next blank or
    // control character must be a decimal number. The rest of the line (the label) does not matter.
    std::optional<std::int64_t> leadingNumber(const QByteArray& line)
    {
        qsizetype begin = 0;
        while (begin < line.size() && isBlank(line[begin]))
            ++begin;
        qsizetype end = begin;
        while (end < line.size() && !endsToken(line[end]))
            ++end;
        if (end == begin || end - begin > maxTokenLength)
            return std::nullopt;
        const char* first = line.constData() + begin;
        const char* last = line.constData() + end;
        if (*first == '+' && last - first > 1 && first[1] != '-')
            ++first;
        std::int64_t value = 0;
        const auto [stop, error] = std::from_chars(first, last, value);
        if (error != std::errc {} || stop != last)
            return std::nullopt;
        return value;
    }

} // namespace

QString settingsFilePath(const QString& folder) { return QDir(folder).filePath(QString::fromLatin1(settingsFileName)); }

void DefaultOpt(ProgramSettings& settings, bool alsoTaskMode)
{
    settings.ActiveOpt = OptimizerSettings {};
    if (alsoTaskMode)
        settings.TaskOptSet = true;
}

IniReadResult LoadIni(const QString& folder, ProgramSettings& settings)
{
    settings = ProgramSettings {};
    IniReadResult result;

    // Only a regular file of a settings file's size is read: a pipe in its place must not stop the start, nor
    // a huge file fill the memory.
    QByteArray bytes;
    if (!readSmallRegularFile(settingsFilePath(folder), maxSettingsFileSize, &bytes)) {
        result.status = IniReadStatus::NotReadable;
        return result;
    }
    return parseIni(bytes, settings);
}

IniReadResult parseIni(const QByteArray& bytes, ProgramSettings& settings)
{
    settings = ProgramSettings {};
    IniReadResult result;
    qsizetype pos = 0;
    for (std::size_t i = 0; i < iniLines.size(); ++i) {
        const std::optional<QByteArray> text = nextLine(bytes, pos);
        if (!text)
            break;
        const std::optional<std::int64_t> number = leadingNumber(*text);
        const std::optional<std::int64_t> value = number ? takenValue(i, *number) : std::nullopt;
        if (value) {
            iniLines[i].set(settings, *value);
        } else if (result.status == IniReadStatus::Ok) {
            result.status = IniReadStatus::Damaged;
            result.badLine = static_cast<int>(i) + 1;
        }
    }
    if (result.status != IniReadStatus::Ok) {
        const ProgramSettings defaults;
        for (const IniLine& line : iniLines) {
            if (line.resetOnError)
                line.set(settings, line.get(defaults));
        }
    }
    return result;
}

QByteArray iniText(const ProgramSettings& settings)
{
    QByteArray text;
    text.reserve(640);
    for (const IniLine& line : iniLines) {
        text += QByteArray::number(static_cast<qlonglong>(line.get(settings)));
        text += line.label;
        text += '\n';
    }
    for (int i = 0; i < reserveLineCount; ++i)
        text += reserveLine;
    text += endLine;
    return text;
}

bool SaveIni(const QString& folder, const ProgramSettings& settings, QString* errorString)
{
    // Replaced whole, and a replacement left by a save that was killed half-way is cleared away first.
    return replaceFileWhole(settingsFilePath(folder), iniText(settings), errorString);
}

} // namespace taskdb
