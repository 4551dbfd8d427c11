/*
 * Tests Exchange, which moves the data module between the Home, Export and Import databases
 * (CurrDB 0, 1 and 2). It copies a task with its solution and library into Export, duplicates a
 * task within Home, and empties Export or Import; the tests also cover the optimizer settings page
 * and its ranges. The fixture builds an Exchange over the RulesTest data module, events and
 * scripted ui, and records each databaseSwitched call. Its dump helpers render whole databases as
 * text for before/after comparison. failInserts makes writes to one table fail part way through a
 * copy, to prove nothing is left half done. Answers a question will get are queued in ui.answers
 * before the call that asks it.
 */
#include "taskdb/Exchange.h"
#include "RulesFixture.h"
#include "taskdb/DatasetModel.h"
#include "taskdb/OptSettings.h"
#include "taskdb/SettingsLink.h"

#include <QDate>
#include <QFile>
#include <sqlite3.h>
#include <string_view>

using namespace taskdb;
using Indexes = std::vector<std::vector<int>>;

namespace {

class ExchangeTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        // The Exchange is built only after RulesTest::SetUp has made the data module, events and
        // ui it is constructed over.
        exchange = std::make_unique<Exchange>(*dm, *events, ui);
        // Each switch reports the database number it ended on; tests compare the whole sequence,
        // including a fall-back to 0 after a failed switch.
        exchange->databaseSwitched = [this](int db) { switched.push_back(db); };
    }
    void TearDown() override
    {
        // The Exchange goes before the base fixture tears down the data module it was built over.
        exchange.reset();
        RulesTest::TearDown();
    }

    // Every helper below works on the data module's own connection, so it sees whatever database
    // and attached schema the module currently has.
    SqliteConnection& sqlite() { return dm->database().connection(); }
    void sql(const QString& statement, const QVariantList& values = {})
    {
        // An ASSERT inside a void helper ends only the helper; the calling test goes on.
        ASSERT_TRUE(sqlite().exec(statement, values)) << sqlite().lastError().toStdString();
    }
    qint64 count(const QString& query, const QVariantList& values = {})
    {
        // This returns the first column of the first row as an integer, so it also reads single
        // values such as Power or a sum, not just counts.
        return sqlite().scalar(query, values).toLongLong();
    }
    // Every row of a table of a schema as text, in rowid order: for before/after comparisons.
    QString dump(const QString& table, const QString& schema = QStringLiteral("main"))
    {
        QString out;
        // Schema and table are formatted into the statement text, not bound, so they must be plain
        // names.
        SqliteStatement s(sqlite(), QStringLiteral("SELECT * FROM %1.%2 ORDER BY rowid").arg(schema, table));
        while (s.step()) {
            // Each column is turned into text and ended with '|', so two dumps are equal only if
            // every value and the rowid order match.
            for (int i = 0; i < s.columnCount(); ++i)
                out += s.value(i).toString() + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
        return out;
    }
    QString dumpAll(const QString& schema = QStringLiteral("main"))
    {
        QString out;
        for (const TableDef& table : tableDefs())
            out += table.name + QStringLiteral(":\n") + dump(table.name, schema);
        // sqlite_sequence is dumped too, so the AUTOINCREMENT counters take part in each
        // comparison.
        out += dump(QStringLiteral("sqlite_sequence"), schema);
        return out;
    }
    // The Export database as text, read through a short attach.
    QString exportDump()
    {
        // The Export database is reachable as schema "ex" only while ExpTablesActive(true) holds;
        // it is turned off again right after the dump.
        EXPECT_TRUE(dm->ExpTablesActive(true)) << dm->lastError().toStdString();
        const QString out = dumpAll(QStringLiteral("ex"));
        dm->ExpTablesActive(false);
        return out;
    }
    void inExport(const QString& statement)
    {
        ASSERT_TRUE(dm->ExpTablesActive(true)) << dm->lastError().toStdString();
        sql(statement);
        dm->ExpTablesActive(false);
    }

    // A Home library and a solved task "Solved" with two loaded containers, plus an unsolved task "Open".
    void makeTasks()
    {
        // The ids are kept in the fixture fields so the tests can locate, compare and count by
        // them.
        c1 = addContainer("C1", 1200, 235, 239);
        c2 = addContainer("C2", 600, 235, 239);
        b1 = addBox("B1", 10, 10, 10, 5);
        b2 = addBox("B2", 20, 10, 10, 7);
        addBox("Spare", 1, 1, 1, 1);
        solved = newTask("Solved");
        addTc(c1, 2, 0, 100);
        addTc(c2, 1, 0, 50);
        addTb(b1, 10, 0, 1.5);
        addTb(b2, 4);
        // The solved task is marked by hand: Solut set, Qw 340, every container fully used, and
        // three boxes of each kind placed.
        sql("UPDATE tasks SET Solut = 1, Descr = 'd', Power = 7, Qw = 340 WHERE TaskID = ?", { solved });
        sql("UPDATE tc SET Used = Avail WHERE TaskID = ?", { solved });
        sql("UPDATE tb SET Placed = 3 WHERE TaskID = ?", { solved });
        // Each of the two containers gets one solut row (FixCont only for container 2), two distr
        // rows, and three posit rows. That makes 6 posit rows for the task, as the copy test
        // counts.
        for (int cont = 1; cont <= 2; ++cont) {
            sql("INSERT INTO solut (TaskID, ContNo, TypeID, BoxLoad, WgtLoad, WolLoad, FixCont, CostLoad) "
                "VALUES (?, ?, ?, 3, 19, 7000.0, ?, 12.5)",
                { solved, cont, c1, cont == 2 });
            sql("INSERT INTO distr (TaskID, ContNo, KindID, Placed) VALUES (?, ?, ?, 2), (?, ?, ?, 1)",
                { solved, cont, b1, solved, cont, b2 });
            for (int box = 1; box <= 3; ++box)
                sql("INSERT INTO posit (TaskID, ContNo, BoxNo, KindID, PosX, PosY, PosZ, PosLh, PosWh, PosHh, LoadNo) "
                    "VALUES (?, ?, ?, ?, 0, ?, 0, 10, 10, 10, ?)",
                    { solved, cont, box, box == 3 ? b2 : b1, box * 10, box });
        }
        open = newTask("Open");
        addTc(c2, 3);
        addTb(b2, 5);
        // The tasks dataset is refetched so it shows the columns changed by SQL, and the solved
        // task is made current, as the copy and duplicate operations act on the current task.
        ASSERT_TRUE(dm->tasks.refresh());
        ASSERT_TRUE(dm->tasks.locate({ "TaskID" }, { solved }));
        // Messages and long-work records from building the data are cleared, so each test sees
        // only what its own call produced.
        clearMessages();
        ui.longWork.clear();
    }

    // Writes into a table of the given schema fail from now on. The Export file is checked for objects not
    // its own each time it is attached, so there the refusal comes from an authorizer on the connection.
    void failInserts(const QString& schema, const QString& table)
    {
        // For the Export schema the test installs a connection authorizer instead of a trigger. It
        // denies only an SQLITE_INSERT whose table is deniedTable and whose database name is "ex",
        // and passes this as the callback's user pointer.
        if (schema == QLatin1String("ex")) {
            deniedTable = table.toStdString();
            sqlite3_set_authorizer(
                sqlite().handle(),
                [](void* self, int action, const char* name, const char*, const char* db, const char*) {
                    const auto* test = static_cast<const ExchangeTest*>(self);
                    const bool denied = action == SQLITE_INSERT && name && db && test->deniedTable == name
                        && std::string_view(db) == "ex";
                    return denied ? SQLITE_DENY : SQLITE_OK;
                },
                this);
            return;
        }
        // Elsewhere a trigger named boom_<table> aborts every insert with the text 'injected'.
        sql(QStringLiteral("CREATE TRIGGER %1.boom_%2 BEFORE INSERT ON %2 BEGIN SELECT RAISE(ABORT, 'injected'); END")
                .arg(schema, table));
    }
    // What the refusal of failInserts() says.
    QString injectedText(const QString& schema) const
    {
        // This is the text each refusal leaves in the error: SQLite's own wording for the
        // authorizer, the trigger's message for the rest.
        return schema == QLatin1String("ex") ? QStringLiteral("not authorized") : QStringLiteral("injected");
    }
    std::string deniedTable;

    // The long work ended and left every control enabled.
    void expectWorkEnded()
    {
        // The long work must have started with cap::TaskCopying and ended with a -1 entry.
        ASSERT_FALSE(ui.longWork.empty());
        EXPECT_EQ(ui.longWork.front(), cap::TaskCopying);
        EXPECT_EQ(ui.longWork.back(), -1);
        for (Dataset* ds : { &dm->tasks, &dm->tc, &dm->tb, &dm->conts, &dm->boxes })
            EXPECT_FALSE(ds->controlsDisabled()) << ds->name().toStdString();
        // After success or failure, Export must be detached and no transaction may be left open.
        EXPECT_FALSE(dm->database().exportAttached());
        EXPECT_FALSE(sqlite().inTransaction());
    }

    std::unique_ptr<Exchange> exchange;
    std::vector<int> switched;
    // These stay zero until makeTasks fills them.
    int c1 = 0, c2 = 0, b1 = 0, b2 = 0, solved = 0, open = 0;
};

