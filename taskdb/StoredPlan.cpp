// Stored solutions back into solver plans: for viewing, and the fixed containers for the next run.

#include "taskdb/DataModule.h"
#include "taskdb/KeptLoading.h"
#include "taskdb/OptimizerSettings.h"
#include "taskdb/SolverGlue.h"
#include "taskdb/Sqlite.h"

#include <algorithm>
#include <numeric>

namespace taskdb {

namespace {

    // One solut row as stored.
    struct StoredContainer {
        // As stored; ReadStoredPlan checks it against ContCount before it indexes anything, and
        // ReadFixedContainers uses it only to fetch the container's posit rows.
        qint64 contNo = 0;
        qint64 typeId = 0;
        // Read from FixCont: any nonzero value counts as fixed, and only ReadFixedContainers looks
        // at it.
        bool fixed = false;
        QString type;
    };

    // A failed read is noted in `damaged`; what was read up to it is returned.
    std::vector<StoredContainer> storedContainers(SqliteConnection& db, int taskId, QStringList& damaged)
    {
        std::vector<StoredContainer> result;
        // The LEFT JOIN keeps a solut row whose TypeID has no conts row, so an orphan still
        // reaches the callers' checks instead of silently vanishing; rowid order keeps the order
        // the rows were written in.
        SqliteStatement rows(db,
            QStringLiteral("SELECT s.ContNo, s.TypeID, s.FixCont, c.Type FROM solut AS s LEFT JOIN conts AS c ON "
                           "c.TypeID = s.TypeID WHERE s.TaskID = ? ORDER BY s.TaskID, s.rowid"));
        // A failed bind stops the loop before any step, so nothing is read and only the error is
        // recorded.
        bool ok = rows.bind(1, taskId);
        while (ok && rows.step())
            result.push_back({ rows.int64(0), rows.int64(1), rows.int64(2) != 0, rows.text(3) });
        // A bind failure and a step error both add the connection's last error once; the rows read
        // before a step error stay in the result.
        if (!ok || rows.failed())
            damaged << db.lastError();
        return result;
    }

