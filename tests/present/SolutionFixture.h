#pragma once

#include "TaskDbFixture.h"
#include "taskdb/DataModule.h"
#include "taskdb/TaskEvents.h"
#include "taskdb/WorkFolder.h"

#include <QDate>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

// Says OK to every question; the reports and the export ask none.
class QuietUi : public taskdb::DataModuleUi {
public:
    taskdb::Answer ask(const taskdb::Message&) override { return taskdb::Answer::Ok; }
};

// A data module on a fresh work folder with the calculated fields in place, and helpers that build a small
// library, a task and its solution rows.
class SolutionTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        if (HasFatalFailure())
            return;
        dm->DBOpenCode = 555;
        events = std::make_unique<taskdb::TaskEvents>(*dm, ui);
    }
    void TearDown() override
    {
        events.reset();
        DataModuleTest::TearDown();
    }

    int addContainer(const QString& type, int length, int width, int height, int loadWt, const QString& mark = "C")
    {
        auto& c = dm->conts;
        EXPECT_TRUE(c.append());
        EXPECT_TRUE(c.setFields({ {}, type, mark, length, width, height, loadWt }));
        EXPECT_TRUE(c.setValue("FillDir", "AnyHrz"));
        EXPECT_TRUE(c.setValue("NoseWt", 9000));
        EXPECT_TRUE(c.setValue("TailWt", 11000));
        EXPECT_TRUE(c.setValue("NoseDL", 40));
        EXPECT_TRUE(c.setValue("TailDL", 60));
        EXPECT_TRUE(c.post()) << c.lastError().toStdString();
        return c.asInt("TypeID");
    }
    int addBox(const QString& kind, int length, int width, int height, int weight, const QString& mark = "K")
    {
        auto& b = dm->boxes;
        EXPECT_TRUE(b.append());
        EXPECT_TRUE(b.setFields({ {}, kind, mark, length, width, height, weight, true, false, true }));
        EXPECT_TRUE(b.setValue("Descr", kind + " for tests"));
        EXPECT_TRUE(b.post()) << b.lastError().toStdString();
        return b.asInt("KindID");
    }
    // A new current task, solved on the given date.
    int addTask(const QString& name, const QDate& date = QDate(2026, 3, 14))
    {
        auto& t = dm->tasks;
        EXPECT_TRUE(t.append());
        // A new task is posted at once; naming it is an edit.
        EXPECT_TRUE(t.edit());
        EXPECT_TRUE(t.setValue("Name", name));
        EXPECT_TRUE(t.setValue("Descr", "Spring delivery"));
        EXPECT_TRUE(t.setValue("Date", date));
        EXPECT_TRUE(t.setValue("Solut", true));
        EXPECT_TRUE(t.post()) << t.lastError().toStdString();
        return t.asInt("TaskID");
    }
    void addTc(int typeId, int avail, int used, double cost)
    {
        EXPECT_TRUE(dm->tc.appendRecord({ {}, typeId, avail, used, 0, cost })) << dm->tc.lastError().toStdString();
    }
    void addTb(int kindId, int total, int placed, double cost)
    {
        EXPECT_TRUE(dm->tb.appendRecord({ {}, kindId, total, placed, 0, 0, cost })) << dm->tb.lastError().toStdString();
    }
    // A loaded container of the current task; it becomes the current solut row.
    void addLoaded(int contNo, int typeId, int boxes, int weight, double volume, double cost, int nose, int tail)
    {
        EXPECT_TRUE(dm->solut.appendRecord({ {}, contNo, typeId, boxes, weight, volume, false, cost, nose, tail }))
            << dm->solut.lastError().toStdString();
    }
    // Rows of the current solut row's container.
    void addKind(int kindId, int placed)
    {
        EXPECT_TRUE(dm->distr.appendRecord({ {}, {}, kindId, placed })) << dm->distr.lastError().toStdString();
    }
    void addPosition(int boxNo, int kindId, int x, int y, int z, int l, int w, int h, int loadNo)
    {
        EXPECT_TRUE(dm->posit.appendRecord({ {}, {}, boxNo, kindId, x, y, z, l, w, h, loadNo }))
            << dm->posit.lastError().toStdString();
    }
    bool selectContainer(int contNo) { return dm->solut.locate({ "ContNo" }, { contNo }); }

    // The fixture most tests use: task "Load A" with two loaded containers, numbered 1 and 2.
    //   Box truck 600 x 240 x 250 (load 20000): 3 boxes; Van, small 400 x 200 x 200 (load 5000): 1 box.
    //   Crate 100 x 100 x 100 (weight 50, value 12.5); Drum "A" 60 x 60 x 90 (weight 80, value 7).
    void buildLoadA()
    {
        truck = addContainer("Box truck", 600, 240, 250, 20000, "BT");
        van = addContainer("Van, small", 400, 200, 200, 5000, "VS");
        crate = addBox("Crate", 100, 100, 100, 50, "CR");
        drum = addBox("Drum \"A\"", 60, 60, 90, 80, "DR");
        taskId = addTask("Load A");
        addTc(truck, 2, 1, 150.5);
        addTc(van, 1, 1, 80);
        addTb(crate, 3, 3, 12.5);
        addTb(drum, 2, 1, 7);
        addLoaded(1, truck, 3, 180, 2324000, 32, 85, 95);
        addKind(crate, 2);
        addKind(drum, 1);
        addPosition(1, crate, 0, 0, 0, 100, 100, 100, 1);
        addPosition(3, drum, 100, 0, 0, 60, 60, 90, 2);
        addPosition(2, crate, 0, 100, 0, 100, 100, 100, 3);
        addLoaded(2, van, 1, 50, 1000000, 12.5, 20, 30);
        addKind(crate, 1);
        addPosition(4, crate, 0, 0, 0, 100, 100, 100, 1);
        ASSERT_TRUE(selectContainer(1));
    }

    QuietUi ui;
    std::unique_ptr<taskdb::TaskEvents> events;
    int truck = 0, van = 0, crate = 0, drum = 0, taskId = 0;
};

// The text of a PDF as pdftotext reads it, pages separated by form feeds; empty when it cannot be read.
inline QString pdfText(const QString& path, bool layout = false)
{
    QProcess p;
    QStringList args;
    if (layout)
        args << "-layout";
    args << path << "-";
    p.start("pdftotext", args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
