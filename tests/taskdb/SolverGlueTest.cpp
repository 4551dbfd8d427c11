#include "CrashShim.h"
#include "RulesFixture.h"

#include "solver/Clock.h"
#include "solver/PlanEvaluation.h"
#include "solver/Progress.h"
#include "taskdb/SettingsFile.h"
#include "taskdb/SolverGlue.h"
#include "taskdb/Sqlite.h"
#include "tests/solver/SolverPlanCheck.h"

#include <QDate>
#include <QFile>
#include <stdexcept>

using namespace taskdb;

namespace {

// The message table's English texts of the glue's messages, and the data rules' ones.
QString english(int index)
{
    switch (index) {
    case GlueMsg::ContainerLimit:
        return QStringLiteral("Total container number exceeds limit: ");
    case GlueMsg::BoxLimit:
        return QStringLiteral("Total box number exceeds limit: ");
    case GlueMsg::DefineContainers:
        return QStringLiteral("You should define container(s)");
    case GlueMsg::DefineBoxes:
        return QStringLiteral("You should define boxes");
    case GlueMsg::ContainerToFixDeficit:
        return QStringLiteral("Container to fix deficit for:");
    case GlueMsg::FixingOmitted:
        return QStringLiteral("Its fixing omited");
    case GlueMsg::BoxToFixDeficit:
        return QStringLiteral("Box to fix deficit for:");
    }
    return ruleMessageText(index);
}

QString composed(const Message& m) { return m.compose(english); }

// A stand-in for the packing solver that places boxes predictably: it walks the container units in the
// given order, skips those that already hold boxes (the fixed ones), and lines up the unplaced boxes along
// the length of each, unturned, as long as they fit.
RunOutcome linePack(RunInput& in, const std::vector<int>& order)
{
    solver::TaskArrays& task = in.task;
    solver::LoadPlan& plan = in.resultPlan;
    plan = in.taskPlan;
    for (int c : order) {
        if (c > task.ContCount || plan.BoxLoad[c] > 0)
            continue;
        const int t = task.ContType[c];
        int x = 0;
        int loadNo = 0;
        for (int n = 1; n <= task.BoxCount; ++n) {
            const int k = task.BoxKind[n];
            if (plan.ContNo[n] != 0 || x + task.KindLength[k] > task.ContLength[t]
                || task.KindWidth[k] > task.ContWidth[t] || task.KindHeight[k] > task.ContHeight[t])
                continue;
            plan.ContNo[n] = std::int16_t(c);
            plan.LoadNo[n] = std::int16_t(++loadNo);
            plan.PosX[n] = std::int16_t(x);
            plan.PosLh[n] = task.KindLength[k];
            plan.PosWh[n] = task.KindWidth[k];
            plan.PosHh[n] = task.KindHeight[k];
            x += task.KindLength[k];
        }
    }
    solver::SummarizePlan(plan, task, true);
    return {};
}

} // namespace

// A task of two container types (Small 100 long, two units; Big 200 long, one unit) and three box kinds
// (four A 40 long, three B 30 long, one C that fits nowhere), solved by the line packer. Box units 1-4 are
// A, 5-7 B, 8 C; container units 1-2 Small, 3 Big.
class SolverGlueTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        dm->ActiveOpt.Intens = 7;
        dm->ActiveOpt.Time = 60;
        dm->ActiveOpt.Rand = 9;
        dm->ActiveOpt.Qg = 3;
        dm->ActiveOpt.Qw = 40;
        dm->ActiveOpt.Over = 50;
        dm->ActiveOpt.LastOff = false;
        glue = std::make_unique<SolverGlue>(*dm, ui);
        glue->setTaskEvents(events.get());
        glue->setProgress(&progress);
        glue->setClock(&clock);
        glue->setSolverRun([this](RunInput& in) {
            ++runs;
            return linePack(in, order);
        });
    }
    void TearDown() override
    {
        glue.reset();
        RulesTest::TearDown();
    }

    void makeTask()
    {
        small = addContainer("Small", 100, 50, 50);
        big = addContainer("Big", 200, 50, 50);
        kindA = addBox("A", 40, 50, 50, 10);
        kindB = addBox("B", 30, 50, 50, 20);
        kindC = addBox("C", 300, 50, 50, 5);
        // Kinds that may not be turned: the turn tests below rely on it.
        sql("UPDATE boxes SET TurnOn = 0");
        taskId = newTask("T");
        ASSERT_TRUE(dm->tc.appendRecord({ {}, small, 2 })) << dm->tc.lastError().toStdString();
        ASSERT_TRUE(dm->tc.appendRecord({ {}, big, 1 }));
        ASSERT_TRUE(dm->tb.appendRecord({ {}, kindA, 4 })) << dm->tb.lastError().toStdString();
        ASSERT_TRUE(dm->tb.appendRecord({ {}, kindB, 3 }));
        ASSERT_TRUE(dm->tb.appendRecord({ {}, kindC, 1 }));
    }
    void solve(PackStatus expected = PackStatus::Solved)
    {
        const PackResult result = glue->PackTask();
        ASSERT_EQ(result.status, expected) << composed(result.message).toStdString();
    }
    void sql(const QString& statement)
    {
        ASSERT_TRUE(dm->database().connection().exec(statement))
            << dm->database().connection().lastError().toStdString();
    }
    int scalar(const QString& query) { return dm->database().connection().scalar(query).toInt(); }
    // Every stored row of the task's tables, to compare before and after.
    std::string snapshot()
    {
        QStringList rows;
        for (const char* table : { "tasks", "tc", "tb", "solut", "distr", "posit" }) {
            SqliteStatement s(dm->database().connection(),
                QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
            while (s.step()) {
                QStringList columns;
                for (int i = 0; i < s.columnCount(); ++i)
                    columns << s.text(i);
                rows << QLatin1String(table) + QLatin1Char(':') + columns.join(QLatin1Char(','));
            }
        }
        return rows.join(QLatin1Char('\n')).toStdString();
    }
    // The placed boxes of a container as stored: kind, position, extents and loading number.
    QStringList positOf(int contNo)
    {
        QStringList rows;
        SqliteStatement s(dm->database().connection(),
            QStringLiteral("SELECT KindID, PosX, PosY, PosZ, PosLh, PosWh, PosHh, LoadNo FROM posit WHERE ContNo = ? "
                           "ORDER BY LoadNo"));
        s.bind(1, contNo);
        while (s.step()) {
            QStringList columns;
            for (int i = 0; i < s.columnCount(); ++i)
                columns << s.text(i);
            rows << columns.join(QLatin1Char(' '));
        }
        return rows;
    }
    void fixContainer(int contNo)
    {
        sql(QStringLiteral("UPDATE solut SET FixCont = 1 WHERE ContNo = %1").arg(contNo));
        ASSERT_TRUE(dm->solut.refresh());
    }
    // The messages shown, composed in English.
    std::vector<std::pair<MsgType, QString>> messages() const
    {
        std::vector<std::pair<MsgType, QString>> out;
        for (const Message& m : ui.shown)
            out.push_back({ m.type, composed(m) });
        return out;
    }
    bool saw(const QString& text) const
    {
        for (const auto& m : messages()) {
            if (m.second.contains(text))
                return true;
        }
        return false;
    }

    solver::NullProgress progress;
    solver::ManualClock clock;
    std::unique_ptr<SolverGlue> glue;
    std::vector<int> order { 1, 2, 3 };
    int runs = 0;
    int small = 0, big = 0, kindA = 0, kindB = 0, kindC = 0, taskId = 0;
};