TEST(ExchangeControlsTest, FollowTheActiveDatabase)
{
    // ExchControls takes the database number and a flag. The captions are compared as message
    // indexes only.
    const ExchangeControls home = ExchControls(0, true);
    EXPECT_TRUE(home.addEnabled);
    EXPECT_FALSE(home.homeEnabled);
    EXPECT_TRUE(home.expEnabled && home.impEnabled);
    EXPECT_FALSE(home.clearEnabled);
    EXPECT_FALSE(home.labelVisible);
    EXPECT_TRUE(home.duplicateEnabled);
    EXPECT_EQ(home.clearCaption, 31);
    // With the flag false, adding is disabled even at Home.
    EXPECT_FALSE(ExchControls(0, false).addEnabled);

    const ExchangeControls exp = ExchControls(1, true);
    EXPECT_FALSE(exp.addEnabled || exp.expEnabled || exp.duplicateEnabled);
    EXPECT_TRUE(exp.homeEnabled && exp.impEnabled && exp.clearEnabled && exp.labelVisible);
    EXPECT_EQ(exp.clearCaption, 32);
    EXPECT_EQ(exp.labelCaption, 35);

    const ExchangeControls imp = ExchControls(2, true);
    EXPECT_FALSE(imp.addEnabled || imp.impEnabled || imp.duplicateEnabled);
    EXPECT_TRUE(imp.homeEnabled && imp.expEnabled && imp.clearEnabled && imp.labelVisible);
    EXPECT_EQ(imp.clearCaption, 33);
    EXPECT_EQ(imp.labelCaption, 36);
}

