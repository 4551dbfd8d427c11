#pragma once

#include "lang/Texts.h"
#include "solver/LoadPlan.h"
#include "solver/Progress.h"
#include "solver/Random.h"
#include "solver/TaskArrays.h"
#include "taskdb/DataModuleUi.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace solver {
class Clock;
} // namespace solver

namespace taskdb {

class SqliteConnection;
class TDMForm;
class TaskEvents;

// How one solver run ended. A stopped run (time budget or Esc) still hands back its best plan.
enum class RunStatus { Finished, Stopped, Refused, Failed };

struct RunOutcome {
    RunStatus status = RunStatus::Finished;
    std::string reason; // for Refused and Failed
};

// What a solver run gets: the prepared task, the starting plan (empty but for the fixed containers) and
// the plan to leave its best result in.
struct RunInput {
    solver::TaskArrays& task;
    const solver::LoadPlan& taskPlan;
    solver::LoadPlan& resultPlan;
    solver::RandomGenerator& random;
    solver::ProgressSink& progress;
    solver::Clock& clock;
    const solver::ProgressTexts& progressTexts;
};

// The solver run behind PackTask; tests and benchmarks put their own in its place.
using SolverRun = std::function<RunOutcome(RunInput&)>;

// The run of the packing solver itself.
SolverRun defaultSolverRun();

// Message table indexes of the messages the glue shows.
struct GlueMsg {
    static constexpr int ContainerLimit = 38; // "Total container number exceeds limit: "
    static constexpr int BoxLimit = 39; // "Total box number exceeds limit: "
    static constexpr int DefineContainers = 42; // "You should define container(s)"
    static constexpr int DefineBoxes = 43; // "You should define boxes"
    static constexpr int ContainerToFixDeficit = 91; // "Container to fix deficit for:"
    static constexpr int FixingOmitted = 92; // "Its fixing omited"
    static constexpr int BoxToFixDeficit = 93; // "Box to fix deficit for:"
};

// Texts of the glue that are not in the message table, in the active language when the struct is made:
// the progress window's phase texts (caption table) and the glue's own reports (the extra table).
struct GlueTexts {
    // Phase texts of the progress window.
    QString readingTask = lang::CapText(41); // "Reading DB task..."
    QString clearingSolution = lang::CapText(43); // "Clearing DB solution..."
    QString fixedProcessing = lang::CapText(44); // "Fixed objects processing..."
    QString writingDb = lang::CapText(45); // "Writing DB..."
    // A kept fixed container whose type or kind is no longer among the task's rows: a literal, the same in
    // every language.
    QString contFixError = QStringLiteral("ContFix Error ");
    QString boxFixError = QStringLiteral("BoxFix Error ");
    // Tasks the solver cannot take, and failures.
    QString contRowsLimit = lang::ExtraText(lang::Extra::ContRowsLimit);
    QString boxRowsLimit = lang::ExtraText(lang::Extra::BoxRowsLimit);
    QString noContainerUnits = lang::ExtraText(lang::Extra::NoContainerUnits);
    QString noBoxUnits = lang::ExtraText(lang::Extra::NoBoxUnits);
    QString taskRejected = lang::ExtraText(lang::Extra::TaskRejected);
    QString damagedTaskRow = lang::ExtraText(lang::Extra::DamagedTaskRow);
    QString damagedStoredRows = lang::ExtraText(lang::Extra::DamagedStoredRows);
    QString runFailed = lang::ExtraText(lang::Extra::RunFailed);
    QString writeFailed = lang::ExtraText(lang::Extra::WriteFailed);
    QString clearFailed = lang::ExtraText(lang::Extra::ClearFailed);
    QString noCurrentTask = lang::ExtraText(lang::Extra::NoCurrentTask);
    // A run setting outside its field's range: the task's name, the setting, its value and the range.
    QString runSettingOutOfRange = lang::ExtraText(lang::Extra::RunSettingOutOfRange);
    // Fixed containers whose stored boxes break the loading rules; each is named with the first fault.
    QString fixedDropped = lang::ExtraText(lang::Extra::FixedDropped);
    // Closes a list of which only the first few entries are shown: the count of all of them.
    QString listCount = lang::ExtraText(lang::Extra::ListCount);
    // A task row still being typed: the run could not store its result in the task's rows.
    QString pendingTaskRows = lang::ExtraText(lang::Extra::PendingTaskRows);
    // What could not be written, removed or read, below the lead line of a failure.
    QString storeContainerCounts = lang::ExtraText(lang::Extra::StoreContainerCounts);
    QString storeBoxCounts = lang::ExtraText(lang::Extra::StoreBoxCounts);
    QString storeSolutionRows = lang::ExtraText(lang::Extra::StoreSolutionRows);
    QString clearSolutionRows = lang::ExtraText(lang::Extra::ClearSolutionRows);
    QString taskMarkSolved = lang::ExtraText(lang::Extra::TaskMarkSolved);
    QString taskMarkUnsolved = lang::ExtraText(lang::Extra::TaskMarkUnsolved);
    QString storeReadBack = lang::ExtraText(lang::Extra::StoreReadBack);
    QString readTaskRows = lang::ExtraText(lang::Extra::ReadTaskRows);
    // Why the database refused a statement; the error number where no reason below fits.
    QString databaseBusy = lang::ExtraText(lang::Extra::DatabaseBusy);
    QString databaseDamaged = lang::ExtraText(lang::Extra::DatabaseDamaged);
    QString databaseError = lang::ExtraText(lang::Extra::DatabaseError);
    QString noSpace = lang::ExtraText(lang::Extra::SystemNoSpace);
    QString denied = lang::ExtraText(lang::Extra::SystemDenied);
    QString readOnly = lang::ExtraText(lang::Extra::SystemReadOnly);
    QString inputOutput = lang::ExtraText(lang::Extra::SystemInputOutput);
};

// The progress window's texts of a run (captions 50 to 55) in the active language.
solver::ProgressTexts activeProgressTexts();

enum class PackStatus {
    Solved, // the best plan is stored
    Stopped, // stopped by the time budget or Esc; the best plan so far is stored
    Refused, // the task cannot be solved as it is; nothing was changed
    Failed, // the run or the write failed; nothing was changed
};

struct GlueResult {
    bool ok = true;
    Message message; // what to tell the user when not ok
};

struct PackResult {
    PackStatus status = PackStatus::Solved;
    Message message; // what to tell the user for Refused and Failed
    bool stored() const { return status == PackStatus::Solved || status == PackStatus::Stopped; }
};

// The glue between the task tables of the data module and the packing solver: reads the current task into
// the solver's model, runs the solver, writes the best plan back, rebuilds a stored solution for viewing
// and clears a solution. It owns the solver's task arrays and the two shared plans (TaskPlan, the start of
// a run; ResultPlan, the last run's best plan or the stored solution rebuilt), which the picture and the
// chart read after a run or a LoadTaskPlan.
//
// Every write is one transaction: a run that is refused or fails, or a write that fails, leaves the
// stored solution and the task row exactly as they were. Stored rows are checked before they are used,
// since a database may come from another user through the Import database.
//
// The run uses the data module's active optimizer settings and, from the same settings record of the data
// module, the stacking switches and StrictOver. Messages go to the windows through ui.
class SolverGlue {
public:
    SolverGlue(TDMForm& dm, DataModuleUi& ui);
    ~SolverGlue();
    SolverGlue(const SolverGlue&) = delete;
    SolverGlue& operator=(const SolverGlue&) = delete;