TEST_F(SolverGlueTest, SolvingStoresTheTaskRowCountsAndSolutionRows)
{
    makeTask();
    order = { 1, 3 }; // unit 2 stays empty
    progress.setTimeVisible(true); // as a run leaves it
    solve();
    EXPECT_EQ(runs, 1);

    EXPECT_TRUE(dm->tasks.asBool("Solut"));
    EXPECT_EQ(dm->tasks.asDate("Date"), QDate::currentDate());
    EXPECT_EQ(dm->tasks.asInt("Qw"), 340);
    EXPECT_EQ(dm->tasks.asInt("Power"), 7);
    EXPECT_EQ(dm->tasks.asInt("Time"), 60);
    EXPECT_EQ(dm->tasks.asInt("Rand"), 9);
    EXPECT_EQ(dm->tasks.asInt("Over"), 50);
    EXPECT_FALSE(dm->tasks.asBool("Last"));
    EXPECT_EQ(dm->PlanTaskID, taskId);
    EXPECT_FALSE(progress.timeVisible) << "the time text is hidden once the solution is stored";

    EXPECT_EQ(scalar(QStringLiteral("SELECT Used FROM tc WHERE TypeID = %1").arg(small)), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Used FROM tc WHERE TypeID = %1").arg(big)), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Placed FROM tb WHERE KindID = %1").arg(kindA)), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Placed FROM tb WHERE KindID = %1").arg(kindB)), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Placed FROM tb WHERE KindID = %1").arg(kindC)), 0);

    // The empty unit leaves a gap in the container numbers; the box that fits nowhere has no row.
    EXPECT_EQ(dm->database().connection().scalar("SELECT group_concat(ContNo) FROM solut").toString(), "1,3");
    EXPECT_EQ(scalar("SELECT count(*) FROM posit"), 7);
    EXPECT_EQ(scalar("SELECT count(*) FROM posit WHERE BoxNo = 8"), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM solut s WHERE BoxLoad <> (SELECT sum(Placed) FROM distr d WHERE d.ContNo "
                     "= s.ContNo)"),
        0);
    EXPECT_EQ(scalar("SELECT count(*) FROM (SELECT BoxNo FROM posit GROUP BY BoxNo HAVING count(*) > 1)"), 0);
    // The views and the task page follow the stored rows.
    EXPECT_EQ(dm->solut.recordCount(), 2);
    EXPECT_TRUE(dm->TaskSolved);
    EXPECT_EQ(ui.totals.UsdNmb, 2);
    EXPECT_EQ(ui.totals.LftNmb, 1);
    EXPECT_EQ(progress.phaseText, "Writing DB...");
}

// Every stored figure distinct and non-zero, each checked against the value worked out by hand: loads by
// the lever rule between the axles, values from the task's own box values (the library's are 100 each).
TEST_F(SolverGlueTest, StoredFiguresAreTheOnesWorkedOutByHand)
{
    makeTask();
    sql(QStringLiteral("UPDATE conts SET NoseDL = 20, TailDL = 30 WHERE TypeID = %1").arg(big));
    sql(QStringLiteral("UPDATE conts SET NoseDL = 10, TailDL = 20 WHERE TypeID = %1").arg(small));
    sql(QStringLiteral("UPDATE tb SET Cost = 3.5 WHERE KindID = %1").arg(kindA));
    sql(QStringLiteral("UPDATE tb SET Cost = 2.25 WHERE KindID = %1").arg(kindB));
    sql("UPDATE boxes SET Cost = 100");
    ASSERT_TRUE(dm->tb.refresh());
    dm->ActiveOpt.Qc = 15;
    dm->ActiveOpt.Qr = 25;
    dm->ActiveOpt.BB = 2;
    dm->ActiveOpt.BW = 3;
    order = { 3, 1 };
    solve();

    EXPECT_EQ(dm->tasks.asInt("Qw"), 340);
    EXPECT_EQ(dm->tasks.asInt("Qc"), 15);
    EXPECT_EQ(dm->tasks.asInt("Qr"), 25);
    EXPECT_EQ(dm->tasks.asInt("BB"), 2);
    EXPECT_EQ(dm->tasks.asInt("BW"), 3);

    struct Row {
        int contNo, boxLoad, wgtLoad;
        double wolLoad, costLoad;
        int noseLoad, tailLoad;
    };
    // Big (unit 3, axles 20 and 170): four A (weight 10) centred 20, 60, 100, 140 and one B (20) at 175;
    // moment about the nose axle 10 x (0 + 40 + 80 + 120) + 20 x 155 = 5500, tail 5500 / 150 = 36.7.
    // Small (unit 1, axles 10 and 80): two B centred 15 and 45; moment 20 x (5 + 35) = 800, tail 800 / 70 = 11.4.
    const Row expected[] = { { 1, 2, 40, 150000, 4.5, 29, 11 }, { 3, 5, 60, 475000, 16.25, 23, 37 } };
    SqliteStatement rows(dm->database().connection(),
        "SELECT ContNo, BoxLoad, WgtLoad, WolLoad, CostLoad, NoseLoad, TailLoad FROM solut ORDER BY ContNo");
    for (const Row& row : expected) {
        ASSERT_TRUE(rows.step());
        SCOPED_TRACE(row.contNo);
        EXPECT_EQ(rows.int64(0), row.contNo);
        EXPECT_EQ(rows.int64(1), row.boxLoad);
        EXPECT_EQ(rows.int64(2), row.wgtLoad);
        EXPECT_DOUBLE_EQ(rows.real(3), row.wolLoad);
        EXPECT_DOUBLE_EQ(rows.real(4), row.costLoad);
        EXPECT_EQ(rows.int64(5), row.noseLoad);
        EXPECT_EQ(rows.int64(6), row.tailLoad);
    }
    EXPECT_FALSE(rows.step());
}