TEST_F(ExchangeTest, SwitchesBetweenTheThreeDatabasesAndBackToTheTaskLeft)
{
    const int h1 = newTask("Home 1");
    newTask("Home 2");
    ASSERT_TRUE(dm->tasks.locate({ "TaskID" }, { h1 }));
    DatasetModel tasksModel(dm->tasks);
    DatasetModel libraryModel(dm->boxes);
    addBox("Home box", 1, 1, 1, 1);
    EXPECT_EQ(libraryModel.rowCount(), 1);

    ASSERT_TRUE(exchange->SwitchDB(1));
    EXPECT_EQ(dm->CurrDB, 1);
    // Leaving Home stores the current task h1 in SavedTaskID.
    EXPECT_EQ(dm->SavedTaskID, h1);
    // Nothing of the Home database is shown any more.
    EXPECT_EQ(tasksModel.rowCount(), 0);
    EXPECT_EQ(libraryModel.rowCount(), 0);
    newTask("Export 1");
    EXPECT_EQ(tasksModel.rowCount(), 1);

    ASSERT_TRUE(exchange->SwitchDB(2));
    EXPECT_EQ(dm->CurrDB, 2);
    EXPECT_EQ(dm->SavedTaskID, h1); // only leaving Home remembers the task
    newTask("Import 1");
    newTask("Import 2");
    EXPECT_EQ(tasksModel.rowCount(), 2);

    // Back at Home, the task left (h1) is current again, switched holds 1, 2, 0 in order,
    // PlanTaskID is cleared, and the solution state has been refreshed at least once per switch.
    ASSERT_TRUE(exchange->switchHome());
    EXPECT_EQ(dm->CurrDB, 0);
    EXPECT_EQ(tasksModel.rowCount(), 2);
    EXPECT_EQ(libraryModel.rowCount(), 1);
    EXPECT_EQ(dm->tasks.asInt("TaskID"), h1);
    EXPECT_EQ(switched, (std::vector<int> { 1, 2, 0 }));
    EXPECT_EQ(dm->PlanTaskID, 0);
    EXPECT_GE(ui.solutStateCalls, 3);

    // Export and Import keep their own tasks between visits.
    ASSERT_TRUE(exchange->SwitchDB(1));
    EXPECT_EQ(dm->tasks.asString("Name"), "Export 1");
    ASSERT_TRUE(exchange->SwitchDB(2));
    EXPECT_EQ(dm->tasks.recordCount(), 2);
}

TEST_F(ExchangeTest, BusyTargetKeepsThePreviousDatabase)
{
    const int task = newTask("Home");
    // Another program holds the Export database.
    SqliteConnection other;
    ASSERT_TRUE(other.open(Database::filePathIn(AliasPath("Tavrixexp")), false));
    // In exclusive locking mode SQLite keeps the lock after COMMIT, so the other connection still
    // holds the Export file when SwitchDB runs.
    ASSERT_TRUE(other.exec("PRAGMA locking_mode = EXCLUSIVE"));
    ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE"));
    ASSERT_TRUE(other.exec("COMMIT"));
    clearMessages();

    // The switch fails and Home stays active, with its task current. One plain DbBusyOrIncorrect
    // message is shown, and the callback reports 0 for the return to Home.
    EXPECT_FALSE(exchange->SwitchDB(1));
    EXPECT_EQ(dm->CurrDB, 0);
    ASSERT_EQ(ui.shownIndexes(), Indexes({ { msg::DbBusyOrIncorrect } }));
    EXPECT_EQ(ui.shown.front().type, MsgType::Plain);
    EXPECT_TRUE(dm->tasks.isOpen());
    EXPECT_EQ(dm->tasks.asInt("TaskID"), task);
    EXPECT_EQ(switched, (std::vector<int> { 0 }));
}

