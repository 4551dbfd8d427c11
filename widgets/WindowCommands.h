#pragma once

#include "taskdb/Dataset.h"

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace widgets {

// Messages 44 and 45: no printer could be used when the program started.
void showNoPrinterMessage(QWidget* parent);

// Every report's PDF is proposed in one folder, the work folder (where the solution files go too), under the
// report's own file name; on a machine without a printer the printer dialog starts there.
QString reportPdfPath(const QString& fileName);
void proposePdfOutput(QPrinter& printer, const QString& fileName);

// One print command of a window, in the steps every window takes: the no-printer message, the look to be
// printed shown on screen, the Warnings question, the printer dialog, and the printing itself with the
// window disabled.
struct PrintCommand {
    int confirmMessage = 0; // asked with OK and Cancel while Warnings is on
    QString pdfFileName; // the report's PDF file name (reportPdfPath), proposed on a machine without a printer
    std::function<bool(QPrinter&)> dialog; // the printer dialog (false: cancelled); empty: QPrintDialog
    std::function<void()> beforeConfirm; // runs after the no-printer check, before the question
    std::function<bool(QPrinter&, QString*)> print; // false with a reason when the printer failed
};

enum class PrintOutcome { NoPrinter, Refused, Cancelled, Printed, Failed };

// Runs the command. The window is enabled again whatever the printing does, and a failure (a refusal of
// the printer or an exception of any step) is reported in an error box, never passed on.
PrintOutcome runPrintCommand(QWidget* window, bool noPrinter, bool warningsOn, const PrintCommand& command);

// A step that keeps the user waiting: the hourglass and the window disabled while it runs, both put back
// whatever it does; an exception is reported. False when the step failed or threw.
bool busyStep(QWidget* window, const std::function<bool()>& step);

// While it lives, the bound controls of a view do not follow its moves (a walk or a report over its rows).
class FrozenView {
public:
    explicit FrozenView(taskdb::Dataset& view)
        : m_view(view)
    {
        m_view.disableControls();
    }
    ~FrozenView() { m_view.enableControls(); }
    FrozenView(const FrozenView&) = delete;
    FrozenView& operator=(const FrozenView&) = delete;

private:
    taskdb::Dataset& m_view;
};

// Returns a view to the row it was on when made, as long as the view still has rows.
class ReturnToRow {
public:
    explicit ReturnToRow(taskdb::Dataset& view)
        : m_view(view)
        , m_mark(view.bookmark())
    {
    }
    ~ReturnToRow()
    {
        if (!m_view.isEmpty())
            m_view.gotoBookmark(m_mark);
    }
    ReturnToRow(const ReturnToRow&) = delete;
    ReturnToRow& operator=(const ReturnToRow&) = delete;

private:
    taskdb::Dataset& m_view;
    taskdb::Dataset::Bookmark m_mark;
};

} // namespace widgets
