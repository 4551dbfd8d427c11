// What a full disk, a killed export, a clearing-up during an export, the user's own handling of the files and
// a long task name leave of the solution export and the PDF reports: the three names hold a whole set, old or
// new, as ordinary files, and a failure says why.

#include "CrashShim.h"
#include "RefusedFlock.h"
#include "SmallDisk.h"
#include "SolutionFixture.h"

#include "present/ReportRenderer.h"
#include "present/SolutionExport.h"
#include "taskdb/SafeFile.h"
#include "taskdb/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <array>
#include <cstdio>
#include <sys/stat.h>

using namespace present;

namespace {

using Triple = std::array<QByteArray, 3>;

// The three files as a reader finds them by their names; a name that leads nowhere reads as missing.
struct Found {
    std::array<bool, 3> present {};
    Triple bytes;
    bool operator==(const Found&) const = default;
};

Found readNames(const QStringList& paths)
{
    Found found;
    for (int i = 0; i < 3; ++i) {
        QFile f(paths[i]);
        found.present[size_t(i)] = f.open(QIODevice::ReadOnly);
        if (found.present[size_t(i)])
            found.bytes[size_t(i)] = f.readAll();
    }
    return found;
}

Found wholeSet(const Triple& bytes) { return { { true, true, true }, bytes }; }

QByteArray readFile(const QString& path) { return readNames({ path, path, path }).bytes[0]; }

void PrintTo(const Found& f, std::ostream* os)
{
    for (size_t i = 0; i < 3; ++i)
        *os << (f.present[i] ? f.bytes[i].left(40).toStdString() : std::string("(missing)")) << " | ";
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool makeLink(const QString& target, const QString& path)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

// The files of a set as the program's previous version left them: each name a link into ".kelvaro-sets", where
// the set's own link leads to the folder of its latest version.
void makeLinkSet(const QString& folder, const QString& set, const QStringList& paths, const Triple& bytes)
{
    const QString version = set + ".0123456789abcdef";
    const QString versionFolder = folder + "/.kelvaro-sets/" + version;
    ASSERT_TRUE(QDir().mkpath(versionFolder));
    ASSERT_TRUE(makeLink(version, folder + "/.kelvaro-sets/" + set));
    for (int i = 0; i < 3; ++i) {
        const QString name = QFileInfo(paths[i]).fileName();
        QFile f(versionFolder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes[size_t(i)]);
        ASSERT_TRUE(makeLink(".kelvaro-sets/" + set + "/" + name, folder + "/" + name));
    }
}

class ExportSafetyTest : public SolutionTest {
protected:
    QString folder() const { return tempPath() + "/solutions"; }
    QString base() const { return exportFileBase("Load A", taskId, 0); }
    // The three names of the fixture's task in a folder.
    QStringList namesIn(const QString& folder) const
    {
        QStringList paths;
        for (const char* suffix : { "-conts.csv", "-distr.csv", "-posit.csv" })
            paths << folder + "/" + base() + suffix;
        return paths;
    }
    // Many more box positions in container 1: the files then take several pages of a disk.
    void addManyPositions()
    {
        ASSERT_TRUE(dm->database().connection().exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                           "INSERT INTO posit SELECT %1, 1, i, %2, i, 0, 0, 100, 100, 100, i FROM n")
                .arg(taskId)
                .arg(crate)));
        ASSERT_TRUE(dm->posit.refresh());
    }
    // Another date: every file's first line changes.
    void changeDate()
    {
        ASSERT_TRUE(dm->tasks.edit());
        ASSERT_TRUE(dm->tasks.setValue("Date", QDate(2026, 12, 12)));
        ASSERT_TRUE(dm->tasks.post());
    }
    Triple exported(const QString& folder)
    {
        const ExportResult r = exportSolution(*dm, folder);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        m_paths = r.paths;
        const Found found = readNames(r.paths);
        EXPECT_EQ(found.present, (std::array<bool, 3> { true, true, true }));
        return found.bytes;
    }
    // The folder holds the three names (and the others given) and nothing else, each an ordinary file.
    void expectOnlyTheNames(const QString& folder, const QStringList& others = {})
    {
        QStringList names = others;
        for (const QString& p : m_paths)
            names << QFileInfo(p).fileName();
        names.sort();
        EXPECT_EQ(entriesOf(folder), names);
        for (const QString& name : names)
            EXPECT_FALSE(QFileInfo(folder + "/" + name).isSymLink()) << name.toStdString();
    }
    QStringList m_paths;
};

