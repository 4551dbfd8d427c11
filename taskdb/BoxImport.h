#pragma once

#include "taskdb/DataModuleUi.h"
#include "taskdb/WorkFolder.h" // the import folder and the paste log

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace taskdb {

class TDMForm;

namespace msg {
    inline constexpr int BoxDelete = 1; // "Delete box:"
    inline constexpr int ContainerDelete = 3; // "Delete container:"
    inline constexpr int AddFromClipboard = 7; // "Are you sure to add to this library table\rdata from ..."
    inline constexpr int ClipboardLogError = 8; // "Error proccessing Clipboard paste"
    inline constexpr int ClipboardEmpty = 9; // "There are no text data on the Clipboard"
    inline constexpr int NothingToDelete = 100; // "Nothing to delete"
    inline constexpr int ImportSeeRow = 101; // "See box file/list line/row #"
    inline constexpr int ImportRestOmitted = 102; // "All lines/rows below are omited."
    inline constexpr int ImportLengthRange = 103; // "Box lengths must be positive integers up to"
    inline constexpr int ImportWidthRange = 104; // "Box widths must be positive integers up to"
    inline constexpr int ImportWeightRange = 105; // "Box weights must be positive integers up to"
    inline constexpr int ImportNumberRange = 106; // "Box numbers must be positive integers up to"
    inline constexpr int ImportKindEmpty = 107; // "Box Kinds must be defined."
    inline constexpr int ImportMarkEmpty = 108; // "Box Mark must be a valid string."
    inline constexpr int ImportFormatError = 109; // "Box import file format or reading error."
    inline constexpr int ImportTurnSigns = 110; // "Box turn rule signs must be "0" (Off) or "1" (On)."
    inline constexpr int ImportHeightRange = 111; // "Box heights must be positive integers up to"
} // namespace msg

// Help page of the box import.
inline constexpr int kImportHelp = 14;

// No real box list comes near these: a larger file is refused unread, and an import that would take the box
// library past the number of kinds is refused before anything is stored.
inline constexpr qint64 kMaxImportBytes = 4 * 1024 * 1024;
inline constexpr qint64 kMaxLibraryKinds = 30000;

// The import's column order, separator and header option. Values out of their range (a hand-edited
// settings file) fall back to the defaults: order 0, blank or tab; a header count from 1 skips that many lines.
struct BoxImportOptions {
    int order = 0; // 0..3: where Q'ty, Kind, Length, Width, Height, Weight and Mark stand
    bool comma = false; // false: blanks and tabs separate fields ("*.txt"); true: commas ("*.csv")
    int headerLines = 0; // non-empty lines skipped at the start
    qint64 maxBoxes = -1; // the reading stops at a good line beyond this many boxes (below 0: no limit)

    static BoxImportOptions fromSettings(qint64 impOrder, qint64 impHeader, qint64 impSepar);
};

// 1-based field positions of Q'ty, Kind, Length, Width, Height, Weight and Mark for a column order.
struct ImportPositions {
    int qty, kind, length, width, height, weight, mark;
};
ImportPositions importPositions(int order);

// One good line of an import, as it becomes a box kind of the library.
struct ImportedBox {
    QString Kind; // at most 25 UTF-16 units of whole characters, without control characters
    QString Mark; // at most 2 units, the same
    int Length = 0, Width = 0, Height = 0, Weight = 0, Total = 0;
    bool TurnOn = true, OnSide = false, OnBack = false;

    bool operator==(const ImportedBox&) const = default;
};

// What a text holds. An import stores the boxes only when errors is empty: a text that fails part way
// stores nothing.
struct BoxImportParse {
    std::vector<ImportedBox> boxes; // the good lines before the first bad one or the end line
    std::vector<Message> errors; // the boxes to show, in order; empty when every line was good
    qint64 failedRow = 0; // the row the messages name: good data lines before it + 1 (0 when none failed)
    qint64 failedLine = 0; // that row's line in the text, 1-based (0 when none failed)
    bool endLine = false; // the end-of-import line stopped the reading
    bool tooMany = false; // a good line beyond maxBoxes stopped the reading
    qint64 controlsDroppedLine = 0; // the first line whose kind or mark lost control characters (0: none)
};

// A whole number: an optional sign and decimal digits, nothing else. Parsed wide, so a value never wraps
// into range: one that does not fit 64 bits is no number.
std::optional<qint64> parseWholeNumber(QStringView text);

// Import files come from this program (UTF-8) or from Windows programs (Windows-1252): the bytes are taken
// as UTF-8 when they are valid UTF-8, otherwise as Windows-1252. A UTF-8 byte order mark is dropped.
QString decodeImportText(const QByteArray& bytes);

// Splits a text into lines at CR, LF or CRLF.
std::vector<QString> importLines(const QString& text);

// Reads every line of an import text and checks it. Lines are read until the first bad line or the end
// line (Length, Width and Height 555 and Kind the number 555); blank lines are skipped everywhere, and the
// first headerLines non-blank lines are skipped. A line without a required field, with a number that is
// not a whole number that fits 64 bits, or with more than 50 fields is a format error (one message 109);
// a line that reads but fails the range checks gets one message per failed check. Each message ends with a
// note in the active language: nothing has been imported, the line of the text, and the column and value
// that failed (and, for a line holding semicolons, that no separator setting splits at them). Control
// characters inside a kind or mark are dropped.
BoxImportParse parseBoxImport(const QString& text, const BoxImportOptions& options);

// The error box of a row: the text, then "See box file/list line/row #" with the row, then "All
// lines/rows below are omited.", then the note, if any, on a line of its own.
Message importErrorMessage(Message text, qint64 row, const QString& note = {});

// Adds the box kinds of an import file to the library of the active database as one write: a file that
// fails anywhere stores nothing, and the user is told which row failed. Refused at once (message 65) while
// the Export database is active, whose library only a task copy may change. Only a regular file of at most
// kMaxImportBytes is read (never waiting on a pipe or a device), and an import that would take the library
// past kMaxLibraryKinds is refused, both before anything is stored. A text without a line of box data (blank,
// or header lines only) is met with a message that names the file. Returns the number of box kinds added.
qint64 ImportBoxesFrom(TDMForm& dm, DataModuleUi& ui, const QString& fileName, const BoxImportOptions& options);

// The clipboard's text imported like a file: "There are no text data on the Clipboard" without text (or
// without a line of box data), a confirmation while Warnings is on, then the text written untouched to the
// paste log (replacing whatever entry stands there, never writing through a link) and imported from there.
// A text larger than kMaxImportBytes is refused; a log that cannot be written whole is reported with the reason.
qint64 PasteBoxes(TDMForm& dm, DataModuleUi& ui, const QString& clipboardText, const BoxImportOptions& options);

} // namespace taskdb
