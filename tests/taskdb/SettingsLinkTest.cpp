/*
 * Checks that program settings survive a save and reload. Saving at close records the current
 * task. A fresh data module, given the loaded settings before its tables open, comes back on that
 * task with its own optimizer settings. Also checks that only database 0 writes the file, and that
 * an unreachable folder fails with an error text.
 */
#include "taskdb/SettingsLink.h"
#include "RulesFixture.h"

#include <QFile>

using namespace taskdb;

namespace {

using SettingsLinkTest = RulesTest;

TEST_F(SettingsLinkTest, TheNextRunReopensTheLastTaskWithItsSettings)
{
    OptimizerSettings own;
    own.Time = 120;
    own.Qw = 40;
    own.Qg = 3;
    dm->ActiveOpt = own;
    const int chosen = newTask("chosen");
    dm->ActiveOpt = {};
    newTask("other");
    // Making "other" left it current, so the chosen task is made current again to be the one
    // saved.
    ASSERT_TRUE(dm->tasks.locate({ "TaskID" }, { chosen }));
    dm->Customize = 1;
    dm->VolMultPow = 4;

    dm->Settings.ViewSettings.Space = 7; // a window's value, carried through untouched
    ASSERT_EQ(saveSettingsAtClose(*dm, tempPath()), CloseSave::Saved);
    EXPECT_EQ(dm->Settings.SavedTaskID, chosen);

    // The next start: the file is read before the data module opens the tables.
    rules.reset();
    events.reset();
    dm = std::make_unique<TDMForm>();
    ProgramSettings loaded;
    ASSERT_EQ(LoadIni(tempPath(), loaded).status, IniReadStatus::Ok);
    EXPECT_EQ(loaded.ViewSettings.Space, 7);
    applySettings(loaded, *dm);
    events = std::make_unique<TaskEvents>(*dm, ui);
    rules = std::make_unique<TableRules>(*dm, ui, *events);
    QString message;
    ASSERT_TRUE(dm->DataModuleCreate(&message)) << message.toStdString();
    EXPECT_EQ(dm->tasks.asInt("TaskID"), chosen);
    EXPECT_EQ(dm->ActiveOpt, own);
    EXPECT_EQ(dm->Customize, 1);
    EXPECT_EQ(dm->VolMultPow, 4);
    // One record: the names of the data module and the record are the same values.
    dm->ActiveOpt.Time = 77;
    dm->Settings.Customize = 2;
    EXPECT_EQ(dm->Settings.ActiveOpt.Time, 77);
    EXPECT_EQ(dm->Customize, 2);
}

TEST_F(SettingsLinkTest, OnlyTheHomeDatabaseWritesTheFile)
{
    const QString file = settingsFilePath(tempPath());
    for (int db : { 1, 2 }) {
        dm->CurrDB = db;
        EXPECT_EQ(saveSettingsAtClose(*dm, tempPath()), CloseSave::NotHome);
    }
    EXPECT_FALSE(QFile::exists(file));
    dm->CurrDB = 0;
    EXPECT_EQ(saveSettingsAtClose(*dm, tempPath()), CloseSave::Saved);
    // No task exists in this fresh database, so the saved task number is 0.
    EXPECT_EQ(dm->Settings.SavedTaskID, 0);
    EXPECT_TRUE(QFile::exists(file));
    QString error;
    EXPECT_EQ(saveSettingsAtClose(*dm, tempPath() + "/missing/folder", &error), CloseSave::Failed);
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
