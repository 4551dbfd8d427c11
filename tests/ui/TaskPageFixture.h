#pragma once

#include "lang/Texts.h"
#include "taskdb/DataModule.h"
#include "taskdb/SettingsFile.h"
#include "taskdb/WorkFolder.h"
#include "ui/Program.h"
#include "ui/TTasksForm.h"
#include "widgets/Hints.h"
#include "widgets/MessageBox.h"

#include <QLineEdit>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The whole program started on a fresh work folder, with every message box answered by a script.
class TaskPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        // The windows are built in English, as on a fresh start, whatever language the test before left applied.
        lang::SetLanguage(true, lang::English);
        m_savedXdg = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_temp.path().toUtf8());
        widgets::userSwitches() = {};
        script = std::make_unique<widgets::MessageBoxScript>();
        program = std::make_unique<ui::Program>();
        ASSERT_TRUE(program->start());
        ASSERT_TRUE(script->empty()) << script->shown()[0].text.toStdString();
        dm = &program->dm();
        form = program->tasksForm();
        // Short runs: the task takes these settings when it is created.
        dm->ActiveOpt.Intens = 0;
        dm->ActiveOpt.Time = 5;
    }
    void TearDown() override
    {
        program.reset();
        script.reset();
        // Applied, not only the tables filled: windows built later take the language applied last.
        lang::SetLanguage(true, lang::English);
        qputenv("XDG_DATA_HOME", m_savedXdg);
    }

    int addContainer(const QString& type, int length, int width, int height, int loadWt = 20000)
    {
        taskdb::Dataset& c = dm->conts;
        dm->CntEditMode = true;
        EXPECT_TRUE(c.append());
        c.setValue("Type", type);
        c.setValue("Mark", type.left(3));
        c.setValue("Length", length);
        c.setValue("Width", width);
        c.setValue("Height", height);
        c.setValue("LoadWt", loadWt);
        EXPECT_TRUE(c.post()) << c.lastError().toStdString();
        dm->CntEditMode = false;
        return c.asInt("TypeID");
    }
    int addBox(const QString& kind, int length, int width, int height, int weight)
    {
        taskdb::Dataset& b = dm->boxes;
        dm->BoxEditMode = true;
        EXPECT_TRUE(b.append());
        b.setValue("Kind", kind);
        b.setValue("Mark", kind.left(2));
        b.setValue("Length", length);
        b.setValue("Width", width);
        b.setValue("Height", height);
        b.setValue("Weight", weight);
        EXPECT_TRUE(b.post()) << b.lastError().toStdString();
        dm->BoxEditMode = false;
        return b.asInt("KindID");
    }
    int addTask(const QString& name)
    {
        taskdb::Dataset& t = dm->tasks;
        EXPECT_TRUE(t.append());
        // The new task is posted at once with the active settings; its name is an edit of it.
        EXPECT_TRUE(t.isEditing() || t.edit());
        t.setValue("Name", name);
        EXPECT_TRUE(t.post()) << t.lastError().toStdString();
        return t.asInt("TaskID");
    }
    void addTaskContainer(int typeId, int avail)
    {
        taskdb::Dataset& tc = dm->tc;
        EXPECT_TRUE(tc.append());
        EXPECT_TRUE(tc.setValue("TypeID", typeId));
        EXPECT_TRUE(tc.setValue("Avail", avail));
        EXPECT_TRUE(tc.post()) << tc.lastError().toStdString();
    }
    void addTaskBox(int kindId, int total)
    {
        taskdb::Dataset& tb = dm->tb;
        EXPECT_TRUE(tb.append());
        EXPECT_TRUE(tb.setValue("KindID", kindId));
        EXPECT_TRUE(tb.setValue("Total", total));
        EXPECT_TRUE(tb.post()) << tb.lastError().toStdString();
    }
    // A task that packs in a moment: one container type, two box kinds.
    int makeTask(const QString& name = QStringLiteral("Weekly load"))
    {
        const int c1 = addContainer("C20", 1200, 240, 240);
        const int k1 = addBox("K1", 100, 100, 100, 10);
        const int k2 = addBox("K2", 50, 60, 70, 5);
        const int id = addTask(name);
        addTaskContainer(c1, 2);
        addTaskBox(k1, 20);
        addTaskBox(k2, 10);
        return id;
    }
    // Sixty cubes that need two containers.
    void makeTwoContainerTask()
    {
        const int c = addContainer("C20", 1200, 240, 240);
        const int k = addBox("K1", 100, 100, 100, 10);
        // The second container is a quarter full: keep it in the results.
        dm->ActiveOpt.LastOff = false;
        addTask("Two boxes");
        addTaskContainer(c, 2);
        addTaskBox(k, 60);
    }
    // Changes a stored value behind the rules' back, as a damaged or foreign database may hold it.
    void storeRaw(const QString& sql)
    {
        ASSERT_TRUE(dm->database().connection().exec(sql)) << sql.toStdString();
        dm->tc.refresh();
        dm->tb.refresh();
    }
    bool solved() const { return dm->tasks.asBool("Solut"); }
    // Shows a window and waits until it has the keyboard focus, as a planner's click on it gives it.
    static bool showActive(QWidget* window)
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }
    std::vector<QString> texts()
    {
        std::vector<QString> out;
        for (const auto& box : script->take())
            out.push_back(box.text);
        return out;
    }

    QTemporaryDir m_temp;
    QByteArray m_savedXdg;
    std::unique_ptr<widgets::MessageBoxScript> script;
    std::unique_ptr<ui::Program> program;
    taskdb::TDMForm* dm = nullptr;
    ui::TTasksForm* form = nullptr;
};
