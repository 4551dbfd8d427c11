#pragma once

#include "taskdb/DataModuleUi.h"

#include <QStringList>

namespace taskdb {

class TDMForm;

// The container library (conts, quantities in Avail, into tc) or the box library (boxes, Total, into tb).
enum class Library { Containers, Boxes };

// "Copy to" is possible outside the edit mode, for a current task that is stored and not solved.
bool copyToEnabled(bool editMode, bool taskSolved, int taskId);

struct CopyToResult {
    bool ok = false; // false: nothing was written (refused, or the write failed and the user was told)
    qint64 copied = 0; // task rows written or updated
    QStringList skipped; // library rows left out since their quantity is below the task row's used count
};

// "Copy to": every library row with a quantity above 0 is marked with the current task and its quantity
// goes into the task, as one write: the task's row of that type or kind gets the new quantity, any other
// is added; rows of the task with other types or kinds stay as they are. No task row event runs for the
// copied rows, but a row whose quantity would fall below what the task's fixed containers already use
// (Used or Placed) is left out, and the user is told which.
CopyToResult CopyToTask(TDMForm& dm, DataModuleUi& ui, Library library);

// Reset: every quantity above 0 becomes 0, as one write. False when the write failed (the user was told).
bool ResetQuantities(TDMForm& dm, DataModuleUi& ui, Library library);

// Clear temporary records (edit mode): offers each temporary library row that no task uses for deletion.
// The container library asks Yes or No for each; the box library also offers No to All (the scan ends)
// and Yes to All (the rest go without asking). A delete that the table guards refuse moves on, so the scan
// always ends. "Nothing to delete" when no row was offered. Returns the number of rows deleted.
int ClearTemporary(TDMForm& dm, DataModuleUi& ui, Library library);

} // namespace taskdb