// An export onto a nearly full disk fails, says that the disk is full, and leaves the earlier export whole.
class ExportOnAFullDisk : public ExportSafetyTest, public ::testing::WithParamInterface<int> { };

TEST_P(ExportOnAFullDisk, FailsWithTheReasonAndKeepsTheEarlierFiles)
{
    SmallDisk disk(96);
    KELVARO_NEED_SMALL_DISK(disk);
    const QString folder = disk.path() + "/solutions";
    buildLoadA();
    const Triple old = exported(folder);

    addManyPositions();
    ASSERT_TRUE(disk.fillLeaving(GetParam()));
    const ExportResult r = exportSolution(*dm, folder);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("No space left on device")) << r.error.toStdString();
    EXPECT_EQ(readNames(r.paths), wholeSet(old));
    expectOnlyTheNames(folder);
}

INSTANTIATE_TEST_SUITE_P(FreePages, ExportOnAFullDisk, ::testing::Values(0, 1, 2, 5, 11),
    [](const ::testing::TestParamInfo<int>& param) { return std::to_string(param.param) + "FreePages"; });

// The first export onto a full disk leaves nothing in the folder.
TEST_F(ExportSafetyTest, AFirstExportOntoAFullDiskLeavesNothing)
{
    SmallDisk disk(32);
    KELVARO_NEED_SMALL_DISK(disk);
    const QString folder = disk.path() + "/solutions";
    buildLoadA();
    addManyPositions();
    ASSERT_TRUE(disk.fillLeaving(0));
    const ExportResult r = exportSolution(*dm, folder);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("No space left on device")) << r.error.toStdString();
    EXPECT_TRUE(entriesOf(folder).isEmpty()) << entriesOf(folder).join(", ").toStdString();
}

// The export stopped at each of its file-changing steps, killed or met there by the clearing-up of a second
// start. Killed: once the program has started again, the names hold all old or all new files, as ordinary
// files. Met: the clearing-up waits for the export, which ends whole.
enum class Before { Nothing, AnExport, LinksOfThePreviousVersion };

struct StopCase {
    const char* name;
    Before before;
    const char* point;
    int pass;
};

class StoppedExport : public ExportSafetyTest, public ::testing::WithParamInterface<StopCase> {
protected:
    // Lays out what the folder holds before (old) and the new set's content (fresh, written elsewhere).
    void prepare(Found* old, Triple* fresh)
    {
        buildLoadA();
        const Before before = GetParam().before;
        const Triple first = exported(before == Before::AnExport ? folder() : tempPath() + "/elsewhere");
        m_paths = namesIn(folder());
        if (before == Before::LinksOfThePreviousVersion)
            makeLinkSet(folder(), base(), m_paths, first);
        *old = readNames(m_paths); // none when nothing was exported
        changeDate();
        *fresh = exported(tempPath() + "/fresh");
        m_paths = namesIn(folder());
    }
    // A clearing-up (a second start) meets the export where it stops: the export ends whole, as a success.
    void meetWithAClearingUp()
    {
        const StopCase& c = GetParam();
        Found old;
        Triple fresh;
        prepare(&old, &fresh);
        const bool exportedWhole = crashtest::runInChildStoppedAt(
            c.point, c.pass, [&] { return exportSolution(*dm, folder()).ok; },
            [&] { removeExportLeftovers(folder()); });
        EXPECT_TRUE(exportedWhole);
        EXPECT_EQ(readNames(m_paths), wholeSet(fresh));
        expectOnlyTheNames(folder());
    }
};