// The progress window's bar while a solution is written and cleared, phase by phase.
TEST_F(SolverGlueTest, ProgressFollowsTheRowsWrittenAndCleared)
{
    struct Recording : solver::NullProgress {
        void setOuterPosition(int percent) override { steps += ' ' + std::to_string(percent); }
        void setPhaseText(const std::string& text) override { steps += " [" + text + ']'; }
        std::string steps;
    } recording;
    glue->setProgress(&recording);
    makeTask();
    order = { 1, 3 }; // Small 1 takes two A, Big 3 two A and three B
    solve();
    const auto from
        = [&recording](const std::string& phase) { return recording.steps.substr(recording.steps.find(phase)); };
    // Three box rows: 20 + 60 x i / 3 after row i.
    EXPECT_EQ(from("[Writing DB...]"), "[Writing DB...] 0 5 10 15 20 40 60 80 85 90 95 100");

    fixContainer(3);
    recording.steps.clear();
    ASSERT_TRUE(glue->ClearTaskSolution().ok);
    // Before box row i (from 0) of three: 10 + 70 x i / 3; before kind j of the kept container's two: 5 + 75 x j / 2.
    EXPECT_EQ(recording.steps,
        " [Clearing DB solution...] 0 5 10 33 57 85 90 95 100 [Fixed objects processing...] 0 5 43 85 90 95 100");
}

// Viewing a stored solution starts its pages again from the first container and box.
TEST_F(SolverGlueTest, ViewingAStoredSolutionReturnsItsViewsToTheirFirstRows)
{
    makeTask();
    solve();
    for (Dataset* view : { &dm->solut, &dm->posit, &dm->tc, &dm->tb }) {
        ASSERT_TRUE(view->last());
        ASSERT_GT(view->recNo(), 0);
    }
    ASSERT_TRUE(glue->LoadTaskPlan().ok);
    for (Dataset* view : { &dm->solut, &dm->posit, &dm->tc, &dm->tb })
        EXPECT_EQ(view->recNo(), 0) << view->name().toStdString();
}

TEST_F(SolverGlueTest, ARealRunIsStoredRebuiltAsWrittenAndRepeatable)
{
    makeTask();
    dm->ActiveOpt.Intens = 1;
    glue->setSolverRun(defaultSolverRun());
    solve();
    const solver::LoadPlan written = glue->ResultPlan();
    const std::vector<std::string> faults = solvercheck::planFaults(written, glue->task());
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(written.BoxPlaced, 7); // all but the box that fits nowhere
    EXPECT_EQ(scalar("SELECT count(*) FROM posit"), 7);
    EXPECT_EQ(scalar("SELECT sum(Placed) FROM tb"), 7);
    EXPECT_EQ(scalar("SELECT sum(BoxLoad) FROM solut"), 7);

    ASSERT_TRUE(glue->LoadTaskPlan().ok);
    for (int n = 1; n <= glue->task().BoxCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(glue->ResultPlan().ContNo[n], written.ContNo[n]);
        EXPECT_EQ(glue->ResultPlan().LoadNo[n], written.LoadNo[n]);
        EXPECT_EQ(glue->ResultPlan().PosY[n], written.PosY[n]);
        EXPECT_EQ(glue->ResultPlan().PosZ[n], written.PosZ[n]);
    }

    // The clock stands still, so the run ends by effort alone and comes out the same again.
    const std::string stored = snapshot();
    solve();
    EXPECT_EQ(snapshot(), stored);

    // A fixed container reaches the run on the units the solver numbers them by, and comes back unchanged.
    const int fixedNo = scalar("SELECT min(ContNo) FROM solut");
    fixContainer(fixedNo);
    const QStringList fixedRows = positOf(fixedNo);
    dm->ActiveOpt.Rand = 5;
    solve();
    EXPECT_EQ(positOf(fixedNo), fixedRows);
    EXPECT_EQ(scalar(QStringLiteral("SELECT FixCont FROM solut WHERE ContNo = %1").arg(fixedNo)), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM posit"), 7);
}

TEST_F(SolverGlueTest, AStoredSolutionRebuildsIntoThePlanThatWasWritten)
{
    makeTask();
    solve();
    const solver::LoadPlan written = glue->ResultPlan();
    const std::string stored = snapshot();
    glue->ResultPlan() = solver::LoadPlan {};
    dm->PlanTaskID = 0;

    ASSERT_TRUE(glue->LoadTaskPlan().ok);
    const solver::LoadPlan& rebuilt = glue->ResultPlan();
    for (int n = 1; n <= glue->task().BoxCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(rebuilt.ContNo[n], written.ContNo[n]);
        EXPECT_EQ(rebuilt.LoadNo[n], written.LoadNo[n]);
        EXPECT_EQ(rebuilt.PosX[n], written.PosX[n]);
        EXPECT_EQ(rebuilt.PosLh[n], written.PosLh[n]);
        EXPECT_EQ(rebuilt.PosWh[n], written.PosWh[n]);
        EXPECT_EQ(rebuilt.PosHh[n], written.PosHh[n]);
    }
    for (int c = 1; c <= glue->task().ContCount; ++c) {
        EXPECT_EQ(rebuilt.BoxLoad[c], written.BoxLoad[c]);
        EXPECT_EQ(rebuilt.WgtLoad[c], written.WgtLoad[c]);
    }
    EXPECT_EQ(rebuilt.BoxPlaced, 7);
    EXPECT_EQ(dm->PlanTaskID, taskId);
    EXPECT_EQ(snapshot(), stored); // viewing deletes nothing
    EXPECT_TRUE(messages().empty());
}

TEST_F(SolverGlueTest, FixedContainersSurviveASecondRunAndAClearing)
{
    makeTask();
    solve();
    fixContainer(3); // the Big container with the three B boxes
    const QStringList fixedRows = positOf(3);
    ASSERT_EQ(fixedRows.size(), 3);

    order = { 3, 2, 1 }; // a run that would fill the Big container first
    solve();
    EXPECT_EQ(positOf(3), fixedRows);
    EXPECT_EQ(scalar("SELECT FixCont FROM solut WHERE ContNo = 3"), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM posit"), 7);
    EXPECT_EQ(scalar("SELECT count(*) FROM solut"), 3);

    ASSERT_TRUE(glue->ClearTaskSolution().ok);
    EXPECT_FALSE(dm->tasks.asBool("Solut"));
    EXPECT_EQ(dm->database().connection().scalar("SELECT group_concat(ContNo) FROM solut").toString(), "3");
    EXPECT_EQ(positOf(3), fixedRows);
    EXPECT_EQ(scalar("SELECT count(*) FROM distr WHERE ContNo <> 3"), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Used FROM tc WHERE TypeID = %1").arg(small)), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Used FROM tc WHERE TypeID = %1").arg(big)), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Placed FROM tb WHERE KindID = %1").arg(kindA)), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Placed FROM tb WHERE KindID = %1").arg(kindB)), 3);
    EXPECT_EQ(dm->tb.recordCount(), 3);
    EXPECT_FALSE(dm->TaskSolved);
    EXPECT_EQ(ui.totals.UsdNmb, 1);
    EXPECT_EQ(ui.totals.LftNmb, 5);

    // The next run reads the kept container back as fixed.
    order = { 1, 2, 3 };
    solve();
    EXPECT_EQ(positOf(3), fixedRows);
    EXPECT_EQ(scalar("SELECT FixCont FROM solut WHERE ContNo = 3"), 1);
    EXPECT_TRUE(glue->TaskPlan().FixCont[3]);
    EXPECT_TRUE(messages().empty());
}

