/*
 * Carries out the exchange page's work on the three databases: switching the active one, emptying
 * Export or Import, copying the current task to Export and duplicating it. Each operation works
 * through TDMForm's datasets and database connection and reports to the user through DataModuleUi.
 * Bulk changes run inside a TaskEvents::BulkWork. Copies are INSERT ... SELECT statements whose
 * column lists come from the table definitions, all run in one WriteTransaction that TaskCopying
 * opens, drives with progress steps and follows with view clean-up.
 */
#include "taskdb/Exchange.h"

#include "taskdb/DataModule.h"
#include "taskdb/TaskEvents.h"
#include "taskdb/TextFields.h"

#include <QDate>

namespace taskdb {

namespace {

    // The task name's field size: the duplicate's name is cut to it after the suffix is appended.
    constexpr int kTaskNameSize = 25;

    // The stored columns of a table after its first skip ones, joined for a column list. Names come from
    // the fixed table definitions, never from input.
    QStringList columnsOf(const QString& table, int skip = 0)
    {
        // An unknown table yields an empty list.
        QStringList names;
        const TableDef* def = tableDef(table);
        for (std::size_t i = std::size_t(skip); def && i < def->columns.size(); ++i)
            names << def->columns[i].name;
        return names;
    }

    QString joined(const QStringList& names) { return names.join(QStringLiteral(", ")); }

    // Runs at the end of a long work whatever happened in between.
    class LongWork {
    public:
        // The constructor disables the task view's controls and starts the long-work display. The
        // destructor sets progress to 100, re-enables the controls and ends the display, so every
        // way out of TaskCopying's block restores them.
        LongWork(DataModuleUi& ui, Dataset& tasks)
            : m_ui(ui)
            , m_tasks(tasks)
        {
            m_tasks.disableControls();
            m_ui.beginLongWork(cap::TaskCopying);
        }
        ~LongWork()
        {
            m_ui.setProgress(100);
            m_tasks.enableControls();
            m_ui.endLongWork();
        }
        LongWork(const LongWork&) = delete;
        LongWork& operator=(const LongWork&) = delete;