TEST_P(StoppedExport, KilledLeavesAWholeSetOnceTheProgramStartsAgain)
{
    const StopCase& c = GetParam();
    Found old;
    Triple fresh;
    prepare(&old, &fresh);
    const bool killed = crashtest::runInChild([&] {
        taskdb::setCrashPointHook(crashtest::killAtNamedPoint);
        crashtest::killAtPoint = c.point;
        crashtest::killAtPass = c.pass;
        exportSolution(*dm, folder());
    });
    ASSERT_TRUE(killed) << "the export never reached " << c.point << " " << c.pass;
    // No name leads nowhere, even before the start.
    for (const QString& p : m_paths)
        EXPECT_TRUE(!QFileInfo(p).isSymLink() || QFileInfo::exists(p)) << p.toStdString() << " leads nowhere";

    removeExportLeftovers(folder());
    const Found afterStart = readNames(m_paths);
    EXPECT_TRUE(afterStart == old || afterStart == wholeSet(fresh)) << ::testing::PrintToString(afterStart);
    if (afterStart.present[0])
        expectOnlyTheNames(folder());
    else
        EXPECT_TRUE(entriesOf(folder()).isEmpty()) << entriesOf(folder()).join(", ").toStdString();

    EXPECT_EQ(exported(folder()), fresh);
    expectOnlyTheNames(folder());
}

TEST_P(StoppedExport, MetByAClearingUpEndsWhole) { meetWithAClearingUp(); }

INSTANTIATE_TEST_SUITE_P(Points, StoppedExport,
    ::testing::Values(StopCase { "FirstHalfAFileWritten", Before::Nothing, "file.written", 1 },
        StopCase { "FirstOneFileWritten", Before::Nothing, "fileset.file", 1 },
        StopCase { "FirstAllFilesWritten", Before::Nothing, "fileset.file", 3 },
        StopCase { "FirstRecordWrittenNotInPlace", Before::Nothing, "replace.synced", 1 },
        StopCase { "FirstRecorded", Before::Nothing, "fileset.recorded", 1 },
        StopCase { "FirstOneRenamed", Before::Nothing, "fileset.renamed", 1 },
        StopCase { "FirstTwoRenamed", Before::Nothing, "fileset.renamed", 2 },
        StopCase { "FirstFolderFlushed", Before::Nothing, "fileset.synced", 1 },
        StopCase { "NextTwoFilesWritten", Before::AnExport, "fileset.file", 2 },
        StopCase { "NextThirdFileHalfWritten", Before::AnExport, "file.written", 3 },
        StopCase { "NextRecordWrittenNotInPlace", Before::AnExport, "replace.synced", 1 },
        StopCase { "NextRecorded", Before::AnExport, "fileset.recorded", 1 },
        StopCase { "NextOneRenamed", Before::AnExport, "fileset.renamed", 1 },
        StopCase { "NextTwoRenamed", Before::AnExport, "fileset.renamed", 2 },
        StopCase { "NextAllRenamed", Before::AnExport, "fileset.renamed", 3 },
        StopCase { "NextFolderFlushed", Before::AnExport, "fileset.synced", 1 },
        StopCase { "LinksOneConverted", Before::LinksOfThePreviousVersion, "fileset.converted", 1 },
        StopCase { "LinksAllConverted", Before::LinksOfThePreviousVersion, "fileset.converted", 3 },
        StopCase { "LinksNewFilesWritten", Before::LinksOfThePreviousVersion, "fileset.file", 3 },
        StopCase { "LinksOneRenamed", Before::LinksOfThePreviousVersion, "fileset.renamed", 1 }),
    [](const ::testing::TestParamInfo<StopCase>& param) { return std::string(param.param.name); });

// What a planner does with exported files keeps the content it had through the next start and export: the
// files are moved, copied with `cp -a`, or one is renamed to keep it. Each is an ordinary file.
struct HandlingCase {
    const char* name;
    // Handles the three files; returns where each file's content is kept (empty: not kept).
    std::function<QStringList(const QStringList& paths, const QString& elsewhere)> handle;
};

