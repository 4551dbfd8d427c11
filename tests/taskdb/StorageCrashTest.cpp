// What crashes, races and odd files leave behind: a start killed while it creates the databases, a settings
// save killed half-way, two copies started at once, and settings files that are no ordinary small file.

#include "CrashShim.h"
#include "TaskDbFixture.h"

#include "taskdb/Database.h"
#include "taskdb/SafeFile.h"
#include "taskdb/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace taskdb;

namespace {

// Where a child is killed: a named crash point of the program at its n-th pass, or the n-th write or sync
// that SQLite makes.
struct KillPoint {
    const char* name;
    const char* point; // nullptr: count SQLite's writes and syncs
    int pass;
};

void PrintTo(const KillPoint& kill, std::ostream* os) { *os << kill.name; }

std::string killPointName(const ::testing::TestParamInfo<KillPoint>& info) { return info.param.name; }

void killChildAt(const KillPoint& kill)
{
    if (kill.point) {
        crashtest::killAtPoint = kill.point;
        crashtest::killAtPass = kill.pass;
    } else {
        crashtest::fileOps = 0;
        crashtest::killAfterFileOps = kill.pass;
    }
}

class KilledFirstStart : public WorkFolderTest, public ::testing::WithParamInterface<KillPoint> {
protected:
    void SetUp() override
    {
        WorkFolderTest::SetUp();
        crashtest::installShim();
        setCrashPointHook(crashtest::killAtNamedPoint);
    }
    void TearDown() override
    {
        setCrashPointHook(nullptr);
        WorkFolderTest::TearDown();
    }
};

} // namespace

TEST_P(KilledFirstStart, TheNextStartFinishesTheJob)
{
    const bool killed = crashtest::runInChild([] {
        killChildAt(GetParam());
        QString error;
        prepareDatabaseLocations(&error);
    });
    ASSERT_TRUE(killed) << "the chosen point was never reached";

    QString error;
    ASSERT_TRUE(prepareDatabaseLocations(&error)) << error.toStdString();
    for (const QString& alias : databaseAliases()) {
        const QString folder = AliasPath(alias);
        Database db;
        EXPECT_TRUE(db.open(folder, &error)) << alias.toStdString() << ": " << error.toStdString();
        // Nothing of the killed start is left beside the database.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { kDatabaseFileName });
    }
}

INSTANTIATE_TEST_SUITE_P(Points, KilledFirstStart,
    ::testing::Values(KillPoint { "FirstDatabaseBuiltNotInPlace", "create.built", 1 },
        KillPoint { "SecondDatabaseInPlaceTempNotRemoved", "create.linked", 2 },
        KillPoint { "AllDatabasesMadeNoLocationsFile", "locations.database", 3 },
        KillPoint { "FirstSqliteWrite", nullptr, 1 }, KillPoint { "FifthSqliteWrite", nullptr, 5 },
        KillPoint { "TwentiethSqliteWrite", nullptr, 20 }),
    killPointName);

namespace {

// Two first starts at once on a fresh machine: the first stops at one step of its creation while the second
// starts. Neither clears away what the other builds: both succeed, and the databases and the locations file
// are whole, with nothing left beside them.
class FirstStartMetBySecond : public WorkFolderTest, public ::testing::WithParamInterface<KillPoint> { };

bool firstStartPrepared()
{
    QString error;
    return prepareDatabaseLocations(&error);
}

} // namespace

TEST_P(FirstStartMetBySecond, NeitherClearsAwayTheOthersWork)
{
    EXPECT_TRUE(crashtest::runTwoAtOnce(GetParam().point, GetParam().pass, firstStartPrepared, firstStartPrepared));

    QString error;
    for (const QString& alias : databaseAliases()) {
        const QString folder = AliasPath(alias);
        Database db;
        EXPECT_TRUE(db.open(folder, &error)) << alias.toStdString() << ": " << error.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { kDatabaseFileName });
    }
    EXPECT_EQ(QDir(workFolder()).entryList(QDir::Files | QDir::Hidden), QStringList { "databases.txt" });
}

INSTANTIATE_TEST_SUITE_P(Steps, FirstStartMetBySecond,
    ::testing::Values(KillPoint { "FirstDatabaseBeingBuilt", "create.begun", 1 },
        KillPoint { "FirstDatabaseBuiltNotInPlace", "create.built", 1 },
        KillPoint { "FirstDatabaseInPlaceTempNotRemoved", "create.linked", 1 },
        KillPoint { "SecondDatabaseBuiltNotInPlace", "create.built", 2 },
        KillPoint { "AllDatabasesMadeNoLocationsFile", "locations.database", 3 },
        KillPoint { "LocationsFileHalfWritten", "replace.written", 1 },
        KillPoint { "LocationsFileWrittenNotInPlace", "replace.synced", 1 }),
    killPointName);