    // Boxes of each container unit ordered by loading number (ties in unit order), numbered 1..count.
    void renumberContainer(solver::LoadPlan& plan, int unit, int boxCount)
    {
        // LoadNo and ContNo are indexed 1..boxCount, so index 0 is never looked at.
        std::vector<int> boxes;
        for (int n = 1; n <= boxCount; ++n) {
            if (plan.ContNo[n] == unit)
                boxes.push_back(n);
        }
        // Example: boxes 3, 5 and 8 of the unit with LoadNo 7, 0 and 7 sort to 5, 3, 8; the stable
        // sort keeps 3 before 8 on the tie, and they become 1, 2 and 3.
        std::stable_sort(boxes.begin(), boxes.end(), [&plan](int a, int b) { return plan.LoadNo[a] < plan.LoadNo[b]; });
        for (size_t i = 0; i < boxes.size(); ++i)
            plan.LoadNo[boxes[i]] = std::int16_t(i + 1);
    }

} // namespace

// Reads the posit rows of one stored container, joined with boxes for the kind name shown in
// messages.
std::vector<SolverGlue::StoredBox> SolverGlue::storedBoxes(int taskId, qint64 contNo, QStringList& damaged)
{
    std::vector<StoredBox> result;
    SqliteConnection& db = m_dm.database().connection();
    SqliteStatement rows(db,
        QStringLiteral("SELECT p.BoxNo, p.KindID, p.PosX, p.PosY, p.PosZ, p.PosLh, p.PosWh, p.PosHh, p.LoadNo, b.Kind "
                       "FROM posit AS p LEFT JOIN boxes AS b ON b.KindID = p.KindID WHERE p.TaskID = ? AND p.ContNo "
                       "= ? ORDER BY p.TaskID, p.ContNo, p.rowid"));
    // The && short-circuit leaves contNo unbound when the first bind fails; the loop is then
    // skipped.
    bool ok = rows.bind(1, taskId) && rows.bind(2, contNo);
    while (ok && rows.step()) {
        StoredBox box;
        box.boxNo = rows.int64(0);
        box.kindId = rows.int64(1);
        box.posX = rows.int64(2);
        box.posY = rows.int64(3);
        box.posZ = rows.int64(4);
        box.posLh = rows.int64(5);
        box.posWh = rows.int64(6);
        box.posHh = rows.int64(7);
        box.loadNo = rows.int64(8);
        box.kind = rows.text(9);
        // ANDed over the nine numeric columns, so one text, fractional or NULL value clears
        // wholeNumbers; both readers skip or reject such rows.
        for (int column = 0; column <= 8; ++column)
            box.wholeNumbers = box.wholeNumbers && rows.isInteger(column);
        result.push_back(std::move(box));
    }
    if (!ok || rows.failed())
        damaged << db.lastError();
    return result;
}

// A stored box must lie inside the container unit it is put into, with real extents.
bool SolverGlue::boxFits(int unit, const StoredBox& box, QString* why) const
{
    // Sizes are per container type, so the unit is first mapped to its type.
    const int t = m_task->ContType[unit];
    // Example: a container 100 long takes posX 90 with posLh 10 (90 + 10 = 100); posLh 11 fails,
    // as does any zero or negative extent.
    const bool fits = box.posX >= 0 && box.posY >= 0 && box.posZ >= 0 && box.posLh > 0 && box.posWh > 0 && box.posHh > 0
        && box.posX + box.posLh <= m_task->ContLength[t] && box.posY + box.posWh <= m_task->ContWidth[t]
        && box.posZ + box.posHh <= m_task->ContHeight[t];
    // why may be null, and it is written only when the box does not fit.
    if (!fits && why)
        *why = QStringLiteral("box %1 (%2): position %3, %4, %5 size %6 x %7 x %8 outside its container")
                   .arg(box.boxNo)
                   .arg(box.kind)
                   .arg(box.posX)
                   .arg(box.posY)
                   .arg(box.posZ)
                   .arg(box.posLh)
                   .arg(box.posWh)
                   .arg(box.posHh);
    return fits;
}

// Box unit n goes where the stored box lies; boxFits has checked the position against the unit.
void SolverGlue::placeStoredBox(solver::LoadPlan& plan, int n, int unit, const StoredBox& box)
{
    // The narrowing casts rely on boxFits having held each position and extent within the
    // container's size.
    plan.ContNo[n] = std::int16_t(unit);
    plan.PosX[n] = std::int16_t(box.posX);
    plan.PosY[n] = std::int16_t(box.posY);
    plan.PosZ[n] = std::int16_t(box.posZ);
    plan.PosLh[n] = std::int16_t(box.posLh);
    plan.PosWh[n] = std::int16_t(box.posWh);
    plan.PosHh[n] = std::int16_t(box.posHh);
    // Example: a stored LoadNo of -4 becomes 0 and a huge one becomes MaxBoxUnits + 1;
    // renumberContainer later replaces both with the box's rank in its unit.
    plan.LoadNo[n] = std::int16_t(std::clamp<qint64>(box.loadNo, 0, solver::MaxBoxUnits + 1));
}

void SolverGlue::clearStoredBox(solver::LoadPlan& plan, int n)
{
    // ContNo 0 marks the box as unplaced; both readers test it to find free boxes and to spot
    // duplicates.
    plan.ContNo[n] = 0;
    plan.PosX[n] = plan.PosY[n] = plan.PosZ[n] = 0;
    plan.PosLh[n] = plan.PosWh[n] = plan.PosHh[n] = 0;
    plan.LoadNo[n] = 0;
}

// The duplicate check reads plan.ContNo, so every box the stored rows name must start at 0 in
// plan; unlike ReadFixedContainers, boxes and containers are matched by their stored numbers, not
// by type or kind.
void SolverGlue::ReadStoredPlan(solver::LoadPlan& plan)
{
    const solver::TaskArrays& task = *m_task;
    const int taskId = currentTaskId();
    SqliteConnection& db = m_dm.database().connection();
    QStringList damaged;
    const std::vector<StoredContainer> containers = storedContainers(db, taskId, damaged);
    // Value-initialised to false; it stops a container number that appears twice from loading its
    // boxes twice.
    solver::ContArray<bool> seen {};
    for (const StoredContainer& stored : containers) {
        // Stored numbers are checked before they index anything: the rows may come from another database.
        if (stored.contNo < 1 || stored.contNo > task.ContCount) {
            damaged << QStringLiteral("container %1 (%2): not a container of this task")
                           .arg(stored.contNo)
                           .arg(stored.type);
            continue;
        }
        const int c = int(stored.contNo);
        if (seen[c]) {
            damaged << QStringLiteral("container %1: stored twice").arg(c);
            continue;
        }
        seen[c] = true;
        // The stored TypeID must match the type this task gives the unit, so a renumbered task
        // does not take another type's boxes.
        if (task.ContTypeID[task.ContType[c]] != stored.typeId) {
            damaged << QStringLiteral("container %1 (%2): not of that type in this task").arg(c).arg(stored.type);
            continue;
        }
        // Boxes are read only for containers that passed every check; those of a rejected
        // container are never looked at.
        const std::vector<StoredBox> boxes = storedBoxes(taskId, stored.contNo, damaged);
        for (const StoredBox& box : boxes) {
            QString why;
            if (!box.wholeNumbers) {
                damaged
                    << QStringLiteral("box %1 (%2): a number field holds no whole number").arg(box.boxNo).arg(box.kind);
                continue;
            }
            if (box.boxNo < 1 || box.boxNo > task.BoxCount) {
                damaged << QStringLiteral("box %1 (%2): not a box of this task").arg(box.boxNo).arg(box.kind);
                continue;
            }
            const int n = int(box.boxNo);
            // Set by an earlier row of this run, so the first occurrence of a box number wins.
            if (plan.ContNo[n] != 0) {
                damaged << QStringLiteral("box %1 (%2): stored twice").arg(n).arg(box.kind);
                continue;
            }
            if (task.KindID[task.BoxKind[n]] != box.kindId) {
                damaged << QStringLiteral("box %1 (%2): not of that kind in this task").arg(n).arg(box.kind);
                continue;
            }
            // boxFits fills why, and that text becomes the damage entry.
            if (!boxFits(c, box, &why)) {
                damaged << why;
                continue;
            }
            placeStoredBox(plan, n, c, box);
        }
    }
    // Skipped rows would leave gaps in the loading sequence that the picture steps through.
    for (int c = 1; c <= task.ContCount; ++c)
        renumberContainer(plan, c, task.BoxCount);
    // The pages showing the solution start again from the first container and box.
    for (Dataset* view : { &m_dm.solut, &m_dm.posit, &m_dm.tc, &m_dm.tb }) {
        // Only open, non-empty views are moved, so first() is never called on an empty one.
        if (view->isOpen() && !view->isEmpty())
            view->first();
    }
    // All problems gathered across containers and boxes are reported in one call at the end.
    reportDamaged(damaged);
}

// Each stored fixed container goes to the first unit of the same type not fixed yet, and each of
// its boxes to the first unplaced box of the same kind, so the stored numbers themselves are not
// used as indexes.
void SolverGlue::ReadFixedContainers(solver::LoadPlan& plan)
{
    const solver::TaskArrays& task = *m_task;
    const int taskId = currentTaskId();
    SqliteConnection& db = m_dm.database().connection();
    QStringList damaged;
    // Collected and shown once each: a damaged table with a thousand surplus rows must not cost a thousand
    // message boxes.
    QStringList contDeficit, boxDeficit, dropped;
    // The gaps the stored solution was made with, for the loading check.
    KeptContainer rules;
    // Negative or missing gaps become 0, and large ones are capped at gapRange.max.
    rules.boxGap = int(std::clamp<qint64>(m_dm.tasks.value(QStringLiteral("BB")).toLongLong(), 0, gapRange.max));
    rules.wallGap = int(std::clamp<qint64>(m_dm.tasks.value(QStringLiteral("BW")).toLongLong(), 0, gapRange.max));
    const solver::RunParameters& p = task.params;

    const std::vector<StoredContainer> containers = storedContainers(db, taskId, damaged);
    for (const StoredContainer& stored : containers) {
        if (!stored.fixed)
            continue;
        int c = 1;
        // Example: if units 1 and 2 have the stored type and unit 1 is fixed already, c becomes 2;
        // with both fixed, the container is counted as a deficit.
        while (c <= task.ContCount && (task.ContTypeID[task.ContType[c]] != stored.typeId || plan.FixCont[c]))
            ++c;
        if (c > task.ContCount) {
            contDeficit << stored.type;
            continue;
        }
        const int t = task.ContType[c];
        // rules keeps the last container's sizes until overwritten here, so they are set before
        // each container's check.
        rules.length = task.ContLength[t];
        rules.width = task.ContWidth[t];
        rules.height = task.ContHeight[t];

        // Every box is taken into the plan and the container is checked as a whole; a container that fails
        // gives its boxes back.
        std::vector<int> taken;
        std::vector<KeptBox> kept;
        QString fault;
        // A box without a free box of its kind is only skipped and noted, while a bad number or a
        // bad position ends the container with a fault.
        for (const StoredBox& box : storedBoxes(taskId, stored.contNo, damaged)) {
            if (!box.wholeNumbers) {
                fault
                    = QStringLiteral("box %1 (%2): a number field holds no whole number").arg(box.boxNo).arg(box.kind);
                break;
            }
            int n = 1;
            while (n <= task.BoxCount && (task.KindID[task.BoxKind[n]] != box.kindId || plan.ContNo[n] != 0))
                ++n;
            if (n > task.BoxCount) {
                boxDeficit << box.kind;
                continue;
            }
            // boxFits writes the fault text directly, so the break leaves it set.
            if (!boxFits(c, box, &fault))
                break;
            // Placed before the whole container is checked, so kept holds the narrowed values that
            // are actually in the plan.
            placeStoredBox(plan, n, c, box);
            taken.push_back(n);
            const int k = task.BoxKind[n];
            KeptBox b;
            b.boxNo = n;
            b.kind = box.kind;
            b.x = plan.PosX[n];
            b.y = plan.PosY[n];
            b.z = plan.PosZ[n];
            b.length = plan.PosLh[n];
            b.width = plan.PosWh[n];
            b.height = plan.PosHh[n];
            b.sideLength = task.KindLength[k];
            b.sideWidth = task.KindWidth[k];
            b.sideHeight = task.KindHeight[k];
            // When TaskDefltOn is set, the task-wide turn flags override the per-kind ones.
            b.mayTurn = p.TaskDefltOn ? p.TaskTurnOn : task.KindTurnOn[k];
            b.mayLieOnSide = p.TaskDefltOn ? p.TaskOnSide : task.KindOnSide[k];
            b.mayLieOnBack = p.TaskDefltOn ? p.TaskOnBack : task.KindOnBack[k];
            kept.push_back(std::move(b));
        }
        // keptLoadingFault runs only when no single box already failed.
        if (fault.isEmpty())
            fault = keptLoadingFault(rules, kept);
        if (!fault.isEmpty()) {
            // Undoing the placements frees those boxes for later stored containers of the same
            // kinds.
            for (int n : taken)
                clearStoredBox(plan, n);
            dropped << QStringLiteral("%1 %2: %3").arg(stored.contNo).arg(stored.type, fault);
            continue;
        }
        // Set only after success; this also takes the unit out of the search for the next stored
        // container of the same type.
        plan.FixCont[c] = true;
    }
    // At most one warning per list, and none for an empty one.
    auto deficit = [this](int lead, const QStringList& names) {
        if (!names.isEmpty())
            show(Message::box(MsgType::Warning)
                     .msg(lead)
                     .lineBreak()
                     .text(shortList(names))
                     .lineBreak()
                     .msg(GlueMsg::FixingOmitted));
    };
    deficit(GlueMsg::ContainerToFixDeficit, contDeficit);
    deficit(GlueMsg::BoxToFixDeficit, boxDeficit);
    if (!dropped.isEmpty())
        show(Message::box(MsgType::Warning).text(texts().fixedDropped).lineBreak().text(shortList(dropped)));
    reportDamaged(damaged);
}

// Only fixed containers are renumbered; the others keep the LoadNo the plan already holds.
void SolverGlue::RenumberLoadOrder(solver::LoadPlan& plan)
{
    for (int c = 1; c <= m_task->ContCount; ++c) {
        if (plan.FixCont[c])
            renumberContainer(plan, c, m_task->BoxCount);
    }
}

} // namespace taskdb
