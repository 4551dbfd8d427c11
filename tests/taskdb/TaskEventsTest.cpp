#include "RulesFixture.h"

using namespace taskdb;

namespace {

class TaskEventsTest : public RulesTest {
protected:
    int container(
        const QString& type, int length, int width, int height, int loadWt, int tareWt = 0, const QString& descr = {})
    {
        auto& c = dm->conts;
        EXPECT_TRUE(c.append());
        EXPECT_TRUE(c.setFields({ {}, type, "M", length, width, height, loadWt, tareWt }));
        EXPECT_TRUE(c.setValue("Descr", descr));
        EXPECT_TRUE(c.post()) << c.lastError().toStdString();
        return c.asInt("TypeID");
    }
    void setSolved(bool solved)
    {
        ASSERT_TRUE(dm->tasks.edit());
        ASSERT_TRUE(dm->tasks.setValue("Solut", solved));
        ASSERT_TRUE(dm->tasks.post());
    }
};

// Containers A (100 x 10 x 10, load 500) and B (200 x 10 x 10, load 1000); boxes K1 (10 x 10 x 10, 5) and
// K2 (20 x 10 x 10, 8). The task: A 2 available, 1 used at cost 10; B 1 and 1 at 30; K1 10 to pack, 8
// placed, value 2; K2 5 and 5 at 4.
TEST_F(TaskEventsTest, TotalsOfASmallTaskByHand)
{
    const int a = container("A", 100, 10, 10, 500);
    const int b = container("B", 200, 10, 10, 1000);
    const int k1 = addBox("K1", 10, 10, 10, 5);
    const int k2 = addBox("K2", 20, 10, 10, 8);
    const int id = newTask("hand");
    addTc(a, 2, 1, 10);
    addTc(b, 1, 1, 30);
    addTb(k1, 10, 8, 2);
    addTb(k2, 5, 5, 4);

    // Posting the task rows alone brought the totals up to date.
    TaskTotals expected;
    expected.AvlNmb = 3;
    expected.AvlWgt = 2000;
    expected.AvlVol = 40000;
    expected.UsdNmb = 2;
    expected.UsdWgt = 1500;
    expected.UsdVol = 30000;
    expected.TotNmb = 15;
    expected.TotWgt = 90;
    expected.TotVol = 20000;
    expected.LftNmb = 2;
    expected.LftWgt = 10;
    expected.LftVol = 2000;
    expected.EffWgt = "5.33"; // 80 of 1500
    expected.EffVol = "60.00"; // 18000 of 30000
    expected.CostPck = "-4.00"; // 36 placed less 40 used
    expected.LftNmbColor = kLeftNoneColor;
    EXPECT_EQ(ui.totals, expected);
    EXPECT_EQ(dm->AvlNmbSum, 3);
    EXPECT_EQ(dm->TotNmbSum, 15);
    EXPECT_EQ(dm->UsdWgtSum, 1500);
    EXPECT_EQ(dm->PlcWgtSum, 80);
    EXPECT_DOUBLE_EQ(dm->UsdCostSum, 40);
    EXPECT_DOUBLE_EQ(dm->PlcCostSum, 36);

    // A solved task that leaves boxes over shows the count in light red.
    setSolved(true);
    EXPECT_TRUE(dm->TaskSolved);
    EXPECT_EQ(ui.totals.LftNmbColor, kLeftOverColor);

    dm->VolMult = 1000;
    events->refreshTotals();
    EXPECT_EQ(ui.totals.AvlVol, 40);
    EXPECT_EQ(ui.totals.UsdVol, 30);
    EXPECT_EQ(ui.totals.TotVol, 20);
    EXPECT_EQ(ui.totals.LftVol, 2);

    // Start-up computes the totals of the saved task once the tables are open.
    dm->TablesActive(false);
    ui.totals = {};
    dm->DBOpenCode = 0;
    dm->SavedTaskID = id;
    QString message;
    ASSERT_TRUE(dm->DataModuleCreate(&message));
    EXPECT_EQ(ui.totals.AvlWgt, 2000);
    EXPECT_EQ(ui.totals.EffVol, "60.00");
}

TEST_F(TaskEventsTest, WithoutUsedContainersTheUtilizationIsOpen)
{
    const int a = container("A", 100, 10, 10, 500);
    const int k = addBox("K", 10, 10, 10, 5);
    newTask("open");
    addTc(a, 1);
    addTb(k, 3, 2, 1.5);
    EXPECT_EQ(ui.totals.EffWgt, "...");
    EXPECT_EQ(ui.totals.EffVol, "...");
    EXPECT_EQ(ui.totals.CostPck, "3.00");
}

TEST_F(TaskEventsTest, TotalsOfALargeTaskKeepEveryDigit)
{
    const int a = container("Heavy", 32000, 32000, 32000, 2'000'000'000);
    newTask("large");
    addTc(a, 12, 12);
    for (const char* name : { "K1", "K2", "K3" })
        addTb(addBox(name, 1, 1, 1, 30000), 30000, 30000);
    EXPECT_EQ(ui.totals.AvlWgt, 24'000'000'000);
    EXPECT_EQ(dm->UsdWgtSum, 24'000'000'000);
    EXPECT_EQ(ui.totals.TotWgt, 2'700'000'000);
    EXPECT_EQ(dm->PlcWgtSum, 2'700'000'000);
    EXPECT_EQ(dm->TotNmbSum, 90000);
    EXPECT_EQ(ui.totals.AvlVol, 1555555555); // shown capped, not wrapped
    EXPECT_DOUBLE_EQ(dm->UsdVolSum, 12 * 32000.0 * 32000 * 32000);
}

TEST_F(TaskEventsTest, ANewTaskTakesTheActiveSettingsAndEachTaskBringsItsOwnBack)
{
    OptimizerSettings custom;
    custom.Intens = 7;
    custom.Time = 60;
    custom.Rand = 3;
    custom.Qw = 40;
    custom.Qg = 3;
    custom.Qc = 10;
    custom.Qr = 5;
    custom.Over = 50;
    custom.BB = 2;
    custom.BW = 4;
    custom.LastOff = false;
    dm->ActiveOpt = custom;
    const int first = newTask("first");
    EXPECT_EQ(storedRows("tasks",
                  QString("TaskID = %1 AND Power = 7 AND Time = 60 AND Rand = 3 AND Qw = 340 AND Qc = 10 "
                          "AND Qr = 5 AND Over = 50 AND BB = 2 AND BW = 4 AND Last = 0")
                      .arg(first)),
        1);
    dm->ActiveOpt = {};
    newTask("second");
    EXPECT_EQ(dm->ActiveOpt, OptimizerSettings {});

    // Load task specific: moving to the first task brings its settings back.
    const int shows = ui.showOptCalls;
    ASSERT_TRUE(dm->tasks.first());
    EXPECT_EQ(dm->ActiveOpt, custom);
    EXPECT_GT(ui.showOptCalls, shows);

    // Keep current settings: moving only recolours the settings page.
    dm->TaskOptSet = false;
    const int colours = ui.optColorCalls;
    ASSERT_TRUE(dm->tasks.last());
    EXPECT_EQ(dm->ActiveOpt, custom);
    EXPECT_GT(ui.optColorCalls, colours);
}

// Two tasks, each with two container rows, three box rows and a solution of two loaded containers with
// their box kinds and placed boxes; the rows of the second task are the ones that must survive.
class CascadeTest : public TaskEventsTest {
protected:
    void SetUp() override
    {
        TaskEventsTest::SetUp();
        const int a = container("A", 100, 10, 10, 500);
        const int b = container("B", 200, 10, 10, 1000);
        const int k[3] = { addBox("K1", 1, 1, 1, 1), addBox("K2", 2, 2, 2, 2), addBox("K3", 3, 3, 3, 3) };
        for (int& task : tasks) {
            task = newTask(QString("task %1").arg(&task - tasks));
            addTc(a, 2, 1);
            addTc(b, 2, 1);
            for (int kind : k)
                addTb(kind, 3, 3);
            for (int cont = 1; cont <= 2; ++cont) {
                ASSERT_TRUE(dm->solut.appendRecord({ {}, cont, cont == 1 ? a : b, 3, 6, 6.0 }));
                ASSERT_TRUE(dm->distr.appendRecord({ {}, {}, k[0], 3 }));
                for (int box = 1; box <= 3; ++box)
                    ASSERT_TRUE(dm->posit.appendRecord({ {}, {}, box, k[0], 0, 0, 0, 1, 1, 1, box }));
            }
            setSolved(true);
        }
        ASSERT_TRUE(dm->tasks.locate({ "TaskID" }, { tasks[0] }));
        before = counts();
        clearMessages();
        ui.progress.clear();
        ui.longWork.clear();
    }

    // Stored rows per table: of the first task, of the second task, and of the libraries.
    std::vector<qint64> counts()
    {
        std::vector<qint64> out;
        for (int task : tasks) {
            for (const char* table : { "tasks", "tc", "tb", "solut", "distr", "posit" })
                out.push_back(storedRows(table, QString("TaskID = %1").arg(task)));
        }
        out.push_back(storedRows("conts"));
        out.push_back(storedRows("boxes"));
        return out;
    }

    int tasks[2] = {};
    std::vector<qint64> before;
};

TEST_F(CascadeTest, DeletingATaskDeletesExactlyItsRows)
{
    EXPECT_EQ(before, (std::vector<qint64> { 1, 2, 3, 2, 2, 6, 1, 2, 3, 2, 2, 6, 2, 3 }));
    EXPECT_TRUE(events->deleteCurrentTask());
    EXPECT_EQ(counts(), (std::vector<qint64> { 0, 0, 0, 0, 0, 0, 1, 2, 3, 2, 2, 6, 2, 3 }));
    // The rows held by fixed containers went without a question, under the progress window.
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(ui.longWork, (std::vector<int> { kDeletingCaption, -1 }));
    EXPECT_EQ(ui.progress, (std::vector<int> { 0, 5, 10, 10, 40, 70, 100 }));
    // The other task is current, with its own rows and totals.
    EXPECT_EQ(dm->tasks.asInt("TaskID"), tasks[1]);
    EXPECT_EQ(dm->tc.recordCount(), 2);
    EXPECT_EQ(dm->solut.recordCount(), 2);
    EXPECT_EQ(ui.totals.AvlNmb, 4);
    EXPECT_EQ(ui.totals.TotNmb, 9);
}

TEST_F(CascadeTest, AFailureAnywhereLeavesEveryRowInPlace)
{
    // The database refuses one deletion, as a full disk or a damaged file would.
    for (const char* table : { "posit", "tc", "tb", "tasks" }) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(dm->database().connection().exec(
            QString("CREATE TEMP TRIGGER fail_delete BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'injected'); END")
                .arg(table)));
        clearMessages();
        ui.longWork.clear();

        EXPECT_FALSE(events->deleteCurrentTask());
        EXPECT_EQ(counts(), before);
        EXPECT_EQ(dm->tasks.asInt("TaskID"), tasks[0]);
        EXPECT_EQ(dm->tc.recordCount(), 2);
        EXPECT_EQ(dm->tb.recordCount(), 3);
        EXPECT_EQ(dm->solut.recordCount(), 2);
        EXPECT_EQ(ui.totals.AvlNmb, 4);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].type, MsgType::Error);
        EXPECT_EQ(ui.shown[0].indexes(), std::vector<int> { msg::DbBusyOrIncorrect });
        EXPECT_TRUE(ui.shown[0].pieces.back().literal.contains("injected"));
        EXPECT_EQ(ui.longWork.back(), -1);
        ASSERT_TRUE(dm->database().connection().exec("DROP TRIGGER fail_delete"));
    }
    EXPECT_TRUE(events->deleteCurrentTask());
}

TEST_F(TaskEventsTest, ATaskWithoutRowsStillPassesEveryProgressStep)
{
    newTask("empty");
    ui.progress.clear();
    EXPECT_TRUE(events->deleteCurrentTask());
    EXPECT_EQ(ui.progress, (std::vector<int> { 0, 5, 10, 100 }));
    EXPECT_TRUE(dm->tasks.isEmpty());
}

TEST_F(TaskEventsTest, LibraryVolumesAreShownWhileATaskIsCurrent)
{
    dm->VolMult = 1000;
    container("Cube", 2000, 1000, 1000, 500);
    EXPECT_TRUE(dm->conts.isNull("Volume"));
    newTask("t");
    EXPECT_EQ(dm->conts.asInt("Volume"), 2000000);
    EXPECT_DOUBLE_EQ(dm->conts.asFloat("Wolume"), 2e9);
    EXPECT_TRUE(events->deleteCurrentTask());
    EXPECT_TRUE(dm->conts.isNull("Volume"));
}

// One loaded 12000 x 2350 x 2690 container holding 5000 of its 20000 weight and half its volume, four boxes of
// 10 x 20 x 30 weighing 5 each; the result plan's load reaches 1000 high.
TEST_F(TaskEventsTest, LoadedContainerFieldsAndGrossFigures)
{
    dm->VolMult = 1000;
    dm->Customize = 2;
    events->setLoadTop([](int contNo) { return contNo == 1 ? 1000 : 0; });
    const int type = container("Box40", 12000, 2350, 2690, 20000, 3000, "TareBase[150]");
    const int kind = addBox("K", 10, 20, 30, 5);
    newTask("gross");
    addTc(type, 1, 1);
    addTb(kind, 4, 4);
    ASSERT_TRUE(dm->solut.appendRecord({ {}, 1, type, 4, 5000, 12000.0 * 2350 * 1345 }));
    ASSERT_TRUE(dm->distr.appendRecord({ {}, {}, kind, 4 }));
    setSolved(true);

    Dataset& s = dm->solut;
    EXPECT_EQ(s.asInt("VolLoad"), 37929000);
    EXPECT_DOUBLE_EQ(s.asFloat("WgtEff"), 25);
    EXPECT_DOUBLE_EQ(s.asFloat("VolEff"), 50);
    EXPECT_EQ(s.asString("LHW"), "12000  2350  2690");
    EXPECT_EQ(s.asInt("WgtGross"), 8000);
    EXPECT_EQ(s.asInt("VolGross"), 32430000); // (150 + 1000) x 12000 x 2350 / 1000
    EXPECT_EQ(dm->distr.asInt("WgtSum"), 20);
    EXPECT_EQ(dm->distr.asInt("VolSum"), 24);
    EXPECT_EQ(dm->distr.asString("LHW"), "10  20  30");

    // The gross figures replace the used container figures on the task page.
    const int loads = ui.planLoads;
    events->CalcCustGUI();
    EXPECT_GT(ui.planLoads, loads);
    EXPECT_EQ(ui.totals.UsdWgt, 8000);
    EXPECT_EQ(ui.totals.UsdVol, 32430000);
    EXPECT_EQ(ui.totals.EffWgt, "0.25");

    // A damaged marker is reported with the type's name and counts as no base (the task's own plan is
    // loaded, so these are the figures shown).
    ASSERT_TRUE(dm->database().connection().exec("UPDATE conts SET Descr = 'TareBase[1x0]'"));
    dm->PlanTaskID = dm->tasks.asInt("TaskID");
    clearMessages();
    ASSERT_TRUE(s.refresh());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].type, MsgType::Plain);
    EXPECT_EQ(ui.shown[0].compose([](int) { return QString(); }), "Error TareBase: Box40");
    EXPECT_EQ(s.asInt("VolGross"), 28200000);

    // Without customization no gross figures are computed.
    dm->Customize = 0;
    ASSERT_TRUE(s.refresh());
    EXPECT_TRUE(s.isNull("WgtGross"));
    EXPECT_TRUE(s.isNull("VolGross"));
}

} // namespace

