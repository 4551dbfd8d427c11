/*
 * Runs the library commands on either the container or the box library, with side() supplying the
 * datasets, table and field names, messages and help context that differ between them. CopyToTask
 * and ResetQuantities first post pending edits, then write through SQL in one write transaction.
 * After a commit they refresh the open datasets the write touched. ClearTemporary instead walks
 * the library dataset row by row, asking the user before each delete. Every failed write is
 * reported through DataModuleUi with the database's error text.
 */
#include "taskdb/LibraryOps.h"

#include "taskdb/BoxImport.h"
#include "taskdb/DataModule.h"

namespace taskdb {

namespace {

    // What differs between the two libraries.
    struct Side {
        Dataset& library; // conts / boxes
        Dataset& taskRows; // tc / tb
        Dataset& allTaskRows; // tcloc / tbloc
        QString table, taskTable, idField, nameField, quantityField, taskQuantityField, usedField;
        int belowUsed, deleteQuestion, helpContext;
        bool library4Buttons; // the box library's question offers No to All and Yes to All
    };

    // Containers keep their quantity in Avail in both the library and the task, with Used as the
    // task's used count; boxes use Total and Placed.
    Side side(TDMForm& dm, Library library)
    {
        if (library == Library::Containers)
            return { dm.conts, dm.tc, dm.tcloc, QStringLiteral("conts"), QStringLiteral("tc"), QStringLiteral("TypeID"),
                QStringLiteral("Type"), QStringLiteral("Avail"), QStringLiteral("Avail"), QStringLiteral("Used"),
                msg::AvailBelowUsed, msg::ContainerDelete, 9, false };
        return { dm.boxes, dm.tb, dm.tbloc, QStringLiteral("boxes"), QStringLiteral("tb"), QStringLiteral("KindID"),
            QStringLiteral("Kind"), QStringLiteral("Total"), QStringLiteral("Total"), QStringLiteral("Placed"),
            msg::TotalBelowPlaced, msg::BoxDelete, 11, true };
    }

    void tellFailure(DataModuleUi& ui, const QString& error)
    {
        ui.tell(Message::box(MsgType::Error).msg(msg::DbBusyOrIncorrect).lineBreak().text(error));
    }

    // Returns true when nothing is being edited or the post succeeds. The user is told only when
    // the dataset reports an error text, and a false return stops the caller before it writes.
    bool postPending(Dataset& ds, DataModuleUi& ui)
    {
        if (!ds.isEditing() || ds.post())
            return true;
        if (!ds.lastError().isEmpty())
            tellFailure(ui, ds.lastError());
        return false;
    }

