// Files that change as one set, and every file the program writes whole, on a disk that fills up.

#include "CrashShim.h"
#include "SmallDisk.h"

#include "taskdb/FileSet.h"
#include "taskdb/SafeFile.h"
#include "taskdb/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace taskdb;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

std::vector<SetFile> set(const QByteArray& content)
{
    return { { "a.csv", content + " a" }, { "b.csv", content + " b" } };
}

bool makeLink(const QString& target, const QString& path)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

QFileInfo entry(const QString& path) { return QFileInfo(path); }

// Two sets side by side: each replacement changes its own files only, and leaves nothing but ordinary files
// under the names.
TEST(FileSet, SetsOfOneFolderChangeApart)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/out";
    QString error;
    ASSERT_TRUE(replaceFileSet(folder, "one", set("1"), &error)) << error.toStdString();
    ASSERT_TRUE(replaceFileSet(folder, "two", { { "c.csv", "2 c" } }, &error)) << error.toStdString();
    ASSERT_TRUE(replaceFileSet(folder, "one", set("3"), &error)) << error.toStdString();
    EXPECT_EQ(readFile(folder + "/a.csv"), "3 a");
    EXPECT_EQ(readFile(folder + "/b.csv"), "3 b");
    EXPECT_EQ(readFile(folder + "/c.csv"), "2 c");
    EXPECT_EQ(entriesOf(folder), QStringList({ "a.csv", "b.csv", "c.csv" }));
    for (const QString& name : entriesOf(folder))
        EXPECT_FALSE(entry(folder + "/" + name).isSymLink()) << name.toStdString();
    // Names that are not plain file names are refused.
    EXPECT_FALSE(replaceFileSet(folder, "one/two", set("4"), &error));
    EXPECT_FALSE(replaceFileSet(folder, "one", { { "../x.csv", "x" } }, &error));
    EXPECT_EQ(readFile(folder + "/a.csv"), "3 a");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The clearing-up after a crash finishes a recorded set, removes temporary files without a record, and leaves
// everything else: the user's own files and links stay.
TEST(FileSet, LeftoversAreFinishedOrRemovedAndEverythingElseStays)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    QString error;
    ASSERT_TRUE(replaceFileSet(folder, "kept", set("1"), &error)) << error.toStdString();
    writeFile(folder + "/notes.txt", "mine");
    ASSERT_TRUE(makeLink("notes.txt", folder + "/notes-link.txt"));
    ASSERT_TRUE(makeLink("/nowhere/at/all", folder + "/broken-link.txt"));
    // A set killed during its renames: one renamed, one still temporary, its record in place.
    writeFile(folder + "/a.csv", "2 a");
    writeFile(replacementFilePath(folder + "/b.csv"), "2 b");
    writeFile(folder + "/kept" + kFileSetRecordSuffix, fileSetRecordText({ "a.csv", "b.csv" }));
    // A set killed before its record: its temporary files and the record's own.
    writeFile(replacementFilePath(folder + "/x.csv"), "x");
    writeFile(replacementFilePath(folder + "/lost" + kFileSetRecordSuffix), "x.csv\n");

    removeFileSetLeftovers(folder);
    EXPECT_EQ(entriesOf(folder), QStringList({ "a.csv", "b.csv", "broken-link.txt", "notes-link.txt", "notes.txt" }));
    EXPECT_EQ(readFile(folder + "/a.csv"), "2 a");
    EXPECT_EQ(readFile(folder + "/b.csv"), "2 b");
    EXPECT_EQ(readFile(folder + "/notes-link.txt"), "mine");
}

// A record that cannot be read (here: not by the user) names files that are unknown: no temporary file goes,
// since one may be a file that a set half renamed still needs. Once the record reads, the set is finished.
TEST(FileSet, NoTemporaryFileGoesWhileARecordCannotBeRead)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    writeFile(folder + "/a.csv", "2 a");
    writeFile(folder + "/b.csv", "1 b");
    writeFile(replacementFilePath(folder + "/b.csv"), "2 b");
    const QString record = folder + "/kept" + kFileSetRecordSuffix;
    writeFile(record, fileSetRecordText({ "a.csv", "b.csv" }));
    ASSERT_EQ(::chmod(QFile::encodeName(record).constData(), 0), 0);

    EXPECT_TRUE(crashtest::runAsOrdinaryUser([&] {
        removeFileSetLeftovers(folder);
        return true;
    }));
    EXPECT_EQ(readFile(replacementFilePath(folder + "/b.csv")), "2 b");
    removeFileSetLeftovers(folder);
    EXPECT_EQ(entriesOf(folder), QStringList({ "a.csv", "b.csv" }));
    EXPECT_EQ(readFile(folder + "/b.csv"), "2 b");
}

