// A second start while the first copy runs, exporting or not, in the Home database or at work in the Export
// one: it clears nothing away, and the export it meets ends whole.

#include "CrashShim.h"
#include "TaskPageFixture.h"

#include "present/SolutionExport.h"
#include "taskdb/BoxImport.h"
#include "taskdb/SafeFile.h"
#include "ui/TOptForm.h"

#include <QFile>
#include <QFileInfo>

namespace {

struct StopCase {
    const char* name;
    const char* point; // where the first copy stops; "holding": before it exports
    int pass;
    bool inExport = false; // the first copy has switched to the Export database: the second one wins Home
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class SecondStart : public TaskPageTest, public ::testing::WithParamInterface<StopCase> { };

TEST_P(SecondStart, ClearsNothingAwayWhileTheFirstCopyRuns)
{
    const StopCase& c = GetParam();
    makeTask();
    form->RunButtonClick();
    ASSERT_TRUE(solved());
    ASSERT_TRUE(present::exportSolution(*dm).ok);
    const present::ExportResult expected = present::exportSolution(*dm, m_temp.path() + "/expected");
    ASSERT_TRUE(expected.ok);
    // What a settings save and an export killed in an earlier run left.
    const QString settingsLeftover = taskdb::replacementFilePath(taskdb::settingsFilePath(taskdb::workFolder()));
    const QString exportLeftover = taskdb::replacementFilePath(present::solutionsFolder() + "/Older-1-conts.csv");
    const QString pasteLeftover = taskdb::replacementFilePath(taskdb::pasteLogPath());
    ASSERT_TRUE(taskdb::ensureImpBoxFolder());
    writeFile(settingsLeftover, "half a settings file");
    writeFile(exportLeftover, "half an export");
    writeFile(pasteLeftover, "half a paste");

    const bool holding = std::string(c.point) == "holding";
    const bool firstCopyDone = crashtest::runInChildStoppedAt(
        c.point, c.pass,
        [&] {
            if (!holding)
                return present::exportSolution(*dm).ok;
            if (c.inExport && !program->optForm()->exchange().SwitchDB(1))
                return false;
            taskdb::crashPoint("holding");
            return true;
        },
        [&] {
            program.reset();
            script->take();
            program = std::make_unique<ui::Program>();
            EXPECT_EQ(program->start(), c.inExport);
            const auto shown = script->take();
            if (c.inExport) {
                EXPECT_TRUE(shown.empty());
            } else {
                ASSERT_EQ(shown.size(), 1u);
                EXPECT_TRUE(shown[0].text.contains("DB is busy or wrong")) << shown[0].text.toStdString();
            }
            EXPECT_TRUE(QFile::exists(settingsLeftover));
            EXPECT_TRUE(QFile::exists(pasteLeftover));
            // The export cleared it away itself before it began.
            EXPECT_EQ(QFile::exists(exportLeftover), holding);
            program.reset();
        });
    EXPECT_TRUE(firstCopyDone);
    for (int i = 0; i < 3; ++i) {
        const QString name = QFileInfo(expected.paths[i]).fileName();
        EXPECT_EQ(readFile(present::solutionsFolder() + "/" + name), readFile(expected.paths[i])) << name.toStdString();
    }

    // The start that holds the database clears up.
    program = std::make_unique<ui::Program>();
    ASSERT_TRUE(program->start());
    dm = &program->dm();
    form = program->tasksForm();
    EXPECT_FALSE(QFile::exists(settingsLeftover));
    EXPECT_FALSE(QFile::exists(exportLeftover));
    EXPECT_FALSE(QFile::exists(pasteLeftover));
}

INSTANTIATE_TEST_SUITE_P(Stops, SecondStart,
    ::testing::Values(StopCase { "WhileTheFirstHoldsTheDatabase", "holding", 1 },
        StopCase { "WhileItsExportWritesItsFiles", "fileset.file", 2 },
        StopCase { "WhileItsExportRenames", "fileset.recorded", 1 },
        StopCase { "WhileTheFirstWorksInTheExportDatabase", "holding", 1, true }),
    [](const ::testing::TestParamInfo<StopCase>& param) { return std::string(param.param.name); });

} // namespace
