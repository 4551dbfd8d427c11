#include "taskdb/BoxImport.h"

#include "taskdb/DataModule.h"
#include "taskdb/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <limits>
#include <optional>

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

    // The fields of one line, split at the separators. Blanks and tabs: a run of them is one separator, and
    // those at the start belong to the first field. Commas: every comma ends a field, so empty fields count,
    // but one at the end opens no further field. No quoting in either mode.
    std::optional<std::vector<QStringView>> splitImportLine(QStringView line, bool comma)
    {
        auto isSeparator = [comma](QChar c) { return comma ? c == u',' : (c == u' ' || c == u'\t'); };
        std::vector<QStringView> fields;
        qsizetype start = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (!isSeparator(line[i]))
                continue;
            if (!comma && (i == 0 || isSeparator(line[i - 1])))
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
    };

    // Reads the fields of a split line; nullopt for a format error (a required field missing or a number that
    // does not convert).
    std::optional<LineValues> readFields(const std::vector<QStringView>& fields, const ImportPositions& at)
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
        LineValues v;
        if (has(at.qty) && !number(at.qty, &v.qty))
            return std::nullopt;
        for (auto [position, out] :
            { std::pair { at.length, &v.length }, { at.width, &v.width }, { at.height, &v.height } }) {
            if (!has(position) || !number(position, out))
                return std::nullopt;
        }
        if (has(at.weight) && !number(at.weight, &v.weight))
            return std::nullopt;
        if (!has(at.kind))
            return std::nullopt;
        v.kind = field(at.kind).toString();
        v.kindIsEndMarker = parseWholeNumber(v.kind) == kEndMarker;
        if (has(at.mark))
            v.mark = field(at.mark).toString();
        else if (!v.kind.isEmpty())
            v.mark = v.kind.size() == 1 ? v.kind : QString(v.kind.front()) + v.kind.back();
        for (auto [position, out] :
            { std::pair { kTurnOnField, &v.turnOn }, { kOnSideField, &v.onSide }, { kOnBackField, &v.onBack } }) {
            if (has(position) && !number(position, out))
                return std::nullopt;
        }
        return v;
    }

    bool isEndLine(const LineValues& v)
    {
        return v.length == kEndMarker && v.width == kEndMarker && v.height == kEndMarker && v.kindIsEndMarker;
    }

    // Every failed check of a line, in the order the user reads them.
    std::vector<Message> checkLine(const LineValues& v)
    {
        std::vector<Message> failed;
        auto inRange = [](qint64 value, qint64 min, qint64 max) { return value >= min && value <= max; };
        if (!inRange(v.length, 1, 32000))
            failed.push_back(rangeError(msg::ImportLengthRange, 32000));
        if (!inRange(v.width, 1, 32000))
            failed.push_back(rangeError(msg::ImportWidthRange, 32000));
        if (!inRange(v.height, 1, 32000))
            failed.push_back(rangeError(msg::ImportHeightRange, 32000));
        if (!inRange(v.weight, 0, 30000))
            failed.push_back(rangeError(msg::ImportWeightRange, 30000));
        if (!inRange(v.qty, 0, 1000))
            failed.push_back(rangeError(msg::ImportNumberRange, 1000));
        if (v.kind.isEmpty())
            failed.push_back(Message().msg(msg::ImportKindEmpty));
        if (v.mark.isEmpty())
            failed.push_back(Message().msg(msg::ImportMarkEmpty));
        if (!inRange(v.turnOn, 0, 1) || !inRange(v.onSide, 0, 1) || !inRange(v.onBack, 0, 1))
            failed.push_back(Message().msg(msg::ImportTurnSigns));
        return failed;
    }

    ImportedBox toBox(const LineValues& v)
    {
        ImportedBox box;
        box.Kind = v.kind.left(kKindSize);
        box.Mark = v.mark.left(kMarkSize);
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

    bool storeBoxes(TDMForm& dm, const std::vector<ImportedBox>& boxes, qint64* failedAt, QString* error)
    {
        Database& db = dm.database();
        WriteTransaction transaction(db);
        if (!transaction.isActive()) {
            *error = db.connection().lastError();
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
                return false;
            }
        }
        *failedAt = qint64(boxes.size());
        return transaction.commit(error);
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
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.push_back(text.mid(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.mid(start));
    return lines;
}

Message importErrorMessage(Message text, qint64 row)
{
    Message m = Message::box(MsgType::Error, Buttons::Ok, kImportHelp);
    m.pieces = std::move(text.pieces);
    return m.lineBreak()
        .msg(msg::ImportSeeRow)
        .text(QLatin1Char(' ') + QString::number(row) + QLatin1Char('.'))
        .lineBreak()
        .msg(msg::ImportRestOmitted);
}

BoxImportParse parseBoxImport(const QString& text, const BoxImportOptions& options)
{
    BoxImportParse result;
    const ImportPositions at = importPositions(options.order);
    int headerLeft = options.headerLines;
    const std::vector<QString> lines = importLines(text);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const QStringView line = trimRight(lines[n]);
        if (line.isEmpty())
            continue;
        if (headerLeft > 0) {
            --headerLeft;
            continue;
        }
        const qint64 row = qint64(result.boxes.size()) + 1;
        auto fail = [&](std::vector<Message> messages) {
            result.failedRow = row;
            result.failedLine = qint64(n) + 1;
            for (Message& m : messages)
                result.errors.push_back(importErrorMessage(std::move(m), row));
            return result;
        };
        const auto fields = splitImportLine(line, options.comma);
        const std::optional<LineValues> values = fields ? readFields(*fields, at) : std::nullopt;
        if (!values)
            return fail({ Message().msg(msg::ImportFormatError) });
        if (isEndLine(*values)) {
            result.endLine = true;
            return result;
        }
        std::vector<Message> failed = checkLine(*values);
        if (!failed.empty())
            return fail(std::move(failed));
        result.boxes.push_back(toBox(*values));
    }
    return result;
}