namespace {

TEST_F(TaskEventsTest, BulkWorkComputesTheTotalsOnceAtItsEnd)
{
    const int a = container("A", 100, 10, 10, 500);
    const int b = container("B", 200, 10, 10, 1000);
    newTask("bulk");
    {
        TaskEvents::BulkWork bulk(*events);
        addTc(a, 2);
        addTc(b, 3);
        EXPECT_EQ(ui.totals.AvlNmb, 0);
        TaskEvents::BulkWork inner(*events);
    }
    EXPECT_EQ(ui.totals.AvlNmb, 5);
    EXPECT_EQ(dm->AvlNmbSum, 5);
}

} // namespace

namespace {

// Which gross figures each customization mode computes, for one container 100 x 100 x 100 (tare 250, tare
// base 20) holding four 10 x 20 x 30 boxes of weight 5 whose load reaches 30 high; volumes in thousands.
struct GrossCase {
    const char* name;
    int customize;
    bool grossWeight, grossVolume;
};

class GrossModes : public TaskEventsTest, public ::testing::WithParamInterface<GrossCase> { };

TEST_P(GrossModes, ComputeTheFiguresOfTheirMode)
{
    const GrossCase& gc = GetParam();
    dm->VolMult = 1000;
    dm->Customize = gc.customize;
    events->setLoadTop([](int contNo) { return contNo == 1 ? 30 : 0; });
    const int type = container("C", 100, 100, 100, 900, 250, "TareBase[20]");
    const int kind = addBox("K", 10, 20, 30, 5);
    newTask("gross");
    addTc(type, 1, 1);
    addTb(kind, 4, 4);
    ASSERT_TRUE(dm->solut.appendRecord({ {}, 1, type, 4, 20, 24000.0 }));
    setSolved(true);

    Dataset& s = dm->solut;
    EXPECT_EQ(s.isNull("WgtGross"), !gc.grossWeight);
    if (gc.grossWeight) {
        EXPECT_EQ(s.asInt("WgtGross"), 270); // 20 loaded + 250 tare
    }
    EXPECT_EQ(s.isNull("VolGross"), !gc.grossVolume);
    if (!gc.grossVolume)
        return;
    EXPECT_EQ(s.asInt("VolGross"), 500); // (20 + 30) x 100 x 100 / 1000
    events->CalcCustGUI();
    EXPECT_EQ(ui.totals.UsdWgt, 270);
    EXPECT_EQ(ui.totals.UsdVol, 500);
    EXPECT_EQ(ui.totals.EffWgt, "7.41"); // 20 / 270
    EXPECT_EQ(ui.totals.EffVol, "4.80"); // 24000 / (500 x 1000)
}

INSTANTIATE_TEST_SUITE_P(Customize, GrossModes,
    ::testing::Values(GrossCase { "Off", 0, false, false }, GrossCase { "Mode1", 1, true, false },
        GrossCase { "Mode2", 2, true, true }, GrossCase { "Mode3", 3, true, true }),
    [](const ::testing::TestParamInfo<GrossCase>& param) { return std::string(param.param.name); });

} // namespace

