/*
 * Prints the current task as plain text lines through one QPainter. It writes the name and
 * description, one line per container row (type, avail, used), one per box row (kind, total,
 * placed), and a totals line. A new page starts whenever the next line would pass the bottom of
 * the page.
 */
#include "ui/TaskReportPrint.h"

#include "taskdb/DataModule.h"
#include "taskdb/DataModuleUi.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace ui {

// A plain listing of the task, its container rows and its box rows, until the report layouts arrive.
bool printTaskDataReport(
    const taskdb::TDMForm& dm, const taskdb::TaskTotals& totals, QPagedPaintDevice& printer, QString* error)
{
    QPainter painter;
    // When the painter cannot start, the reason goes to error if one was given, and nothing is
    // printed.
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("The printer could not be started.");
        return false;
    }
    // The pitch is the font height plus 2, and y is each line's baseline. Height 14 gives a pitch
    // of 16, a first baseline at 16, and a page break once y passes the viewport height minus 16.
    const int line = painter.fontMetrics().height() + 2;
    const int bottom = painter.viewport().height() - line;
    int y = line;
    auto write = [&](const QString& text) {
        if (y > bottom) {
            printer.newPage();
            y = line;
        }
        painter.drawText(0, y, text);
        y += line;
    };
    write(QStringLiteral("Task Name: ") + dm.tasks.asString("Name"));
    write(QStringLiteral("Description: ") + dm.tasks.asString("Descr"));
    write(QStringLiteral("Containers to Load:"));
    for (int r = 0; r < dm.tc.recordCount(); ++r)
        write(QStringLiteral("  %1  %2  %3")
                  .arg(dm.tc.value(r, dm.tc.fieldIndex("Type")).toString(),
                      dm.tc.value(r, dm.tc.fieldIndex("Avail")).toString(),
                      dm.tc.value(r, dm.tc.fieldIndex("Used")).toString()));
    write(QStringLiteral("Boxes to Pack:"));
    for (int r = 0; r < dm.tb.recordCount(); ++r)
        write(QStringLiteral("  %1  %2  %3")
                  .arg(dm.tb.value(r, dm.tb.fieldIndex("Kind")).toString(),
                      dm.tb.value(r, dm.tb.fieldIndex("Total")).toString(),
                      dm.tb.value(r, dm.tb.fieldIndex("Placed")).toString()));
    write(QStringLiteral("Vol.Util: %1  Wgt.Util: %2  Net Cost: %3").arg(totals.EffVol, totals.EffWgt, totals.CostPck));
    // The result is whatever ending the painter reports.
    return painter.end();
}

} // namespace ui
