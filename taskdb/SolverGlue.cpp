#include "taskdb/SolverGlue.h"

#include "solver/Clock.h"
#include "solver/PlanEvaluation.h"
#include "solver/Progress.h"
#include "solver/Round.h"
#include "solver/Solver.h"
#include "taskdb/DataModule.h"
#include "taskdb/RunSettings.h"
#include "taskdb/SettingsFile.h"
#include "taskdb/SolverThread.h"
#include "taskdb/Sqlite.h"
#include "taskdb/TableRules.h"
#include "taskdb/TextFields.h"

#include <limits>
#include <optional>
#include <sqlite3.h>

namespace taskdb {

namespace {

    std::int16_t fillDirCode(const QString& word)
    {
        if (word == QLatin1String("Width"))
            return solver::FillWidth;
        if (word == QLatin1String("Height"))
            return solver::FillHeight;
        if (word == QLatin1String("AnyHrz"))
            return solver::FillAnyHrz;
        if (word == QLatin1String("AnyVrt"))
            return solver::FillAnyVrt;
        if (word == QLatin1String("AnyDir"))
            return solver::FillAnyDir;
        return solver::FillLength; // "Length" and any other text
    }

    // A stored number that must fit a 16-bit or 32-bit field; an empty field reads as 0. Text or a fraction
    // in a number field (possible in a file that another program wrote) is refused, never read as 0.
    template <typename T> std::optional<T> fitting(const SqliteStatement& row, int column)
    {
        if (row.isNull(column))
            return T(0);
        if (!row.isInteger(column))
            return std::nullopt;
        const qint64 v = row.int64(column);
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
            return std::nullopt;
        return T(v);
    }

    // A container or box size as the library guards accept it.
    bool librarySize(qint64 size) { return size >= 1 && size <= kMaxSize; }

    // One container row of the task with its library values, as stored.
    struct ContRow {
        QString name;
        std::int32_t typeId = 0;
        std::int16_t avail = 0, length = 0, width = 0, height = 0, noseDL = 0, tailDL = 0;
        std::int32_t loadWt = 0, noseWt = 0, tailWt = 0;
        QString mark, fillDir;
        double cost = 0;
    };

    struct BoxRow {
        QString name;
        std::int32_t kindId = 0;
        std::int16_t total = 0, weight = 0, length = 0, width = 0, height = 0;
        bool onSide = false, onBack = false, turnOn = false;
        QString mark;
        double cost = 0;
    };

} // namespace

solver::ProgressTexts activeProgressTexts()
{
    solver::ProgressTexts texts;
    texts.pleaseWait = lang::CapText(50).toStdString();
    texts.sec = lang::CapText(51).toStdString();
    texts.escToAbort = lang::CapText(52).toStdString();
    texts.packingProgress = lang::CapText(53).toStdString();
    texts.run = lang::CapText(54).toStdString();
    texts.aborted = lang::CapText(55).toStdString();
    return texts;
}

SolverRun defaultSolverRun()
{
    return [](RunInput& in) {
        solver::SolveResult result = solver::SolveTask(in.task, in.taskPlan, in.clock, in.progress, in.progressTexts);
        switch (result.status) {
        case solver::SolveStatus::Finished:
            in.resultPlan = result.plan;
            return RunOutcome {};
        case solver::SolveStatus::StoppedByTime:
        case solver::SolveStatus::StoppedByEsc:
            in.resultPlan = result.plan;
            return RunOutcome { RunStatus::Stopped, {} };
        case solver::SolveStatus::InvalidInput:
            return RunOutcome { RunStatus::Refused, std::move(result.reason) };
        case solver::SolveStatus::Failed:
            break;
        }
        return RunOutcome { RunStatus::Failed, std::move(result.reason) };
    };
}

SolverGlue::SolverGlue(TDMForm& dm, DataModuleUi& ui)
    : m_dm(dm)
    , m_task(std::make_unique<solver::TaskArrays>())
    , m_taskPlan(std::make_unique<solver::LoadPlan>())
    , m_resultPlan(std::make_unique<solver::LoadPlan>())
    , m_nullProgress(std::make_unique<solver::NullProgress>())
    , m_progress(m_nullProgress.get())
    , m_clock(&solver::systemClock())
    , m_ui(ui)
    , m_run(defaultSolverRun())
{
}

SolverGlue::~SolverGlue() = default;

void SolverGlue::setProgress(solver::ProgressSink* progress)
{
    m_progress = progress ? progress : m_nullProgress.get();
}

void SolverGlue::setClock(solver::Clock* clock) { m_clock = clock ? clock : &solver::systemClock(); }

void SolverGlue::show(const Message& message)
{
    m_ui.tell(message);
    // The message box covered the progress window.
    m_progress->repaint();
}

// A new phase shows at once, its bar from the start.
void SolverGlue::startPhase(const QString& text)
{
    m_progress->setPhaseText(text.toStdString());
    m_progress->setOuterPosition(0);
    m_progress->repaint();
}

// What the glue could not do, then why on a line of its own.
Message SolverGlue::errorBox(const QString& lead, const QString& reason)
{
    return Message::box(MsgType::Error).text(lead).lineBreak().text(reason);
}

QString SolverGlue::databaseReason(const SqliteConnection& db) const
{
    const GlueTexts t = texts();
    const int code = db.lastErrorCode() & 0xFF; // the primary result code, without the extended detail
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return t.databaseBusy;
    case SQLITE_FULL:
        return t.noSpace;
    case SQLITE_READONLY:
        return t.readOnly;
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
        return t.denied;
    case SQLITE_IOERR:
        return t.inputOutput;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return t.databaseDamaged;
    default:
        return t.databaseError.arg(code);
    }
}