TEST_F(SolverGlueTest, FixedBoxesWithoutAUnitAreDroppedAndTheLoadingNumbersCloseUp)
{
    makeTask();
    solve();
    // The Big container holds the three B boxes; store them as loaded in the reverse order.
    sql("UPDATE posit SET LoadNo = 4 - LoadNo WHERE ContNo = 3");
    fixContainer(3);
    // Only two B boxes are left in the task: the last stored one, loaded first, finds no unit.
    sql(QStringLiteral("UPDATE tb SET Total = 2 WHERE KindID = %1").arg(kindB));
    ASSERT_TRUE(dm->tb.refresh());

    glue->setSolverRun([](RunInput& in) {
        in.resultPlan = in.taskPlan;
        return RunOutcome {};
    });
    solve();
    const solver::LoadPlan& start = glue->TaskPlan();
    EXPECT_TRUE(saw("Box to fix deficit for:\rB\rIts fixing omited"));
    EXPECT_TRUE(start.FixCont[3]);
    EXPECT_EQ(start.BoxLoad[3], 2);
    // Box units 5 and 6 are the B boxes, with stored loading numbers 3 and 2: they become 2 and 1.
    EXPECT_EQ(start.ContNo[5], 3);
    EXPECT_EQ(start.LoadNo[5], 2);
    EXPECT_EQ(start.ContNo[6], 3);
    EXPECT_EQ(start.LoadNo[6], 1);
    EXPECT_TRUE(testsupport::planInvariantFaults(solvercheck::countsOf(start, glue->task())).empty());
}

TEST_F(SolverGlueTest, AFixedContainerWhoseTypeHasNoUnitLeftIsDroppedWithAWarning)
{
    makeTask();
    solve();
    fixContainer(3);
    sql(QStringLiteral("UPDATE tc SET Avail = 0 WHERE TypeID = %1").arg(big));
    ASSERT_TRUE(dm->tc.refresh());
    solve();
    EXPECT_TRUE(saw("Container to fix deficit for:\rBig\rIts fixing omited"));
    EXPECT_FALSE(glue->TaskPlan().FixCont[3]);
    // The dropped container's boxes are packed anew like any other.
    EXPECT_EQ(scalar("SELECT count(*) FROM solut WHERE FixCont = 1"), 0);
}

TEST_F(SolverGlueTest, ClearingReportsAKeptContainerWhoseTypeLeftTheTaskAndKeepsIt)
{
    makeTask();
    solve();
    fixContainer(3);
    sql(QStringLiteral("DELETE FROM tc WHERE TypeID = %1").arg(big));
    ASSERT_TRUE(dm->tc.refresh());
    ASSERT_TRUE(glue->ClearTaskSolution().ok);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].first, MsgType::Error);
    EXPECT_EQ(messages()[0].second, "ContFix Error ");
    EXPECT_EQ(scalar("SELECT count(*) FROM posit WHERE ContNo = 3"), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Placed FROM tb WHERE KindID = %1").arg(kindB)), 3);
    EXPECT_EQ(scalar("SELECT sum(Used) FROM tc"), 0);
}

TEST_F(SolverGlueTest, TheRunSeesTheTaskAndTheSettingsAsStored)
{
    makeTask();
    sql(QStringLiteral("UPDATE conts SET FillDir = 'Bogus' WHERE TypeID = %1").arg(small));
    sql(QStringLiteral("UPDATE conts SET FillDir = 'AnyVrt', Mark = 'ABCDE' WHERE TypeID = %1").arg(big));
    sql(QStringLiteral("UPDATE boxes SET Mark = 'xyz' WHERE KindID = %1").arg(kindA));
    sql(QStringLiteral("UPDATE tasks SET OnSide = 1, OnBack = 0, TurnOn = 1, DefltOn = 0 WHERE TaskID = %1")
            .arg(taskId));
    ASSERT_TRUE(dm->tasks.refresh());
    dm->Settings.CheckFloor = true;
    dm->Settings.CheckLength = true;
    dm->Settings.StrictOver = true;

    solver::TaskArrays seen;
    glue->setSolverRun([&seen](RunInput& in) {
        seen = in.task;
        return linePack(in, { 1, 2, 3 });
    });
    solve();

    EXPECT_EQ(seen.ContTypeCount, 2);
    EXPECT_EQ(seen.ContFillDir[1], solver::FillLength); // not one of the six words
    EXPECT_EQ(seen.ContFillDir[2], solver::FillAnyVrt);
    EXPECT_EQ(seen.ContMark[2], "ABC");
    EXPECT_EQ(seen.KindMark[1], "xy");
    EXPECT_DOUBLE_EQ(seen.ContVolume[2], 200.0 * 50 * 50);
    EXPECT_EQ(seen.BoxCount, 8);
    const solver::RunParameters& p = seen.params;
    EXPECT_EQ(p.RunSeed, 9);
    EXPECT_EQ(p.RunPower, 7);
    EXPECT_EQ(p.RunTimeBudget, 60000.0);
    EXPECT_FLOAT_EQ(p.QwFrac, 0.4f);
    EXPECT_FLOAT_EQ(p.QgFrac, 0.3f);
    EXPECT_FLOAT_EQ(p.OverFrac, 0.5f);
    EXPECT_FALSE(p.RunLast);
    EXPECT_FALSE(p.RunRelax);
    EXPECT_TRUE(p.TaskOnSide);
    EXPECT_FALSE(p.TaskOnBack);
    EXPECT_FALSE(p.TaskDefltOn);
    // Same Floor wins over Same Length, which is switched off.
    EXPECT_EQ(p.StackMode, 1);
    EXPECT_FALSE(dm->Settings.CheckLength);
}

