/*
 * Runs a window's commands in a fixed order. runPrintCommand goes through the no-printer check,
 * the beforeConfirm hook, the Warnings question, the printer dialog and the printing, with the
 * window disabled only while printing. busyStep adds a wait cursor around a single step. Both wrap
 * their work in guarded, and an EnableAgain made after the window is disabled re-enables it when
 * the lambda leaves, by return or by exception.
 */
#include "widgets/WindowCommands.h"

#include "taskdb/WorkFolder.h"
#include "widgets/Guard.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

namespace widgets {

using taskdb::Answer;
using taskdb::Buttons;
using taskdb::MsgType;

namespace {

    constexpr int kMsgNoPrinter = 44, kMsgTurnOnPrinter = 45;

    // Puts the window back as it was before a step disabled it, also when the step throws.
    struct EnableAgain {
        QWidget* window;
        bool cursor;
        // cursor is true only where an override cursor was set beforehand, since each restore pops
        // one.
        ~EnableAgain()
        {
            window->setEnabled(true);
            if (cursor)
                QApplication::restoreOverrideCursor();
        }
    };

} // namespace

void showNoPrinterMessage(QWidget* parent)
{
    messageBox(MsgType::Error, Buttons::Ok, msgText(kMsgNoPrinter) + QLatin1Char('\r') + msgText(kMsgTurnOnPrinter), 0,
        parent);
}

QString reportPdfPath(const QString& fileName) { return QDir(taskdb::workFolder()).filePath(fileName); }

void proposePdfOutput(QPrinter& printer, const QString& fileName)
{
    // A PDF target is proposed only when the system lists no printer at all and the command names
    // a file.
    if (!QPrinterInfo::availablePrinters().isEmpty() || fileName.isEmpty())
        return;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(reportPdfPath(fileName));
}

PrintOutcome runPrintCommand(QWidget* window, bool noPrinter, bool warningsOn, const PrintCommand& command)
{
    if (noPrinter) {
        showNoPrinterMessage(window);
        return PrintOutcome::NoPrinter;
    }
    // Failed is the starting value, so an exception or a print that returns false leaves it in
    // place.
    PrintOutcome outcome = PrintOutcome::Failed;
    guarded(
        [&] {
            if (command.beforeConfirm)
                command.beforeConfirm();
            if (warningsOn
                && messageBox(MsgType::Confirmation, Buttons::OkCancel, msgText(command.confirmMessage), 0, window)
                    != Answer::Ok) {
                outcome = PrintOutcome::Refused;
                return;
            }
            QPrinter printer;
            // Without a printer the report goes to a PDF file that the dialog names.
            proposePdfOutput(printer, command.pdfFileName);
            // An empty dialog function falls back to a modal QPrintDialog over the window.
            const bool chosen = command.dialog ? command.dialog(printer) : [&] {
                QPrintDialog dialog(&printer, window);
                return dialog.exec() == QDialog::Accepted;
            }();
            if (!chosen) {
                outcome = PrintOutcome::Cancelled;
                return;
            }
            window->setEnabled(false);
            // False here: printing sets no override cursor, so none may be popped.
            EnableAgain restore { window, false };
            QString error;
            if (command.print(printer, &error)) {
                outcome = PrintOutcome::Printed;
                return;
            }
            // The box shows while the window is still disabled; restore re-enables it as the
            // lambda returns.
            messageBox(MsgType::Error, Buttons::Ok, error, 0, window);
        },
        {}, window);
    return outcome;
}

bool busyStep(QWidget* window, const std::function<bool()>& step)
{
    bool done = false;
    const bool ran = guarded(
        [&] {
            // The cursor is set before the window is disabled, so restore, made last, undoes both.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            window->setEnabled(false);
            EnableAgain restore { window, true };
            done = step();
        },
        {}, window);
    // Both must hold: a step that throws leaves ran false, and a step that fails leaves done
    // false.
    return ran && done;
}

} // namespace widgets