void PrintTo(const HandlingCase& c, std::ostream* os) { *os << c.name; }

class HandledFiles : public ExportSafetyTest, public ::testing::WithParamInterface<HandlingCase> { };

TEST_P(HandledFiles, KeepTheirContentThroughTheNextExport)
{
    buildLoadA();
    const Triple old = exported(folder());
    const QString elsewhere = tempPath() + "/kept";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QStringList kept = GetParam().handle(m_paths, elsewhere);
    ASSERT_EQ(kept.size(), 3);
    changeDate();
    removeExportLeftovers(folder());
    const Triple fresh = exported(folder());
    EXPECT_NE(fresh, old);
    removeExportLeftovers(folder());
    for (int i = 0; i < 3; ++i) {
        if (kept[i].isEmpty())
            continue;
        EXPECT_EQ(readFile(kept[i]), old[size_t(i)]) << kept[i].toStdString();
        EXPECT_FALSE(QFileInfo(kept[i]).isSymLink()) << kept[i].toStdString();
    }
}

QStringList movedTo(const QStringList& paths, const QString& elsewhere)
{
    QStringList moved;
    for (const QString& p : paths)
        moved << elsewhere + "/" + QFileInfo(p).fileName();
    return moved;
}

INSTANTIATE_TEST_SUITE_P(Handling, HandledFiles,
    ::testing::Values(HandlingCase { "Moved",
                          [](const QStringList& paths, const QString& elsewhere) {
                              const QStringList moved = movedTo(paths, elsewhere);
                              for (int i = 0; i < 3; ++i)
                                  EXPECT_TRUE(QFile::rename(paths[i], moved[i]));
                              return moved;
                          } },
        HandlingCase { "CopiedWithCpA",
            [](const QStringList& paths, const QString& elsewhere) {
                EXPECT_EQ(QProcess::execute("cp", QStringList { "-a" } + paths + QStringList { elsewhere }), 0);
                return movedTo(paths, elsewhere);
            } },
        HandlingCase { "RenamedToKeep",
            [](const QStringList& paths, const QString&) {
                QString keep = paths[2];
                keep.replace("-posit.csv", "-posit-keep.csv");
                EXPECT_TRUE(QFile::rename(paths[2], keep));
                return QStringList { {}, {}, keep };
            } }),
    [](const ::testing::TestParamInfo<HandlingCase>& param) { return std::string(param.param.name); });

// A "solutions" folder that is a link to another folder (a shared one) is followed: the files go there and the
// link stays.
TEST_F(ExportSafetyTest, ASolutionsFolderThatIsALinkIsFollowed)
{
    buildLoadA();
    const QString shared = tempPath() + "/shared";
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_TRUE(makeLink(shared, folder()));
    exported(folder());
    removeExportLeftovers(folder());
    changeDate();
    const Triple fresh = exported(folder());
    EXPECT_TRUE(QFileInfo(folder()).isSymLink());
    EXPECT_EQ(readNames(namesIn(shared)), wholeSet(fresh));
    expectOnlyTheNames(shared);
}

// Another program that holds the export folder (another copy exporting there): the export waits a few seconds
// for it. One that lets go meanwhile is waited for; one that does not is named, with the folder, and the earlier
// files stay as they were. The export runs in a child that an alarm ends, so that one that waits for ever fails
// here.
struct HoldCase {
    const char* name;
    bool letsGo; // within the wait
};

class FolderHeldByAnotherProgram : public ExportSafetyTest, public ::testing::WithParamInterface<HoldCase> { };