    private:
        DataModuleUi& m_ui;
        Dataset& m_tasks;
    };

} // namespace

ExchangeControls ExchControls(int currDB, bool hasTasks)
{
    // An index outside 0..2 is treated as Home. Caption indexes are offsets from the Home caption:
    // with Export (1) active, the empty button gets 31 + 1 = 32 and the label 34 + 1 = 35.
    const int db = currDB >= 0 && currDB <= 2 ? currDB : 0;
    ExchangeControls c;
    c.addEnabled = db == 0 && hasTasks;
    c.homeEnabled = db != 0;
    c.expEnabled = db != 1;
    c.impEnabled = db != 2;
    c.clearEnabled = db != 0;
    c.clearCaption = cap::EmptyActiveDb + db;
    c.labelCaption = cap::HomeDbOn + db;
    c.labelVisible = db != 0;
    c.duplicateEnabled = db == 0;
    return c;
}

Exchange::Exchange(TDMForm& dm, TaskEvents& events, DataModuleUi& ui)
    : m_dm(dm)
    , m_events(events)
    , m_ui(ui)
{
}

void Exchange::refreshTaskPage()
{
    m_events.CurrSolutState();
    m_events.refreshTotals();
}

bool Exchange::SwitchDB(int index)
{
    // An out-of-range index returns before anything is posted or closed.
    if (index < 0 || index > 2)
        return false;
    // Nothing is closed until pending edits are posted, so a refused edit leaves the current
    // database open as it was.
    if (!m_dm.PostTables()) {
        // A guard that refused the pending edit has told the user why; a failed write has not.
        if (!m_dm.lastError().isEmpty())
            m_ui.tell(Message::box(MsgType::Error).msg(msg::DbBusyOrIncorrect).lineBreak().text(m_dm.lastError()));
        return false;
    }
    // This also runs when Home is chosen while already active. A closed or empty task table
    // records 0, which switchHome treats as no task to return to.
    if (m_dm.CurrDB == 0)
        m_dm.SavedTaskID = m_dm.tasks.isOpen() && !m_dm.tasks.isEmpty() ? m_dm.tasks.asInt("TaskID") : 0;

    m_dm.TablesActive(false);
    m_dm.SetDBAlias(index);
    const bool switched = m_dm.TablesActive(true);
    if (switched) {
        m_dm.CurrDB = index;
    } else {
        // The reason is taken before the previous database is reopened, since that attempt sets
        // its own last error.
        const QString reason = m_dm.lastError();
        m_dm.TablesActive(false);
        m_dm.SetDBAlias(m_dm.CurrDB);
        m_ui.tell(Message().msg(msg::DbBusyOrIncorrect).lineBreak().text(reason));
        if (!m_dm.TablesActive(true))
            m_ui.tell(Message::box(MsgType::Error).msg(msg::DbBusyOrIncorrect).lineBreak().text(m_dm.lastError()));
    }
    // Reached whether or not the switch happened: the plan's task is reset, the task page is
    // re-read and databaseSwitched learns which database is now active.
    m_dm.PlanTaskID = 0;
    refreshTaskPage();
    if (databaseSwitched)
        databaseSwitched(m_dm.CurrDB);
    return switched;
}

bool Exchange::switchHome()
{
    if (!SwitchDB(0))
        return false;
    // SavedTaskID is set only while leaving Home; 0 means there is no task to find again.
    if (m_dm.SavedTaskID != 0)
        m_dm.tasks.locate({ QStringLiteral("TaskID") }, { m_dm.SavedTaskID });
    return true;
}

bool Exchange::emptyActiveDatabase()
{
    if (m_dm.CurrDB != 1 && m_dm.CurrDB != 2)
        return false;
    const int name = m_dm.CurrDB == 1 ? msg::ExportName : msg::ImportName;
    const QString blank = QStringLiteral(" ");
    // With all three tables empty, only an information box is shown and nothing is deleted.
    if (m_dm.conts.isEmpty() && m_dm.boxes.isEmpty() && m_dm.tasks.isEmpty()) {
        m_ui.ask(
            Message::box(MsgType::Confirmation, Buttons::Ok, kExchangeHelp).msg(name).text(blank).msg(msg::DbIsEmpty));
        return false;
    }
    const Answer answer = m_ui.ask(Message::box(MsgType::Confirmation, Buttons::OkCancel, kExchangeHelp)
                                       .msg(msg::DeleteAllOf)
                                       .text(blank)
                                       .msg(name)
                                       .text(blank)
                                       .msg(msg::DbData));
    if (answer != Answer::Ok)
        return false;
    QString error;
    bool ok = false;
    {
        // The BulkWork ends with this block, before the task page is refreshed.
        TaskEvents::BulkWork bulk(m_events);
        ok = m_dm.database().emptyTables(
            { QStringLiteral("distr"), QStringLiteral("posit"), QStringLiteral("solut"), QStringLiteral("tb"),
                QStringLiteral("tc"), QStringLiteral("tasks"), QStringLiteral("conts"), QStringLiteral("boxes") },
            &error);
    }
    if (!ok) {
        // The rollback re-read the views: they show the tables as they were.
        m_ui.tell(Message::box(MsgType::Error).msg(msg::DbBusyOrIncorrect).lineBreak().text(error));
    }
    refreshTaskPage();
    return ok;
}

bool Exchange::copyLibraryToExport(QString* error)
{
    SqliteConnection& c = m_dm.database().connection();
    // Progress moves from 15 to 35 after boxes and to 55 after conts.
    int bar = 15;
    for (const QString& table : { QStringLiteral("boxes"), QStringLiteral("conts") }) {
        const QString columns = joined(columnsOf(table));
        // The whole library with its ids and the id counter, so the copied tasks' references stay valid and
        // the Export library never hands out an id again that the Home library already used.
        const bool ok = c.exec(QStringLiteral("DELETE FROM ex.%1").arg(table))
            && c.exec(
                QStringLiteral("INSERT INTO ex.%1 (%2) SELECT %2 FROM main.%1 ORDER BY rowid").arg(table, columns))
            && c.exec(QStringLiteral("DELETE FROM ex.sqlite_sequence WHERE name = ?"), { table })
            && c.exec(QStringLiteral("INSERT INTO ex.sqlite_sequence (name, seq) "
                                     "SELECT name, seq FROM main.sqlite_sequence WHERE name = ?"),
                { table });
        // The statements are chained with &&, so the first failure stops the rest. The error is
        // reported as the table name, a carriage return and the connection's error.
        if (!ok) {
            *error = table + QLatin1Char('\r') + c.lastError();
            return false;
        }
        bar += 20;
        m_ui.setProgress(bar);
    }
    return true;
}

int Exchange::copyTaskRows(int taskId, bool toExport, QString* error)
{
    SqliteConnection& c = m_dm.database().connection();
    // The task's own rows go to the "ex" schema for an export, or back into "main" for a
    // duplicate.
    const QString target = toExport ? QStringLiteral("ex") : QStringLiteral("main");
    auto failed = [&] {
        *error = c.lastError();
        return 0;
    };

    // The first stored column is left out, so each inserted task row takes a new rowid, read back
    // as newId below.
    const QStringList taskColumns = columnsOf(QStringLiteral("tasks"), 1);
    if (toExport) {
        if (!c.exec(QStringLiteral("INSERT INTO ex.tasks (%1) SELECT %1 FROM main.tasks WHERE TaskID = ?")
                        .arg(joined(taskColumns)),
                { taskId }))
            return failed();
    } else {
        // The copy has its own name and date and no solution; everything else is the task's.
        const QString name = cutToFieldSize(m_dm.tasks.asString("Name") + QStringLiteral(" -dupl"), kTaskNameSize);
        QStringList values;
        QVariantList bound;
        // values mirrors taskColumns one for one: a column given its own value becomes a
        // placeholder bound in the same order, and the rest copy themselves. For example, columns
        // (Name, Date, Prior) give "SELECT ?, ?, Prior" bound to [name, today, taskId], with
        // taskId last for the WHERE clause.
        for (const QString& column : taskColumns) {
            QVariant own;
            if (column == QLatin1String("Name"))
                own = name;
            else if (column == QLatin1String("Solut"))
                own = false;
            else if (column == QLatin1String("Date"))
                own = QDate::currentDate();
            values << (own.isValid() ? QStringLiteral("?") : column);
            if (own.isValid())
                bound << own;
        }
        bound << taskId;
        if (!c.exec(QStringLiteral("INSERT INTO main.tasks (%1) SELECT %2 FROM main.tasks WHERE TaskID = ?")
                        .arg(joined(taskColumns), joined(values)),
                bound))
            return failed();
    }
    // A failed insert has already returned, so this is the new task's id; 0 is reserved as the
    // failure result.
    const int newId = int(c.lastInsertRowId());
    m_ui.setProgress(70);

    // Duplicates start unsolved: nothing of the task's rows is used or placed yet.
    const QString tcValues = toExport ? QStringLiteral("?, TypeID, Avail, Used, Prior, Cost")
                                      : QStringLiteral("?, TypeID, Avail, 0, Prior, Cost");
    const QString tbValues = toExport ? QStringLiteral("?, KindID, Total, Placed, Prior, Bind, Cost")
                                      : QStringLiteral("?, KindID, Total, 0, Prior, Bind, Cost");
    if (!c.exec(QStringLiteral("INSERT INTO %1.tc (%2) SELECT %3 FROM main.tc WHERE TaskID = ? ORDER BY rowid")
                    .arg(target, joined(columnsOf(QStringLiteral("tc"))), tcValues),
            { newId, taskId }))
        return failed();
    m_ui.setProgress(80);
    if (!c.exec(QStringLiteral("INSERT INTO %1.tb (%2) SELECT %3 FROM main.tb WHERE TaskID = ? ORDER BY rowid")
                    .arg(target, joined(columnsOf(QStringLiteral("tb"))), tbValues),
            { newId, taskId }))
        return failed();
    m_ui.setProgress(90);

    // Solution rows are copied only for an export. distr and posit rows are copied only for
    // containers listed in the task's solut rows, ordered by container.
    if (toExport) {
        // The solution's loaded containers, then the box kinds and placed boxes of each of them.
        const QStringList solut = columnsOf(QStringLiteral("solut"), 1);
        if (!c.exec(QStringLiteral("INSERT INTO ex.solut (TaskID, %1) SELECT ?, %1 FROM main.solut "
                                   "WHERE TaskID = ? ORDER BY rowid")
                        .arg(joined(solut)),
                { newId, taskId }))
            return failed();
        for (const QString& table : { QStringLiteral("distr"), QStringLiteral("posit") }) {
            const QString columns = joined(columnsOf(table, 1));
            if (!c.exec(QStringLiteral("INSERT INTO ex.%1 (TaskID, %2) SELECT ?, %2 FROM main.%1 WHERE TaskID = ? "
                                       "AND ContNo IN (SELECT ContNo FROM main.solut WHERE TaskID = ?) "
                                       "ORDER BY ContNo, rowid")
                            .arg(table, columns),
                    { newId, taskId, taskId }))
                return failed();
        }
    }
    return newId;
}

int Exchange::TaskCopying(bool toExport)
{
    Dataset& tasks = m_dm.tasks;
    // Nothing happens without a current task, and an export only from Home.
    if (!tasks.isOpen() || tasks.isEmpty() || (toExport && m_dm.CurrDB != 0))
        return 0;
    // The confirmation is asked only while warnings are on; any answer but Ok copies nothing.
    if (m_ui.warningsOn()
        && m_ui.ask(Message::box(MsgType::Confirmation, Buttons::OkCancel, kExchangeHelp)
                        .msg(toExport ? msg::AddTaskToExport : msg::DuplicateTask))
            != Answer::Ok)
        return 0;

    int newId = 0;
    // -1 marks a PostTables refusal without error text. It stops the copy and refreshes the page
    // but shows no box, because the report below covers only positive messages.
    int failure = 0; // message of a failure, 0 when none
    QString error;
    {
        // LongWork is declared first, so it is destroyed last: the BulkWork ends before progress
        // reaches 100 and the controls come back.
        LongWork work(m_ui, tasks);
        TaskEvents::BulkWork bulk(m_events);
        m_ui.setProgress(5);
        if (!m_dm.PostTables()) {
            error = m_dm.lastError();
            failure = error.isEmpty() ? -1 : msg::DbBusyOrIncorrect;
        }
        m_ui.setProgress(10);
        // Read after posting, from the task row current at that moment.
        const int taskId = tasks.asInt("TaskID");
        if (failure == 0 && toExport && !m_dm.ExpTablesActive(true)) {
            error = m_dm.lastError();
            failure = msg::DbBusyOrIncorrect;
        }
        if (failure == 0) {
            // The transaction is committed only after every copy statement has succeeded; any
            // earlier failure leaves commit uncalled.
            WriteTransaction transaction(m_dm.database());
            if (!transaction.isActive()) {
                error = m_dm.database().connection().lastError();
                failure = msg::DbBusyOrIncorrect;
            } else if (toExport && !copyLibraryToExport(&error)) {
                failure = msg::ExportCopyError;
            } else if ((newId = copyTaskRows(taskId, toExport, &error)) == 0 || !transaction.commit(&error)) {
                failure = msg::DbBusyOrIncorrect;
            }
        }
        // The Export tables are closed again whether or not the copy worked.
        if (toExport)
            m_dm.ExpTablesActive(false);
        // A successful duplicate becomes current once the task view re-reads, while an export
        // leaves the Home task current.
        if (failure != 0)
            newId = 0;
        else if (!toExport && tasks.refresh())
            tasks.locate({ QStringLiteral("TaskID") }, { newId });
        // The container and box views are moved to their first row when they hold any.
        for (Dataset* rows : { &m_dm.tc, &m_dm.tb }) {
            if (rows->isOpen() && !rows->isEmpty())
                rows->first();
        }
    }
    // The export-copy error shows the failing table and its error after a space rather than a line
    // break.
    if (failure == msg::ExportCopyError)
        m_ui.tell(Message::box(MsgType::Error, Buttons::Ok, kExchangeHelp)
                      .msg(msg::ExportCopyError)
                      .text(QStringLiteral(" "))
                      .text(error));
    else if (failure > 0)
        m_ui.tell(Message::box(MsgType::Error, Buttons::Ok, kExchangeHelp).msg(failure).lineBreak().text(error));
    // Only a failure refreshes the task page here.
    if (failure != 0)
        refreshTaskPage();
    return newId;
}

} // namespace taskdb
