#pragma once

#include "TaskDbFixture.h"
#include "taskdb/TableRules.h"
#include "taskdb/TaskEvents.h"

#include <deque>

// Answers questions from a script and records every message and window call of the data module.
class ScriptedUi : public taskdb::DataModuleUi {
public:
    taskdb::Answer ask(const taskdb::Message& message) override
    {
        shown.push_back(message);
        if (answers.empty())
            return taskdb::Answer::None;
        const taskdb::Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void tell(const taskdb::Message& message) override { shown.push_back(message); }
    void CurrSolutState() override { ++solutStateCalls; }
    void showTotals(const taskdb::TaskTotals& t) override { totals = t; }
    void ShowOptSettings() override { ++showOptCalls; }
    void CurrOptSetColors() override { ++optColorCalls; }
    void UpdatePositTT() override
    {
        ++planLoads;
        if (planLoaded)
            planLoaded();
    }
    bool warningsOn() const override { return warnings; }
    bool mainWindowInteractive() const override { return interactive; }
    void libraryInsertStarted(bool containers) override { insertStarted.push_back(containers); }
    void beginLongWork(int caption) override { longWork.push_back(caption); }
    void setProgress(int percent) override { progress.push_back(percent); }
    void endLongWork() override { longWork.push_back(-1); }

    // The message table indexes of every message shown, one list per message.
    std::vector<std::vector<int>> shownIndexes() const
    {
        std::vector<std::vector<int>> out;
        for (const taskdb::Message& m : shown)
            out.push_back(m.indexes());
        return out;
    }

    std::deque<taskdb::Answer> answers;
    std::vector<taskdb::Message> shown;
    taskdb::TaskTotals totals;
    std::vector<bool> insertStarted;
    std::vector<int> longWork; // caption of each begin, -1 for each end
    std::vector<int> progress;
    int solutStateCalls = 0, showOptCalls = 0, optColorCalls = 0, planLoads = 0;
    std::function<void()> planLoaded; // what rebuilding the plan does besides counting
    bool warnings = true;
    bool interactive = true;
};

// A data module on a fresh Home database with the table rules and task events in place, library editing on.
class RulesTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        dm->DBOpenCode = 555;
        dm->CntEditMode = dm->BoxEditMode = true;
        events = std::make_unique<taskdb::TaskEvents>(*dm, ui);
        rules = std::make_unique<taskdb::TableRules>(*dm, ui, *events);
    }
    void TearDown() override
    {
        rules.reset();
        events.reset();
        DataModuleTest::TearDown();
    }

    // A new task named so; it becomes the current task.
    int newTask(const QString& name, bool solved = false)
    {
        auto& t = dm->tasks;
        EXPECT_TRUE(t.append());
        EXPECT_TRUE(t.edit());
        EXPECT_TRUE(t.setValue("Name", name));
        EXPECT_TRUE(t.setValue("Solut", solved));
        EXPECT_TRUE(t.post()) << t.lastError().toStdString();
        return t.asInt("TaskID");
    }
    // A container row of the current task.
    void addTc(int typeId, int avail, int used = 0, double cost = 0)
    {
        EXPECT_TRUE(dm->tc.appendRecord({ {}, typeId, avail, used, 0, cost })) << dm->tc.lastError().toStdString();
    }
    void addTb(int kindId, int total, int placed = 0, double cost = 0)
    {
        EXPECT_TRUE(dm->tb.appendRecord({ {}, kindId, total, placed, 0, 0, cost })) << dm->tb.lastError().toStdString();
    }
    void clearMessages() { ui.shown.clear(); }

    ScriptedUi ui;
    std::unique_ptr<taskdb::TaskEvents> events;
    std::unique_ptr<taskdb::TableRules> rules;
};