// Tasks that must not reach the solver; nothing is run and nothing is written.
struct RefusedCase {
    const char* name;
    std::function<void(SolverGlueTest&)> build;
    QString message;
};

class RefusedTaskTest : public SolverGlueTest, public ::testing::WithParamInterface<RefusedCase> {
public:
    // Exposed to the case table.
    using SolverGlueTest::addBox;
    using SolverGlueTest::addContainer;
    using SolverGlueTest::big;
    using SolverGlueTest::dm;
    using SolverGlueTest::kindA;
    using SolverGlueTest::makeTask;
    using SolverGlueTest::newTask;
    using SolverGlueTest::sql;
};

TEST_P(RefusedTaskTest, IsRefusedBeforeTheRunWithAMessage)
{
    GetParam().build(*this);
    const PackResult result = glue->PackTask();
    EXPECT_EQ(result.status, PackStatus::Refused);
    EXPECT_TRUE(composed(result.message).startsWith(GetParam().message)) << composed(result.message).toStdString();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM solut") + scalar("SELECT count(*) FROM tasks WHERE Solut = 1"), 0);
}

namespace {

std::vector<RefusedCase> refusedCases()
{
    const GlueTexts texts;
    auto boxesOnly = [](RefusedTaskTest& t) {
        const int kind = t.addBox("A", 10, 10, 10, 1);
        t.newTask("T");
        ASSERT_TRUE(t.dm->tb.appendRecord({ {}, kind, 5 }));
    };
    auto containersOnly = [](RefusedTaskTest& t) {
        const int type = t.addContainer("C", 100, 100, 100);
        t.newTask("T");
        ASSERT_TRUE(t.dm->tc.appendRecord({ {}, type, 1 }));
    };
    auto typeRows = [](RefusedTaskTest& t, const std::vector<int>& avail) {
        const int kind = t.addBox("A", 10, 10, 10, 1);
        std::vector<int> types;
        for (size_t i = 0; i < avail.size(); ++i)
            types.push_back(t.addContainer(QStringLiteral("C%1").arg(i), 100, 100, 100));
        t.newTask("T");
        // Through the file, since the task page takes no row without containers.
        for (size_t i = 0; i < avail.size(); ++i)
            t.sql(QStringLiteral("INSERT INTO tc (TaskID, TypeID, Avail) VALUES (%1, %2, %3)")
                      .arg(t.dm->tasks.asInt("TaskID"))
                      .arg(types[i])
                      .arg(avail[i]));
        ASSERT_TRUE(t.dm->tc.refresh());
        ASSERT_TRUE(t.dm->tb.appendRecord({ {}, kind, 5 }));
    };
    std::vector<int> thirteenRows(13, 0);
    thirteenRows.back() = 1;
    auto wrap = [](auto f) { return [f](SolverGlueTest& t) { f(static_cast<RefusedTaskTest&>(t)); }; };
    return {
        { "NoContainerRows", wrap(boxesOnly), QStringLiteral("You should define container(s)") },
        { "NoBoxRows", wrap(containersOnly), QStringLiteral("You should define boxes") },
        { "NoContainerAvailable", wrap([typeRows](RefusedTaskTest& t) {
             typeRows(t, { 0, 0 });
         }),
            texts.noContainerUnits },
        { "NoBoxToPack", wrap([](RefusedTaskTest& t) {
             t.makeTask();
             t.sql("UPDATE tb SET Total = 0");
         }),
            texts.noBoxUnits },
        { "ThirteenContainers", wrap([typeRows](RefusedTaskTest& t) {
             typeRows(t, { 10, 3 });
         }),
            QStringLiteral("Total container number exceeds limit: 12") },
        { "ThousandAndOneBoxes", wrap([](RefusedTaskTest& t) {
             t.makeTask();
             t.sql("UPDATE tb SET Total = 999 WHERE KindID = 1");
         }),
            QStringLiteral("Total box number exceeds limit: 1000") },
        // Rows without units must not carry the read past the arrays.
        { "MoreContainerRowsThanTheArraysHold",
            wrap([typeRows, thirteenRows](RefusedTaskTest& t) { typeRows(t, thirteenRows); }),
            texts.contRowsLimit + "12" },
        { "NegativeAvailability", wrap([](RefusedTaskTest& t) {
             t.makeTask();
             t.sql("UPDATE tc SET Avail = -1");
         }),
            texts.damagedTaskRow },
        { "SizeBeyondItsField", wrap([](RefusedTaskTest& t) {
             t.makeTask();
             t.sql("UPDATE boxes SET Length = 70000");
         }),
            texts.damagedTaskRow },
        // Values the library guards refuse, as an imported database may still hold them.
        { "SizeBeyondTheLibraryLimit", wrap([](RefusedTaskTest& t) {
             t.makeTask();
             t.sql(QStringLiteral("UPDATE conts SET Length = 32001 WHERE TypeID = %1").arg(t.big));
         }),
            texts.damagedTaskRow },
        { "NegativeBoxWeight", wrap([](RefusedTaskTest& t) {
             t.makeTask();
             t.sql(QStringLiteral("UPDATE boxes SET Weight = -5 WHERE KindID = %1").arg(t.kindA));
         }),
            texts.damagedTaskRow },
        { "NegativeLoadWeight", wrap([](RefusedTaskTest& t) {
             t.makeTask();
             t.sql(QStringLiteral("UPDATE conts SET LoadWt = -1 WHERE TypeID = %1").arg(t.big));
         }),
            texts.damagedTaskRow },
        { "AxlesWithoutRoomBetweenThem", wrap([](RefusedTaskTest& t) {
             t.makeTask();
             t.sql(QStringLiteral("UPDATE conts SET NoseDL = 100, TailDL = 100 WHERE TypeID = %1").arg(t.big));
         }),
            texts.taskRejected },
    };
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Glue, RefusedTaskTest, ::testing::ValuesIn(refusedCases()),
    [](const ::testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

// Ways a second solve or a clearing can fail; each must leave the first solution exactly as it was.
struct FailureCase {
    const char* name;
    std::function<void(SolverGlueTest&)> inject;
    bool clear;
    PackStatus status;
    QString message;
};

class FailureTest : public SolverGlueTest, public ::testing::WithParamInterface<FailureCase> {
public:
    using SolverGlueTest::dm;
    using SolverGlueTest::glue;
    using SolverGlueTest::sql;
};

TEST_P(FailureTest, LeavesTheStoredSolutionUntouched)
{
    makeTask();
    solve();
    fixContainer(3);
    const std::string before = snapshot();
    const TaskTotals totalsBefore = ui.totals;
    const FailureCase& c = GetParam();
    c.inject(*this);
    order = { 3, 2, 1 };

    QString message;
    if (c.clear) {
        const GlueResult result = glue->ClearTaskSolution();
        EXPECT_FALSE(result.ok);
        message = composed(result.message);
    } else {
        const PackResult result = glue->PackTask();
        EXPECT_EQ(result.status, c.status);
        message = composed(result.message);
        EXPECT_EQ(dm->PlanTaskID, 0);
    }
    EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
    EXPECT_EQ(snapshot(), before);
    // The views show the stored rows again.
    EXPECT_TRUE(dm->tasks.asBool("Solut"));
    EXPECT_EQ(dm->solut.recordCount(), 3);
    EXPECT_EQ(dm->tb.state(), Dataset::State::Browse);
    EXPECT_EQ(ui.totals, totalsBefore);
}

namespace {

std::vector<FailureCase> failureCases()
{
    const GlueTexts texts;
    auto trigger = [](const char* statement) {
        return [statement](SolverGlueTest& t) { static_cast<FailureTest&>(t).sql(QLatin1String(statement)); };
    };
    auto run = [](RunOutcome outcome) {
        return [outcome](SolverGlueTest& t) {
            static_cast<FailureTest&>(t).glue->setSolverRun([outcome](RunInput&) { return outcome; });
        };
    };
    return {
        { "WritingAPlacedBoxFails",
            trigger("CREATE TEMP TRIGGER f BEFORE INSERT ON posit WHEN NEW.BoxNo = 3 BEGIN SELECT RAISE(ABORT, "
                    "'disk full'); END"),
            false, PackStatus::Failed, texts.writeFailed },
        // New settings, so that the task row really changes.
        { "WritingTheTaskRowFails",
            [](SolverGlueTest& t) {
                FailureTest& f = static_cast<FailureTest&>(t);
                f.dm->ActiveOpt.Rand = 10;
                f.sql("CREATE TEMP TRIGGER f BEFORE UPDATE ON tasks BEGIN SELECT RAISE(ABORT, 'disk full'); END");
            },
            false, PackStatus::Failed, texts.writeFailed },
        { "TheRunFails", run({ RunStatus::Failed, "out of memory" }), false, PackStatus::Failed, texts.runFailed },
        { "TheRunThrows",
            [](SolverGlueTest& t) {
                static_cast<FailureTest&>(t).glue->setSolverRun(
                    [](RunInput&) -> RunOutcome { throw std::runtime_error("broken"); });
            },
            false, PackStatus::Failed, texts.runFailed },
        { "TheRunRefuses", run({ RunStatus::Refused, "no room" }), false, PackStatus::Refused, texts.taskRejected },
        { "ClearingFailsAtTheTaskRow",
            trigger("CREATE TEMP TRIGGER f BEFORE UPDATE ON tasks BEGIN SELECT RAISE(ABORT, 'disk full'); END"), true,
            PackStatus::Failed, texts.clearFailed },
        { "ClearingFailsAtACount",
            trigger("CREATE TEMP TRIGGER f BEFORE UPDATE ON tb BEGIN SELECT RAISE(ABORT, 'disk full'); END"), true,
            PackStatus::Failed, texts.clearFailed },
    };
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Glue, FailureTest, ::testing::ValuesIn(failureCases()),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

// Stored rows that do not fit the task, as an imported database may hold them. Box unit 2 (an A box in
// container 1) or its container is damaged.
struct DamagedCase {
    const char* name;
    const char* damage;
    std::vector<int> unplaced;
};

class DamagedRowTest : public SolverGlueTest, public ::testing::WithParamInterface<DamagedCase> { };

TEST_P(DamagedRowTest, IsReportedOnceAndNotUsed)
{
    makeTask();
    solve();
    const solver::LoadPlan written = glue->ResultPlan();
    sql(QLatin1String(GetParam().damage));
    const std::string stored = snapshot();

    ASSERT_TRUE(glue->LoadTaskPlan().ok);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].first, MsgType::Warning);
    EXPECT_TRUE(messages()[0].second.startsWith(GlueTexts().damagedStoredRows));
    const solver::LoadPlan& plan = glue->ResultPlan();
    const std::vector<int>& unplaced = GetParam().unplaced;
    for (int n = 1; n <= glue->task().BoxCount; ++n) {
        const bool dropped = std::find(unplaced.begin(), unplaced.end(), n) != unplaced.end();
        EXPECT_EQ(plan.ContNo[n], dropped ? 0 : written.ContNo[n]) << "box " << n;
    }
    const std::vector<std::string> faults = testsupport::planInvariantFaults(solvercheck::countsOf(plan, glue->task()));
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(snapshot(), stored);
}

INSTANTIATE_TEST_SUITE_P(Glue, DamagedRowTest,
    ::testing::Values(DamagedCase { "BoxNumberBeyondTheTask", "UPDATE posit SET BoxNo = 5000 WHERE BoxNo = 2", { 2 } },
        DamagedCase { "BoxNumberZero", "UPDATE posit SET BoxNo = 0 WHERE BoxNo = 2", { 2 } },
        DamagedCase { "BoxStoredTwice", "UPDATE posit SET BoxNo = 1 WHERE BoxNo = 2", { 2 } },
        DamagedCase { "BoxOfAnotherKind", "UPDATE posit SET KindID = 2 WHERE BoxNo = 2", { 2 } },
        DamagedCase { "BoxPastTheContainerEnd", "UPDATE posit SET PosX = 90 WHERE BoxNo = 2", { 2 } },
        DamagedCase { "BoxBelowTheFloor", "UPDATE posit SET PosZ = -1 WHERE BoxNo = 2", { 2 } },
        DamagedCase { "BoxWithoutExtent", "UPDATE posit SET PosWh = 0 WHERE BoxNo = 2", { 2 } },
        DamagedCase { "ContainerNumberBeyondTheTask", "UPDATE solut SET ContNo = 99 WHERE ContNo = 1", { 1, 2 } },
        DamagedCase { "ContainerOfAnotherType", "UPDATE solut SET TypeID = 2 WHERE ContNo = 1", { 1, 2 } }),
    [](const ::testing::TestParamInfo<DamagedCase>& param) { return std::string(param.param.name); });

// A stored fixed container is kept only when its boxes form a loading a packing could have made; one that
// does not is dropped from the fixed set with one warning naming it, and its boxes are packed anew.
struct DamagedFixedCase {
    const char* name;
    const char* sql; // run on the stored solution; container 3 (Big) holds the B boxes 5, 6, 7 at x 0, 30, 60
    const char* fault; // part of the warning
};

class DamagedFixedContainer : public SolverGlueTest, public ::testing::WithParamInterface<DamagedFixedCase> { };

TEST_P(DamagedFixedContainer, IsDroppedWithOneWarningNamingIt)
{
    makeTask();
    solve();
    fixContainer(3);
    // One spare B unit, so that a duplicated row finds a box to take.
    sql(QStringLiteral("UPDATE tb SET Total = 4 WHERE KindID = %1").arg(kindB));
    ASSERT_TRUE(dm->tb.refresh());
    sql(QString::fromLatin1(GetParam().sql));
    clearMessages();
    solve();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].first, MsgType::Warning);
    EXPECT_TRUE(messages()[0].second.startsWith(GlueTexts().fixedDropped)) << messages()[0].second.toStdString();
    EXPECT_TRUE(messages()[0].second.contains("3 Big: ")) << messages()[0].second.toStdString();
    EXPECT_TRUE(messages()[0].second.contains(GetParam().fault)) << messages()[0].second.toStdString();
    EXPECT_FALSE(glue->TaskPlan().FixCont[3]);
    for (int n = 1; n <= glue->task().BoxCount; ++n)
        EXPECT_EQ(glue->TaskPlan().ContNo[n], 0) << n;
    // The run packed the boxes anew and stored nothing of the damaged rows.
    EXPECT_EQ(scalar("SELECT count(*) FROM solut WHERE FixCont = 1"), 0);
    EXPECT_TRUE(solvercheck::planFaults(glue->ResultPlan(), glue->task()).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFixedContainer,
    ::testing::Values(DamagedFixedCase { "BoxOutsideTheWalls", "UPDATE posit SET PosY = 40 WHERE BoxNo = 6",
                          "outside its container" },
        DamagedFixedCase { "OverlappingBoxes", "UPDATE posit SET PosX = 10 WHERE BoxNo = 6", "overlaps" },
        DamagedFixedCase { "DuplicatedPositionRow",
            "INSERT INTO posit SELECT TaskID, ContNo, 8, KindID, PosX, PosY, PosZ, PosLh, PosWh, PosHh, 4 FROM posit "
            "WHERE BoxNo = 5",
            "overlaps" },
        DamagedFixedCase { "TextInAPosition", "UPDATE posit SET PosX = 'many' WHERE BoxNo = 6", "no whole number" },
        DamagedFixedCase { "FractionInAPosition", "UPDATE posit SET PosZ = 0.5 WHERE BoxNo = 6", "no whole number" },
        DamagedFixedCase {
            "ExtentsNotATurnOfTheKind", "UPDATE posit SET PosLh = 29 WHERE BoxNo = 7", "permitted turn" },
        DamagedFixedCase {
            "TurnTheTaskForbids", "UPDATE posit SET PosLh = 50, PosWh = 30 WHERE BoxNo = 7", "permitted turn" }),
    [](const ::testing::TestParamInfo<DamagedFixedCase>& param) { return std::string(param.param.name); });

TEST_F(SolverGlueTest, AnUndamagedFixedContainerIsKeptWhole)
{
    makeTask();
    solve();
    fixContainer(3);
    clearMessages();
    solve();
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(glue->TaskPlan().FixCont[3]);
    EXPECT_EQ(glue->TaskPlan().BoxLoad[3], 3);
}

// A thousand surplus fixed rows (no box unit left for any of them) make one message, not a thousand.
TEST_F(SolverGlueTest, SurplusFixedRowsMakeOneMessageWithTheirCount)
{
    makeTask();
    solve();
    fixContainer(3);
    sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) INSERT INTO posit SELECT "
        "p.TaskID, p.ContNo, p.BoxNo, p.KindID, p.PosX, p.PosY, p.PosZ, p.PosLh, p.PosWh, p.PosHh, p.LoadNo FROM posit "
        "AS p, n WHERE p.BoxNo = 5");
    clearMessages();
    solve();
    ASSERT_EQ(messages().size(), 1u);
    const QString text = messages()[0].second;
    EXPECT_TRUE(text.startsWith(english(GlueMsg::BoxToFixDeficit) + "\rB\r")) << text.toStdString();
    EXPECT_TRUE(text.contains(GlueTexts().listCount.arg(1000))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(english(GlueMsg::FixingOmitted)));
    EXPECT_TRUE(glue->TaskPlan().FixCont[3]);
    EXPECT_EQ(glue->TaskPlan().BoxLoad[3], 3);
}

