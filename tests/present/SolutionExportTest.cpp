#include "SolutionFixture.h"

#include "present/SolutionExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

using namespace present;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SolutionExportTest : public SolutionTest {
protected:
    QString folder() const { return tempPath() + "/solutions"; }
    ExportResult exportNow()
    {
        ExportResult r = exportSolution(*dm, folder());
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return r;
    }
    // Every file in the folder, temporary ones included.
    QStringList filesInFolder() const
    {
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

// The three files of the fixture match the golden copies byte for byte: CR LF line ends, every value followed
// by a comma, fixed-width efficiencies and costs, quoted texts only where a comma or quote would split them.
TEST_F(SolutionExportTest, FilesMatchTheGoldenCopies)
{
    buildLoadA();
    const ExportResult r = exportNow();
    ASSERT_EQ(r.paths.size(), 3);
    const QString golden = QStringLiteral(KELVARO_PRESENT_TEST_DATA_DIR "/");
    const QStringList names { "LoadA-conts.csv", "LoadA-distr.csv", "LoadA-posit.csv" };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(QFileInfo(r.paths[i]).fileName(), QString("Load A-%1-%2").arg(taskId).arg(names[i].mid(6)));
        EXPECT_EQ(readFile(r.paths[i]).toStdString(), readFile(golden + names[i]).toStdString())
            << names[i].toStdString();
    }
    // The views are back where they were.
    EXPECT_EQ(dm->solut.asInt("ContNo"), 1);
    EXPECT_EQ(dm->posit.recordCount(), 3);
}

// In a locale with a decimal comma the files hold exactly what they hold in English: points in numbers, the
// date with a four-digit year.
TEST_F(SolutionExportTest, FrenchLocaleWritesTheSameNumbers)
{
    buildLoadA();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList english = exportNow().paths;
    std::vector<QByteArray> before;
    for (const QString& p : english)
        before.push_back(readFile(p));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QStringList french = exportNow().paths;
    QLocale::setDefault(QLocale::c());
    ASSERT_EQ(french, english);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readFile(french[i]), before[size_t(i)]);
    const QList<QByteArray> first = before[0].split('\n');
    ASSERT_GE(first.size(), 4);
    EXPECT_TRUE(first[0].startsWith("2026-03-14,  Load A"));
    // Every container line splits into the header's ten values and the empty one after the last comma.
    EXPECT_EQ(first[3].trimmed().split(',').size(), 11);
    EXPECT_EQ(first[3].trimmed().split(',')[4].trimmed(), "6.456");
}

struct NameCase {
    const char* test;
    QString name;
    QString fileBase; // before "-<id>"
    QString firstLine; // after the date and its comma
};

class ExportNames : public SolutionExportTest, public ::testing::WithParamInterface<NameCase> { };