    void reread(Dataset& ds)
    {
        if (ds.isOpen())
            ds.refresh();
    }

} // namespace

// A task id of 0 means there is no current stored task.
bool copyToEnabled(bool editMode, bool taskSolved, int taskId) { return !editMode && !taskSolved && taskId != 0; }

CopyToResult CopyToTask(TDMForm& dm, DataModuleUi& ui, Library library)
{
    CopyToResult result;
    const Side s = side(dm, library);
    const bool editMode = library == Library::Containers ? dm.CntEditMode : dm.BoxEditMode;
    const int taskId = dm.tasks.isOpen() && !dm.tasks.isEmpty() ? dm.tasks.asInt("TaskID") : 0;
    if (!copyToEnabled(editMode, dm.tasks.isOpen() && dm.tasks.asBool("Solut"), taskId))
        return result;
    // Pending edits are posted first so that the SQL below sees them.
    if (!postPending(s.library, ui) || !postPending(s.taskRows, ui))
        return result;

    SqliteConnection& c = dm.database().connection();
    // Names below come from the fixed table definitions, never from input; values are bound.
    const QString below = QStringLiteral("EXISTS (SELECT 1 FROM main.%1 t WHERE t.TaskID = ? AND t.%2 = l.%2 "
                                         "AND IFNULL(t.%3, 0) > l.%4)")
                              .arg(s.taskTable, s.idField, s.usedField, s.quantityField);
    QString error;
    bool ok = false;
    {
        WriteTransaction transaction(dm.database());
        ok = transaction.isActive();
        // Runs inside the same transaction as the writes, so the names listed match the rows the
        // insert leaves out.
        SqliteStatement skipped(c,
            QStringLiteral("SELECT l.%1 FROM main.%2 l WHERE l.%3 > 0 AND %4 ORDER BY l.%1, l.%5")
                .arg(s.nameField, s.table, s.quantityField, below, s.idField));
        ok = ok && skipped.bind(1, taskId);
        while (ok && skipped.step())
            result.skipped << skipped.text(0);
        ok = ok && !skipped.failed();
        // This marks every library row with a positive quantity with the task, whether or not it
        // is skipped below.
        ok = ok
            && c.exec(
                QStringLiteral("UPDATE main.%1 SET TaskID = ? WHERE %2 > 0").arg(s.table, s.quantityField), { taskId });
        // The task id is bound twice, once as the inserted TaskID and once inside the below test.
        // On a conflict with an existing (TaskID, id) row, only its quantity changes.
        ok = ok
            && c.exec(QStringLiteral("INSERT INTO main.%1 (TaskID, %2, %3) SELECT ?, l.%2, l.%4 FROM main.%5 l "
                                     "WHERE l.%4 > 0 AND NOT %6 "
                                     "ON CONFLICT (TaskID, %2) DO UPDATE SET %3 = excluded.%3")
                          .arg(s.taskTable, s.idField, s.taskQuantityField, s.quantityField, s.table, below),
                { taskId, taskId });
        // changes() counts the rows changed by the last statement, the upsert, so copied counts
        // the task rows inserted or updated.
        if (ok)
            result.copied = c.scalar(QStringLiteral("SELECT changes()")).toLongLong();
        if (!ok)
            error = c.lastError();
        // The braces end the transaction object before the user is told or any dataset is reread.
        ok = ok && transaction.commit(&error);
    }
    if (!ok) {
        tellFailure(ui, error);
        // On failure the result is emptied, so the caller sees nothing copied or skipped.
        result.skipped.clear();
        result.copied = 0;
        return result;
    }
    reread(s.library);
    reread(s.taskRows);
    if (!result.skipped.isEmpty()) {
        Message m = Message::box(MsgType::Warning, Buttons::Ok, s.helpContext).msg(s.belowUsed);
        for (const QString& name : std::as_const(result.skipped))
            m.lineBreak().text(name);
        ui.tell(m);
    }
    result.ok = true;
    return result;
}

bool ResetQuantities(TDMForm& dm, DataModuleUi& ui, Library library)
{
    const Side s = side(dm, library);
    if (!postPending(s.library, ui))
        return false;
    QString error;
    bool ok = false;
    {
        WriteTransaction transaction(dm.database());
        SqliteConnection& c = dm.database().connection();
        // The WHERE clause leaves rows at 0 or below untouched.
        ok = transaction.isActive()
            && c.exec(QStringLiteral("UPDATE main.%1 SET %2 = 0 WHERE %2 > 0").arg(s.table, s.quantityField));
        if (!ok)
            error = c.lastError();
        ok = ok && transaction.commit(&error);
    }
    if (!ok) {
        tellFailure(ui, error);
        return false;
    }
    reread(s.library);
    if (s.library.isOpen() && !s.library.isEmpty())
        s.library.first();
    return true;
}

int ClearTemporary(TDMForm& dm, DataModuleUi& ui, Library library)
{
    const Side s = side(dm, library);
    Dataset& lib = s.library;
    // A modified task row is posted before the scan, without checking whether the post succeeded.
    if (s.taskRows.isEditing() && s.taskRows.isModified())
        s.taskRows.post();
    if (!lib.isOpen() || !postPending(lib, ui))
        return 0;
    int offered = 0, deleted = 0;
    bool ask = true;
    // Every pass either deletes a row or moves on, so the scan ends; the bound only guards against a
    // table that keeps changing under it.
    qint64 steps = 2 * qint64(lib.recordCount()) + 2;
    bool more = lib.first() && !lib.isEmpty();
    while (more && !lib.eof() && steps-- > 0) {
        const int id = lib.asInt(s.idField);
        // The row is offered only if it is flagged Temp and no row of any task refers to its id.
        const bool candidate = lib.asBool("Temp") && !s.allTaskRows.locate({ s.idField }, { id });
        Answer answer = Answer::No;
        if (candidate) {
            ++offered;
            answer = Answer::Yes;
            if (ask) {
                Message question = Message::box(MsgType::Confirmation,
                    s.library4Buttons ? Buttons::YesNoNoToAllYesToAll : Buttons::YesNo, s.helpContext)
                                       .msg(s.deleteQuestion);
                if (s.library4Buttons)
                    question.text(QStringLiteral("  ") + lib.asString(s.nameField));
                else
                    question.lineBreak().text(lib.asString(s.nameField));
                answer = ui.ask(question);
            }
            // No to All ends the scan, leaving later rows unoffered; this row still counts as
            // offered.
            if (answer == Answer::NoToAll)
                break;
            if (answer == Answer::YesToAll) {
                answer = Answer::Yes;
                ask = false;
            }
        }
        if (answer == Answer::Yes) {
            const int before = lib.recordCount();
            // A delete counts only when the row count really drops. A refused delete falls through
            // to next(), so the same row is not offered again.
            if (lib.deleteRecord() && lib.recordCount() < before) {
                ++deleted;
                // Deleting the last row leaves the new last row current with eof set, which ends the scan.
                continue;
            }
        }
        more = lib.next();
    }
    // The first row is made current again, whatever row the scan stopped on.
    if (lib.isOpen() && !lib.isEmpty())
        lib.first();
    if (offered == 0)
        ui.tell(Message::box(MsgType::Information, Buttons::Ok, s.helpContext).msg(msg::NothingToDelete));
    return deleted;
}

} // namespace taskdb