// Run settings from a task row (another user's database arrives through Import) are checked before the run:
// out of range, the run is refused naming the task and the setting, and nothing is stored.
struct BadSettingCase {
    const char* name;
    const char* assignment; // on the task row
    const char* caption;
    const char* shown = nullptr; // the value as the message shows it, when checked
};

class BadRunSetting : public SolverGlueTest, public ::testing::WithParamInterface<BadSettingCase> { };

TEST_P(BadRunSetting, RefusesTheRunNamingTaskAndSetting)
{
    makeTask();
    solve();
    sql(QStringLiteral("UPDATE tasks SET %1 WHERE TaskID = %2").arg(QLatin1String(GetParam().assignment)).arg(taskId));
    ASSERT_TRUE(dm->tasks.refresh());
    events->TaskOptFetch();
    const std::string before = snapshot();
    runs = 0;
    const PackResult result = glue->PackTask();
    EXPECT_EQ(result.status, PackStatus::Refused);
    EXPECT_EQ(runs, 0);
    const QString text = composed(result.message);
    EXPECT_TRUE(text.contains("Task \"T\"")) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String(GetParam().caption))) << text.toStdString();
    if (GetParam().shown) {
        EXPECT_TRUE(text.contains(QStringLiteral("\" is %1, outside").arg(QLatin1String(GetParam().shown))))
            << text.toStdString();
    }
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadRunSetting,
    ::testing::Values(BadSettingCase { "NegativeWallGap", "BW = -20", "Item to Wall Gap" },
        BadSettingCase { "NegativeBoxGap", "BB = -5", "Item to Item Gap" },
        BadSettingCase { "HugePower", "Power = 30000", "Intensity" },
        // 65541 would wrap round to 5 in 16 bits; it is shown as stored, not as the 16-bit end it is pinned to.
        BadSettingCase { "PowerBeyondSixteenBits", "Power = 65541", "Intensity", "65541" },
        BadSettingCase { "NegativeTimeLimit", "Time = -1", "Time Limit", "-1" },
        BadSettingCase { "TextInTheTimeLimit", "Time = 'long'", "Time Limit", "'long'" },
        BadSettingCase { "NegativeWeightFactor", "Qw = -40", "Weight Factor" },
        // Text, a fraction or bytes never read as the number they start with, or as 0.
        BadSettingCase { "UnitAfterTheWallGap", "BW = '10mm'", "Item to Wall Gap", "'10mm'" },
        BadSettingCase { "WordInTheWallGap", "BW = 'abc'", "Item to Wall Gap", "'abc'" },
        BadSettingCase { "ZeroByteInTheBoxGap", "BB = char(0)", "Item to Item Gap", "'\\x00'" },
        BadSettingCase { "BytesInTheOverhang", "Over = x'00'", "Overhang Limit", "x'00'" },
        BadSettingCase { "FractionInThePower", "Power = 5.5", "Intensity", "5.5" },
        BadSettingCase { "TextInTheWeightFactor", "Qw = '7%'", "Weight Factor", "'7%'" },
        // The Qw field holds Qg * 100 + Qw: each factor is shown as its own part of it.
        BadSettingCase { "BindGroupFactorAboveNine", "Qw = 1040", "Bind Group Factor", "10" },
        BadSettingCase { "WeightFactorBesideABindGroup", "Qw = 398", "Weight Factor", "98" }),
    [](const ::testing::TestParamInfo<BadSettingCase>& param) { return std::string(param.param.name); });