TEST_P(FolderHeldByAnotherProgram, IsWaitedForAFewSecondsAtMost)
{
    const HoldCase& c = GetParam();
    buildLoadA();
    const Triple old = exported(folder());
    changeDate();
    const Triple fresh = exported(tempPath() + "/fresh");
    m_paths = namesIn(folder());
    int held[2], release[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(release), 0);
    std::fflush(nullptr);
    const pid_t holder = fork();
    if (holder == 0) {
        ::close(held[0]);
        ::close(release[1]);
        const taskdb::FolderLock lock(folder(), std::chrono::milliseconds(0));
        char signal = lock.held() ? 'h' : 'n';
        [[maybe_unused]] const ssize_t put = ::write(held[1], &signal, 1);
        if (c.letsGo)
            usleep(300000);
        else [[maybe_unused]]
            const ssize_t got = ::read(release[0], &signal, 1);
        _exit(0);
    }
    ::close(held[1]);
    ::close(release[0]);
    char signal = 0;
    ASSERT_EQ(::read(held[0], &signal, 1), 1);
    ASSERT_EQ(signal, 'h');
    const QString busy = "Another program is writing into the folder " + folder() + ";";
    EXPECT_TRUE(crashtest::runInChildWithin(60, [&] {
        const ExportResult r = exportSolution(*dm, folder());
        std::fprintf(stderr, "export: %s\n", r.ok ? "ok" : r.error.toUtf8().constData());
        return c.letsGo ? r.ok : !r.ok && r.error.startsWith(busy);
    }));
    ::close(release[1]);
    ::close(held[0]);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(readNames(m_paths), wholeSet(c.letsGo ? fresh : old));
    expectOnlyTheNames(folder());
}

INSTANTIATE_TEST_SUITE_P(Holds, FolderHeldByAnotherProgram,
    ::testing::Values(HoldCase { "LetsGoWithinTheWait", true }, HoldCase { "HoldsOn", false }),
    [](const ::testing::TestParamInfo<HoldCase>& param) { return std::string(param.param.name); });

// A "solutions" folder that is a link to the work folder, which the running program holds for its life: the
// clearing-up at start and the export go on at once, never waiting on the program's own hold.
TEST_F(ExportSafetyTest, ASolutionsFolderLinkedToTheWorkFolderWaitsOnNothing)
{
    buildLoadA();
    ASSERT_TRUE(makeLink(taskdb::workFolder(), solutionsFolder()));
    EXPECT_TRUE(crashtest::runInChildWithin(60, [&] {
        const auto hold = taskdb::holdWorkFolder();
        removeExportLeftovers();
        const ExportResult r = exportSolution(*dm);
        std::fprintf(stderr, "export: %s\n", r.ok ? "ok" : r.error.toUtf8().constData());
        return hold->held() && r.ok;
    }));
    m_paths = namesIn(taskdb::workFolder());
    const Found found = readNames(m_paths);
    EXPECT_EQ(found.present, (std::array<bool, 3> { true, true, true }));
    for (const QString& p : m_paths)
        EXPECT_FALSE(QFileInfo(p).isSymLink()) << p.toStdString();
}

// Where the file system refuses flock, nothing keeps a clearing-up (another copy's start) from running beside an
// export once its record is written, and it may finish the export's renames itself: the export still ends as a
// success, with the whole new set under the names.
class ExportBesideAClearingUp : public StoppedExport { };

TEST_P(ExportBesideAClearingUp, StillSucceedsWhereFoldersCannotBeLocked)
{
    const RefusedFlock refused;
    meetWithAClearingUp();
}

INSTANTIATE_TEST_SUITE_P(Points, ExportBesideAClearingUp,
    ::testing::Values(StopCase { "Recorded", Before::AnExport, "fileset.recorded", 1 },
        StopCase { "OneRenamed", Before::AnExport, "fileset.renamed", 1 },
        StopCase { "TwoRenamed", Before::AnExport, "fileset.renamed", 2 },
        StopCase { "FolderFlushed", Before::AnExport, "fileset.synced", 1 }),
    [](const ::testing::TestParamInfo<StopCase>& param) { return std::string(param.param.name); });