// Names that would leave the folder, split a line or fail on a file system give a safe file name, and the name
// inside the file stays whole.
TEST_P(ExportNames, SafeFileNamesAndWholeNamesInside)
{
    const NameCase& c = GetParam();
    const int type = addContainer("T", 100, 100, 100, 100);
    const int kind = addBox("B", 10, 10, 10, 1);
    const int id = addTask(c.name);
    addLoaded(1, type, 1, 1, 1000, 0, 0, 0);
    addPosition(1, kind, 0, 0, 0, 10, 10, 10, 1);
    const ExportResult r = exportNow();
    ASSERT_TRUE(r.ok);
    for (const QString& p : r.paths) {
        EXPECT_EQ(QFileInfo(p).absolutePath(), QDir(folder()).absolutePath()) << p.toStdString();
        EXPECT_TRUE(QFileInfo(p).fileName().startsWith(c.fileBase + "-" + QString::number(id) + "-"))
            << p.toStdString();
        const QString text = QString::fromUtf8(readFile(p));
        EXPECT_TRUE(text.startsWith("2026-03-14," + c.firstLine + "\r\n")) << text.toStdString();
    }
    EXPECT_EQ(filesInFolder().size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Names, ExportNames,
    ::testing::Values(NameCase { "Slash", "a/b", "a_b", "  a/b" },
        NameCase { "DotDot", "../../up", "______up", "  ../../up" },
        // A quoted name starts with its quote, so that a reader takes the quotes as quoting.
        NameCase { "Quotes", "Say \"hi\"", "Say _hi_", "\"Say \"\"hi\"\"\"" },
        NameCase { "Comma", "Ports, north", "Ports_ north", "\"Ports, north\"" },
        NameCase { "NonAscii", QString::fromUtf8("Łódź Été ñ"), QString::fromUtf8("Łódź Été ñ"),
            QString::fromUtf8("  Łódź Été ñ") },
        NameCase { "Backslash", "c:\\x*?", "c__x__", "  c:\\x*?" }),
    [](const ::testing::TestParamInfo<NameCase>& param) { return std::string(param.param.test); });

// Two tasks of one name keep their own files; exporting one again replaces only its own.
TEST_F(SolutionExportTest, TasksOfOneNameKeepTheirOwnFiles)
{
    buildLoadA();
    const QStringList first = exportNow().paths;
    const int type = addContainer("Other", 100, 100, 100, 100);
    addTask("Load A");
    addLoaded(1, type, 0, 0, 0, 0, 0, 0);
    const QStringList second = exportNow().paths;
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(first[i], second[i]);
    EXPECT_EQ(filesInFolder().size(), 6);
    EXPECT_TRUE(readFile(first[0]).contains("Box truck"));
    EXPECT_TRUE(readFile(second[0]).contains("Other"));
    EXPECT_EQ(exportNow().paths, second);
    EXPECT_EQ(filesInFolder().size(), 6);
}

// Rows of one container come out under it, in the order they were written, whatever the order of the rows
// in the tables: containers by number.
TEST_F(SolutionExportTest, RowsOrderedByContainerThenAsWritten)
{
    const int type = addContainer("T", 1000, 100, 100, 100);
    const int a = addBox("A", 10, 10, 10, 1);
    const int b = addBox("B", 10, 10, 10, 1);
    addTask("Order");
    addLoaded(2, type, 2, 2, 2000, 0, 0, 0);
    addLoaded(1, type, 2, 2, 2000, 0, 0, 0);
    // Positions written alternately into the two containers.
    for (int n = 1; n <= 4; ++n) {
        ASSERT_TRUE(selectContainer(n % 2 ? 2 : 1));
        addPosition(n, n % 2 ? a : b, n * 10, 0, 0, 10, 10, 10, 5 - n);
    }
    ASSERT_TRUE(selectContainer(2));
    addKind(b, 1);
    addKind(a, 1);
    const ExportResult r = exportNow();
    const QString positions = QString::fromUtf8(readFile(r.paths[2]));
    const QStringList lines = positions.split("\r\n");
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines.mid(3, 7),
        QStringList({ "Container# 1", "B,2,20,0,0,10,10,10,3,", "B,4,40,0,0,10,10,10,1,", "", "Container# 2",
            "A,1,10,0,0,10,10,10,4,", "A,3,30,0,0,10,10,10,2," }));
    const QString containers = QString::fromUtf8(readFile(r.paths[0]));
    EXPECT_LT(containers.indexOf("T,1,"), containers.indexOf("T,2,"));
    const QStringList kinds = QString::fromUtf8(readFile(r.paths[1])).split("\r\n");
    EXPECT_EQ(
        kinds.mid(3, 7), QStringList({ "Container# 1", "", "Container# 2", "B,1,1000,1,K,", "A,1,1000,1,K,", "", "" }));
    // The container that was selected stays selected.
    EXPECT_EQ(dm->solut.asInt("ContNo"), 2);
}

// A folder that cannot be made, or a file that cannot replace its old one, fails with the path named and leaves
// no file behind, half-written or temporary.
TEST_F(SolutionExportTest, FailureNamesThePathAndLeavesNoPartialFile)
{
    buildLoadA();
    QFile blocker(tempPath() + "/plain-file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ExportResult r = exportSolution(*dm, blocker.fileName() + "/solutions");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("plain-file/solutions")) << r.error.toStdString();

    // The positions file's name is taken by a folder: the first two files must not be written either.
    const QString base = folder() + "/" + exportFileBase("Load A", taskId, 0);
    ASSERT_TRUE(QDir().mkpath(base + "-posit.csv"));
    r = exportSolution(*dm, folder());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("-posit.csv")) << r.error.toStdString();
    EXPECT_TRUE(filesInFolder().isEmpty()) << filesInFolder().join(", ").toStdString();
}

TEST(ExportText, QuotesOnlyWhatWouldSplitALine)
{
    EXPECT_EQ(csvText("plain text"), "plain text");
    EXPECT_EQ(csvText("a,b"), "\"a,b\"");
    EXPECT_EQ(csvText("say \"x\""), "\"say \"\"x\"\"\"");
    EXPECT_EQ(csvText("two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(csvText("cr\rhere"), "\"cr\rhere\"");
    EXPECT_EQ(exportFileBase("  ", 7, 0), "task-7");
    EXPECT_EQ(exportFileBase("x", 7, 1), "x-Export-7");
    EXPECT_EQ(exportFileBase("x", 7, 2), "x-Import-7");
}

} // namespace