TEST_F(ExchangeTest, SettingsFileIsWrittenOnlyFromHome)
{
    const QString file = settingsFilePath(workFolder());
    dm->ActiveOpt.Time = 100;
    // The file is written once at Home, and its bytes are kept to prove that the saves made away
    // from Home change nothing.
    ASSERT_EQ(saveSettingsAtClose(*dm, workFolder()), CloseSave::Saved);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    ASSERT_TRUE(exchange->SwitchDB(1));
    // The setting changed while in Export stays in ActiveOpt; saving from Export or Import returns
    // NotHome and leaves the file as it was.
    ASSERT_TRUE(setActiveSetting(dm->ActiveOpt, OptRow::Time, 200, ui));
    EXPECT_EQ(saveSettingsAtClose(*dm, workFolder()), CloseSave::NotHome);
    ASSERT_TRUE(exchange->SwitchDB(2));
    EXPECT_EQ(saveSettingsAtClose(*dm, workFolder()), CloseSave::NotHome);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();

    // Once back at Home, the save writes the value 200 that was set while away.
    ASSERT_TRUE(exchange->SwitchDB(0));
    EXPECT_EQ(saveSettingsAtClose(*dm, workFolder()), CloseSave::Saved);
    ProgramSettings read;
    LoadIni(workFolder(), read);
    EXPECT_EQ(read.ActiveOpt.Time, 200);
}

