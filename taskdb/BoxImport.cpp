#include "taskdb/BoxImport.h"

#include "lang/Texts.h"
#include "taskdb/DataModule.h"
#include "taskdb/SafeFile.h"
#include "taskdb/TextFields.h"
#include "taskdb/WorkFolder.h"

#include <QDir>
#include <QStringDecoder>
#include <cerrno>
#include <deque>
#include <limits>
#include <optional>
#include <sqlite3.h>

namespace taskdb {

namespace {

    constexpr int kMaxFields = 50;
    constexpr int kKindSize = 25;
    constexpr int kMarkSize = 2;
    constexpr qint64 kEndMarker = 555;
    constexpr int kTurnOnField = 8, kOnSideField = 9, kOnBackField = 10;

    // The Windows-1252 characters of 0x80..0x9F; the five unassigned bytes keep their own code, as Windows
    // itself maps them.
    constexpr char16_t kCp1252High[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
        0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
        0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

    // Blanks and control characters, which the import trims from lines and fields.
    bool isTrimmed(QChar c) { return c.unicode() <= 0x20; }

    QStringView trimRight(QStringView s)
    {
        qsizetype end = s.size();
        while (end > 0 && isTrimmed(s[end - 1]))
            --end;
        return s.first(end);
    }

    QStringView trimBoth(QStringView s)
    {
        s = trimRight(s);
        qsizetype begin = 0;
        while (begin < s.size() && isTrimmed(s[begin]))
            ++begin;
        return s.sliced(begin);
    }

} // namespace

std::optional<qint64> parseWholeNumber(QStringView s)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    if (i == s.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

namespace {

    // The index of the comma that ends a field of a comma-separated line, or the line's end.
    qsizetype commaAfter(QStringView line, qsizetype from)
    {
        const qsizetype comma = line.indexOf(u',', from);
        return comma < 0 ? line.size() : comma;
    }

    struct QuotedField {
        QString text;
        qsizetype end; // the comma that ends the field, or the line's end
    };

    // A quoted field from its opening quote: up to the closing quote, two quotes inside standing for one, then
    // whatever follows the closing quote up to the next comma. A quote never closed runs to the line's end,
    // commas included.
    QuotedField readQuotedField(QStringView line, qsizetype quote)
    {
        QuotedField field;
        qsizetype k = quote + 1;
        for (; k < line.size(); ++k) {
            if (line[k] == u'"') {
                if (k + 1 == line.size() || line[k + 1] != u'"')
                    break;
                ++k;
            }
            field.text += line[k];
        }
        if (k == line.size()) {
            field.end = k;
            return field;
        }
        field.end = commaAfter(line, k + 1);
        field.text += line.sliced(k + 1, field.end - k - 1);
        return field;
    }

    // The fields of a comma-separated line: every comma ends a field, so empty fields count, but one at the
    // end opens no further field. A field that starts (after blanks) with a double quote is quoted, as
    // spreadsheets and our own export write a text holding a comma (see readQuotedField). The fields are views:
    // of the line, or, for a quoted field, of its text without the quotes, kept in unquoted. That is a deque
    // because its elements stay where they are as it grows, so the views of the earlier ones stay valid.
    std::optional<std::vector<QStringView>> splitCommaLine(QStringView line, std::deque<QString>* unquoted)
    {
        std::vector<QStringView> fields;
        for (qsizetype start = 0; start < line.size();) {
            while (start < line.size() && isTrimmed(line[start]))
                ++start;
            qsizetype end = 0;
            if (start < line.size() && line[start] == u'"') {
                QuotedField quoted = readQuotedField(line, start);
                unquoted->push_back(trimBoth(quoted.text).toString());
                fields.push_back(unquoted->back());
                end = quoted.end;
            } else {
                end = commaAfter(line, start);
                fields.push_back(trimBoth(line.sliced(start, end - start)));
            }
            if (fields.size() > kMaxFields)
                return std::nullopt;
            start = end + 1;
        }
        return fields;
    }

    // The fields of one line, split at the separators. Blanks and tabs: a run of them is one separator, and
    // those at the start belong to the first field; no quoting. Commas: see splitCommaLine.
    std::optional<std::vector<QStringView>> splitImportLine(QStringView line, bool comma, std::deque<QString>* unquoted)
    {
        if (comma)
            return splitCommaLine(line, unquoted);
        auto isSeparator = [](QChar c) { return c == u' ' || c == u'\t'; };
        std::vector<QStringView> fields;
        qsizetype start = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (!isSeparator(line[i]) || i == 0 || isSeparator(line[i - 1]))
                continue;
            fields.push_back(trimBoth(line.sliced(start, i - start)));
            start = i + 1;
            if (fields.size() > kMaxFields)
                return std::nullopt;
        }
        if (!line.isEmpty() && !isSeparator(line.back()))
            fields.push_back(trimBoth(line.sliced(start)));
        if (fields.size() > kMaxFields)
            return std::nullopt;
        return fields;
    }

    Message rangeError(int message, qint64 limit)
    {
        return Message().msg(message).text(QLatin1Char(' ') + QString::number(limit) + QLatin1Char('.'));
    }

    struct LineValues {
        qint64 qty = 1, length = 0, width = 0, height = 0, weight = 0;
        qint64 turnOn = 1, onSide = 0, onBack = 0;
        QString kind, mark;
        bool kindIsEndMarker = false;
        bool controlsDropped = false; // the kind or mark held control characters, now left out
    };

    // The first and last whole code point of a text.
    QString firstCharacter(const QString& s)
    {
        return s.size() >= 2 && s[0].isHighSurrogate() && s[1].isLowSurrogate() ? s.left(2) : s.left(1);
    }
    QString lastCharacter(const QString& s)
    {
        return s.size() >= 2 && s[s.size() - 1].isLowSurrogate() && s[s.size() - 2].isHighSurrogate() ? s.right(2)
                                                                                                      : s.right(1);
    }

    // Reads the fields of a split line. A required field that is missing or a number that does not convert is
    // a format error: its position is put in *failed.
    std::optional<LineValues> readFields(const std::vector<QStringView>& fields, const ImportPositions& at, int* failed)
    {
        const int count = int(fields.size());
        auto has = [count](int position) { return position <= count; };
        auto field = [&fields](int position) { return fields[position - 1]; };
        auto number = [&](int position, qint64* out) {
            const std::optional<qint64> value = parseWholeNumber(field(position));
            if (value)
                *out = *value;
            return value.has_value();
        };
        auto fault = [failed](int position) {
            *failed = position;
            return std::nullopt;
        };
        LineValues v;
        if (has(at.qty) && !number(at.qty, &v.qty))
            return fault(at.qty);
        for (auto [position, out] :
            { std::pair { at.length, &v.length }, { at.width, &v.width }, { at.height, &v.height } }) {
            if (!has(position) || !number(position, out))
                return fault(position);
        }
        if (has(at.weight) && !number(at.weight, &v.weight))
            return fault(at.weight);
        if (!has(at.kind))
            return fault(at.kind);
        // Only the start of a long kind or mark can be kept: the rest is never copied.
        constexpr qsizetype kRead = 1024;
        bool dropped = false;
        v.kind = withoutControlCharacters(field(at.kind).left(kRead).toString(), &dropped);
        v.controlsDropped = dropped;
        v.kindIsEndMarker = parseWholeNumber(v.kind) == kEndMarker;
        if (has(at.mark)) {
            v.mark = withoutControlCharacters(field(at.mark).left(kRead).toString(), &dropped);
            v.controlsDropped = v.controlsDropped || dropped;
        } else if (!v.kind.isEmpty()) {
            const QString first = firstCharacter(v.kind);
            v.mark = first.size() == v.kind.size() ? first : first + lastCharacter(v.kind);
        }
        for (auto [position, out] :
            { std::pair { kTurnOnField, &v.turnOn }, { kOnSideField, &v.onSide }, { kOnBackField, &v.onBack } }) {
            if (has(position) && !number(position, out))
                return fault(position);
        }
        return v;
    }

    bool isEndLine(const LineValues& v)
    {
        return v.length == kEndMarker && v.width == kEndMarker && v.height == kEndMarker && v.kindIsEndMarker;
    }

    // One failed check of a line: its message and the field it names.
    struct FailedCheck {
        Message message;
        int position;
    };

    // Every failed check of a line, in the order the user reads them.
    std::vector<FailedCheck> checkLine(const LineValues& v, const ImportPositions& at)
    {
        std::vector<FailedCheck> failed;
        auto inRange = [](qint64 value, qint64 min, qint64 max) { return value >= min && value <= max; };
        if (!inRange(v.length, 1, 32000))
            failed.push_back({ rangeError(msg::ImportLengthRange, 32000), at.length });
        if (!inRange(v.width, 1, 32000))
            failed.push_back({ rangeError(msg::ImportWidthRange, 32000), at.width });
        if (!inRange(v.height, 1, 32000))
            failed.push_back({ rangeError(msg::ImportHeightRange, 32000), at.height });
        if (!inRange(v.weight, 0, 30000))
            failed.push_back({ rangeError(msg::ImportWeightRange, 30000), at.weight });
        if (!inRange(v.qty, 0, 1000))
            failed.push_back({ rangeError(msg::ImportNumberRange, 1000), at.qty });
        if (v.kind.isEmpty())
            failed.push_back({ Message().msg(msg::ImportKindEmpty), at.kind });
        if (v.mark.isEmpty())
            failed.push_back({ Message().msg(msg::ImportMarkEmpty), at.mark });
        const int badSign = !inRange(v.turnOn, 0, 1) ? kTurnOnField
            : !inRange(v.onSide, 0, 1)               ? kOnSideField
            : !inRange(v.onBack, 0, 1)               ? kOnBackField
                                                     : 0;
        if (badSign != 0)
            failed.push_back({ Message().msg(msg::ImportTurnSigns), badSign });
        return failed;
    }

    ImportedBox toBox(const LineValues& v)
    {
        ImportedBox box;
        box.Kind = cutToFieldSize(v.kind, kKindSize);
        box.Mark = cutToFieldSize(v.mark, kMarkSize);
        box.Length = int(v.length);
        box.Width = int(v.width);
        box.Height = int(v.height);
        box.Weight = int(v.weight);
        box.Total = int(v.qty);
        box.TurnOn = v.turnOn == 1;
        box.OnSide = v.onSide == 1;
        box.OnBack = v.onBack == 1;
        return box;
    }

    // The name of the column at a position, as the box library's grid names it.
    QString columnName(int position, const ImportPositions& at)
    {
        using lang::Extra;
        const std::pair<int, Extra> columns[]
            = { { at.qty, Extra::ImportColumnQty }, { at.kind, Extra::ImportColumnKind },
                  { at.length, Extra::ImportColumnLength }, { at.width, Extra::ImportColumnWidth },
                  { at.height, Extra::ImportColumnHeight }, { at.weight, Extra::ImportColumnWeight },
                  { at.mark, Extra::ImportColumnMark }, { kTurnOnField, Extra::ImportColumnTurnOn },
                  { kOnSideField, Extra::ImportColumnOnSide }, { kOnBackField, Extra::ImportColumnOnBack } };
        for (const auto& [p, text] : columns) {
            if (p == position)
                return lang::ExtraText(text);
        }
        return QString();
    }

    // A value as a message quotes it: without control characters, and a long one cut short.
    QString quotedValue(QStringView value)
    {
        constexpr int kShown = 40;
        const QString clean = withoutControlCharacters(value.toString());
        const QString shown = cutToFieldSize(clean, kShown);
        return shown.size() < clean.size() ? shown + QChar(0x2026) : shown;
    }

    // What follows the error box of a failed line: nothing was imported, where it failed and, for a line of
    // semicolons, why it did not split.
    QString failureNote(qint64 line, QStringView text, const std::optional<std::vector<QStringView>>& fields,
        int position, const ImportPositions& at, bool comma)
    {
        using lang::Extra;
        const QString lineText = QString::number(line);
        QString where;
        if (!fields) {
            where = lang::ExtraText(Extra::ImportTooManyFields).arg(lineText, QString::number(kMaxFields));
        } else if (position <= int(fields->size())) {
            where = lang::ExtraText(Extra::ImportFieldValue)
                        .arg(lineText, QString::number(position), columnName(position, at),
                            quotedValue((*fields)[size_t(position) - 1]));
        } else {
            where = lang::ExtraText(Extra::ImportFieldMissing)
                        .arg(lineText, QString::number(position), columnName(position, at));
        }
        QString note = lang::ExtraText(Extra::ImportNothingImported) + QLatin1Char('\r') + where;
        // Semicolons where the line has fewer separators of its own: a list written with semicolons.
        const qsizetype semicolons = text.count(u';');
        if (fields && semicolons > 0 && semicolons >= (comma ? text.count(u',') : qsizetype(fields->size())))
            note += QLatin1Char('\r') + lang::ExtraText(Extra::ImportSemicolons);
        return note;
    }

    // The lines of a text as views, split at CR, LF or CRLF.
    class LineReader {
    public:
        explicit LineReader(QStringView text)
            : m_text(text)
        {
        }
        bool next(QStringView* line)
        {
            if (m_pos >= m_text.size())
                return false;
            qsizetype end = m_pos;
            while (end < m_text.size() && m_text[end] != u'\r' && m_text[end] != u'\n')
                ++end;
            *line = m_text.sliced(m_pos, end - m_pos);
            m_pos = end;
            if (m_pos < m_text.size()) {
                if (m_text[m_pos] == u'\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'\n')
                    ++m_pos;
                ++m_pos;
            }
            return true;
        }

    private:
        QStringView m_text;
        qsizetype m_pos = 0;
    };

    void tellAll(DataModuleUi& ui, const std::vector<Message>& messages)
    {
        for (const Message& m : messages)
            ui.tell(m);
    }

    bool refuseInExport(const TDMForm& dm, DataModuleUi& ui)
    {
        if (dm.CurrDB != 1)
            return false;
        ui.tell(Message::box(MsgType::Information, Buttons::Ok, kImportHelp).msg(msg::NoEditInExport));
        return true;
    }

    // On failure *failedAt is the box whose insert failed (boxes.size(): the commit), *code SQLite's result.
    bool storeBoxes(TDMForm& dm, const std::vector<ImportedBox>& boxes, qint64* failedAt, QString* error, int* code)
    {
        Database& db = dm.database();
        WriteTransaction transaction(db);
        if (!transaction.isActive()) {
            *error = db.connection().lastError();
            *code = db.connection().lastErrorCode();
            return false;
        }
        SqliteStatement insert(db.connection(),
            QStringLiteral("INSERT INTO main.boxes (Kind, Mark, Length, Width, Height, Weight, OnSide, OnBack, "
                           "TurnOn, Total) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const ImportedBox& b = boxes[i];
            auto text = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
            insert.reset();
            if (!insert.isValid()
                || !insert.bindAll({ text(b.Kind), text(b.Mark), b.Length, b.Width, b.Height, b.Weight, b.OnSide,
                    b.OnBack, b.TurnOn, b.Total })
                || !insert.exec()) {
                *failedAt = qint64(i);
                *error = db.connection().lastError();
                *code = db.connection().lastErrorCode();
                return false;
            }
        }
        *failedAt = qint64(boxes.size());
        if (transaction.commit(error))
            return true;
        *code = db.connection().lastErrorCode();
        return false;
    }

} // namespace

BoxImportOptions BoxImportOptions::fromSettings(qint64 impOrder, qint64 impHeader, qint64 impSepar)
{
    BoxImportOptions options;
    options.order = impOrder >= 0 && impOrder <= 3 ? int(impOrder) : 0;
    // The menu shows the header option checked for any count from 1: that many lines are skipped.
    options.headerLines = impHeader >= 1 ? int(std::min<qint64>(impHeader, std::numeric_limits<int>::max())) : 0;
    options.comma = impSepar == 1;
    return options;
}

ImportPositions importPositions(int order)
{
    switch (order) {
    case 1:
        return { 2, 1, 3, 4, 5, 6, 7 };
    case 2:
        return { 5, 1, 2, 3, 4, 6, 7 };
    case 3:
        return { 6, 1, 2, 3, 4, 5, 7 };
    default:
        return { 1, 2, 3, 4, 5, 6, 7 };
    }
}

QString decodeImportText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        text.append(c >= 0x80 && c < 0xA0 ? QChar(kCp1252High[c - 0x80]) : QChar(c));
    }
    return text;
}

std::vector<QString> importLines(const QString& text)
{
    std::vector<QString> lines;
    LineReader reader(text);
    QStringView line;
    while (reader.next(&line))
        lines.push_back(line.toString());
    return lines;
}

Message importErrorMessage(Message text, qint64 row, const QString& note)
{
    Message m = Message::box(MsgType::Error, Buttons::Ok, kImportHelp);
    m.pieces = std::move(text.pieces);
    m.lineBreak()
        .msg(msg::ImportSeeRow)
        .text(QLatin1Char(' ') + QString::number(row) + QLatin1Char('.'))
        .lineBreak()
        .msg(msg::ImportRestOmitted);
    if (!note.isEmpty())
        m.lineBreak().text(note);
    return m;
}

BoxImportParse parseBoxImport(const QString& text, const BoxImportOptions& options)
{
    BoxImportParse result;
    const ImportPositions at = importPositions(options.order);
    int headerLeft = options.headerLines;
    // Lines are read as views of the text: an import holds the text once, not a copy of every line.
    LineReader reader(text);
    QStringView rawLine;
    std::deque<QString> unquoted; // the texts of the current line's quoted fields
    for (qint64 n = 1; reader.next(&rawLine); ++n) {
        const QStringView line = trimRight(rawLine);
        if (line.isEmpty())
            continue;
        if (headerLeft > 0) {
            --headerLeft;
            continue;
        }
        const qint64 row = qint64(result.boxes.size()) + 1;
        unquoted.clear();
        const auto fields = splitImportLine(line, options.comma, &unquoted);
        auto fail = [&](std::vector<FailedCheck> checks) {
            result.failedRow = row;
            result.failedLine = n;
            for (FailedCheck& c : checks)
                result.errors.push_back(importErrorMessage(
                    std::move(c.message), row, failureNote(n, line, fields, c.position, at, options.comma)));
            return result;
        };
        int failedField = 0;
        const std::optional<LineValues> values = fields ? readFields(*fields, at, &failedField) : std::nullopt;
        if (!values)
            return fail({ { Message().msg(msg::ImportFormatError), failedField } });
        if (isEndLine(*values)) {
            result.endLine = true;
            return result;
        }
        std::vector<FailedCheck> failed = checkLine(*values, at);
        if (!failed.empty())
            return fail(std::move(failed));
        if (options.maxBoxes >= 0 && qint64(result.boxes.size()) >= options.maxBoxes) {
            result.tooMany = true;
            return result;
        }
        if (values->controlsDropped && result.controlsDroppedLine == 0)
            result.controlsDroppedLine = n;
        result.boxes.push_back(toBox(*values));
    }
    return result;
}

namespace {