// A record damaged by hand after a replacement was killed with its record written and nothing renamed yet: cut
// short, grown past any record's size, or a folder put in its place. The clearing-up never acts on it, so the
// names keep the whole old set; the next replacement of the set is not blocked by it and leaves the whole new
// set.
struct DamageCase {
    const char* name;
    std::function<void(const QString& record)> damage;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedRecord : public ::testing::TestWithParam<DamageCase> { };

TEST_P(DamagedRecord, IsNeverActedOnAndBlocksNoLaterReplacement)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/out";
    QString error;
    ASSERT_TRUE(replaceFileSet(folder, "one", set("1"), &error)) << error.toStdString();
    const bool killed = crashtest::runInChild([&] {
        crashtest::killAtPoint = "fileset.recorded";
        crashtest::killAtPass = 1;
        setCrashPointHook(crashtest::killAtNamedPoint);
        replaceFileSet(folder, "one", set("2"), nullptr);
    });
    ASSERT_TRUE(killed);
    const QString record = folder + "/one" + kFileSetRecordSuffix;
    ASSERT_TRUE(QFileInfo(record).isFile());
    GetParam().damage(record);

    removeFileSetLeftovers(folder);
    EXPECT_EQ(readFile(folder + "/a.csv"), "1 a");
    EXPECT_EQ(readFile(folder + "/b.csv"), "1 b");

    EXPECT_TRUE(replaceFileSet(folder, "one", set("3"), &error)) << error.toStdString();
    EXPECT_EQ(readFile(folder + "/a.csv"), "3 a");
    EXPECT_EQ(readFile(folder + "/b.csv"), "3 b");
    QStringList left = entriesOf(folder);
    left.removeAll("one" + QString(kFileSetRecordSuffix)); // the folder made by hand stays
    EXPECT_EQ(left, QStringList({ "a.csv", "b.csv" }));
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedRecord,
    ::testing::Values(DamageCase { "CutToItsFirstLine",
                          [](const QString& record) {
                              QByteArray bytes = readFile(record);
                              ASSERT_GT(bytes.count('\n'), 1);
                              writeFile(record, bytes.left(bytes.indexOf('\n') + 1));
                          } },
        DamageCase { "GrownPast64KB", [](const QString& record) { ASSERT_TRUE(QFile::resize(record, 65 * 1024)); } },
        DamageCase { "AFolderInItsPlace",
            [](const QString& record) {
                ASSERT_TRUE(QFile::remove(record));
                ASSERT_TRUE(QDir().mkpath(record + "/made-by-hand"));
            } }),
    [](const ::testing::TestParamInfo<DamageCase>& param) { return std::string(param.param.name); });

// A rename refused part-way through a replacement of the set a, b by c, a, b (c is new). At the first rename
// the old set stays whole, nothing of the new one is left, and the reason names the file. At a later rename,
// or when the record cannot be removed after the first, the reason says that the set is finished later, and
// the next clearing-up finishes it once the fault has gone.
struct RenameFault {
    const char* name;
    const char* point;
    int pass;
    const char* file; // the name whose rename is refused
    const char* reason;
    bool oldSetStays;
};

void PrintTo(const RenameFault& c, std::ostream* os) { *os << c.name; }

class RefusedRename : public ::testing::TestWithParam<RenameFault> { };