namespace {

class KilledSettingsSave : public WorkFolderTest, public ::testing::WithParamInterface<KillPoint> {
protected:
    void SetUp() override
    {
        WorkFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(folder()));
        setCrashPointHook(crashtest::killAtNamedPoint);
    }
    void TearDown() override
    {
        setCrashPointHook(nullptr);
        WorkFolderTest::TearDown();
    }
    QString folder() const { return workFolder(); }
};

ProgramSettings changedSettings()
{
    ProgramSettings s;
    s.SavedTaskID = 42;
    s.ActiveOpt.Time = 120;
    s.Language = 3;
    return s;
}

} // namespace

TEST_P(KilledSettingsSave, LeavesTheOldFileAndTheNextStartClearsUp)
{
    ASSERT_TRUE(SaveIni(folder(), changedSettings()));
    const bool killed = crashtest::runInChild([this] {
        killChildAt(GetParam());
        SaveIni(folder(), ProgramSettings {});
    });
    ASSERT_TRUE(killed);

    ProgramSettings read;
    EXPECT_EQ(LoadIni(folder(), read).status, IniReadStatus::Ok);
    EXPECT_EQ(read, changedSettings());

    // The start that holds the database removes the killed save's replacement file, the save after it too.
    removeStartLeftovers();
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { settingsFileName });
    ASSERT_TRUE(SaveIni(folder(), ProgramSettings {}));
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { settingsFileName });
    EXPECT_EQ(LoadIni(folder(), read).status, IniReadStatus::Ok);
    EXPECT_EQ(read, ProgramSettings {});
}

INSTANTIATE_TEST_SUITE_P(Points, KilledSettingsSave,
    ::testing::Values(
        KillPoint { "HalfWritten", "replace.written", 1 }, KillPoint { "WrittenNotRenamed", "replace.synced", 1 }),
    killPointName);

TEST(SettingsFileKind, APipeOrAHugeFileIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString path = settingsFilePath(dir.path());
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // A read that waited for a writer would wait for ever: it is tried in a child that a generous alarm ends,
    // so that such a fault fails here rather than hanging the suite.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        alarm(120);
        ProgramSettings fromPipe;
        const bool refused = LoadIni(dir.path(), fromPipe).status == IniReadStatus::NotReadable;
        _exit(refused && fromPipe == ProgramSettings {} ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << "reading the settings waited on the pipe";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the pipe was not refused";
    ASSERT_TRUE(QFile::remove(path));

    // A gigabyte (sparse, so the test stays cheap) whose first lines are a valid file.
    QFile big(path);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(iniText(changedSettings()));
    ASSERT_TRUE(big.resize(qint64(1) << 30));
    big.close();
    ProgramSettings read;
    EXPECT_EQ(LoadIni(dir.path(), read).status, IniReadStatus::NotReadable);
    EXPECT_EQ(read, ProgramSettings {});
}

// Two copies started at the same moment: exactly one of them gets the database, every time.
TEST_F(WorkFolderTest, OfTwoCopiesStartedAtOnceExactlyOneWins)
{
    QString error;
    ASSERT_TRUE(prepareDatabaseLocations(&error));
    const QString home = AliasPath(QStringLiteral("TavrixB"));
    for (int round = 0; round < 20; ++round) {
        int start[2], results[2], release[2];
        ASSERT_EQ(pipe(start), 0);
        ASSERT_EQ(pipe(results), 0);
        ASSERT_EQ(pipe(release), 0);
        pid_t children[2];
        for (pid_t& child : children) {
            child = fork();
            if (child == 0) {
                ::close(start[1]);
                ::close(release[1]);
                char go = 0;
                // Both wait here until the parent lets them go together.
                [[maybe_unused]] const ssize_t got = ::read(start[0], &go, 1);
                Database db;
                QString reason;
                const char won = db.open(home, &reason) ? '1' : '0';
                [[maybe_unused]] const ssize_t put = ::write(results[1], &won, 1);
                ::close(results[1]);
                // The winner holds the database until both have tried, however late the other one runs.
                [[maybe_unused]] const ssize_t held = ::read(release[0], &go, 1);
                _exit(0);
            }
        }
        ::close(start[0]);
        ::close(start[1]); // both children wake at once
        ::close(results[1]);
        ::close(release[0]);
        char outcome[2] = {};
        const bool bothTried = ::read(results[0], &outcome[0], 1) == 1 && ::read(results[0], &outcome[1], 1) == 1;
        ::close(results[0]);
        ::close(release[1]); // both have tried: the winner lets go
        for (pid_t child : children)
            waitpid(child, nullptr, 0);
        ASSERT_TRUE(bothTried) << "round " << round;
        EXPECT_EQ((outcome[0] == '1') + (outcome[1] == '1'), 1) << "round " << round;
    }
}