    QString nothingImported() { return lang::ExtraText(lang::Extra::ImportNothingImported); }

    QString megabytes(qint64 bytes) { return QString::number(bytes / (1024 * 1024)); }

    // Message 109 for a file that could not be read, with the reason after it.
    Message unreadableFile(const QString& fileName, ReadFault fault, const QString& error)
    {
        const QString path = QDir::toNativeSeparators(fileName);
        QString reason;
        switch (fault) {
        case ReadFault::NotRegular:
            reason = lang::ExtraText(lang::Extra::ImportNotRegular).arg(path);
            break;
        case ReadFault::TooLarge:
            reason = lang::ExtraText(lang::Extra::ImportTooLarge).arg(megabytes(kMaxImportBytes), path);
            break;
        default:
            reason = path + QStringLiteral(": ") + error;
            break;
        }
        return importErrorMessage(
            Message().msg(msg::ImportFormatError), 1, nothingImported() + QLatin1Char('\r') + reason);
    }

    // What a text without a line of box data is met with: message 9 for the clipboard, and for a file a text
    // that names it.
    Message clipboardWithoutData()
    {
        return Message::box(MsgType::Information, Buttons::Ok, kImportHelp).msg(msg::ClipboardEmpty);
    }
    Message fileWithoutData(const QString& fileName)
    {
        return Message::box(MsgType::Information, Buttons::Ok, kImportHelp)
            .text(lang::ExtraText(lang::Extra::ImportFileNoData).arg(QDir::toNativeSeparators(fileName)));
    }