    // Without these the glue shows nothing and the solver uses the wall clock.
    void setProgress(solver::ProgressSink* progress);
    void setClock(solver::Clock* clock);
    // With the task events in place the task totals are computed once after each write, not per row.
    void setTaskEvents(TaskEvents* events) { m_events = events; }
    void setSolverRun(SolverRun run) { m_run = std::move(run); }
    // Without these the glue takes its texts from the tables of the active language each time it shows one.
    void setTexts(const GlueTexts& texts) { m_fixedTexts = texts; }
    // What the solver shows in the progress window during a run.
    void setProgressTexts(const solver::ProgressTexts& texts) { m_fixedProgressTexts = texts; }
    GlueTexts texts() const { return m_fixedTexts ? *m_fixedTexts : GlueTexts(); }

    // The whole solve of the current task: the plan reset, the task's rows, the run parameters, the units,
    // the fixed containers of the stored solution, the run, and the best plan written back. The caller has
    // posted pending edits and shows the progress window.
    PackResult PackTask();
    // Rebuilds ResultPlan from the stored solution of the current task, for the picture and the chart.
    GlueResult LoadTaskPlan();

    // The steps, in the order PackTask and LoadTaskPlan use them.
    // Current task's turn rules, stacking mode and container and box rows into the task arrays. Fails,
    // leaving the arrays unusable for a run, when the rows do not fit the solver's limits.
    GlueResult LoadTaskFromTables();
    // The active optimizer settings into the run parameters.
    void ApplyRunSettings();
    // Every stored container and box of the current task into plan; rows that do not fit the task are
    // reported once and skipped.
    void ReadStoredPlan(solver::LoadPlan& plan);
    // The containers the user fixed in the stored solution, with their boxes, into plan. Reads only: the
    // stored rows are replaced when the new solution is written.
    void ReadFixedContainers(solver::LoadPlan& plan);
    // Loading numbers of every fixed container made 1..count, in the stored order.
    void RenumberLoadOrder(solver::LoadPlan& plan);
    // Stores plan as the current task's solution: task row, used and placed counts, and the solut, distr
    // and posit rows, which replace the task's old solution rows.
    GlueResult WriteSolution(const solver::LoadPlan& plan);
    // Removes the current task's solution except its fixed containers and counts used and placed again
    // from them.
    GlueResult ClearTaskSolution();

