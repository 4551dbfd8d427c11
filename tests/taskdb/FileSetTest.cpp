// Files that change as one set, and every file the program writes whole, on a disk that fills up.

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
    writeFile(folder + "/kept" + kFileSetRecordSuffix, "a.csv\nb.csv\n");
    // A set killed before its record: its temporary files and the record's own.
    writeFile(replacementFilePath(folder + "/x.csv"), "x");
    writeFile(replacementFilePath(folder + "/lost" + kFileSetRecordSuffix), "x.csv\n");

    removeFileSetLeftovers(folder);
    EXPECT_EQ(entriesOf(folder), QStringList({ "a.csv", "b.csv", "broken-link.txt", "notes-link.txt", "notes.txt" }));
    EXPECT_EQ(readFile(folder + "/a.csv"), "2 a");
    EXPECT_EQ(readFile(folder + "/b.csv"), "2 b");
    EXPECT_EQ(readFile(folder + "/notes-link.txt"), "mine");
}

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
