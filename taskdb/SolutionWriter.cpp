// Writing a solution into the task tables and clearing it again, each in one transaction.

#include "solver/PlanEvaluation.h"
#include "solver/Progress.h"
#include "solver/Round.h"
#include "taskdb/DataModule.h"
#include "taskdb/SettingsFile.h"
#include "taskdb/SolverGlue.h"
#include "taskdb/TaskEvents.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <limits>
#include <optional>

namespace taskdb {

namespace {

    // Bulk work without screen updates or calculated fields; restored however the work ends. Declared
    // before the transaction, so that a rollback re-reads the views while they are still quiet.
    class QuietViews {
    public:
        explicit QuietViews(std::initializer_list<Dataset*> views)
            : m_views(views)
        {
            for (Dataset* view : m_views) {
                m_autoCalc.push_back(view->autoCalcFields());
                view->disableControls();
                view->setAutoCalcFields(false);
            }
        }
        ~QuietViews()
        {
            for (size_t i = m_views.size(); i-- > 0;) {
                m_views[i]->setAutoCalcFields(m_autoCalc[i]);
                m_views[i]->enableControls();
            }
        }
        QuietViews(const QuietViews&) = delete;
        QuietViews& operator=(const QuietViews&) = delete;

    private:
        std::vector<Dataset*> m_views;
        std::vector<bool> m_autoCalc;
    };

    // Sets countField of every row of the view to the count of its key (0 when it has none). Rows whose
    // stored count is already right are not touched. Leaves the view on its first row.
    bool writeCounts(Dataset& view, const QString& keyField, const QString& countField,
        const QHash<qint64, int>& counts, const std::function<void(int, int)>& progress)
    {
        const int rows = view.recordCount();
        for (int i = 0; i < rows; ++i) {
            if (!view.moveTo(i))
                return false;
            progress(i, rows);
            const int count = counts.value(view.value(keyField).toLongLong(), 0);
            if (!view.isNull(countField) && view.asInt(countField) == count)
                continue;
            if (!view.edit() || !view.setValue(countField, count) || !view.post())
                return false;
        }
        if (rows > 0)
            view.first();
        return true;
    }

    bool refreshOpen(std::initializer_list<Dataset*> views)
    {
        for (Dataset* view : views) {
            if (view->isOpen() && !view->refresh())
                return false;
        }
        return true;
    }