// The links of the previous version become ordinary files with their content at the next start: the names, a
// name renamed to keep it, and a name moved away comes back from the hidden folder; links that lead nowhere,
// a link half placed and the hidden folder go.
TEST_F(ExportSafetyTest, LinksOfThePreviousVersionBecomeOrdinaryFiles)
{
    buildLoadA();
    m_paths = namesIn(folder());
    const Triple bytes { "conts\r\n", "distr\r\n", "posit\r\n" };
    makeLinkSet(folder(), base(), m_paths, bytes);
    const QString keep = folder() + "/posit-keep.csv";
    ASSERT_TRUE(QFile::rename(m_paths[2], keep));
    ASSERT_TRUE(makeLink(".kelvaro-sets/gone/gone-conts.csv", folder() + "/gone-conts.csv"));
    ASSERT_TRUE(makeLink(".kelvaro-sets/" + base() + "/x", m_paths[0] + ".kelvaro-link"));

    removeExportLeftovers(folder());
    EXPECT_EQ(readNames(m_paths), wholeSet(bytes));
    EXPECT_EQ(readFile(keep), bytes[2]);
    expectOnlyTheNames(folder(), { "posit-keep.csv" });
    // The next export changes the names only.
    changeDate();
    EXPECT_NE(exported(folder()), bytes);
    EXPECT_EQ(readFile(keep), bytes[2]);
    expectOnlyTheNames(folder(), { "posit-keep.csv" });
}

// The links of the previous version are followed into their own folder only: a name whose link leads out of it
// (".kelvaro-sets/../..") is no link of ours and stays as it is, and a file of a version folder that leads out of
// it is not brought back; nothing is copied from outside.
TEST_F(ExportSafetyTest, NothingIsCopiedFromOutsideTheOldLinksFolder)
{
    buildLoadA();
    m_paths = namesIn(folder());
    const Triple bytes { "conts\r\n", "distr\r\n", "posit\r\n" };
    makeLinkSet(folder(), base(), m_paths, bytes);
    const QString secret = tempPath() + "/secret.txt";
    QFile f(secret);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an export");
    f.close();
    ASSERT_TRUE(makeLink(".kelvaro-sets/../../secret.txt", folder() + "/outside.csv"));
    ASSERT_TRUE(makeLink(secret, folder() + "/.kelvaro-sets/" + base() + ".0123456789abcdef/moved.csv"));

    removeExportLeftovers(folder());
    EXPECT_EQ(readNames(m_paths), wholeSet(bytes));
    EXPECT_TRUE(QFileInfo(folder() + "/outside.csv").isSymLink());
    EXPECT_FALSE(QFileInfo::exists(folder() + "/moved.csv"));
    EXPECT_EQ(readFile(secret), "not an export");
}

// A link of the previous version whose copy fails (here: something of the user's stands where the copy is put
// together) keeps the old links folder, so that no old export is lost; the next start finishes the change once
// the obstacle has gone. Either a name that is still a link, or a name moved away whose file comes back.
struct FailedCopyCase {
    const char* name;
    int file; // which of the three
    bool nameMovedAway;
};

class FailedLinkCopy : public ExportSafetyTest, public ::testing::WithParamInterface<FailedCopyCase> { };

TEST_P(FailedLinkCopy, KeepsTheOldLinksFolder)
{
    const FailedCopyCase& c = GetParam();
    buildLoadA();
    m_paths = namesIn(folder());
    const Triple bytes { "conts\r\n", "distr\r\n", "posit\r\n" };
    makeLinkSet(folder(), base(), m_paths, bytes);
    const QString path = m_paths[c.file];
    if (c.nameMovedAway) {
        ASSERT_TRUE(QFile::remove(path));
    }
    const QString obstacle = taskdb::replacementFilePath(path);
    ASSERT_TRUE(QDir().mkdir(obstacle));

    removeExportLeftovers(folder());
    EXPECT_TRUE(QFileInfo(folder() + "/.kelvaro-sets").isDir());
    if (!c.nameMovedAway) {
        EXPECT_EQ(readNames(m_paths), wholeSet(bytes));
    }

    ASSERT_TRUE(QDir().rmdir(obstacle));
    removeExportLeftovers(folder());
    EXPECT_EQ(readNames(m_paths), wholeSet(bytes));
    expectOnlyTheNames(folder());
}