// Text in a numeric field of the task is refused, not read as 0.
TEST_F(SolverGlueTest, TextInABoxQuantityRefusesTheRun)
{
    makeTask();
    sql(QStringLiteral("UPDATE tb SET Total = 'many' WHERE KindID = %1").arg(kindA));
    solve(PackStatus::Refused);
    EXPECT_EQ(runs, 0);
}

// A solve killed at a chosen write or sync of its solution write (counted over the whole write, so the points
// fall in the rows, the journal and the commit) leaves the old solution or the new one, never a mix.
class KilledSolutionWrite : public SolverGlueTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        crashtest::installShim();
        SolverGlueTest::SetUp();
    }
    void TearDown() override
    {
        crashtest::killAfterFileOps = -1;
        SolverGlueTest::TearDown();
    }
    QString file() const { return Database::filePathIn(dm->database().folder()); }
    void reopen()
    {
        dm->TablesActive(false);
        ASSERT_TRUE(dm->TablesActive(true)) << dm->lastError().toStdString();
    }
};

TEST_P(KilledSolutionWrite, LeavesTheOldOrTheNewSolution)
{
    makeTask();
    solve();
    fixContainer(3);
    const std::string old = snapshot();
    const QString stored = file();
    const QString backup = stored + ".test-backup";
    dm->TablesActive(false);
    ASSERT_TRUE(QFile::copy(stored, backup));
    reopen();

    // The new state, and how many writes and syncs the whole solve takes: other settings and another order of
    // the containers.
    dm->ActiveOpt.Rand = 11;
    order = { 2, 1, 3 };
    crashtest::fileOps = 0;
    crashtest::killAfterFileOps = 0;
    solve();
    const long ops = crashtest::fileOps;
    crashtest::killAfterFileOps = -1;
    const std::string fresh = snapshot();
    ASSERT_NE(fresh, old);
    ASSERT_GT(ops, 4);

    dm->TablesActive(false);
    ASSERT_TRUE(QFile::remove(stored));
    ASSERT_TRUE(QFile::copy(backup, stored));
    reopen();
    ASSERT_EQ(snapshot(), old);

    const long killAt = std::max(1L, ops * GetParam() / 100);
    // The parent's connection is closed while the child works: a connection of ours that stayed open would
    // take the killed process's journal for its own.
    dm->TablesActive(false);
    const bool killed = crashtest::runInChild([&] {
        if (!dm->TablesActive(true))
            _exit(1);
        dm->ActiveOpt.Rand = 11; // opening fetched the task's own settings again
        crashtest::fileOps = 0;
        crashtest::killAfterFileOps = killAt;
        glue->PackTask();
    });
    // The killed process left its journal; opening the file again finishes or undoes its work.
    reopen();
    const std::string after = snapshot();
    EXPECT_TRUE(after == old || after == fresh) << "killed at " << killAt << " of " << ops << ":\n" << after;
    if (!killed) {
        EXPECT_EQ(after, fresh);
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM solut WHERE FixCont = 1"), 1);
}

// Percent of the way through the solve's writes and syncs.
INSTANTIATE_TEST_SUITE_P(Points, KilledSolutionWrite, ::testing::Values(0, 25, 50, 75, 90, 100),
    [](const ::testing::TestParamInfo<int>& p) { return "At" + std::to_string(p.param) + "Percent"; });
