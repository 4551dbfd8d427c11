// The names the program itself writes in the work folder (the write check's probe, the paste log, the
// locations file, the files a database is built in, and what their saves leave behind): whatever a planner
// put under such a name, a link or a hard link to a file of theirs, the program writes no file through it
// and removes nothing it leads to.

#include "RulesFixture.h"

#include "taskdb/BoxImport.h"
#include "taskdb/Database.h"
#include "taskdb/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace taskdb;

namespace {

enum class Plant { Link, HardLink, LinkToNothing };

struct PlantCase {
    const char* name;
    const char* at; // the program's name, in the work folder, where the planner's entry stands
    Plant plant;
    std::function<bool()> act; // what the program does there; true when it succeeded
    bool entryStays = false; // the entry is not the program's to replace or remove
};

void PrintTo(const PlantCase& c, std::ostream* os) { *os << c.name; }

// A paste as the box library makes it, on the databases of a first start.
bool paste()
{
    QString error;
    if (!prepareDatabaseLocations(&error))
        return false;
    TDMForm dm;
    if (!dm.TablesActive(true))
        return false;
    ScriptedUi ui;
    ui.warnings = false;
    const QString text = QStringLiteral("1 Crate 10 20 30\n");
    QFile log(pasteLogPath());
    return PasteBoxes(dm, ui, text, BoxImportOptions {}) == 1 && log.open(QIODevice::ReadOnly)
        && log.readAll() == text.toUtf8();
}

bool firstStart()
{
    QString error;
    if (!prepareDatabaseLocations(&error))
        return false;
    Database db;
    return db.open(AliasPath(QStringLiteral("TavrixB")), &error);
}

bool writeCheck() { return CheckProgramFolderWR(workFolder(), nullptr); }

bool startLeftovers()
{
    removeStartLeftovers();
    return true;
}

// Every entry of a folder with its content.
std::map<QString, QByteArray> contentsOf(const QString& folder)
{
    std::map<QString, QByteArray> contents;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile f(folder + "/" + name);
        contents[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    return contents;
}

class PlantedEntry : public WorkFolderTest, public ::testing::WithParamInterface<PlantCase> { };

TEST_P(PlantedEntry, LeadsTheProgramToNoFileOfThePlanner)
{
    const PlantCase& c = GetParam();
    const QString planner = tempPath() + "/planner";
    ASSERT_TRUE(QDir().mkpath(planner));
    const QString plan = planner + "/plan.txt";
    for (const QString& path : { plan, replacementFilePath(plan) }) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the planner's own file\n");
    }
    const auto before = contentsOf(planner);

    const QString at = QDir(workFolder()).filePath(c.at);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(at).absolutePath()));
    const QByteArray target = QFile::encodeName(c.plant == Plant::LinkToNothing ? planner + "/new-plan.txt" : plan);
    const QByteArray name = QFile::encodeName(at);
    ASSERT_EQ(c.plant == Plant::HardLink ? ::link(target.constData(), name.constData())
                                         : ::symlink(target.constData(), name.constData()),
        0);

    EXPECT_TRUE(c.act());
    EXPECT_EQ(contentsOf(planner), before);
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(plan).constData(), &info), 0);
    if (c.entryStays)
        return;
    EXPECT_EQ(info.st_nlink, 1u) << "the planner's file is still under the program's name";
    EXPECT_FALSE(QFileInfo(at).isSymLink()) << "the planner's link is still under the program's name";
}

INSTANTIATE_TEST_SUITE_P(Names, PlantedEntry,
    ::testing::Values(PlantCase { "ProbeLink", "z-temp-pr.bat", Plant::Link, writeCheck },
        PlantCase { "ProbeHardLink", "z-temp-pr.bat", Plant::HardLink, writeCheck },
        PlantCase { "ProbeLinkToNothing", "z-temp-pr.bat", Plant::LinkToNothing, writeCheck },
        PlantCase { "PasteLogLink", "impbox/PasteBoxesLog.txt", Plant::Link, paste },
        PlantCase { "PasteLogHardLink", "impbox/PasteBoxesLog.txt", Plant::HardLink, paste },
        PlantCase { "PasteLogLinkToNothing", "impbox/PasteBoxesLog.txt", Plant::LinkToNothing, paste },
        // What a paste killed half-way leaves is the program's own file beside the log, never beside what the
        // log's name leads to.
        PlantCase {
            "PasteLogLinkAtTheStartsClearingUp", "impbox/PasteBoxesLog.txt", Plant::Link, startLeftovers, true },
        PlantCase { "LocationsFileLinkToNothing", "databases.txt", Plant::LinkToNothing, firstStart },
        PlantCase {
            "DatabaseBeingBuiltLinkToNothing", "Home/kelvaro.sqlite.creating", Plant::LinkToNothing, firstStart },
        PlantCase {
            "DatabaseJournalLinkToNothing", "Home/kelvaro.sqlite.creating-journal", Plant::LinkToNothing, firstStart }),
    [](const ::testing::TestParamInfo<PlantCase>& param) { return std::string(param.param.name); });

} // namespace
