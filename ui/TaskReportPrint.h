#pragma once

#include <QString>

class QPagedPaintDevice;

namespace taskdb {
class TDMForm;
struct TaskTotals;
} // namespace taskdb

namespace ui {

// Prints the task report of the current task (its rows and the totals as the task page shows them) on
// the printer the dialog set up. False with a reason when the printer could not be used.
bool printTaskDataReport(
    const taskdb::TDMForm& dm, const taskdb::TaskTotals& totals, QPagedPaintDevice& printer, QString* error = nullptr);

} // namespace ui
