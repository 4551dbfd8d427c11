/*
 * Tests the first start and the opening of the task databases. prepareDatabaseLocations builds a
 * folder and an empty database for each alias, plus a locations file that AliasPath and
 * missingDatabaseLocations read back. CheckProgramFolderWR probes a folder by writing, reading
 * back and removing a file. Database::open and TDMForm::DataModuleCreate refuse a file whose
 * identity or schema differs, or that another connection holds. Each test runs in a WorkFolderTest
 * work folder under tempPath(), so prepareDatabaseLocations runs before any AliasPath folder is
 * opened. The crash shim's hook lets a test act at a named point inside the checked code.
 */
#include "CrashShim.h"
#include "SmallDisk.h"
#include "TaskDbFixture.h"

#include "taskdb/Database.h"
#include "taskdb/Schema.h"
#include "taskdb/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace taskdb;

namespace {

// Replaces the whole content of path with bytes; Truncate drops any longer earlier content, and
// the QFile closes the file when it goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Rewrites the locations file as UTF-8 "alias=folder" lines, so a test can point aliases at
// folders of its choice after prepareDatabaseLocations has made the file.
void writeAliasFile(const QString& text)
{
    QFile file(aliasFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

} // namespace

using FirstStartTest = WorkFolderTest;

TEST_F(FirstStartTest, CreatesTheFoldersAndEmptyDatabasesOnce)
{
    QString error;
    // The first call builds every folder and database, and the work folder must lie under
    // tempPath(), so nothing outside the test's temporary area is touched.
    ASSERT_TRUE(prepareDatabaseLocations(&error)) << error.toStdString();
    EXPECT_TRUE(workFolder().startsWith(tempPath()));
    EXPECT_TRUE(missingDatabaseLocations().isEmpty());
    for (const QString& alias : databaseAliases()) {
        const QString folder = AliasPath(alias);
        ASSERT_TRUE(QFileInfo(folder).isDir()) << alias.toStdString();
        Database db;
        ASSERT_TRUE(db.open(folder, &error)) << error.toStdString();
        // Every table in tableDefs() must exist in the new file and hold no rows.
        for (const TableDef& table : tableDefs())
            EXPECT_EQ(db.connection().scalar("SELECT count(*) FROM " + table.name).toInt(), 0);
    }

    // A second start keeps what the first one made, rows included.
    {
        // Scoped so this connection ends before the second prepare and the next open, since a
        // second open fails while one connection holds the database.
        Database db;
        ASSERT_TRUE(db.open(AliasPath("TavrixB"), &error));
        ASSERT_TRUE(db.connection().exec("INSERT INTO tasks (Name) VALUES ('kept')"));
    }
    ASSERT_TRUE(prepareDatabaseLocations(&error));
    Database db;
    ASSERT_TRUE(db.open(AliasPath("TavrixB"), &error));
    // The row added between the two starts is still there, so an existing database is neither
    // rebuilt nor emptied by a later start.
    EXPECT_EQ(db.connection().scalar("SELECT Name FROM tasks").toString(), "kept");
}

TEST_F(FirstStartTest, AConfiguredFolderThatIsMissingIsReportedByPlaceAndAlias)
{
    QString error;
    ASSERT_TRUE(prepareDatabaseLocations(&error));
    const QString home = AliasPath("TavrixB");
    // Home stays valid while the other two aliases name folders that do not exist; each missing
    // alias gives one line naming its place and its alias.
    writeAliasFile("TavrixB=" + home + "\nTavrixexp=" + tempPath() + "/gone\nTavriximp=" + tempPath() + "/also-gone\n");
    EXPECT_EQ(missingDatabaseLocations(),
        QStringList(
            { "Export DB location not found, alias: Tavrixexp", "Import DB location not found, alias: Tavriximp" }));

    // A relative folder is taken inside the work folder; a missing alias counts as missing.
    writeAliasFile("TavrixB=Home\nTavrixexp=Export\n");
    // Relative names resolve under the work folder: Home and Export reach the folders the first
    // start made, so they are not reported, and only Tavriximp, which has no line at all, is.
    EXPECT_EQ(AliasPath("TavrixB"), home);
    EXPECT_EQ(missingDatabaseLocations(), QStringList({ "Import DB location not found, alias: Tavriximp" }));
}

TEST_F(FirstStartTest, TheWriteCheckWritesReadsAndRemovesItsProbe)
{
    const QString probe = QDir(tempPath()).filePath("z-temp-pr.bat");
    // A leftover probe from an earlier run is overwritten and removed.
    writeFile(probe, "old");
    QString warning;
    // On success the warning stays empty and the probe, old content included, is gone.
    EXPECT_TRUE(CheckProgramFolderWR(tempPath(), &warning));
    EXPECT_FALSE(QFileInfo::exists(probe));
    EXPECT_TRUE(warning.isEmpty());

    // A probe that cannot be written (a folder is in its place) fails with the warning.
    ASSERT_TRUE(QDir(tempPath()).mkdir("z-temp-pr.bat"));
    // A directory at the probe's path makes the write fail; the warning starts with a fixed
    // heading line that ends in a carriage return.
    EXPECT_FALSE(CheckProgramFolderWR(tempPath(), &warning));
    EXPECT_TRUE(warning.startsWith("Kelvaro:   Problem saving data files.\r"));
    // A folder that does not exist fails as well, and the warning ends with the probe's full path
    // and the system's error text.
    EXPECT_FALSE(CheckProgramFolderWR(tempPath() + "/no-such-folder", &warning));
    EXPECT_TRUE(warning.endsWith("no-such-folder/z-temp-pr.bat: No such file or directory")) << warning.toStdString();
    // Removes the blocking directory so the work folder can be cleared afterwards.
    ASSERT_TRUE(QDir(tempPath()).rmdir("z-temp-pr.bat"));
}

// A read-back that differs and a write that fails say why, and leave no probe behind.
TEST_F(FirstStartTest, AFailedWriteCheckSaysWhyAndLeavesNoProbe)
{
    const QString probe = QDir(tempPath()).filePath("z-temp-pr.bat");
    QString warning;
    // Something else changes the probe between the write and the read-back.
    crashtest::actAtPoint = "probe.written";
    crashtest::actAtPass = 1;
    crashtest::actionAtPoint = [&] { writeFile(probe, "changed\n"); };
    setCrashPointHook(crashtest::actAtNamedPoint);
    EXPECT_FALSE(CheckProgramFolderWR(tempPath(), &warning));
    // Clearing the hook and the point at once keeps the action from firing in the checks that
    // follow in this test.
    setCrashPointHook(nullptr);
    crashtest::actAtPoint = nullptr;
    EXPECT_TRUE(warning.endsWith("z-temp-pr.bat: the line read back differs from the line written"))
        << warning.toStdString();
    // The probe is removed even when the check fails.
    EXPECT_FALSE(QFileInfo::exists(probe));

    SmallDisk disk(16);
    KELVARO_NEED_SMALL_DISK(disk);
    // fillLeaving(0) leaves no free space, so the probe's write fails and the warning carries the
    // system's text for a full device.
    ASSERT_TRUE(disk.fillLeaving(0));
    EXPECT_FALSE(CheckProgramFolderWR(disk.path(), &warning));
    EXPECT_TRUE(warning.endsWith("z-temp-pr.bat: No space left on device")) << warning.toStdString();
    // Even a failed write leaves no probe behind on the full disk.
    EXPECT_FALSE(QFileInfo::exists(disk.path() + "/z-temp-pr.bat"));
}

// Two copies started at once check the folder at the same moment: the second starts its check while the
// first has created its probe and not yet locked it, or has written it and not yet read it back. Neither
// rewrites nor removes the other's probe while the other's check needs it, and both pass.
class TwoWriteChecks : public WorkFolderTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(TwoWriteChecks, AtOnceBothPass)
{
    // No warning pointer is passed, so the check must work without one.
    const auto check = [&] { return CheckProgramFolderWR(tempPath(), nullptr); };
    // The first check stops at the first pass of the chosen point while the second runs; both must
    // return true.
    EXPECT_TRUE(crashtest::runTwoAtOnce(GetParam(), 1, check, check));
    // After both checks the shared probe is gone, so neither left it behind for the other.
    EXPECT_FALSE(QFileInfo::exists(QDir(tempPath()).filePath("z-temp-pr.bat")));
}

INSTANTIATE_TEST_SUITE_P(Steps, TwoWriteChecks, ::testing::Values("probe.created", "probe.written"),
    [](const ::testing::TestParamInfo<const char*>& param) {
        // Maps the two points to readable test names.
        return std::string(param.param) == "probe.created" ? "FirstProbeCreatedNotLocked" : "FirstProbeWritten";
    });

using OpenTest = WorkFolderTest;

TEST_F(OpenTest, ASecondConnectionGetsTheBusyPath)
{
    QString error;
    ASSERT_TRUE(prepareDatabaseLocations(&error));
    TDMForm first;
    // A successful create opens the Home database and its tables and sets DBOpenCode to 555, which
    // the test takes as the opened state.
    ASSERT_TRUE(first.DataModuleCreate(&error)) << error.toStdString();
    EXPECT_EQ(first.DBOpenCode, 555);

    TDMForm second;
    QString message;
    // The second form fails with the busy message and leaves DBOpenCode at 0 and neither its tasks
    // table nor its database open, so nothing half-open remains.
    EXPECT_FALSE(second.DataModuleCreate(&message));
    EXPECT_EQ(message, "Kelvaro DB is busy or wrong");
    EXPECT_EQ(second.DBOpenCode, 0);
    EXPECT_FALSE(second.tasks.isOpen());
    EXPECT_FALSE(second.database().isOpen());

    // Closing the tables releases the lock.
    first.TablesActive(false);
    // The same second form can retry after a failure and succeeds once the first form's tables are
    // closed.
    EXPECT_TRUE(second.DataModuleCreate(&message)) << second.lastError().toStdString();
}

TEST_F(OpenTest, AFileThatIsNotOursOrOfAnotherVersionIsRefused)
{
    struct Case {
        const char* what;
        const char* sql;
    };
    const Case cases[] = {
        { "another application", "PRAGMA application_id = 7" },
        { "another version", "PRAGMA user_version = 99" },
        { "a changed table", "ALTER TABLE tc ADD COLUMN Extra INTEGER" },
        // Without the unique key duplicates of a task's container row could enter.
        { "a missing unique index", "DROP INDEX tc_key" },
        { "a unique index made plain", "DROP INDEX tb_key; CREATE INDEX tb_key ON tb (TaskID, KindID)" },
        { "a unique index on other columns", "DROP INDEX tc_key; CREATE UNIQUE INDEX tc_key ON tc (TaskID, Avail)" },
        { "a partial unique index",
            "DROP INDEX tc_key; CREATE UNIQUE INDEX tc_key ON tc (TaskID, TypeID) WHERE Avail > 0" },
        { "a missing order index", "DROP INDEX posit_order" },
        { "an index of someone else's", "CREATE UNIQUE INDEX extra ON posit (TaskID)" },
        { "a trigger", "CREATE TRIGGER t AFTER INSERT ON posit BEGIN DELETE FROM posit; END" },
        { "a view", "CREATE VIEW v AS SELECT * FROM tasks" },
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        QString error;
        // Each case starts from a fresh, valid database in its own temporary folder, so the
        // changes of earlier cases never add up.
        ASSERT_TRUE(Database::createIn(folder.path(), &error)) << error.toStdString();
        {
            // A raw connection, not Database, applies the change without Database's checks; the
            // scope closes it before the open under test.
            SqliteConnection raw;
            ASSERT_TRUE(raw.open(Database::filePathIn(folder.path()), false));
            ASSERT_TRUE(raw.exec(c.sql));
        }
        Database db;
        // Each single change is enough to make open fail with a non-empty reason and leave db
        // closed.
        EXPECT_FALSE(db.open(folder.path(), &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_FALSE(db.isOpen()) << c.what;
    }

    // A refused file is left exactly as it was: SQLite would make an empty or short file a database.
    for (const QByteArray& bytes : { QByteArray(), QByteArray(4096, 'x'), QByteArray("SQLite format 3") }) {
        QTemporaryDir folder;
        QFile junk(Database::filePathIn(folder.path()));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(bytes);
        junk.close();
        Database db;
        QString error;
        // An empty file, 4096 bytes of junk and a bare header prefix are all refused with the same
        // reason.
        EXPECT_FALSE(db.open(folder.path(), &error)) << bytes.size();
        EXPECT_EQ(error, "not a Kelvaro database");
        ASSERT_TRUE(junk.open(QIODevice::ReadOnly));
        // The junk is byte for byte unchanged, and no journal or other file has appeared beside
        // it.
        EXPECT_EQ(junk.readAll(), bytes);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { kDatabaseFileName });
        // Opening in a folder that does not exist fails as well.
        EXPECT_FALSE(db.open(folder.path() + "/missing", &error));
    }
}

TEST_F(OpenTest, StartUpMakesTheSavedTaskCurrentOrKeepsTheFirst)
{
    QString error;
    ASSERT_TRUE(prepareDatabaseLocations(&error));
    {
        Database db;
        ASSERT_TRUE(db.open(AliasPath("TavrixB"), &error));
        // The three rows get TaskIDs 1, 2 and 3 in the fresh table, so a saved ID of 2 names an
        // existing task and 99 names none.
        ASSERT_TRUE(db.connection().exec("INSERT INTO tasks (Name) VALUES ('a'), ('b'), ('c')"));
    }
    for (int saved : { 2, 99 }) {
        TDMForm dm;
        dm.SavedTaskID = saved;
        int openedCalls = 0;
        // OnOpened must fire exactly once for each successful create.
        dm.OnOpened = [&] { ++openedCalls; };
        ASSERT_TRUE(dm.DataModuleCreate(&error));
        EXPECT_EQ(dm.DBOpenCode, 555);
        EXPECT_EQ(openedCalls, 1);
        // SavedTaskID 2 makes the row with TaskID 2 current; 99 matches no row, so the first row,
        // TaskID 1, stays current.
        EXPECT_EQ(dm.tasks.asInt("TaskID"), saved == 2 ? 2 : 1) << saved;
    }
}

TEST_F(OpenTest, TheExportCopiesWorkOnTheExportFileOnly)
{
    QString error;
    ASSERT_TRUE(prepareDatabaseLocations(&error));
    TDMForm dm;
    ASSERT_TRUE(dm.TablesActive(true));
    // The export copies (extasks, extc) open on the Tavrixexp database beside the Home tables.
    ASSERT_TRUE(dm.ExpTablesActive(true)) << dm.lastError().toStdString();
    // Values go in column order; the empty first value leaves TaskID to the database, which then
    // reads back above 0.
    ASSERT_TRUE(dm.extasks.appendRecord({ {}, "exported", true }));
    const int id = dm.extasks.asInt("TaskID");
    EXPECT_GT(id, 0);
    // A tc row in layout order: TaskID id, TypeID 5, Avail 2, Used 0, Prior 1, Cost 10.5.
    ASSERT_TRUE(dm.extc.appendRecord({ id, 5, 2, 0, 1, 10.5 }));
    // The filter binds id to the placeholder, and exactly one row must match it.
    dm.extc.setFilter("TaskID = ?", { id });
    EXPECT_TRUE(dm.extc.findFirst());
    EXPECT_EQ(dm.extc.asInt("TypeID"), 5);
    EXPECT_FALSE(dm.extc.findNext());
    ASSERT_TRUE(dm.ExpTablesActive(false));
    // Closing the export copies closes extc too, and the Home tasks table stays empty, so the
    // append reached only the export file.
    EXPECT_FALSE(dm.extc.isOpen());
    EXPECT_EQ(dm.tasks.recordCount(), 0);

    Database exportDb;
    dm.TablesActive(false);
    ASSERT_TRUE(exportDb.open(AliasPath("Tavrixexp"), &error));
    // The row added through extasks is stored in the export database itself.
    EXPECT_EQ(exportDb.connection().scalar("SELECT Name FROM tasks").toString(), "exported");
}

namespace {

// The stored layout of every table: fields in stored order with their types; text fields with their length.
const char* const kStoredLayout[] = {
    "conts: TypeID AutoInc, Type String25, Mark String3, Length SmallInt, Width SmallInt, Height SmallInt, LoadWt "
    "Integer, TareWt SmallInt, FillDir String6, Temp Boolean, TaskID Integer, GenID Integer, Descr String75, Avail "
    "SmallInt, BusyID Integer, Cost Float, NoseWt Integer, TailWt Integer, NoseDL SmallInt, TailDL SmallInt",
    "boxes: KindID AutoInc, Kind String25, Mark String2, Length SmallInt, Width SmallInt, Height SmallInt, Weight "
    "SmallInt, OnSide Boolean, OnBack Boolean, TurnOn Boolean, Temp Boolean, TaskID Integer, ColorID Integer, Descr "
    "String75, Total SmallInt, BusyID Integer, Cost Float",
    "tasks: TaskID AutoInc, Name String25, Solut Boolean, Descr String75, OnSide Boolean, OnBack Boolean, TurnOn "
    "Boolean, DefltOn Boolean, Power SmallInt, Time SmallInt, Rand SmallInt, Qw SmallInt, Qc SmallInt, Qr SmallInt, "
    "BB SmallInt, BW SmallInt, Last Boolean, Date Date, Over SmallInt",
    "tc: TaskID Integer, TypeID Integer, Avail SmallInt, Used SmallInt, Prior SmallInt, Cost Float",
    "tb: TaskID Integer, KindID Integer, Total SmallInt, Placed SmallInt, Prior SmallInt, Bind SmallInt, Cost Float",
    "gens: GenID Integer, Genus String12",
    "solut: TaskID Integer, ContNo SmallInt, TypeID Integer, BoxLoad SmallInt, WgtLoad Integer, WolLoad Float, "
    "FixCont Boolean, CostLoad Float, NoseLoad Integer, TailLoad Integer",
    "distr: TaskID Integer, ContNo SmallInt, KindID Integer, Placed SmallInt",
    "posit: TaskID Integer, ContNo SmallInt, BoxNo SmallInt, KindID Integer, PosX SmallInt, PosY SmallInt, PosZ "
    "SmallInt, PosLh SmallInt, PosWh SmallInt, PosHh SmallInt, LoadNo SmallInt",
};

// Spells a column's type the way kStoredLayout does, and text types carry their size: a
// 25-character text column gives String25. A type outside the switch gives an empty string, which
// matches no layout text.
QString typeText(const ColumnDef& column)
{
    switch (column.type) {
    case FieldType::AutoInc:
        return QStringLiteral("AutoInc");
    case FieldType::SmallInt:
        return QStringLiteral("SmallInt");
    case FieldType::Integer:
        return QStringLiteral("Integer");
    case FieldType::Float:
        return QStringLiteral("Float");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    case FieldType::Date:
        return QStringLiteral("Date");
    case FieldType::String:
        return QStringLiteral("String%1").arg(column.size);
    }
    return {};
}

} // namespace

// The table definitions and the tables a new database gets both follow the stored layout field by field.
TEST_F(FirstStartTest, TablesHaveTheStoredLayout)
{
    QString error;
    ASSERT_TRUE(prepareDatabaseLocations(&error)) << error.toStdString();
    Database db;
    // Only the first alias's database is read for the created columns.
    ASSERT_TRUE(db.open(AliasPath(databaseAliases().front()), &error)) << error.toStdString();
    // The counts must match first, because t indexes both arrays together.
    ASSERT_EQ(tableDefs().size(), std::size(kStoredLayout));
    for (std::size_t t = 0; t < tableDefs().size(); ++t) {
        const TableDef& table = tableDefs()[t];
        QStringList defined, created;
        for (const ColumnDef& column : table.columns)
            defined << column.name + QLatin1Char(' ') + typeText(column);
        SqliteStatement info(
            db.connection(), QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table.name));
        while (info.step())
            created << info.text(0);
        // The definitions with their types must equal the layout text exactly, so a renamed,
        // retyped, resized or reordered field fails.
        EXPECT_EQ(
            (table.name + QStringLiteral(": ") + defined.join(QStringLiteral(", "))).toStdString(), kStoredLayout[t]);
        QStringList names;
        for (const ColumnDef& column : table.columns)
            names << column.name;
        // The created table must have the same column names, in the same order, as its definition.
        EXPECT_EQ(created, names) << table.name.toStdString();
    }
}