    bool fitsInteger(std::int64_t v)
    {
        return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
    }

} // namespace

GlueResult SolverGlue::WriteSolution(const solver::LoadPlan& plan)
{
    solver::TaskArrays& task = *m_task;
    SqliteConnection& db = m_dm.database().connection();
    // What failed, in the planner's words; the views' own reasons name their tables and rows.
    auto failed = [this](const QString& what) {
        // The plan held is not the stored one.
        m_dm.PlanTaskID = 0;
        return GlueResult { false, errorBox(texts().writeFailed, what) };
    };
    // A statement the database refused: what failed, and why in words one can act on.
    auto dbFailed = [&](const QString& what) { return failed(what + QLatin1Char('\r') + databaseReason(db)); };

    startPhase(texts().writingDb);
    const int taskId = currentTaskId();
    if (taskId == 0)
        return failed(texts().noCurrentTask);
    // The counts written must be those of this plan, whatever the run left in the arrays.
    solver::CountPlaced(plan, task);
    for (int c = 1; c <= task.ContCount; ++c) {
        if (!fitsInteger(plan.WgtLoad[c]) || !fitsInteger(plan.NoseLoad[c]) || !fitsInteger(plan.TailLoad[c]))
            return failed(QStringLiteral("container %1: load out of range").arg(c));
    }

    // The totals are computed once when the write ends, also after a rollback.
    std::optional<TaskEvents::BulkWork> bulk;
    if (m_events)
        bulk.emplace(*m_events);
    QuietViews quiet { &m_dm.tc, &m_dm.tb, &m_dm.solut, &m_dm.distr, &m_dm.posit };
    m_progress->setOuterPosition(5);
    WriteTransaction transaction(m_dm.database());
    if (!transaction.isActive())
        return dbFailed(texts().storeSolutionRows);

    // The old solution goes in the same transaction that stores the new one, so a failure keeps it.
    for (const char* table : { "distr", "posit", "solut" }) {
        if (!db.exec(QStringLiteral("DELETE FROM %1 WHERE TaskID = ?").arg(QLatin1String(table)), { taskId }))
            return dbFailed(texts().storeSolutionRows);
    }
    m_progress->setOuterPosition(10);

    QHash<qint64, int> used;
    for (int t = 1; t <= task.ContTypeCount; ++t)
        used[task.ContTypeID[t]] += task.ContTypeUsed[t];
    m_progress->setOuterPosition(15);
    if (!writeCounts(m_dm.tc, QStringLiteral("TypeID"), QStringLiteral("Used"), used, [](int, int) {}))
        return failed(texts().storeContainerCounts);
    m_progress->setOuterPosition(20);
    QHash<qint64, int> placed;
    for (int k = 1; k <= task.KindCount; ++k)
        placed[task.KindID[k]] += task.KindPlaced[k];
    // Row i (from 0) moves the bar to where row i + 1 ends.
    auto bar = [this](int i, int n) { m_progress->setOuterPosition(20 + int(solver::roundEven((i + 1) * 60.0 / n))); };
    if (!writeCounts(m_dm.tb, QStringLiteral("KindID"), QStringLiteral("Placed"), placed, bar))
        return failed(texts().storeBoxCounts);
    m_progress->setOuterPosition(85);

    m_progress->setOuterPosition(90);
    SqliteStatement solut(db,
        QStringLiteral("INSERT INTO solut (TaskID, ContNo, TypeID, BoxLoad, WgtLoad, WolLoad, FixCont, CostLoad, "
                       "NoseLoad, TailLoad) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int c = 1; c <= task.ContCount; ++c) {
        if (plan.BoxLoad[c] <= 0)
            continue;
        solut.reset();
        if (!solut.bindAll({ taskId, c, task.ContTypeID[task.ContType[c]], plan.BoxLoad[c], qlonglong(plan.WgtLoad[c]),
                plan.WolLoad[c], plan.FixCont[c], plan.CostLoad[c], qlonglong(plan.NoseLoad[c]),
                qlonglong(plan.TailLoad[c]) })
            || !solut.exec())
            return dbFailed(texts().storeSolutionRows);
    }

    SqliteStatement distr(db, QStringLiteral("INSERT INTO distr (TaskID, ContNo, KindID, Placed) VALUES (?, ?, ?, ?)"));
    std::vector<int> perKind(size_t(task.KindCount) + 1);
    for (int c = 1; c <= task.ContCount; ++c) {
        std::fill(perKind.begin(), perKind.end(), 0);
        for (int n = 1; n <= task.BoxCount; ++n) {
            if (plan.ContNo[n] == c)
                ++perKind[size_t(task.BoxKind[n])];
        }
        for (int k = 1; k <= task.KindCount; ++k) {
            if (perKind[size_t(k)] == 0)
                continue;
            distr.reset();
            if (!distr.bindAll({ taskId, c, task.KindID[k], perKind[size_t(k)] }) || !distr.exec())
                return dbFailed(texts().storeSolutionRows);
        }
    }
    m_progress->setOuterPosition(95);

    SqliteStatement posit(db,
        QStringLiteral("INSERT INTO posit (TaskID, ContNo, BoxNo, KindID, PosX, PosY, PosZ, PosLh, PosWh, PosHh, "
                       "LoadNo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int n = 1; n <= task.BoxCount; ++n) {
        if (plan.ContNo[n] <= 0)
            continue;
        posit.reset();
        if (!posit.bindAll({ taskId, plan.ContNo[n], n, task.KindID[task.BoxKind[n]], plan.PosX[n], plan.PosY[n],
                plan.PosZ[n], plan.PosLh[n], plan.PosWh[n], plan.PosHh[n], plan.LoadNo[n] })
            || !posit.exec())
            return dbFailed(texts().storeSolutionRows);
    }
    m_progress->setOuterPosition(100);

    if (!refreshOpen({ &m_dm.solut, &m_dm.tcs, &m_dm.tbs }))
        return failed(texts().storeReadBack);
    // The task row goes last, so that its after-post handling (the task page's totals and buttons) sees the
    // whole new solution.
    // The plan being written is the one the picture and the gross figures may read from now on.
    if (&plan == m_resultPlan.get())
        m_dm.PlanTaskID = taskId;
    const OptimizerSettings& opt = m_dm.ActiveOpt;
    Dataset& tasks = m_dm.tasks;
    if (!tasks.edit() || !tasks.setValue(QStringLiteral("Solut"), true)
        || !tasks.setValue(QStringLiteral("Date"), QDate::currentDate())
        || !tasks.setValue(QStringLiteral("Power"), opt.Intens) || !tasks.setValue(QStringLiteral("Time"), opt.Time)
        || !tasks.setValue(QStringLiteral("Rand"), opt.Rand) || !tasks.setValue(QStringLiteral("Qw"), taskQwField(opt))
        || !tasks.setValue(QStringLiteral("Qc"), opt.Qc) || !tasks.setValue(QStringLiteral("Qr"), opt.Qr)
        || !tasks.setValue(QStringLiteral("Over"), opt.Over) || !tasks.setValue(QStringLiteral("BB"), opt.BB)
        || !tasks.setValue(QStringLiteral("BW"), opt.BW) || !tasks.setValue(QStringLiteral("Last"), opt.LastOff)
        || !tasks.post())
        return failed(texts().taskMarkSolved);
    if (!transaction.commit())
        return dbFailed(texts().storeSolutionRows);
    return {};
}

GlueResult SolverGlue::ClearTaskSolution()
{
    SqliteConnection& db = m_dm.database().connection();
    auto failed = [this](const QString& what) { return GlueResult { false, errorBox(texts().clearFailed, what) }; };
    auto dbFailed = [&](const QString& what) { return failed(what + QLatin1Char('\r') + databaseReason(db)); };

    startPhase(texts().clearingSolution);
    const int taskId = currentTaskId();
    if (taskId == 0)
        return failed(texts().noCurrentTask);
    // The plan held for this task is about to lose its unfixed containers.
    if (m_dm.PlanTaskID == taskId)
        m_dm.PlanTaskID = 0;

    std::optional<TaskEvents::BulkWork> bulk;
    if (m_events)
        bulk.emplace(*m_events);
    QuietViews quiet { &m_dm.tc, &m_dm.tb, &m_dm.solut, &m_dm.distr, &m_dm.posit };
    WriteTransaction transaction(m_dm.database());
    if (!transaction.isActive())
        return dbFailed(texts().clearSolutionRows);

    // The counts start again from nothing; the kept containers add theirs below.
    auto resetBar = [this](int i, int n) { m_progress->setOuterPosition(10 + int(solver::roundEven(i * 70.0 / n))); };
    if (!writeCounts(m_dm.tc, QStringLiteral("TypeID"), QStringLiteral("Used"), {}, [](int, int) {}))
        return failed(texts().storeContainerCounts);
    m_progress->setOuterPosition(5);
    if (!writeCounts(m_dm.tb, QStringLiteral("KindID"), QStringLiteral("Placed"), {}, resetBar))
        return failed(texts().storeBoxCounts);
    m_progress->setOuterPosition(85);

    m_progress->setOuterPosition(90);
    const QString unfixed = QStringLiteral("SELECT ContNo FROM solut WHERE TaskID = ?1 AND coalesce(FixCont, 0) = 0");
    if (!db.exec(QStringLiteral("DELETE FROM distr WHERE TaskID = ?1 AND ContNo IN (%1)").arg(unfixed), { taskId })
        || !db.exec(QStringLiteral("DELETE FROM posit WHERE TaskID = ?1 AND ContNo IN (%1)").arg(unfixed), { taskId })
        || !db.exec(QStringLiteral("DELETE FROM solut WHERE TaskID = ? AND coalesce(FixCont, 0) = 0"), { taskId }))
        return dbFailed(texts().clearSolutionRows);
    m_progress->setOuterPosition(95);
    m_progress->setOuterPosition(100);

    startPhase(texts().fixedProcessing);
    // What is left are the fixed containers: the task's used and placed counts are theirs.
    auto keys = [&db, taskId](const QString& sql, bool* ok) {
        QSet<qint64> result;
        SqliteStatement rows(db, sql);
        *ok = rows.bind(1, taskId);
        while (*ok && rows.step())
            result.insert(rows.int64(0));
        *ok = *ok && !rows.failed();
        return result;
    };
    bool ok = true;
    const QSet<qint64> types = keys(QStringLiteral("SELECT TypeID FROM tc WHERE TaskID = ?"), &ok);
    const QSet<qint64> kinds
        = ok ? keys(QStringLiteral("SELECT KindID FROM tb WHERE TaskID = ?"), &ok) : QSet<qint64>();
    if (!ok)
        return dbFailed(texts().storeReadBack);

    QHash<qint64, int> used;
    QHash<qint64, int> placed;
    SqliteStatement kept(db, QStringLiteral("SELECT ContNo, TypeID FROM solut WHERE TaskID = ? ORDER BY rowid"));
    SqliteStatement kindsOf(
        db, QStringLiteral("SELECT KindID, Placed FROM distr WHERE TaskID = ? AND ContNo = ? ORDER BY rowid"));
    if (!kept.bind(1, taskId))
        return dbFailed(texts().storeReadBack);
    while (kept.step()) {
        const qint64 typeId = kept.int64(1);
        if (types.contains(typeId))
            ++used[typeId];
        else
            show(Message::box(MsgType::Error).text(texts().contFixError));
        kindsOf.reset();
        if (!kindsOf.bindAll({ taskId, kept.int64(0) }))
            return dbFailed(texts().storeReadBack);
        std::vector<std::pair<qint64, int>> rows;
        while (kindsOf.step())
            rows.emplace_back(kindsOf.int64(0), int(kindsOf.int64(1)));
        if (kindsOf.failed())
            return dbFailed(texts().storeReadBack);
        // The bar runs over the container's kinds.
        for (size_t j = 0; j < rows.size(); ++j) {
            m_progress->setOuterPosition(5 + int(solver::roundEven(double(j) * 75.0 / double(rows.size()))));
            if (kinds.contains(rows[j].first))
                placed[rows[j].first] += rows[j].second;
            else
                show(Message::box(MsgType::Error).text(texts().boxFixError));
        }
    }
    if (kept.failed())
        return dbFailed(texts().storeReadBack);

    auto quietBar = [](int, int) {};
    if (!writeCounts(m_dm.tc, QStringLiteral("TypeID"), QStringLiteral("Used"), used, quietBar))
        return failed(texts().storeContainerCounts);
    if (!writeCounts(m_dm.tb, QStringLiteral("KindID"), QStringLiteral("Placed"), placed, quietBar))
        return failed(texts().storeBoxCounts);
    m_progress->setOuterPosition(85);
    if (!refreshOpen({ &m_dm.solut, &m_dm.tcs, &m_dm.tbs }))
        return failed(texts().storeReadBack);
    Dataset& tasks = m_dm.tasks;
    if (!tasks.edit() || !tasks.setValue(QStringLiteral("Solut"), false) || !tasks.post())
        return failed(texts().taskMarkUnsolved);
    m_progress->setOuterPosition(90);
    if (!transaction.commit())
        return dbFailed(texts().clearSolutionRows);
    m_progress->setOuterPosition(95);
    m_progress->setOuterPosition(100);
    return {};
}

} // namespace taskdb
