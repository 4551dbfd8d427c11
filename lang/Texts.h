#pragma once

#include <QString>

#include <functional>

namespace lang {

// The three text tables every window reads by index, plus the write-check warning. The same index
// holds the same text role in every language; an index that no language fills stays empty.
inline constexpr int MsgCount = 130;
inline constexpr int CapCount = 100;
inline constexpr int HintCount = 31;

// Language indices as the settings file stores them; any other value means English.
enum LanguageIndex : int { English = 0, French = 1, Italian = 3, Spanish = 4 };

QString MsgText(int index); // empty for an index outside the table
QString CapText(int index);
QString HintText(int index);
QString FolderCheckText();

// Texts the program shows that have no index in the three tables, filled by the same language
// procedures. A `%1`-style placeholder is filled by the caller; a text ending in a blank or a colon is
// followed by a value.
enum class Extra : int {
    SizeRange, // "Sizes must be positive integers up to", followed by a blank, the limit and a full stop
    WeightNegative, // "Weights must not be negative."
    FillDirConstraint, // "Choose a value from drop-down list"
    BooleanConstraint, // "Enter 'f' (false) or 't' (true)"
    RequiredField, // "Field '%1' must have a value"
    RangeError, // "'%1' must be a whole number from %2 to %3"
    NotANumber, // "%1 must be a number"
    ContRowsLimit, // "Container types exceed limit: " + the limit
    BoxRowsLimit, // "Box kinds exceed limit: " + the limit
    NoContainerUnits,
    NoBoxUnits,
    TaskRejected, // the lead line above a reason
    DamagedTaskRow,
    DamagedStoredRows,
    RunFailed,
    WriteFailed,
    ClearFailed,
    NoCurrentTask,
    RunSettingOutOfRange, // "Task "%1": the setting "%2" is %3, outside %4..%5"
    FixedDropped, // the lead line above the fixed containers dropped for breaking the loading rules
    ListCount, // "... %1 in all": closes a list of which only the first entries are shown
    ControlCharacters, // "'%1' must not contain control characters such as tabs or line breaks"
    ImportNothingImported, // "Nothing has been imported.": follows the error box of a failed import
    ImportFieldValue, // "Line %1 of the text, column %2 (%3): "%4"."
    ImportFieldMissing, // "Line %1 of the text: column %2 (%3) is missing."
    ImportTooManyFields, // "Line %1 of the text holds more than %2 columns."
    ImportSemicolons, // a failed line holds semicolons, which no separator setting splits at
    // The import's columns, named as the box library's grid names them.
    ImportColumnQty,
    ImportColumnKind,
    ImportColumnLength,
    ImportColumnWidth,
    ImportColumnHeight,
    ImportColumnWeight,
    ImportColumnMark,
    ImportColumnTurnOn,
    ImportColumnOnSide,
    ImportColumnOnBack,
    ImportNotRegular, // "Only an ordinary file can be imported: %1"
    ImportTooLarge, // "The file is larger than %1 MB, more than any box list needs: %2"
    ClipboardTooLarge, // "The clipboard text is larger than %1 MB, more than any box list needs."
    ImportLibraryFull, // "The box library would then hold more than %1 box kinds."
    ImportControlsDropped, // after an import that dropped control characters; %1 the first line
    FileSetFinishedLater, // after the reason of an export refused half-way through putting its files in place
    // Message box buttons that Qt's own translations do not have, with their accelerators.
    ButtonYes, // "&Yes"
    ButtonNo, // "&No"
    ButtonAll, // "&All"
    ButtonYesToAll, // "Yes to A&ll"
    ButtonNoToAll, // "N&o to All"
    // The help viewer: its title (%1 the program's name), its buttons and the page shown for a missing page.
    HelpTitle, // "%1 Help"
    HelpContents, // "&Contents"
    HelpBack, // "&Back"
    HelpForward, // "&Forward"
    HelpClose, // "Clos&e"
    HelpMissingHeading, // "Help page not found"
    HelpMissingText, // %1 the page, %2 the folder, %3 the program's name
    // Why a file could not be read or written, for the system's most common reasons (in English the system's
    // own words); the other reasons are named in the system's words in every language.
    SystemNoSpace, // "No space left on device"
    SystemQuota, // "Disk quota exceeded"
    SystemDenied, // "Permission denied"
    SystemReadOnly, // "Read-only file system"
    SystemInputOutput, // "Input/output error"
    SystemNotFound, // "No such file or directory"
    // Typed numbers: %1 the field, %2 the user's decimal separator, %3 an example number in the user's form.
    DecimalForm, // "'%1' must be written with "%2" before the decimals and without thousands separators, as in %3."
    // An export whose folder another program holds (%1 the folder), and a box file without box data (%1 the file).
    ExportFolderBusy, // "Another program is writing into the folder %1; ..."
    ImportFileNoData, // "The file holds no box data: %1"
    // Solve and Clear in the planner's words: a task row still being typed keeps a run from starting; what could
    // not be stored, cleared or read (below the lead line of WriteFailed, ClearFailed or TaskRejected), and why
    // the database refused, for the reasons one can act on.
    PendingTaskRows, // "A row of the task's containers or boxes is still being typed: ..."
    StoreContainerCounts, // "The number of containers used could not be entered in the task's container rows."
    StoreBoxCounts, // "The number of boxes placed could not be entered in the task's box rows."
    StoreSolutionRows, // "The loaded containers and the positions of the boxes could not be saved."
    ClearSolutionRows, // "The loaded containers and the positions of the boxes could not be removed."
    TaskMarkSolved, // "The task could not be marked as solved."
    TaskMarkUnsolved, // "The task could not be marked as not solved."
    StoreReadBack, // "The stored solution could not be read back."
    ReadTaskRows, // "The task's containers and boxes could not be read."
    DatabaseBusy, // "Another program is using the database."
    DatabaseDamaged, // "The database file is damaged."
    DatabaseError, // "The database reported error %1." (%1 its number)
    // A typed decimal beyond what its field keeps to the cent: %1 the field, %2 and %3 the least and the largest.
    DecimalRange, // "'%1' must be a number from %2 to %3."
};
inline constexpr int ExtraCount = int(Extra::DecimalRange) + 1;
QString ExtraText(Extra id);

// Message numbers of the messages that live in the extra table. Messages name their texts by number
// (the data layer hands the windows message pieces); these two follow the message table's own.
inline constexpr int MsgSizeRange = 112;
inline constexpr int MsgWeightNegative = 113;

// The text of a message number as a message box shows it: MsgText(index), or the extra table's text
// for MsgSizeRange and MsgWeightNegative.
QString MessageText(int index);

// The language last applied (0, 1, 3 or 4); zero at start. The settings file sets it when it loads.
// The tables hold English until a language procedure fills them, so the progress window's texts and
// the data layer's messages are valid before any window exists.
int Language();
void setLanguageValue(int index);

// Fill the tables with one language. With `apply`, Language() records the language first, then the
// BeforeTables hooks run, then the tables are filled, then the AfterTables hooks; without `apply` only
// the tables change.
void LangEnglish(bool apply);
void LangFrench(bool apply);
void LangItalian(bool apply);
void LangSpanish(bool apply);

// 1 French, 3 Italian, 4 Spanish, anything else English.
void SetLanguage(bool apply, int index);

// Windows register what a language change must redo; hooks run only when a language is applied, in
// the order they were registered, with the language's index. BeforeTables hooks run before the tables
// are refilled (re-captioning from the window's own literals, the language's menu item checked),
// AfterTables hooks once they hold the new texts (captions that read the tables). Returns an id for
// unregisterRecaption().
enum class RecaptionStage { BeforeTables, AfterTables };
int registerRecaption(RecaptionStage stage, std::function<void(int language)> hook);
void unregisterRecaption(int id);

} // namespace lang