// The first few lines, one per line, and the count of all of them when there are more.
QString SolverGlue::shortList(const QStringList& lines) const
{
    constexpr int shown = 10;
    QStringList text = lines.mid(0, shown);
    if (lines.size() > shown)
        text << texts().listCount.arg(lines.size());
    return text.join(QLatin1Char('\r'));
}

void SolverGlue::reportDamaged(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    // One box for all of them: a damaged table must not cost the user a click per row.
    show(Message::box(MsgType::Warning).text(texts().damagedStoredRows + QLatin1Char('\r') + shortList(lines)));
}

int SolverGlue::currentTaskId() const
{
    return m_dm.tasks.isOpen() && !m_dm.tasks.isEmpty() ? m_dm.tasks.asInt(QStringLiteral("TaskID")) : 0;
}

GlueResult SolverGlue::LoadTaskFromTables()
{
    using solver::MaxBoxUnits;
    using solver::MaxContUnits;
    solver::TaskArrays& task = *m_task;
    auto fail = [](const Message& message) { return GlueResult { false, message }; };
    auto failText = [](const QString& text) { return GlueResult { false, Message::box(MsgType::Error).text(text) }; };
    SqliteConnection& db = m_dm.database().connection();
    auto dbFail = [this, &db] {
        return GlueResult { false,
            errorBox(texts().taskRejected, texts().readTaskRows + QLatin1Char('\r') + databaseReason(db)) };
    };
    auto damaged = [this](const QString& row) { return GlueResult { false, errorBox(texts().damagedTaskRow, row) }; };

    startPhase(texts().readingTask);

    const int taskId = currentTaskId();
    if (taskId == 0)
        return failText(texts().noCurrentTask);
    const Dataset& tasks = m_dm.tasks;
    task.params.TaskOnSide = tasks.asBool(QStringLiteral("OnSide"));
    task.params.TaskOnBack = tasks.asBool(QStringLiteral("OnBack"));
    task.params.TaskTurnOn = tasks.asBool(QStringLiteral("TurnOn"));
    task.params.TaskDefltOn = tasks.asBool(QStringLiteral("DefltOn"));

    task.params.StackMode = 0;
    if (m_dm.Settings.CheckFloor) {
        m_dm.Settings.CheckLength = false;
        task.params.StackMode = 1;
    }
    if (m_dm.Settings.CheckLength)
        task.params.StackMode = 2;

    // The rows straight from the file as 64-bit numbers, so that a value too large for its field is seen
    // as such instead of wrapping round; the order is the tables' index order, as in the task grids.
    std::vector<ContRow> conts;
    {
        SqliteStatement rows(db,
            QStringLiteral("SELECT tc.TypeID, tc.Avail, c.LoadWt, c.Length, c.Width, c.Height, c.NoseWt, c.TailWt, "
                           "c.NoseDL, c.TailDL, tc.Cost, c.Mark, c.FillDir, c.Type FROM tc LEFT JOIN conts AS c ON "
                           "c.TypeID = tc.TypeID WHERE tc.TaskID = ? ORDER BY tc.TaskID, tc.TypeID, tc.rowid"));
        if (!rows.bind(1, taskId))
            return dbFail();
        while (rows.step()) {
            ContRow r;
            r.name = rows.text(13);
            const auto typeId = fitting<std::int32_t>(rows, 0);
            const auto avail = fitting<std::int16_t>(rows, 1);
            const auto loadWt = fitting<std::int32_t>(rows, 2);
            const auto length = fitting<std::int16_t>(rows, 3);
            const auto width = fitting<std::int16_t>(rows, 4);
            const auto height = fitting<std::int16_t>(rows, 5);
            const auto noseWt = fitting<std::int32_t>(rows, 6);
            const auto tailWt = fitting<std::int32_t>(rows, 7);
            const auto noseDL = fitting<std::int16_t>(rows, 8);
            const auto tailDL = fitting<std::int16_t>(rows, 9);
            if (!typeId || !avail || *avail < 0 || !loadWt || !length || !width || !height || !noseWt || !tailWt
                || !noseDL || !tailDL)
                return damaged(r.name.isEmpty() ? rows.text(0) : r.name);
            // The library guards keep these ranges, but an imported database may not have passed them.
            if (*avail > 0
                && (!librarySize(*length) || !librarySize(*width) || !librarySize(*height) || *loadWt < 0 || *noseWt < 0
                    || *tailWt < 0))
                return damaged(r.name.isEmpty() ? rows.text(0) : r.name);
            r.typeId = *typeId;
            r.avail = *avail;
            r.loadWt = *loadWt;
            r.length = *length;
            r.width = *width;
            r.height = *height;
            r.noseWt = *noseWt;
            r.tailWt = *tailWt;
            r.noseDL = *noseDL;
            r.tailDL = *tailDL;
            r.cost = rows.real(10);
            r.mark = rows.text(11);
            r.fillDir = rows.text(12);
            conts.push_back(std::move(r));
        }
        if (rows.failed())
            return dbFail();
    }
    std::vector<BoxRow> boxes;
    {
        SqliteStatement rows(db,
            QStringLiteral("SELECT tb.KindID, tb.Total, b.Weight, b.Length, b.Width, b.Height, b.OnSide, b.OnBack, "
                           "b.TurnOn, tb.Cost, b.Kind, b.Mark FROM tb LEFT JOIN boxes AS b ON b.KindID = tb.KindID "
                           "WHERE tb.TaskID = ? ORDER BY tb.TaskID, tb.KindID, tb.rowid"));
        if (!rows.bind(1, taskId))
            return dbFail();
        while (rows.step()) {
            BoxRow r;
            r.name = rows.text(10);
            const auto kindId = fitting<std::int32_t>(rows, 0);
            const auto total = fitting<std::int16_t>(rows, 1);
            const auto weight = fitting<std::int16_t>(rows, 2);
            const auto length = fitting<std::int16_t>(rows, 3);
            const auto width = fitting<std::int16_t>(rows, 4);
            const auto height = fitting<std::int16_t>(rows, 5);
            if (!kindId || !total || *total < 0 || !weight || !length || !width || !height)
                return damaged(r.name.isEmpty() ? rows.text(0) : r.name);
            if (*total > 0 && (!librarySize(*length) || !librarySize(*width) || !librarySize(*height) || *weight < 0))
                return damaged(r.name.isEmpty() ? rows.text(0) : r.name);
            r.kindId = *kindId;
            r.total = *total;
            r.weight = *weight;
            r.length = *length;
            r.width = *width;
            r.height = *height;
            r.onSide = rows.int64(6) != 0;
            r.onBack = rows.int64(7) != 0;
            r.turnOn = rows.int64(8) != 0;
            r.cost = rows.real(9);
            r.mark = rows.text(11);
            boxes.push_back(std::move(r));
        }
        if (rows.failed())
            return dbFail();
    }

    // The solver's arrays hold MaxContUnits containers and MaxBoxUnits boxes: a task beyond them is refused
    // whole rather than read in part.
    qint64 contSum = 0;
    for (const ContRow& r : conts)
        contSum += r.avail;
    if (contSum > MaxContUnits)
        return fail(Message::box(MsgType::Error).msg(GlueMsg::ContainerLimit).text(QString::number(MaxContUnits)));
    qint64 boxSum = 0;
    for (const BoxRow& r : boxes)
        boxSum += r.total;
    if (boxSum > MaxBoxUnits)
        return fail(Message::box(MsgType::Error).msg(GlueMsg::BoxLimit).text(QString::number(MaxBoxUnits)));

    m_progress->setOuterPosition(5);
    // Rows are read while the running sum is below the limit, so rows without units after the last full
    // one are left out; no more rows than the arrays hold are ever read.
    int t = 0;
    int s = 0;
    for (const ContRow& r : conts) {
        if (s >= MaxContUnits)
            break;
        if (t == MaxContUnits)
            return failText(texts().contRowsLimit + QString::number(MaxContUnits));
        ++t;
        task.ContTypeID[t] = r.typeId;
        task.ContAvail[t] = r.avail;
        task.ContLoadWt[t] = r.loadWt;
        task.ContVolume[t] = double(r.length) * double(r.width) * double(r.height);
        task.ContLength[t] = r.length;
        task.ContWidth[t] = r.width;
        task.ContHeight[t] = r.height;
        task.ContMark[t] = cutToFieldSize(r.mark, 3).toStdString();
        task.ContFillDir[t] = fillDirCode(r.fillDir);
        task.ContNoseWt[t] = r.noseWt;
        task.ContTailWt[t] = r.tailWt;
        task.ContNoseDL[t] = r.noseDL;
        task.ContTailDL[t] = r.tailDL;
        task.ContCost[t] = r.cost;
        s += r.avail;
    }
    task.ContTypeCount = t;

    m_progress->setOuterPosition(10);
    const int rowCount = int(boxes.size());
    int k = 0;
    s = 0;
    for (const BoxRow& r : boxes) {
        if (s >= MaxBoxUnits)
            break;
        if (k == MaxBoxUnits)
            return failText(texts().boxRowsLimit + QString::number(MaxBoxUnits));
        ++k;
        task.KindID[k] = r.kindId;
        task.KindTotal[k] = r.total;
        task.KindWeight[k] = r.weight;
        task.KindVolume[k] = double(r.length) * double(r.width) * double(r.height);
        task.KindLength[k] = r.length;
        task.KindWidth[k] = r.width;
        task.KindHeight[k] = r.height;
        task.KindOnSide[k] = r.onSide;
        task.KindOnBack[k] = r.onBack;
        task.KindTurnOn[k] = r.turnOn;
        task.KindName[k] = cutToFieldSize(r.name, 25).toStdString();
        task.KindMark[k] = cutToFieldSize(r.mark, 2).toStdString();
        task.KindCost[k] = r.cost;
        s += r.total;
        m_progress->setOuterPosition(10 + int(solver::roundEven(90.0 * k / rowCount)));
    }
    task.KindCount = k;

    m_loadedContRows = int(conts.size());
    m_loadedBoxRows = rowCount;
    return {};
}