QString impBoxFolder() { return QDir(workFolder()).filePath(QStringLiteral("impbox")); }

bool ensureImpBoxFolder() { return QDir().mkpath(impBoxFolder()); }

QString pasteLogPath() { return QDir(impBoxFolder()).filePath(QStringLiteral("PasteBoxesLog.txt")); }

qint64 ImportBoxesFrom(TDMForm& dm, DataModuleUi& ui, const QString& fileName, const BoxImportOptions& options)
{
    if (refuseInExport(dm, ui))
        return 0;
    QFile file(fileName);
    QByteArray bytes;
    bool readOk = file.open(QIODevice::ReadOnly);
    if (readOk) {
        bytes = file.readAll();
        readOk = file.error() == QFileDevice::NoError;
        file.close();
    }
    if (!readOk) {
        ui.tell(importErrorMessage(Message().msg(msg::ImportFormatError), 1));
        return 0;
    }
    const BoxImportParse parse = parseBoxImport(decodeImportText(bytes), options);
    if (!parse.errors.empty()) {
        tellAll(ui, parse.errors);
        return 0;
    }
    if (parse.boxes.empty())
        return 0;

    Dataset& boxes = dm.boxes;
    if (boxes.isEditing() && !boxes.post()) {
        if (!boxes.lastError().isEmpty())
            ui.tell(Message::box(MsgType::Error).msg(msg::DbBusyOrIncorrect).lineBreak().text(boxes.lastError()));
        return 0;
    }
    qint64 failedAt = 0;
    QString error;
    if (!storeBoxes(dm, parse.boxes, &failedAt, &error)) {
        ui.tell(importErrorMessage(Message().msg(msg::DbBusyOrIncorrect).lineBreak().text(error), failedAt + 1));
        return 0;
    }
    const qint64 lastId = dm.database().connection().lastInsertRowId();
    if (boxes.isOpen()) {
        boxes.refresh();
        boxes.locate({ QStringLiteral("KindID") }, { lastId });
    }
    return qint64(parse.boxes.size());
}

qint64 PasteBoxes(TDMForm& dm, DataModuleUi& ui, const QString& clipboardText, const BoxImportOptions& options)
{
    if (trimBoth(clipboardText).isEmpty()) {
        ui.tell(Message::box(MsgType::Information, Buttons::Ok, kImportHelp).msg(msg::ClipboardEmpty));
        return 0;
    }
    if (refuseInExport(dm, ui))
        return 0;
    if (ui.warningsOn()
        && ui.ask(Message::box(MsgType::Confirmation, Buttons::OkCancel, kImportHelp).msg(msg::AddFromClipboard))
            != Answer::Ok)
        return 0;
    QSaveFile log(pasteLogPath());
    const bool written = ensureImpBoxFolder() && log.open(QIODevice::WriteOnly)
        && log.write(clipboardText.toUtf8()) == clipboardText.toUtf8().size() && log.commit();
    if (!written) {
        ui.tell(Message::box(MsgType::Warning, Buttons::Ok, kImportHelp).msg(msg::ClipboardLogError));
        return 0;
    }
    return ImportBoxesFrom(dm, ui, pasteLogPath(), options);
}

} // namespace taskdb