TEST_P(RefusedRename, LeavesTheOldSetOrFinishesTheNewOneLater)
{
    const RenameFault& c = GetParam();
    const bool readOnly = std::string(c.reason) == "Read-only file system";
    SmallDisk disk(64);
    if (readOnly)
        KELVARO_NEED_SMALL_DISK(disk);
    QTemporaryDir dir;
    const QString folder = (readOnly ? disk.path() : dir.path()) + "/out";
    QString error;
    ASSERT_TRUE(replaceFileSet(folder, "one", set("1"), &error)) << error.toStdString();
    const QString blocked = folder + "/" + c.file;
    // A folder under the name, or the disk made read-only, just before the rename.
    crashtest::actAtPoint = c.point;
    crashtest::actAtPass = c.pass;
    crashtest::actionAtPoint = [&] {
        if (readOnly) {
            ASSERT_TRUE(disk.setReadOnly(true));
        } else {
            QFile::remove(blocked);
            ASSERT_TRUE(QDir().mkdir(blocked));
        }
    };
    setCrashPointHook(crashtest::actAtNamedPoint);
    std::vector<SetFile> fresh = set("2");
    fresh.insert(fresh.begin(), { "c.csv", "2 c" });
    EXPECT_FALSE(replaceFileSet(folder, "one", fresh, &error));
    setCrashPointHook(nullptr);
    crashtest::actAtPoint = nullptr;
    ASSERT_TRUE(!readOnly || disk.setReadOnly(false));

    const QString later = "\rSome of the files already hold the new solution";
    EXPECT_TRUE(error.contains(QString(c.file) + ": " + c.reason)) << error.toStdString();
    EXPECT_EQ(error.contains(later), !c.oldSetStays) << error.toStdString();
    if (c.oldSetStays) {
        EXPECT_EQ(readFile(folder + "/a.csv"), "1 a");
        EXPECT_EQ(readFile(folder + "/b.csv"), "1 b");
        EXPECT_EQ(entriesOf(folder), QStringList({ "a.csv", "b.csv", "c.csv" }));
        return;
    }
    EXPECT_TRUE(QFileInfo::exists(folder + "/one" + kFileSetRecordSuffix));
    // A clearing-up while the fault stands is refused the same rename: the record and the temporary file stay,
    // or the names would hold both sets for good.
    if (!readOnly) {
        removeFileSetLeftovers(folder);
        EXPECT_TRUE(QFileInfo::exists(folder + "/one" + kFileSetRecordSuffix));
        EXPECT_TRUE(QFileInfo::exists(replacementFilePath(blocked)));
    }
    QDir().rmdir(blocked);
    removeFileSetLeftovers(folder);
    EXPECT_EQ(entriesOf(folder), QStringList({ "a.csv", "b.csv", "c.csv" }));
    for (const SetFile& f : fresh)
        EXPECT_EQ(readFile(folder + "/" + f.name), f.bytes) << f.name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, RefusedRename,
    ::testing::Values(RenameFault { "FirstRename", "fileset.recorded", 1, "c.csv", "Is a directory", true },
        RenameFault { "SecondRename", "fileset.renamed", 1, "a.csv", "Is a directory", false },
        RenameFault { "ThirdRename", "fileset.renamed", 2, "b.csv", "Is a directory", false },
        RenameFault { "FirstRenameOnAReadOnlyDisk", "fileset.recorded", 1, "c.csv", "Read-only file system", false },
        RenameFault { "SecondRenameOnAReadOnlyDisk", "fileset.renamed", 1, "a.csv", "Read-only file system", false }),
    [](const ::testing::TestParamInfo<RenameFault>& param) { return std::string(param.param.name); });

// A replaced file keeps its permission bits, whatever the umask; a symbolic link to it stays a link and the
// file it leads to changes.
TEST(SafeFile, AReplacedFileKeepsItsRightsAndItsLink)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/real.ini";
    const QString link = dir.path() + "/linked.ini";
    writeFile(file, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0666), 0);
    ASSERT_TRUE(makeLink(file, link));
    const mode_t saved = ::umask(022);
    QString error;
    EXPECT_TRUE(replaceFileWhole(link, "new", &error)) << error.toStdString();
    ::umask(saved);
    EXPECT_TRUE(entry(link).isSymLink());
    EXPECT_EQ(readFile(file), "new");
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666u);
    EXPECT_EQ(entriesOf(dir.path()), QStringList({ "linked.ini", "real.ini" }));
}