void SolverGlue::ApplyRunSettings()
{
    const OptimizerSettings& opt = m_dm.ActiveOpt;
    solver::RunParameters& p = m_task->params;
    p.RunSeed = opt.Rand;
    p.RunPower = opt.Intens;
    p.RunTimeBudget = double(opt.Time * 1000);
    p.QwFrac = float(opt.Qw * 0.01);
    p.QgFrac = float(opt.Qg * 0.1);
    p.QcFrac = float(opt.Qc * 0.01);
    p.QrFrac = float(opt.Qr * 0.01);
    p.OverFrac = float(opt.Over * 0.01);
    p.RunRelax = !m_dm.Settings.StrictOver;
    p.RunBB = opt.BB;
    p.RunBW = opt.BW;
    p.RunLast = opt.LastOff;
}

PackResult SolverGlue::PackTask()
{
    auto refused = [](const Message& message) { return PackResult { PackStatus::Refused, message }; };
    auto refusedText = [](const QString& text) {
        return PackResult { PackStatus::Refused, Message::box(MsgType::Error).text(text) };
    };
    auto rejected = [this](const std::string& reason) {
        return PackResult { PackStatus::Refused, errorBox(texts().taskRejected, QString::fromStdString(reason)) };
    };
    // The result is written into the task's rows: a row still being typed among them would shift them under the
    // write, which then fails at its end and loses the run.
    const auto pending = [](const Dataset& view) {
        return view.state() == Dataset::State::Insert || (view.isEditing() && view.isModified());
    };
    if (pending(m_dm.tasks) || pending(m_dm.tc) || pending(m_dm.tb))
        return refusedText(texts().pendingTaskRows);
    // The arrays are about to change: until a plan is stored again no task's plan is held.
    m_dm.PlanTaskID = 0;
    const int taskId = currentTaskId();

    m_task->ResetPlan(*m_taskPlan);
    m_loadedContRows = m_loadedBoxRows = 0;
    if (const GlueResult loaded = LoadTaskFromTables(); !loaded.ok)
        return refused(loaded.message);
    // Without container units or boxes the run's scores would divide by zero.
    if (m_loadedContRows == 0)
        return refused(Message::box(MsgType::Error).msg(GlueMsg::DefineContainers));
    if (m_loadedBoxRows == 0)
        return refused(Message::box(MsgType::Error).msg(GlueMsg::DefineBoxes));
    // The settings may come from a task row of another user's database or from a damaged settings file: a
    // value outside its field's range never reaches the solver.
    // With the task's own settings in use, a value that came from the task row is shown as the row stores it.
    StoredTaskField storedField;
    if (m_dm.TaskOptSet)
        storedField = [this](const QString& field) { return m_dm.tasks.value(field); };
    if (const std::optional<RunSettingFault> fault = outOfRangeSetting(m_dm.ActiveOpt, storedField))
        return refused(errorBox(texts().taskRejected,
            texts().runSettingOutOfRange.arg(m_dm.tasks.asString(QStringLiteral("Name")),
                m_ui.settingCaption(fault->row), fault->value, QString::number(fault->range.min),
                QString::number(fault->range.max))));
    ApplyRunSettings();
    m_task->PrepareTask(m_random);
    if (m_task->ContCount == 0)
        return refusedText(texts().noContainerUnits);
    if (m_task->BoxCount == 0)
        return refusedText(texts().noBoxUnits);
    if (const solver::TaskValidation valid = solver::validateTask(*m_task); !valid.valid)
        return rejected(valid.reason);

    ReadFixedContainers(*m_taskPlan);
    if (RecomputeLoads)
        solver::ComputeContainerLoads(*m_taskPlan, *m_task);
    solver::CountPlaced(*m_taskPlan, *m_task);
    solver::SummarizePlan(*m_taskPlan, *m_task, false);
    RenumberLoadOrder(*m_taskPlan);

    RunOutcome outcome;
    const solver::ProgressTexts progressTexts = m_fixedProgressTexts ? *m_fixedProgressTexts : activeProgressTexts();
    try {
        RunInput input { *m_task, *m_taskPlan, *m_resultPlan, m_random, *m_progress, *m_clock, progressTexts };
        // On a worker thread: this thread keeps the progress window alive and passes Esc on.
        outcome = RunOnWorkerThread(m_run, input);
    } catch (const std::exception& e) {
        outcome = { RunStatus::Failed, e.what() };
    } catch (...) {
        outcome = { RunStatus::Failed, "unexpected error" };
    }
    if (outcome.status == RunStatus::Refused)
        return rejected(outcome.reason);
    if (outcome.status == RunStatus::Failed)
        return { PackStatus::Failed, errorBox(texts().runFailed, QString::fromStdString(outcome.reason)) };

    if (const GlueResult written = WriteSolution(*m_resultPlan); !written.ok)
        return { PackStatus::Failed, written.message };
    m_dm.PlanTaskID = taskId;
    m_progress->setTimeVisible(false);
    return { outcome.status == RunStatus::Stopped ? PackStatus::Stopped : PackStatus::Solved, {} };
}

GlueResult SolverGlue::LoadTaskPlan()
{
    m_dm.PlanTaskID = 0;
    m_task->ResetPlan(*m_resultPlan);
    if (const GlueResult loaded = LoadTaskFromTables(); !loaded.ok)
        return loaded;
    m_task->PrepareTask(m_random);
    ReadStoredPlan(*m_resultPlan);
    if (RecomputeLoads)
        solver::ComputeContainerLoads(*m_resultPlan, *m_task);
    solver::CountPlaced(*m_resultPlan, *m_task);
    solver::SummarizePlan(*m_resultPlan, *m_task, false);
    m_dm.PlanTaskID = currentTaskId();
    return {};
}

} // namespace taskdb