INSTANTIATE_TEST_SUITE_P(Copies, FailedLinkCopy,
    ::testing::Values(FailedCopyCase { "OfAName", 0, false }, FailedCopyCase { "OfANameMovedAway", 1, true }),
    [](const ::testing::TestParamInfo<FailedCopyCase>& param) { return std::string(param.param.name); });

// A "solutions" folder that the user made read-only stops an export over an earlier one: the reason names the
// file, and the earlier files stay.
TEST_F(ExportSafetyTest, AReadOnlyFolderStopsTheExport)
{
    buildLoadA();
    const Triple old = exported(folder());
    changeDate();
    // All open to everyone but the folder itself. Root may write anywhere, so the export runs in a child as
    // an ordinary user.
    ASSERT_EQ(QProcess::execute("chmod", { "-R", "a+rwX", tempPath() }), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0555), 0);
    EXPECT_TRUE(crashtest::runAsOrdinaryUser([&] {
        const ExportResult r = exportSolution(*dm, folder());
        return !r.ok && r.error.endsWith(base() + "-conts.csv: Permission denied");
    })) << "the export was not refused with its reason";
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    EXPECT_EQ(readNames(m_paths), wholeSet(old));
    expectOnlyTheNames(folder());
}

// A name longer than a file name may be (possible in a database from another program) gives shorter file
// names, cut between whole characters; the export itself is whole, the name in it too.
TEST_F(ExportSafetyTest, ALongTaskNameShortensTheFileNamesNotTheExport)
{
    buildLoadA();
    QString name;
    for (int i = 0; i < 120; ++i)
        name += QString::fromUtf8(i % 2 ? "\xe6\x9d\xb1" : "a"); // letters of one and of three bytes
    ASSERT_TRUE(dm->database().connection().exec(
        QStringLiteral("UPDATE tasks SET Name = '%1' WHERE TaskID = %2").arg(name).arg(taskId)));
    ASSERT_TRUE(dm->tasks.refresh());
    ASSERT_EQ(dm->tasks.asString("Name"), name);
    const QString folder = tempPath() + "/solutions";
    const ExportResult r = exportSolution(*dm, folder);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    for (const QString& p : r.paths) {
        const QByteArray fileName = QFile::encodeName(QFileInfo(p).fileName());
        EXPECT_LE(fileName.size(), kMaxExportBaseBytes + 10);
        EXPECT_EQ(QString::fromUtf8(fileName).toUtf8(), fileName) << "cut inside a character";
        EXPECT_TRUE(QFileInfo(p).fileName().endsWith(QStringLiteral("-%1%2").arg(taskId).arg(p.right(10))));
        EXPECT_TRUE(readNames({ p, p, p }).bytes[0].startsWith("2026-03-14,  " + name.toUtf8() + "\r\n"));
    }
}

// A PDF report onto a full disk fails with the reason and leaves the earlier PDF as it was, whether written
// without a dialog or printed to a PDF file through the print dialog's printer.
TEST_F(ExportSafetyTest, APdfReportOntoAFullDiskFailsAndKeepsTheEarlierFile)
{
    SmallDisk disk(64);
    KELVARO_NEED_SMALL_DISK(disk);
    buildLoadA();
    ReportDocument document;
    document.title = "KLVR Test";
    ReportSection section;
    section.title.push_back({ { { 0, "A report of many pages", 14, true } } });
    section.columns = { { "Kind", 80 } };
    for (int i = 0; i < 4000; ++i)
        section.rows.push_back({ QStringLiteral("Row %1 of a long report").arg(i) });
    document.sections.push_back(section);
    ReportDocument small = document;
    small.sections[0].rows.resize(1);

    const QString path = disk.path() + "/report.pdf";
    QString error;
    ASSERT_TRUE(writeReportPdf(small, path, &error)) << error.toStdString();
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();
    before.close();
    ASSERT_TRUE(disk.fillLeaving(2));

    EXPECT_FALSE(writeReportPdf(document, path, &error));
    EXPECT_TRUE(error.contains("No space left on device")) << error.toStdString();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    error.clear();
    EXPECT_FALSE(renderReport(document, printer, &error));
    EXPECT_TRUE(error.contains("No space left on device")) << error.toStdString();

    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), old);
    EXPECT_EQ(entriesOf(disk.path()), QStringList({ ".filler", "report.pdf" }));
}

