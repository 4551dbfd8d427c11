#pragma once

#include "taskdb/OptimizerSettings.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace taskdb {

// Kinds of message box. Plain is the box without an icon and without a help context.
enum class MsgType { Plain, Warning, Error, Information, Confirmation };

enum class Buttons { Ok, OkCancel, OkIgnore, YesNo, YesNoAllYesToAll, YesNoNoToAllYesToAll };

// What the user chose. None: the box was closed without choosing (Esc or the window's close button).
enum class Answer { None, Ok, Cancel, Ignore, Yes, No, All, YesToAll, NoToAll };

// One piece of a message text: a text of the message table (by index, so that it follows the language),
// or a literal such as a task name, a number or a line break.
struct TextPiece {
    int index = 0; // 0: the piece is the literal
    QString literal;

    bool operator==(const TextPiece&) const = default;
};

// A message box as the data layer wants it shown; the windows put the texts together in the active
// language and choose the icon by type.
struct Message {
    MsgType type = MsgType::Plain;
    Buttons buttons = Buttons::Ok;
    int helpContext = 0;
    std::vector<TextPiece> pieces;

    static Message box(MsgType type, Buttons buttons = Buttons::Ok, int helpContext = 0)
    {
        Message m;
        m.type = type;
        m.buttons = buttons;
        m.helpContext = helpContext;
        return m;
    }
    Message& msg(int index)
    {
        pieces.push_back({ index, {} });
        return *this;
    }
    Message& text(const QString& literal)
    {
        pieces.push_back({ 0, literal });
        return *this;
    }
    Message& lineBreak() { return text(QStringLiteral("\r")); }

    // The message table indexes in the order they appear.
    std::vector<int> indexes() const;
    // The whole text, with lookup(index) giving each table text.
    QString compose(const std::function<QString(int)>& lookup) const;
};

// The task page's totals as the task totals computed them: numbers for the edits, texts for the
// utilization and net cost edits.
struct TaskTotals {
    qint64 AvlNmb = 0, UsdNmb = 0; // containers available / used
    qint64 AvlWgt = 0, UsdWgt = 0; // their load weight
    qint64 AvlVol = 0, UsdVol = 0; // their volume in display units
    qint64 TotNmb = 0, LftNmb = 0; // boxes to pack / left over
    qint64 TotWgt = 0, LftWgt = 0;
    qint64 TotVol = 0, LftVol = 0;
    QString EffWgt, EffVol, CostPck;
    std::uint32_t LftNmbColor = 0; // red, green, blue as 0xRRGGBB

    bool operator==(const TaskTotals&) const = default;
};

// Colours of the left-over count: light red while a solved task leaves boxes over, else aqua.
inline constexpr std::uint32_t kLeftOverColor = 0xFFBBBB;
inline constexpr std::uint32_t kLeftNoneColor = 0x00FFFF;

// What the data module needs from the windows. The data layer never includes a widget: the windows
// implement this, and tests implement it with scripted answers. Apart from ask(), every call has a
// do-nothing default, which is also what the windows do before they exist.
class DataModuleUi {
public:
    virtual ~DataModuleUi() = default;

    // Shows a question and returns the answer.
    virtual Answer ask(const Message& message) = 0;
    // Shows a message with one OK button.
    virtual void tell(const Message& message) { ask(message); }

    // The task page: enabled states for the current task (CurrSolutState) and the totals.
    virtual void CurrSolutState() { }
    virtual void showTotals(const TaskTotals& /*totals*/) { }
    // The settings page: the active settings changed (ShowOptSettings) or only their colours (CurrOptSetColors).
    virtual void ShowOptSettings() { }
    virtual void CurrOptSetColors() { }
    // The view-point window's controls back to their defaults.
    virtual void NormalTracks(bool /*all*/) { }
    // Rebuilds the solver's result plan from the stored solution of the current task.
    virtual void UpdatePositTT() { }

    // The caption of a settings row in the language shown, for messages that name the setting; the English
    // caption while there is no settings page.
    virtual QString settingCaption(OptRow row) const;

    // The about box's "Warnings" switch.
    virtual bool warningsOn() const { return true; }
    // The main window can take the focus and the task chooser is hidden: only then do task row deletions ask.
    virtual bool mainWindowInteractive() const { return true; }
    // A library window began a new row: its grid moves to column 1 and takes the focus.
    virtual void libraryInsertStarted(bool /*containers*/) { }

    // Long work: hourglass, progress window with the caption of that index, the calling window disabled.
    // endLongWork restores all of it and sets the bar back to 0.
    virtual void beginLongWork(int /*captionIndex*/) { }
    virtual void setProgress(int /*percent*/) { }
    virtual void endLongWork() { }
};

// Message table indexes of the data rules, named after their English texts.
namespace msg {
    inline constexpr int DeleteCancelled = 60; // "Delete action should be cancelled."
    inline constexpr int TypeUsedInTask = 61; // "This container Type is used in a task:"
    inline constexpr int TypeUsedInExport = 62; // "This container Type is used in Export DB."
    inline constexpr int KindUsedInTask = 63; // "This box Kind is used in a task:"
    inline constexpr int KindUsedInExport = 64; // "This box Kind is used in Export DB."
    inline constexpr int NoEditInExport = 65; // "You can not edit Export DB library, ..."
    inline constexpr int ClearSolutionFirst = 66; // "Data changes could be accepted\rjust after ..."
    inline constexpr int EditCancelled = 67; // "Edit action should be cancelled."
    inline constexpr int DbBusyOrIncorrect = 73; // "DB is busy or incorrect"
    inline constexpr int NumberPositive = 74; // "Number must be positive"
    inline constexpr int CostPositive = 75; // "Cost must be positive"
    inline constexpr int ModifyContainer = 77; // "Are you sure to modify container properties (Yes/No)"
    inline constexpr int ModifyBox = 78; // "Are you sure to modify box properties (Yes/No)?"
    inline constexpr int ModifyAllTasks = 79; // "... regarding all other related tasks (All)?"
    inline constexpr int ModifyAllContainers = 80; // "... regarding all containers to modify (Yes to All)?"
    inline constexpr int AxleSum = 81; // "Axle displacements sum should\rbe less then container length."
    inline constexpr int TypeTwice = 82; // "This container Type already presents in the table"
    inline constexpr int KindTwice = 83; // "This box Kind already presents in the table"
    inline constexpr int AvailBelowUsed = 84; // "Available container number should not be less than ..."
    inline constexpr int DefineTypeFirst = 85; // "You'd define container Type at first"
    inline constexpr int TotalBelowPlaced = 86; // "Total box number should not be less than ..."
    inline constexpr int DefineKindFirst = 87; // "You'd define box Kind at first"
    inline constexpr int TypeInFixed = 88; // "This container Type is used\rfor Fixed containers. ..."
    inline constexpr int KindInFixed = 89; // "This box Kind is used\rin Fixed containers. ..."
    // These two live in the language layer's extra table (lang::MessageText resolves them).
    inline constexpr int SizeRange = 112; // "Sizes must be positive integers up to"
    inline constexpr int WeightNegative = 113; // "Weights must not be negative."
} // namespace msg

// The text of a message number in the active language (lang::MessageText): the texts of the messages
// above, of the settings file's 19 and 20 and of every other message; empty for a number no table fills.
QString ruleMessageText(int index);

// Caption table index of the progress text shown while a task is deleted: "Deleting DB task data...".
inline constexpr int kDeletingCaption = 46;

} // namespace taskdb