    qint64 libraryKinds(TDMForm& dm)
    {
        return dm.database().connection().scalar(QStringLiteral("SELECT count(*) FROM main.boxes")).toLongLong();
    }

} // namespace

namespace {

    // Reads, checks and stores the box kinds of a file; noData is what a text without a line of box data is met
    // with.
    qint64 importFile(
        TDMForm& dm, DataModuleUi& ui, const QString& fileName, const BoxImportOptions& options, const Message& noData)
    {
        QByteArray bytes;
        QString readError;
        ReadFault fault = ReadFault::None;
        if (!readSmallRegularFile(fileName, kMaxImportBytes, &bytes, &readError, &fault)) {
            ui.tell(unreadableFile(fileName, fault, readError));
            return 0;
        }
        const QString text = decodeImportText(bytes);
        bytes.clear();
        BoxImportOptions bounded = options;
        // A library at its limit has room for none: every good line is one too many.
        bounded.maxBoxes = std::max<qint64>(kMaxLibraryKinds - libraryKinds(dm), 0);
        const BoxImportParse parse = parseBoxImport(text, bounded);
        if (!parse.errors.empty()) {
            tellAll(ui, parse.errors);
            return 0;
        }
        if (parse.tooMany) {
            ui.tell(Message::box(MsgType::Error, Buttons::Ok, kImportHelp)
                        .text(lang::ExtraText(lang::Extra::ImportLibraryFull).arg(kMaxLibraryKinds))
                        .lineBreak()
                        .text(nothingImported()));
            return 0;
        }
        // Nothing but blanks, line ends and control characters (NUL bytes), only header lines, or fewer lines than
        // the header count: no box to add, which the user must hear of. The end line as the first line of data ends
        // the import without a word, as it does anywhere else.
        if (parse.boxes.empty()) {
            if (!parse.endLine)
                ui.tell(noData);
            return 0;
        }

        Dataset& boxes = dm.boxes;
        if (boxes.isEditing() && !boxes.post()) {
            if (!boxes.lastError().isEmpty())
                ui.tell(Message::box(MsgType::Error).msg(msg::DbBusyOrIncorrect).lineBreak().text(boxes.lastError()));
            return 0;
        }
        qint64 failedAt = 0;
        QString error;
        int code = 0;
        if (!storeBoxes(dm, parse.boxes, &failedAt, &error, &code)) {
            // A full disk is no fault of any line.
            if (code == SQLITE_FULL)
                ui.tell(Message::box(MsgType::Error, Buttons::Ok, kImportHelp)
                            .text(QStringLiteral("%1: %2").arg(
                                QDir::toNativeSeparators(Database::filePathIn(dm.database().folder())),
                                systemErrorText(ENOSPC)))
                            .lineBreak()
                            .text(nothingImported()));
            else
                ui.tell(importErrorMessage(
                    Message().msg(msg::DbBusyOrIncorrect).lineBreak().text(error), failedAt + 1, nothingImported()));
            return 0;
        }
        const qint64 lastId = dm.database().connection().lastInsertRowId();
        if (boxes.isOpen()) {
            boxes.refresh();
            boxes.locate({ QStringLiteral("KindID") }, { lastId });
        }
        if (parse.controlsDroppedLine > 0)
            ui.tell(Message::box(MsgType::Information, Buttons::Ok, kImportHelp)
                        .text(lang::ExtraText(lang::Extra::ImportControlsDropped).arg(parse.controlsDroppedLine)));
        return qint64(parse.boxes.size());
    }

} // namespace

qint64 ImportBoxesFrom(TDMForm& dm, DataModuleUi& ui, const QString& fileName, const BoxImportOptions& options)
{
    if (refuseInExport(dm, ui))
        return 0;
    return importFile(dm, ui, fileName, options, fileWithoutData(fileName));
}

qint64 PasteBoxes(TDMForm& dm, DataModuleUi& ui, const QString& clipboardText, const BoxImportOptions& options)
{
    // Nothing but blanks, line ends and control characters: refused before anything is asked or written.
    if (trimBoth(clipboardText).isEmpty()) {
        ui.tell(clipboardWithoutData());
        return 0;
    }
    if (refuseInExport(dm, ui))
        return 0;
    const QByteArray bytes = clipboardText.toUtf8();
    if (bytes.size() > kMaxImportBytes) {
        ui.tell(Message::box(MsgType::Error, Buttons::Ok, kImportHelp)
                    .text(lang::ExtraText(lang::Extra::ClipboardTooLarge).arg(megabytes(kMaxImportBytes)))
                    .lineBreak()
                    .text(nothingImported()));
        return 0;
    }
    if (ui.warningsOn()
        && ui.ask(Message::box(MsgType::Confirmation, Buttons::OkCancel, kImportHelp).msg(msg::AddFromClipboard))
            != Answer::Ok)
        return 0;
    // Written whole and flushed, every write checked: a full disk is reported, never imported as an empty text.
    // The log is put in place as a name: a link there is replaced, never followed into another file.
    QString error;
    int code = 0;
    if (ensureImpBoxFolder(&error) && (code = placeFileWhole(pasteLogPath(), bytes)) != 0)
        error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(pasteLogPath()), systemErrorText(code));
    if (!error.isEmpty()) {
        ui.tell(Message::box(MsgType::Warning, Buttons::Ok, kImportHelp)
                    .msg(msg::ClipboardLogError)
                    .lineBreak()
                    .text(error)
                    .lineBreak()
                    .text(nothingImported()));
        return 0;
    }
    return importFile(dm, ui, pasteLogPath(), options, clipboardWithoutData());
}

} // namespace taskdb