    solver::TaskArrays& task() { return *m_task; }
    solver::LoadPlan& TaskPlan() { return *m_taskPlan; }
    solver::LoadPlan& ResultPlan() { return *m_resultPlan; }

    // Per-container loads of a plan read from the tables are recomputed from the box positions.
    bool RecomputeLoads = true;

private:
    // One posit row as stored.
    struct StoredBox {
        qint64 boxNo = 0, kindId = 0;
        qint64 posX = 0, posY = 0, posZ = 0, posLh = 0, posWh = 0, posHh = 0, loadNo = 0;
        QString kind;
        bool wholeNumbers = true; // false when a number field holds text, a fraction or nothing
    };
    std::vector<StoredBox> storedBoxes(int taskId, qint64 contNo, QStringList& damaged);
    void show(const Message& message);
    void startPhase(const QString& text);
    static Message errorBox(const QString& lead, const QString& reason);
    // The database's last refusal in the planner's words: its own text names the tables and columns it works on.
    QString databaseReason(const SqliteConnection& db) const;
    void reportDamaged(const QStringList& lines);
    QString shortList(const QStringList& lines) const;
    int currentTaskId() const;
    bool boxFits(int unit, const StoredBox& box, QString* why) const;
    static void placeStoredBox(solver::LoadPlan& plan, int n, int unit, const StoredBox& box);
    static void clearStoredBox(solver::LoadPlan& plan, int n);

    // Rows of the current task found by the last LoadTaskFromTables.
    int m_loadedContRows = 0;
    int m_loadedBoxRows = 0;

    TDMForm& m_dm;
    std::unique_ptr<solver::TaskArrays> m_task;
    std::unique_ptr<solver::LoadPlan> m_taskPlan;
    std::unique_ptr<solver::LoadPlan> m_resultPlan;
    solver::RandomGenerator m_random;
    std::unique_ptr<solver::NullProgress> m_nullProgress;
    solver::ProgressSink* m_progress;
    solver::Clock* m_clock;
    DataModuleUi& m_ui;
    TaskEvents* m_events = nullptr;
    SolverRun m_run;
    std::optional<GlueTexts> m_fixedTexts;
    std::optional<solver::ProgressTexts> m_fixedProgressTexts;
};

} // namespace taskdb