// Each file of a set keeps its permission bits through a replacement, whatever the umask; a new name takes those
// the umask leaves.
TEST(FileSet, EachReplacedFileKeepsItsRights)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/out";
    QString error;
    ASSERT_TRUE(replaceFileSet(folder, "one", set("1"), &error)) << error.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(folder + "/a.csv").constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder + "/b.csv").constData(), 0664), 0);
    std::vector<SetFile> fresh = set("2");
    fresh.push_back({ "c.csv", "2 c" });
    const mode_t saved = ::umask(022);
    EXPECT_TRUE(replaceFileSet(folder, "one", fresh, &error)) << error.toStdString();
    ::umask(saved);
    const std::pair<const char*, mode_t> expected[] = { { "a.csv", 0600 }, { "b.csv", 0664 }, { "c.csv", 0644 } };
    for (const auto& [name, mode] : expected) {
        struct stat info { };
        ASSERT_EQ(::stat(QFile::encodeName(folder + "/" + name).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode) << name;
        EXPECT_EQ(readFile(folder + "/" + name), QByteArray("2 ") + name[0]);
    }
}

// A disk that fills up once the files are written, before the record: the reason names the record's file, and
// the old set stays with nothing beside it.
TEST(FileSet, ARecordThatCannotBeWrittenIsNamed)
{
    SmallDisk disk(32);
    KELVARO_NEED_SMALL_DISK(disk);
    const QString folder = disk.path() + "/out";
    QString error;
    ASSERT_TRUE(replaceFileSet(folder, "one", set("1"), &error)) << error.toStdString();
    crashtest::actAtPoint = "fileset.file";
    crashtest::actAtPass = 2;
    crashtest::actionAtPoint = [&] { ASSERT_TRUE(disk.fillLeaving(0)); };
    setCrashPointHook(crashtest::actAtNamedPoint);
    EXPECT_FALSE(replaceFileSet(folder, "one", set("2"), &error));
    setCrashPointHook(nullptr);
    crashtest::actAtPoint = nullptr;
    EXPECT_TRUE(error.endsWith("out/one" + QString(kFileSetRecordSuffix) + ": No space left on device"))
        << error.toStdString();
    EXPECT_EQ(readFile(folder + "/a.csv"), "1 a");
    EXPECT_EQ(readFile(folder + "/b.csv"), "1 b");
    EXPECT_EQ(entriesOf(folder), QStringList({ "a.csv", "b.csv" }));
}

// Every file written whole fails on a full disk with the system's reason and leaves the earlier file.
struct WriterCase {
    const char* name;
    std::function<bool(const QString& folder, const QByteArray& content, QString* error)> write;
    QString file; // what the folder holds after a good write, relative to it
};

void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

class FullDisk : public ::testing::TestWithParam<WriterCase> { };

TEST_P(FullDisk, AWriteFailsWithTheReasonAndKeepsTheEarlierFile)
{
    SmallDisk disk(32);
    KELVARO_NEED_SMALL_DISK(disk);
    const WriterCase& c = GetParam();
    QString error;
    ASSERT_TRUE(c.write(disk.path(), "short", &error)) << error.toStdString();
    const QByteArray old = readFile(disk.path() + "/" + c.file);
    QStringList withFiller = entriesOf(disk.path()) << ".filler";
    withFiller.sort();
    for (const int freePages : { 0, 1, 3 }) {
        ASSERT_TRUE(disk.fillLeaving(freePages));
        error.clear();
        EXPECT_FALSE(c.write(disk.path(), QByteArray(8 * SmallDisk::kPage, 'x'), &error)) << freePages;
        EXPECT_TRUE(error.contains("No space left on device")) << error.toStdString();
        EXPECT_EQ(readFile(disk.path() + "/" + c.file), old);
        EXPECT_EQ(entriesOf(disk.path()), withFiller);
        ASSERT_TRUE(QFile::remove(disk.path() + "/.filler"));
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, FullDisk,
    ::testing::Values(WriterCase { "SettingsFile",
                          [](const QString& folder, const QByteArray& content, QString* error) {
                              ProgramSettings s;
                              s.SavedTaskID = content.size();
                              QByteArray text = iniText(s);
                              return replaceFileWhole(settingsFilePath(folder), text + content, error);
                          },
                          settingsFileName },
        WriterCase { "FileSet",
            [](const QString& folder, const QByteArray& content, QString* error) {
                return replaceFileSet(folder, "set", { { "one.csv", content }, { "two.csv", content } }, error);
            },
            "two.csv" }),
    [](const ::testing::TestParamInfo<WriterCase>& param) { return std::string(param.param.name); });

} // namespace