TEST_F(ExchangeTest, AddsASolvedTaskWithItsSolutionAndTheLibrary)
{
    makeTasks();
    // The stale Export box with id 99 must not survive: the Export library is replaced, not
    // merged.
    inExport("INSERT INTO ex.boxes (KindID, Kind, Length, Width, Height, Weight) VALUES (99, 'Stale', 1, 1, 1, 1)");
    const QString home = dumpAll();
    // Only the AddTaskToExport question is asked, and it is confirmed with Ok.
    ui.answers = { Answer::Ok };

    const int first = exchange->addTaskToExport();
    ASSERT_NE(first, 0);
    EXPECT_EQ(ui.shownIndexes(), Indexes({ { msg::AddTaskToExport } }));
    EXPECT_EQ(ui.shown.front().buttons, Buttons::OkCancel);
    expectWorkEnded();
    EXPECT_EQ(ui.progress.back(), 100);
    // Home is unchanged row for row, and the solved task is still current.
    EXPECT_EQ(dumpAll(), home);
    EXPECT_EQ(dm->tasks.asInt("TaskID"), solved);

    ASSERT_TRUE(dm->ExpTablesActive(true));
    // The library is the Home library with its ids and id counters; the stale row is gone.
    for (const QString table : { "conts", "boxes" })
        EXPECT_EQ(dump(table, "ex"), dump(table)) << table.toStdString();
    EXPECT_EQ(count("SELECT seq FROM ex.sqlite_sequence WHERE name = 'boxes'"),
        count("SELECT seq FROM main.sqlite_sequence WHERE name = 'boxes'"));
    // The task, its rows and its solution, under the new key.
    auto rowsOf = [&](const QString& table, const QString& schema, int task) {
        QString out;
        SqliteStatement s(
            sqlite(), QStringLiteral("SELECT * FROM %1.%2 WHERE TaskID = ? ORDER BY rowid").arg(schema, table));
        s.bind(1, task);
        while (s.step()) {
            // Column 0 is skipped, so rows can be compared even though the copy got a new task
            // key.
            for (int i = 1; i < s.columnCount(); ++i)
                out += s.value(i).toString() + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
        return out;
    };
    for (const QString table : { "tasks", "tc", "tb", "solut", "distr", "posit" }) {
        // tasks: the key is the first column; the others carry the task key first too.
        EXPECT_EQ(rowsOf(table, "ex", first), rowsOf(table, "main", solved)) << table.toStdString();
    }
    // The 6 placed boxes are the 2 containers times 3 posit rows each, built in makeTasks.
    EXPECT_EQ(count("SELECT count(*) FROM ex.posit WHERE TaskID = ?", { first }), 6);
    dm->ExpTablesActive(false);

    // A second copy is a second task.
    ui.warnings = false;
    const int second = exchange->addTaskToExport();
    EXPECT_NE(second, 0);
    EXPECT_NE(second, first);

    // Seen from the Export database itself.
    ASSERT_TRUE(exchange->SwitchDB(1));
    EXPECT_EQ(dm->tasks.recordCount(), 2);
    ASSERT_TRUE(dm->tasks.locate({ "TaskID" }, { first }));
    EXPECT_TRUE(dm->tasks.asBool("Solut"));
    EXPECT_EQ(dm->tasks.asString("Name"), "Solved");
    EXPECT_EQ(dm->tc.recordCount(), 2);
    EXPECT_EQ(dm->tb.recordCount(), 2);
    EXPECT_EQ(dm->solut.recordCount(), 2);
    EXPECT_EQ(dm->tc.asString("Type"), "C1");
    EXPECT_EQ(dm->conts.recordCount(), 2);
    EXPECT_EQ(dm->boxes.recordCount(), 3);
}

TEST_F(ExchangeTest, CopyingCancelledOrOutsideHomeDoesNothing)
{
    makeTasks();
    const QString before = exportDump();
    // Cancel stops the copy to Export and None stops the duplicate. Neither starts any long work
    // or adds a task.
    ui.answers = { Answer::Cancel, Answer::None };
    EXPECT_EQ(exchange->addTaskToExport(), 0);
    EXPECT_EQ(exchange->duplicateTask(), 0);
    EXPECT_TRUE(ui.longWork.empty());
    EXPECT_EQ(dm->tasks.recordCount(), 2);
    ASSERT_TRUE(exchange->SwitchDB(2));
    ui.warnings = false;
    // Outside Home, adding to Export returns 0, and the Export database stays exactly as it was.
    EXPECT_EQ(exchange->addTaskToExport(), 0);
    ASSERT_TRUE(exchange->SwitchDB(0));
    EXPECT_EQ(exportDump(), before);
}

struct DuplicateCase {
    const char* name;
    bool solvedTask;
};

// This lets gtest print a case by its name instead of its bytes.
void PrintTo(const DuplicateCase& c, std::ostream* os) { *os << c.name; }

class DuplicateTest : public ExchangeTest, public ::testing::WithParamInterface<DuplicateCase> { };

TEST_P(DuplicateTest, CopiesTheTaskRowsButNotTheSolution)
{
    makeTasks();
    const int source = GetParam().solvedTask ? solved : open;
    ASSERT_TRUE(dm->tasks.locate({ "TaskID" }, { source }));
    const QString exportBefore = exportDump();
    const QString sourceName = dm->tasks.asString("Name");
    ui.answers = { Answer::Ok };

    const int copy = exchange->duplicateTask();
    ASSERT_NE(copy, 0);
    EXPECT_EQ(ui.shownIndexes(), Indexes({ { msg::DuplicateTask } }));
    expectWorkEnded();
    // The copy is the current task, shown with its rows and totals.
    EXPECT_EQ(dm->tasks.asInt("TaskID"), copy);
    // The copy gets the name plus " -dupl", today's date, no Solut, and the source's Power and Qw.
    // Its Used and Placed values are zeroed, its Avail and Cost sums are kept, and it has no
    // solut, distr or posit rows.
    EXPECT_EQ(dm->tasks.asString("Name"), sourceName + " -dupl");
    EXPECT_FALSE(dm->tasks.asBool("Solut"));
    EXPECT_EQ(dm->tasks.asDate("Date"), QDate::currentDate());
    EXPECT_EQ(count("SELECT Power FROM tasks WHERE TaskID = ?", { copy }),
        count("SELECT Power FROM tasks WHERE TaskID = ?", { source }));
    EXPECT_EQ(count("SELECT Qw FROM tasks WHERE TaskID = ?", { copy }),
        count("SELECT Qw FROM tasks WHERE TaskID = ?", { source }));
    EXPECT_EQ(dm->tc.recordCount(), count("SELECT count(*) FROM tc WHERE TaskID = ?", { source }));
    EXPECT_EQ(dm->tb.recordCount(), count("SELECT count(*) FROM tb WHERE TaskID = ?", { source }));
    EXPECT_EQ(count("SELECT count(*) FROM tc WHERE TaskID = ? AND Used <> 0", { copy }), 0);
    EXPECT_EQ(count("SELECT count(*) FROM tb WHERE TaskID = ? AND Placed <> 0", { copy }), 0);
    EXPECT_EQ(count("SELECT sum(Avail) FROM tc WHERE TaskID = ?", { copy }),
        count("SELECT sum(Avail) FROM tc WHERE TaskID = ?", { source }));
    EXPECT_EQ(count("SELECT sum(Cost) FROM tb WHERE TaskID = ?", { copy }),
        count("SELECT sum(Cost) FROM tb WHERE TaskID = ?", { source }));
    for (const char* table : { "solut", "distr", "posit" })
        EXPECT_EQ(storedRows(table, QStringLiteral("TaskID = %1").arg(copy)), 0) << table;
    // The totals shown are those of the copy: everything available and, with nothing placed,
    // LftNmb equal to TotNmb.
    EXPECT_EQ(ui.totals.AvlNmb, count("SELECT sum(Avail) FROM tc WHERE TaskID = ?", { source }));
    EXPECT_EQ(ui.totals.LftNmb, ui.totals.TotNmb);
    // The Export database is not touched at all.
    EXPECT_EQ(exportDump(), exportBefore);
}

INSTANTIATE_TEST_SUITE_P(Exchange, DuplicateTest,
    ::testing::Values(DuplicateCase { "SolvedTask", true }, DuplicateCase { "UnsolvedTask", false }),
    [](const ::testing::TestParamInfo<DuplicateCase>& param) { return std::string(param.param.name); });

TEST_F(ExchangeTest, DuplicateNameIsCutToTheFieldSize)
{
    newTask("ABCDEFGHIJKLMNOPQRSTUVW");
    ui.warnings = false;
    ASSERT_NE(exchange->duplicateTask(), 0);
    // The 23 letters plus " -dupl" make 29 characters. They are cut to 25, which leaves the
    // letters and " -".
    EXPECT_EQ(dm->tasks.asString("Name"), "ABCDEFGHIJKLMNOPQRSTUVW -");
}

TEST_F(ExchangeTest, EmptiesExportAndImportAfterConfirmation)
{
    makeTasks();
    ui.warnings = false;
    ASSERT_NE(exchange->addTaskToExport(), 0);
    for (int db : { 1, 2 }) {
        ASSERT_TRUE(exchange->SwitchDB(db));
        if (db == 2) {
            // Import gets a task and a gens row of its own. Export already holds the copied task.
            newTask("Imported");
            sql("INSERT INTO gens (GenID, Genus) VALUES (1, 'Dry')");
        }
        clearMessages();
        const int name = db == 1 ? msg::ExportName : msg::ImportName;
        ui.answers = { Answer::Cancel };
        // Cancel empties nothing. With Ok, every table but gens is emptied: Import keeps its gens
        // row.
        EXPECT_FALSE(exchange->emptyActiveDatabase());
        EXPECT_FALSE(dm->tasks.isEmpty());
        ui.answers = { Answer::Ok };
        EXPECT_TRUE(exchange->emptyActiveDatabase());
        // Each attempt asks the same question, naming the database being emptied.
        const std::vector<int> question { msg::DeleteAllOf, name, msg::DbData };
        EXPECT_EQ(ui.shownIndexes(), Indexes({ question, question }));
        EXPECT_EQ(ui.shown.front().buttons, Buttons::OkCancel);
        for (const TableDef& table : tableDefs()) {
            if (table.name != "gens") {
                EXPECT_EQ(storedRows(table.name), 0) << table.name.toStdString();
            }
        }
        EXPECT_EQ(storedRows("gens"), db == 2 ? 1 : 0);
        EXPECT_TRUE(dm->tasks.isEmpty());
        EXPECT_TRUE(dm->conts.isEmpty());
        EXPECT_EQ(ui.totals.TotNmb, 0);

        // Empty already: only says so, with OK.
        clearMessages();
        // A database that is already empty is not emptied again: the call returns false and only
        // says so, with an OK button.
        EXPECT_FALSE(exchange->emptyActiveDatabase());
        EXPECT_EQ(ui.shownIndexes(), Indexes({ { name, msg::DbIsEmpty } }));
        EXPECT_EQ(ui.shown.front().buttons, Buttons::Ok);
    }
    ASSERT_TRUE(exchange->SwitchDB(0));
    clearMessages();
    // At Home, emptying does nothing and shows nothing, and both tasks stay.
    EXPECT_FALSE(exchange->emptyActiveDatabase());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(dm->tasks.recordCount(), 2);
}

// A write that fails part way through each bulk operation: every database stays exactly as it was.
struct FailureCase {
    const char* name;
    const char* schema; // where the failing trigger sits
    const char* table;
    bool toExport; // add to Export, else duplicate
    // This is the message index the one error must carry.
    int message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class CopyFailureTest : public ExchangeTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(CopyFailureTest, LeavesNothingHalfCopied)
{
    const FailureCase& c = GetParam();
    makeTasks();
    // A row of Export's own is added to its conts library, so a failed library copy must leave it
    // in place.
    inExport("INSERT INTO ex.conts (TypeID, Type, Length, Width, Height) VALUES (50, 'Old', 1, 1, 1)");
    failInserts(c.schema, c.table);
    const QString home = dumpAll(), exp = exportDump();
    const TaskTotals totals = ui.totals;
    ui.warnings = false;

    // The failed copy returns 0, and both databases match their dumps taken before the call.
    EXPECT_EQ(c.toExport ? exchange->addTaskToExport() : exchange->duplicateTask(), 0);
    EXPECT_EQ(dumpAll(), home);
    EXPECT_EQ(exportDump(), exp);
    expectWorkEnded();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown.front().indexes(), std::vector<int> { c.message });
    EXPECT_EQ(ui.shown.front().type, MsgType::Error);
    // The composed error text carries the refusal from failInserts, so the SQLite reason reaches
    // the user.
    EXPECT_TRUE(ui.shown.front().compose([](int) { return QString(); }).contains(injectedText(c.schema)));
    // The views show the stored rows again, on the task that was current.
    EXPECT_EQ(dm->tasks.recordCount(), 2);
    EXPECT_EQ(dm->tasks.asInt("TaskID"), solved);
    EXPECT_EQ(dm->tc.recordCount(), 2);
    EXPECT_EQ(dm->solut.recordCount(), 2);
    // The totals shown are restored to those of the current task.
    EXPECT_EQ(ui.totals, totals);
}

INSTANTIATE_TEST_SUITE_P(Exchange, CopyFailureTest,
    ::testing::Values(FailureCase { "ExportBoxesLibrary", "ex", "boxes", true, msg::ExportCopyError },
        FailureCase { "ExportContsLibrary", "ex", "conts", true, msg::ExportCopyError },
        FailureCase { "ExportTask", "ex", "tasks", true, msg::DbBusyOrIncorrect },
        FailureCase { "ExportTaskBoxes", "ex", "tb", true, msg::DbBusyOrIncorrect },
        FailureCase { "ExportPlacedBoxes", "ex", "posit", true, msg::DbBusyOrIncorrect },
        FailureCase { "DuplicateContainers", "main", "tc", false, msg::DbBusyOrIncorrect },
        FailureCase { "DuplicateBoxes", "main", "tb", false, msg::DbBusyOrIncorrect }),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

TEST_F(ExchangeTest, FailedEmptyingLeavesTheDatabaseAsItWas)
{
    makeTasks();
    ui.warnings = false;
    ASSERT_NE(exchange->addTaskToExport(), 0);
    ASSERT_TRUE(exchange->SwitchDB(1));
    // While Export is active it is the main schema, so this trigger blocks deleting its
    // containers.
    sql("CREATE TRIGGER boom BEFORE DELETE ON conts BEGIN SELECT RAISE(ABORT, 'injected'); END");
    const QString before = dumpAll();
    clearMessages();
    ui.answers = { Answer::Ok };
    EXPECT_FALSE(exchange->emptyActiveDatabase());
    // The aborted emptying leaves Export as it was: one task and its two solution rows. The
    // question is followed by DbBusyOrIncorrect, and no transaction stays open.
    EXPECT_EQ(dumpAll(), before);
    EXPECT_EQ(
        ui.shownIndexes(), Indexes({ { msg::DeleteAllOf, msg::ExportName, msg::DbData }, { msg::DbBusyOrIncorrect } }));
    EXPECT_EQ(dm->tasks.recordCount(), 1);
    EXPECT_EQ(dm->solut.recordCount(), 2);
    EXPECT_FALSE(sqlite().inTransaction());
}

// The settings page: the values the next run uses, within the page's ranges.
TEST_F(ExchangeTest, SettingsPageWritesTheActiveSettingsOfTheNextRun)
{
    dm->TaskOptSet = false;
    // Intens 20 and Qg 30 are accepted. The Qg value 30 is kept as 3 in ActiveOpt, and a Last
    // value of 0 leaves LastOff false.
    ASSERT_TRUE(setActiveSetting(dm->ActiveOpt, OptRow::Intens, 20, ui));
    ASSERT_TRUE(setActiveSetting(dm->ActiveOpt, OptRow::Qg, 30, ui));
    ASSERT_TRUE(setActiveSetting(dm->ActiveOpt, OptRow::Qw, 40, ui));
    ASSERT_TRUE(setActiveSetting(dm->ActiveOpt, OptRow::Last, 0, ui));
    QString gap = QStringLiteral(" 007 ");
    // The gap text " 007 " is rewritten in place to "7", and BB becomes 7.
    ASSERT_TRUE(setGapFromText(dm->ActiveOpt, OptRow::BB, &gap, ui));
    EXPECT_EQ(gap, "7");
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(dm->ActiveOpt.Intens, 20);
    EXPECT_EQ(dm->ActiveOpt.Qg, 3);
    EXPECT_FALSE(dm->ActiveOpt.LastOff);
    EXPECT_EQ(dm->ActiveOpt.BB, 7);
    // A new task stores the active settings.
    const int task = newTask("New");
    EXPECT_EQ(count("SELECT Power FROM tasks WHERE TaskID = ?", { task }), 20);
    // The new task stores Qw as the two factors combined, 340, which combinedTaskTexts below
    // splits back into 40 and 30.
    EXPECT_EQ(count("SELECT Qw FROM tasks WHERE TaskID = ?", { task }), 340);
    EXPECT_EQ(count("SELECT BB FROM tasks WHERE TaskID = ?", { task }), 7);

    // Defaults reset the data module's active settings, not only the file's record; the mode stays.
    DefaultOpt(*dm, ui, false);
    EXPECT_EQ(dm->ActiveOpt, OptimizerSettings {});
    EXPECT_FALSE(dm->TaskOptSet);
    EXPECT_EQ(ui.showOptCalls, 1);
    DefaultOpt(*dm, ui, true);
    EXPECT_TRUE(dm->TaskOptSet);
}

struct RangeCase {
    const char* name;
    OptRow row;
    qint64 value;
    bool accepted;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class SettingRangeTest : public ::testing::TestWithParam<RangeCase> { };

TEST_P(SettingRangeTest, OutOfRangeIsRefusedAndNotStored)
{
    const RangeCase& c = GetParam();
    // Each case gets fresh settings and a ui of its own, so its message count starts from zero.
    ScriptedUi ui;
    OptimizerSettings opt;
    const OptimizerSettings before = opt;
    EXPECT_EQ(setActiveSetting(opt, c.row, c.value, ui), c.accepted);
    EXPECT_EQ(ui.shown.size(), c.accepted ? 0u : 1u);
    if (c.accepted) {
        // An accepted value reads back unchanged. A refused one shows one error and leaves every
        // setting as it was.
        EXPECT_EQ(activeControlValue(opt, c.row), c.value);
    } else {
        EXPECT_EQ(opt, before);
        EXPECT_EQ(ui.shown.front().type, MsgType::Error);
    }
}

INSTANTIATE_TEST_SUITE_P(OptSettings, SettingRangeTest,
    ::testing::Values(RangeCase { "IntensMax", OptRow::Intens, 20, true },
        RangeCase { "IntensAbove", OptRow::Intens, 21, false }, RangeCase { "TimeMin", OptRow::Time, 5, true },
        RangeCase { "TimeBelow", OptRow::Time, 4, false }, RangeCase { "TimeMax", OptRow::Time, 5555, true },
        RangeCase { "TimeWrapping", OptRow::Time, 65536 + 100, false },
        RangeCase { "RandZero", OptRow::Rand, 0, false }, RangeCase { "QwAbove", OptRow::Qw, 100, false },
        RangeCase { "QcMax", OptRow::Qc, 100, true }, RangeCase { "QrNegative", OptRow::Qr, -5, false },
        RangeCase { "OverMax", OptRow::Over, 100, true }, RangeCase { "QgMax", OptRow::Qg, 90, true },
        RangeCase { "QgAbove", OptRow::Qg, 100, false }, RangeCase { "GapMax", OptRow::BW, 5000, true },
        RangeCase { "GapAbove", OptRow::BW, 5001, false }, RangeCase { "LastTwo", OptRow::Last, 2, false }),
    [](const ::testing::TestParamInfo<RangeCase>& param) { return std::string(param.param.name); });

TEST(OptSettingsTest, GapTexts)
{
    // Leading zeros are stripped, and a blank text reads as "0".
    EXPECT_EQ(normalizedGapText("007"), "7");
    EXPECT_EQ(normalizedGapText("000"), "0");
    EXPECT_EQ(normalizedGapText("  "), "0");
    EXPECT_EQ(gapValue("5000"), 5000);
    EXPECT_EQ(gapValue("0"), 0);
    // gapValue gives no value for anything outside 0 to 5000 or for text that is not a number,
    // 55555 included.
    EXPECT_FALSE(gapValue("5001"));
    EXPECT_FALSE(gapValue("-1"));
    EXPECT_FALSE(gapValue("abc"));
    EXPECT_FALSE(gapValue("55555"));

    ScriptedUi ui;
    OptimizerSettings opt;
    opt.BW = 12;
    // Each bad text is refused with its own message, and BW keeps 12.
    for (const char* bad : { "5001", "-1", "abc" }) {
        QString text = QString::fromLatin1(bad);
        EXPECT_FALSE(setGapFromText(opt, OptRow::BW, &text, ui));
    }
    EXPECT_EQ(opt.BW, 12);
    ASSERT_EQ(ui.shown.size(), 3u);
    // The first message, composed with indexes shown as "<n>", is that message index followed by
    // the limit 5000.
    EXPECT_EQ(ui.shown.front().compose([](int i) { return QStringLiteral("<%1>").arg(i); }), "<18> 5000");
}

TEST(OptSettingsTest, TaskColumnOfTheCombinedFactorsAndRowColours)
{
    // The combined 340 splits into Qw 40 and Qg 30, each right-aligned. For 5, Qw is 5 and Qg is
    // 0.
    const CombinedTaskTexts t = combinedTaskTexts(340);
    EXPECT_EQ(t.qw, "       40");
    EXPECT_EQ(t.qg, "       30");
    EXPECT_EQ(combinedTaskTexts(5).qw, "         5");
    EXPECT_EQ(combinedTaskTexts(5).qg, "         0");
    // Values are compared as numbers, so padding and leading zeros make no difference.
    EXPECT_FALSE(optValuesDiffer(OptRow::Qw, "40", t.qw));
    EXPECT_FALSE(optValuesDiffer(OptRow::Qg, "30", t.qg));
    EXPECT_TRUE(optValuesDiffer(OptRow::Qg, "20", t.qg));
    EXPECT_FALSE(optValuesDiffer(OptRow::BB, "7", "007"));
    EXPECT_TRUE(optValuesDiffer(OptRow::BB, "7", "8"));
    EXPECT_FALSE(optValuesDiffer(OptRow::BB, "abc", "xyz")); // both count as 55555
    EXPECT_TRUE(optValuesDiffer(OptRow::Time, "555", "5"));
}

} // namespace