// Fields of a comma-separated text as RFC 4180 reads them: a field that starts with a quote is quoted (two
// quotes stand for one, commas and line breaks inside belong to it), every other field runs to the next comma;
// records end with CR LF.
std::vector<QStringList> readCsv(const QString& text)
{
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    qsizetype i = 0;
    bool atFieldStart = true;
    while (i < text.size()) {
        const QChar c = text[i];
        if (atFieldStart && c == u'"') {
            ++i;
            for (; i < text.size(); ++i) {
                if (text[i] == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                    field += text[++i];
                else if (text[i] == u'"')
                    break;
                else
                    field += text[i];
            }
            ++i; // the closing quote
            atFieldStart = false;
            continue;
        }
        atFieldStart = false;
        if (c == u',') {
            record << field;
            field.clear();
            atFieldStart = true;
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            record << field;
            records.push_back(record);
            record.clear();
            field.clear();
            atFieldStart = true;
            ++i;
        } else {
            field += c;
        }
        ++i;
    }
    if (!record.isEmpty() || !field.isEmpty())
        records.push_back(record << field);
    return records;
}

TEST(CsvReader, ReadsAsTheStandardSays)
{
    const auto r = readCsv("a,\"b,\"\"c\"\"\",  d,\r\n\"e\r\nf\",\r\n");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], QStringList({ "a", "b,\"c\"", "  d", "" }));
    EXPECT_EQ(r[1], QStringList({ "e\r\nf", "" }));
    // A quote after blanks is no quoting: the field keeps it and ends at the next comma.
    EXPECT_EQ(readCsv("x,  \"y, z\"\r\n")[0], QStringList({ "x", "  \"y", " z\"" }));
}

// A standard reader finds the task's name whole in the first line of each file, and every value of the data
// lines in its column, names with commas and quotes included.
TEST_F(ExportSafetyTest, AStandardCsvReaderFindsEveryValueWhole)
{
    const QString name = QString::fromUtf8("Lyon/Bâle \"Q3\", série 1");
    const int type = addContainer("Reefer, 40' \"HC\"", 1200, 235, 269, 26000);
    const int kind = addBox("Crate, \"big\"", 100, 100, 100, 50, "C,");
    addTask(name, QDate(2026, 12, 12));
    addLoaded(1, type, 1, 50, 1000000, 12.5, 20, 30);
    addKind(kind, 1);
    addPosition(1, kind, 0, 0, 0, 100, 100, 100, 1);
    const ExportResult r = exportSolution(*dm, tempPath() + "/solutions");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    std::array<std::vector<QStringList>, 3> files;
    for (int i = 0; i < 3; ++i) {
        QFile f(r.paths[i]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        files[size_t(i)] = readCsv(QString::fromUtf8(f.readAll()));
        ASSERT_GE(files[size_t(i)].size(), 4u);
        EXPECT_EQ(files[size_t(i)][0], QStringList({ "2026-12-12", name }));
    }
    const std::vector<QStringList>& conts = files[0];
    EXPECT_EQ(conts[1].size(), 11);
    EXPECT_EQ(conts[3].size(), 11);
    EXPECT_EQ(conts[3][0], "Reefer, 40' \"HC\"");
    EXPECT_EQ(conts[3][1], "1");
    const std::vector<QStringList>& kinds = files[1];
    EXPECT_EQ(kinds[3], QStringList({ "Container# 1" }));
    ASSERT_EQ(kinds[4].size(), 6);
    EXPECT_EQ(kinds[4][0], "Crate, \"big\"");
    EXPECT_EQ(kinds[4][4], "C,");
    const std::vector<QStringList>& positions = files[2];
    EXPECT_EQ(positions[4], QStringList({ "Crate, \"big\"", "1", "0", "0", "0", "100", "100", "100", "1", "" }));
}

} // namespace
