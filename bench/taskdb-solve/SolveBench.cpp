// Solves a stored task of 1000 boxes through the solver glue and prints the time spent outside the solver:
// reading the task into the solver's model and writing the solution back. The packing solver runs at the
// lowest intensity on a clock that stands still, so it ends by effort alone; its own time is measured
// apart and left out. With --grid a simple grid placement stands in for the solver.

#include "solver/Clock.h"
#include "solver/PlanEvaluation.h"
#include "solver/Progress.h"
#include "taskdb/DataModule.h"
#include "taskdb/SettingsFile.h"
#include "taskdb/SolverGlue.h"
#include "taskdb/TaskEvents.h"
#include "taskdb/WorkFolder.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace taskdb;

namespace {

constexpr int kTypes = 3;
constexpr int kUnitsPerType = 4; // 12 container units
constexpr int kKinds = 20;
constexpr int kBoxesPerKind = 50; // 1000 boxes
constexpr int kRuns = 5;

// Every box in a cell of 500 x 400 x 300, cells filled along the length, then the width, then the height.
taskdb::RunOutcome gridPack(RunInput& in)
{
    solver::TaskArrays& task = in.task;
    solver::LoadPlan& plan = in.resultPlan;
    plan = in.taskPlan;
    int n = 1;
    for (int c = 1; c <= task.ContCount && n <= task.BoxCount; ++c) {
        const int t = task.ContType[c];
        const int alongL = task.ContLength[t] / 500, alongW = task.ContWidth[t] / 400,
                  alongH = task.ContHeight[t] / 300;
        int loadNo = 0;
        for (int cell = 0; cell < alongL * alongW * alongH && n <= task.BoxCount; ++cell, ++n) {
            const int k = task.BoxKind[n];
            plan.ContNo[n] = std::int16_t(c);
            plan.LoadNo[n] = std::int16_t(++loadNo);
            plan.PosX[n] = std::int16_t(cell % alongL * 500);
            plan.PosY[n] = std::int16_t(cell / alongL % alongW * 400);
            plan.PosZ[n] = std::int16_t(cell / (alongL * alongW) * 300);
            plan.PosLh[n] = task.KindLength[k];
            plan.PosWh[n] = task.KindWidth[k];
            plan.PosHh[n] = task.KindHeight[k];
        }
    }
    solver::SummarizePlan(plan, task, true);
    return {};
}

bool buildTask(TDMForm& dm)
{
    bool ok = true;
    std::vector<int> types, kinds;
    for (int t = 1; t <= kTypes; ++t) {
        ok = ok && dm.conts.append() && dm.conts.setValue("Type", QStringLiteral("C%1").arg(t))
            && dm.conts.setValue("Length", 6000 * t) && dm.conts.setValue("Width", 2350)
            && dm.conts.setValue("Height", 2690) && dm.conts.setValue("LoadWt", 26000) && dm.conts.post();
        types.push_back(dm.conts.asInt("TypeID"));
    }
    for (int k = 1; k <= kKinds; ++k) {
        ok = ok && dm.boxes.append()
            && dm.boxes.setFields({ {}, QStringLiteral("Kind %1").arg(k), "k", 300 + 10 * k, 400, 300, 12 })
            && dm.boxes.post();
        kinds.push_back(dm.boxes.asInt("KindID"));
    }
    ok = ok && dm.tasks.append() && dm.tasks.edit() && dm.tasks.setValue("Name", "Bench") && dm.tasks.post();
    for (int type : types)
        ok = ok && dm.tc.appendRecord({ {}, type, kUnitsPerType });
    for (int kind : kinds)
        ok = ok && dm.tb.appendRecord({ {}, kind, kBoxesPerKind });
    if (!ok)
        std::fprintf(
            stderr, "cannot build the task: %s %s\n", qPrintable(dm.tc.lastError()), qPrintable(dm.tb.lastError()));
    return ok;
}

struct Figures {
    double mean = 0, max = 0;
    void add(double ms)
    {
        mean += ms / kRuns;
        max = std::max(max, ms);
    }
};

void print(const char* what, const Figures& f)
{
    std::printf("%-56s mean %8.2f ms   max %8.2f ms   (%d runs)\n", what, f.mean, f.max, kRuns);
}

// Messages of the table are shown by their index: the benchmark has no text tables.
QString tableIndex(int index) { return QStringLiteral("#%1 ").arg(index); }

[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "failed: %s\n", qPrintable(why));
    std::exit(1);
}

// No message may come up during the benchmark.
class QuietUi : public DataModuleUi {
public:
    Answer ask(const Message& message) override { fail(message.compose(tableIndex)); }
};

} // namespace

int main(int argc, char** argv)
{
    const bool grid = argc > 1 && std::strcmp(argv[1], "--grid") == 0;
    QTemporaryDir work;
    qputenv("XDG_DATA_HOME", work.path().toUtf8());
    QString error;
    if (!prepareDatabaseLocations(&error))
        fail(error);
    TDMForm dm;
    QuietUi ui;
    TaskEvents events(dm, ui); // the task totals follow every write, as in the program
    dm.ActiveOpt.Intens = 0;
    dm.ActiveOpt.LastOff = false; // keep every loaded container, so that all boxes are written
    if (!dm.TablesActive(true) || !buildTask(dm))
        fail(dm.lastError());

    SolverGlue glue(dm, ui);
    glue.setTaskEvents(&events);
    solver::NullProgress progress;
    solver::ManualClock clock;
    glue.setProgress(&progress);
    glue.setClock(&clock);
    double runMs = 0;
    const SolverRun run = grid ? SolverRun(gridPack) : defaultSolverRun();
    glue.setSolverRun([&runMs, &run](RunInput& in) {
        QElapsedTimer timer;
        timer.start();
        const RunOutcome outcome = run(in);
        runMs = double(timer.nsecsElapsed()) / 1e6;
        return outcome;
    });

    Figures outside, inSolver, view, clear;
    int placed = 0;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        const PackResult solved = glue.PackTask();
        const double total = double(timer.nsecsElapsed()) / 1e6;
        if (solved.status != PackStatus::Solved)
            fail(solved.message.compose(tableIndex));
        outside.add(total - runMs);
        inSolver.add(runMs);
        // The figures mean nothing unless the whole solution was stored.
        placed = glue.ResultPlan().BoxPlaced;
        if (placed < 1 || dm.database().connection().scalar("SELECT count(*) FROM posit").toInt() != placed)
            fail(QStringLiteral("the solution was not stored"));

        timer.start();
        if (const GlueResult loaded = glue.LoadTaskPlan(); !loaded.ok || glue.ResultPlan().BoxPlaced != placed)
            fail(loaded.message.compose(tableIndex));
        view.add(double(timer.nsecsElapsed()) / 1e6);

        timer.start();
        if (const GlueResult cleared = glue.ClearTaskSolution(); !cleared.ok)
            fail(cleared.message.compose(tableIndex));
        clear.add(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("Stored task: %d container units, %d boxes, %d placed by the %s\n", kTypes * kUnitsPerType,
        kKinds * kBoxesPerKind, placed, grid ? "grid placement" : "packing solver");
    print("solve: reading the task and writing the solution", outside);
    print("solve: the run itself (not part of the figure above)", inSolver);
    print("rebuilding the stored solution for viewing", view);
    print("clearing the solution", clear);
    return 0;
}