namespace {

// A handler that fails while the tables open stops the opening; an arithmetic error also tells the user.
struct OpeningFaultCase {
    const char* name;
    std::function<void()> fault;
    std::vector<std::vector<int>> shown; // message table indexes of the messages shown
};

class OpeningFaults : public TaskEventsTest, public ::testing::WithParamInterface<OpeningFaultCase> { };

TEST_P(OpeningFaults, StopTheOpeningAndTellOnlyOfArithmetic)
{
    const OpeningFaultCase& fc = GetParam();
    newTask("one");
    const int hook = dm->tasks.onAfter(Dataset::After::Open, [&fc](Dataset&) { fc.fault(); });
    dm->TablesActive(false);
    clearMessages();
    EXPECT_FALSE(dm->TablesActive(true));
    EXPECT_FALSE(dm->tasksloc.isOpen()) << "the views after the failing one stay closed";
    EXPECT_EQ(ui.shownIndexes(), fc.shown);
    dm->tasks.removeHandler(hook);
    clearMessages();
    EXPECT_TRUE(dm->TablesActive(true));
    EXPECT_TRUE(ui.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Opening, OpeningFaults,
    ::testing::Values(OpeningFaultCase { "Overflow", [] { throw std::overflow_error("sum"); }, { { 119 } } },
        OpeningFaultCase { "DomainError", [] { throw std::domain_error("log"); }, { { 119 } } },
        OpeningFaultCase { "OtherFailure", [] { throw std::runtime_error("disk"); }, {} }),
    [](const ::testing::TestParamInfo<OpeningFaultCase>& param) { return std::string(param.param.name); });

} // namespace

namespace {

// A 20-foot container whose description holds a damaged marker, loaded in the solution of one task; another
// task has no solution. The task page loads a task's plan when it shows the task (CalcCustGUI).
TEST_F(TaskEventsTest, ADamagedTareBaseIsReportedOncePerComputationTheUserSees)
{
    dm->Customize = 2;
    ui.planLoaded = [this] { dm->PlanTaskID = dm->tasks.asInt("TaskID"); };
    const int type = container("20' dry", 5898, 2352, 2393, 28200, 2200, "Dry TareBase[x1]");
    const int kind = addBox("Carton", 600, 400, 400, 20);
    const int solved = newTask("solved");
    addTc(type, 1, 1);
    addTb(kind, 4, 4);
    ASSERT_TRUE(dm->solut.appendRecord({ {}, 1, type, 4, 80, 600.0 * 400 * 400 * 4 }));
    setSolved(true);
    const int open = newTask("open");
    addTc(type, 1);
    const auto errors = [this] {
        std::vector<QString> out;
        for (const Message& m : ui.shown)
            out.push_back(m.compose([](int) { return QString(); }));
        ui.shown.clear();
        return out;
    };
    const std::vector<QString> once { "Error TareBase: 20' dry" };
    const auto startWith = [this](int taskId) {
        dm->TablesActive(false);
        dm->DBOpenCode = 0;
        dm->PlanTaskID = 0;
        dm->SavedTaskID = taskId;
        QString message;
        ASSERT_TRUE(dm->DataModuleCreate(&message)) << message.toStdString();
        // The first show of the task page.
        events->CalcCustGUI();
    };

    errors();
    ASSERT_TRUE(dm->tasks.locate({ "TaskID" }, { solved }));
    EXPECT_EQ(errors(), once) << "moving to the solved task";
    events->CalcCustGUI();
    EXPECT_TRUE(errors().empty()) << "nothing computed again";
    ASSERT_TRUE(dm->solut.refresh());
    EXPECT_EQ(errors(), once) << "the solution re-read";
    ASSERT_TRUE(dm->tasks.locate({ "TaskID" }, { open }));
    EXPECT_TRUE(errors().empty()) << "moving to the task without a solution";
    startWith(open);
    EXPECT_TRUE(errors().empty()) << "a start on the task without a solution";
    startWith(solved);
    EXPECT_EQ(errors(), once) << "a start on the solved task";
}

} // namespace
