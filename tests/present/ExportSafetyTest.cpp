// What a full disk, a killed export and a long task name leave of the solution export and the PDF reports:
// the three files are always a whole set, old or new, and a failure says why.

#include "CrashShim.h"
#include "SmallDisk.h"
#include "SolutionFixture.h"

#include "present/ReportRenderer.h"
#include "present/SolutionExport.h"
#include "taskdb/FileSet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <array>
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

void PrintTo(const Found& f, std::ostream* os)
{
    for (size_t i = 0; i < 3; ++i)
        *os << (f.present[i] ? f.bytes[i].left(40).toStdString() : std::string("(missing)")) << " | ";
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class ExportSafetyTest : public SolutionTest {
protected:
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
    // After an export: the three names, and in the sets folder the set's link and the one version it leads to.
    void expectNothingLeftOver(const QString& folder)
    {
        QStringList names;
        for (const QString& p : m_paths)
            names << QFileInfo(p).fileName();
        names << QLatin1String(taskdb::kFileSetFolder);
        names.sort();
        EXPECT_EQ(entriesOf(folder), names);
        const QStringList sets = entriesOf(folder + "/" + taskdb::kFileSetFolder);
        ASSERT_EQ(sets.size(), 2) << sets.join(", ").toStdString();
        const QString set = exportFileBase("Load A", taskId, 0);
        EXPECT_EQ(sets[0], set);
        EXPECT_TRUE(sets[1].startsWith(set + ".")) << sets[1].toStdString();
        EXPECT_EQ(entriesOf(folder + "/" + taskdb::kFileSetFolder + "/" + sets[1]).size(), 3);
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
    expectNothingLeftOver(folder);
}

INSTANTIATE_TEST_SUITE_P(FreePages, ExportOnAFullDisk, ::testing::Values(0, 1, 2, 5, 11),
    [](const ::testing::TestParamInfo<int>& param) { return std::to_string(param.param) + "FreePages"; });

// The export killed at each of its file-changing steps: a reader finds all old or all new files, never a mix,
// and the next start (or export) clears away what the killed one left.
enum class Before { Nothing, AnExport, FilesOfAnEarlierProgram };

struct KillCase {
    const char* name;
    Before before;
    const char* point;
    int pass;
};

class KilledExport : public ExportSafetyTest, public ::testing::WithParamInterface<KillCase> {
protected:
    void SetUp() override
    {
        ExportSafetyTest::SetUp();
        taskdb::setCrashPointHook(crashtest::killAtNamedPoint);
    }
    void TearDown() override
    {
        taskdb::setCrashPointHook(nullptr);
        ExportSafetyTest::TearDown();
    }
};

TEST_P(KilledExport, LeavesAWholeSetAndTheNextStartClearsUp)
{
    const KillCase& c = GetParam();
    const QString folder = tempPath() + "/solutions";
    buildLoadA();
    Found old;
    if (c.before == Before::AnExport) {
        old = wholeSet(exported(folder));
    } else {
        m_paths = exportSolution(*dm, tempPath() + "/elsewhere").paths;
        if (c.before == Before::FilesOfAnEarlierProgram) {
            // Plain files under the names, as the program wrote them before they were links.
            ASSERT_TRUE(QDir().mkpath(folder));
            for (int i = 0; i < 3; ++i) {
                const QString path = folder + "/" + QFileInfo(m_paths[i]).fileName();
                ASSERT_TRUE(QFile::copy(m_paths[i], path));
                m_paths[i] = path;
            }
            old = readNames(m_paths);
        } else {
            for (QString& p : m_paths)
                p = folder + "/" + QFileInfo(p).fileName();
            old = readNames(m_paths); // none
        }
    }
    const QStringList names = m_paths;
    changeDate();
    const Triple fresh = exported(tempPath() + "/fresh");
    m_paths = names;
    const bool killed = crashtest::runInChild([&] {
        crashtest::killAtPoint = c.point;
        crashtest::killAtPass = c.pass;
        exportSolution(*dm, folder);
    });
    ASSERT_TRUE(killed) << "the export never reached " << c.point << " " << c.pass;

    const Found afterKill = readNames(m_paths);
    EXPECT_TRUE(afterKill == old || afterKill == wholeSet(fresh));

    // The next start clears away the killed export's leftovers and keeps what a reader found.
    removeExportLeftovers(folder);
    EXPECT_EQ(readNames(m_paths), afterKill);
    for (const QString& name : entriesOf(folder)) {
        EXPECT_FALSE(name.endsWith(taskdb::kFileSetLinkSuffix)) << name.toStdString();
        QFileInfo info(folder + "/" + name);
        EXPECT_TRUE(!info.isSymLink() || info.exists()) << name.toStdString() << " leads nowhere";
    }
    const QStringList sets = entriesOf(folder + "/" + taskdb::kFileSetFolder);
    EXPECT_LE(sets.size(), 2) << sets.join(", ").toStdString();

    // The next export puts the new set in place and nothing else is left.
    EXPECT_EQ(exported(folder), fresh);
    expectNothingLeftOver(folder);
}

INSTANTIATE_TEST_SUITE_P(Points, KilledExport,
    ::testing::Values(KillCase { "FirstVersionFolderMade", Before::Nothing, "fileset.version", 1 },
        KillCase { "FirstHalfAFileWritten", Before::Nothing, "file.written", 1 },
        KillCase { "FirstOneFileWritten", Before::Nothing, "fileset.file", 1 },
        KillCase { "FirstAllFilesWritten", Before::Nothing, "fileset.file", 3 },
        KillCase { "FirstOneNamePlaced", Before::Nothing, "fileset.name", 1 },
        KillCase { "FirstTwoNamesPlaced", Before::Nothing, "fileset.name", 2 },
        KillCase { "FirstAllNamesPlaced", Before::Nothing, "fileset.name", 3 },
        KillCase { "FirstSwitched", Before::Nothing, "fileset.switched", 1 },
        KillCase { "NextVersionFolderMade", Before::AnExport, "fileset.version", 1 },
        KillCase { "NextTwoFilesWritten", Before::AnExport, "fileset.file", 2 },
        KillCase { "NextThirdFileHalfWritten", Before::AnExport, "file.written", 3 },
        KillCase { "NextAllFilesWritten", Before::AnExport, "fileset.file", 3 },
        KillCase { "NextSwitchedOldNotRemoved", Before::AnExport, "fileset.switched", 1 },
        KillCase { "EarlierFilesNewVersionWritten", Before::FilesOfAnEarlierProgram, "fileset.file", 3 },
        KillCase { "EarlierFilesTakenIntoAVersion", Before::FilesOfAnEarlierProgram, "fileset.adopted", 1 },
        KillCase { "EarlierFilesSetLinked", Before::FilesOfAnEarlierProgram, "fileset.switched", 1 },
        KillCase { "EarlierFilesOneNamePlaced", Before::FilesOfAnEarlierProgram, "fileset.name", 1 },
        KillCase { "EarlierFilesTwoNamesPlaced", Before::FilesOfAnEarlierProgram, "fileset.name", 2 },
        KillCase { "EarlierFilesAllNamesPlaced", Before::FilesOfAnEarlierProgram, "fileset.name", 3 },
        KillCase { "EarlierFilesSwitched", Before::FilesOfAnEarlierProgram, "fileset.switched", 2 }),
    [](const ::testing::TestParamInfo<KillCase>& param) { return std::string(param.param.name); });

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
