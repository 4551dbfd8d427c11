/*
 * Connects the data module's views to the task page. The constructor registers after- and
 * before-event handlers and keeps each dataset with its handler id, so that the destructor can
 * remove every one of them. Task events refresh the page. Writes to task rows recompute the totals
 * unless a BulkWork or the delete cascade holds them back. Calc-field handlers fill derived fields
 * only while a task is current. TaskCntTotals and TaskBoxTotals store the sums in the data module,
 * and TasksCalcEff and CalcCustGUI read those sums, so they must run after both.
 */
#include "taskdb/TaskEvents.h"

#include "solver/Round.h"
#include "taskdb/CalcFields.h"
#include "taskdb/DataModule.h"
#include "taskdb/RunSettings.h"

namespace taskdb {

namespace {

    using After = Dataset::After;
    using Before = Dataset::Before;

    // Both read a cell by row index of the fetched rows, not the dataset's current row, so the
    // totals loops need no cursor movement.
    qint64 intOf(const Dataset& ds, int row, int field) { return ds.value(row, field).toLongLong(); }
    double floatOf(const Dataset& ds, int row, int field) { return ds.value(row, field).toDouble(); }

    // Only modes 2 and 3 compute gross volumes and replace the used figures; mode 1 gets only the
    // gross weight in solutCalcFields.
    bool grossMode(int customize) { return customize == 2 || customize == 3; }

} // namespace

TaskEvents::TaskEvents(TDMForm& dm, DataModuleUi& ui)
    : m_dm(dm)
    , m_ui(ui)
{
    // Each registration is recorded with its dataset, so that the destructor can remove exactly
    // these handlers.
    auto after = [this](Dataset& ds, After event, std::function<void(Dataset&)> handler) {
        m_handlers.emplace_back(&ds, ds.onAfter(event, std::move(handler)));
    };
    after(dm.tasks, After::Insert, [this](Dataset&) { tasksAfterInsert(); });
    after(dm.tasks, After::Post, [this](Dataset&) { tasksAfterPost(); });
    after(dm.tasks, After::Scroll, [this](Dataset&) { tasksAfterScroll(); });
    after(dm.tasks, After::Open, [this](Dataset&) { tasksAfterOpen(); });
    after(dm.tasks, After::Delete, [this](Dataset&) { tasksAfterDelete(); });
    // The cascade's result is handed back to the before-delete event, so a failed cascade is
    // reported through the task row's delete.
    m_handlers.emplace_back(
        &dm.tasks, dm.tasks.onBefore(Before::Delete, [this](Dataset&) { return tasksBeforeDelete(); }));

    // A task row written, deleted or re-read changes the totals; the pending edit of a row does not, since
    // the totals read the stored rows.
    for (After event : { After::Post, After::Delete, After::Refresh }) {
        // The flag tells taskRowsChanged which half of the totals to recompute: true for container
        // rows, false for box rows.
        after(dm.tc, event, [this](Dataset&) { taskRowsChanged(true); });
        after(dm.tb, event, [this](Dataset&) { taskRowsChanged(false); });
    }

    after(dm.conts, After::CalcFields, [this](Dataset& ds) { libraryCalcFields(ds); });
    after(dm.boxes, After::CalcFields, [this](Dataset& ds) { libraryCalcFields(ds); });
    after(dm.tb, After::CalcFields, [this](Dataset& ds) { tbCalcFields(ds); });
    after(dm.solut, After::CalcFields, [this](Dataset& ds) { solutCalcFields(ds); });
    after(dm.distr, After::CalcFields, [this](Dataset& ds) { distrCalcFields(ds); });

    // The data module's messages reach the user through the same ui object as the guards'
    // messages.
    dm.ShowMessage = [this](const Message& message) { m_ui.tell(message); };
    // Start-up: once every table is open and the saved task is current.
    dm.OnOpened = [this] {
        TaskCntTotals();
        TaskBoxTotals();
        TasksCalcEff();
    };
}

TaskEvents::~TaskEvents()
{
    // The registered handlers and the two callbacks capture this object, so all of them are
    // cleared before it goes.
    for (const auto& [ds, id] : m_handlers)
        ds->removeHandler(id);
    m_dm.OnOpened = nullptr;
    m_dm.ShowMessage = nullptr;
}

// A TaskID of zero counts as no task, as does a closed task list.
bool TaskEvents::hasCurrentTask() const { return m_dm.tasks.isOpen() && m_dm.tasks.asInt("TaskID") != 0; }

// Outside bulk work the caller computes the totals at once. Inside bulk work it only marks them as
// held, and the outermost BulkWork computes them once when it ends.
bool TaskEvents::holdTotals()
{
    if (m_bulkDepth == 0)
        return false;
    m_totalsHeld = true;
    return true;
}

void TaskEvents::CurrSolutState()
{
    // The task page reads this flag for the colour of the left-over count, so it follows the task here too.
    m_dm.TaskSolved = !m_dm.tasks.isEmpty() && m_dm.tasks.asBool("Solut");
    m_ui.CurrSolutState();
}

void TaskEvents::TaskOptFetch()
{
    Dataset& t = m_dm.tasks;
    if (!t.isOpen() || t.isEmpty())
        return;
    OptimizerSettings& opt = m_dm.ActiveOpt;
    // Never wrapped into range: a stored value that does not fit is kept out of range for the check before a run.
    opt.Intens = storedSetting(t.value("Power"));
    opt.Time = storedSetting(t.value("Time"));
    opt.Rand = storedSetting(t.value("Rand"));
    opt.LastOff = t.asBool("Last");
    // Qw is stored as one field and split into the settings here; taskQwField in tasksAfterInsert
    // joins it again.
    splitTaskQw(storedSetting(t.value("Qw")), opt);
    opt.Qc = storedSetting(t.value("Qc"));
    opt.Qr = storedSetting(t.value("Qr"));
    opt.Over = storedSetting(t.value("Over"));
    opt.BB = storedSetting(t.value("BB"));
    opt.BW = storedSetting(t.value("BW"));
    m_ui.ShowOptSettings();
}

// A new task row takes the active settings and is posted at once, and the post then refreshes the
// page through tasksAfterPost.
void TaskEvents::tasksAfterInsert()
{
    Dataset& t = m_dm.tasks;
    const OptimizerSettings& opt = m_dm.ActiveOpt;
    t.setValue("Power", opt.Intens);
    t.setValue("Time", opt.Time);
    t.setValue("Rand", opt.Rand);
    t.setValue("Last", opt.LastOff);
    t.setValue("Qw", taskQwField(opt));
    t.setValue("Qc", opt.Qc);
    t.setValue("Qr", opt.Qr);
    t.setValue("BB", opt.BB);
    t.setValue("BW", opt.BW);
    t.setValue("Over", opt.Over);
    t.post();
}

void TaskEvents::tasksAfterPost()
{
    CurrSolutState();
    m_ui.CurrOptSetColors();
    TaskCntTotals();
    TaskBoxTotals();
    TasksCalcEff();
    CalcCustGUI();
}

void TaskEvents::tasksAfterScroll()
{
    // The library volumes follow even during the delete cascade; everything after this is skipped
    // while the cascade runs, because the task's rows are being deleted.
    followLibraryVolumes();
    if (m_cascading)
        return;
    CurrSolutState();
    // With TaskOptSet the task's stored settings become the active ones; otherwise only the
    // settings colours are updated against the task.
    if (m_dm.TaskOptSet)
        TaskOptFetch();
    else
        m_ui.CurrOptSetColors();
    TaskCntTotals();
    TaskBoxTotals();
    TasksCalcEff();
    CalcCustGUI();
    m_ui.NormalTracks(false);
}

void TaskEvents::tasksAfterOpen()
{
    followLibraryVolumes();
    // The solved state is set on open only when DBOpenCode is 555.
    if (m_dm.DBOpenCode == 555)
        CurrSolutState();
}

void TaskEvents::tasksAfterDelete()
{
    CurrSolutState();
    TaskCntTotals();
    TaskBoxTotals();
    TasksCalcEff();
    CalcCustGUI();
}

void TaskEvents::taskRowsChanged(bool containers)
{
    // During bulk work or the cascade, each written or deleted row only marks the totals as held.
    if (holdTotals())
        return;
    if (containers)
        TaskCntTotals();
    else
        TaskBoxTotals();
    TasksCalcEff();
}

void TaskEvents::refreshTotals()
{
    TaskCntTotals();
    TaskBoxTotals();
    TasksCalcEff();
    CalcCustGUI();
}

void TaskEvents::TaskCntTotals()
{
    Dataset& tcs = m_dm.tcs;
    // A view that is already open is re-read, and a closed one is opened; if either fails, the
    // previous totals stay shown.
    if (!m_dm.tasks.isOpen() || !(tcs.isOpen() ? tcs.refresh() : tcs.open()))
        return;
    const int avail = tcs.fieldIndex("Avail"), used = tcs.fieldIndex("Used"), loadWt = tcs.fieldIndex("LoadWt"),
              wolume = tcs.fieldIndex("Wolume"), cost = tcs.fieldIndex("Cost");
    std::vector<ContainerRow> rows;
    for (int r = 0; r < tcs.recordCount(); ++r)
        rows.push_back({ intOf(tcs, r, avail), intOf(tcs, r, used), intOf(tcs, r, loadWt), floatOf(tcs, r, wolume),
            floatOf(tcs, r, cost) });
    const ContainerSums s = sumContainers(rows);
    m_totals.AvlNmb = s.avail;
    m_totals.AvlWgt = s.availWeight;
    // The page shows scaled volumes, while the data module keeps the unscaled sums for the
    // efficiency.
    m_totals.AvlVol = shownTotalVolume(s.availVolume, m_dm.VolMult, m_dm.VolDivisor);
    m_totals.UsdNmb = s.used;
    m_totals.UsdWgt = s.usedWeight;
    m_totals.UsdVol = shownTotalVolume(s.usedVolume, m_dm.VolMult, m_dm.VolDivisor);
    // TasksCalcEff reads these sums, so it runs after both totals methods.
    m_dm.AvlNmbSum = s.avail;
    m_dm.UsdWgtSum = s.usedWeight;
    m_dm.UsdVolSum = s.usedVolume;
    m_dm.UsdCostSum = s.usedCost;
    m_ui.showTotals(m_totals);
}

void TaskEvents::TaskBoxTotals()
{
    Dataset& tbs = m_dm.tbs;
    if (!m_dm.tasks.isOpen() || !(tbs.isOpen() ? tbs.refresh() : tbs.open()))
        return;
    const int total = tbs.fieldIndex("Total"), placed = tbs.fieldIndex("Placed"), weight = tbs.fieldIndex("Weight"),
              wolume = tbs.fieldIndex("Wolume"), cost = tbs.fieldIndex("Cost");
    std::vector<BoxRow> rows;
    for (int r = 0; r < tbs.recordCount(); ++r)
        rows.push_back({ intOf(tbs, r, total), intOf(tbs, r, placed), intOf(tbs, r, weight), floatOf(tbs, r, wolume),
            floatOf(tbs, r, cost) });
    const BoxSums s = sumBoxes(rows);
    m_totals.TotNmb = s.total;
    m_totals.TotWgt = s.totalWeight;
    m_totals.TotVol = shownTotalVolume(s.totalVolume, m_dm.VolMult, m_dm.VolDivisor);
    // The left-over count is total minus placed: 40 boxes with 35 placed leave 5, shown in the
    // left-over colour only when the task is solved.
    m_totals.LftNmb = s.total - s.placed;
    m_totals.LftWgt = s.totalWeight - s.placedWeight;
    m_totals.LftVol = shownTotalVolume(s.totalVolume - s.placedVolume, m_dm.VolMult, m_dm.VolDivisor);
    m_totals.LftNmbColor = m_dm.TaskSolved && s.total - s.placed > 0 ? kLeftOverColor : kLeftNoneColor;
    m_dm.TotNmbSum = s.total;
    m_dm.PlcWgtSum = s.placedWeight;
    m_dm.PlcVolSum = s.placedVolume;
    m_dm.PlcCostSum = s.placedCost;
    m_ui.showTotals(m_totals);
}

void TaskEvents::TasksCalcEff()
{
    // Efficiency is placed over used, for weight and for volume. The cost figure is placed cost
    // minus used cost.
    m_totals.EffWgt = percentText(double(m_dm.PlcWgtSum), double(m_dm.UsdWgtSum));
    m_totals.EffVol = percentText(m_dm.PlcVolSum, m_dm.UsdVolSum);
    m_totals.CostPck = formatFixed(m_dm.PlcCostSum - m_dm.UsdCostSum);
    m_ui.showTotals(m_totals);
}

void TaskEvents::CalcCustGUI()
{
    // This runs only in gross modes and only when DBOpenCode is 555.
    if (!grossMode(m_dm.Customize) || m_dm.DBOpenCode != 555)
        return;
    Dataset& solut = m_dm.solut;
    // While the current task is not the plan's task, the positions are updated and the gross
    // figures count as provisional.
    if (!m_dm.tasks.isEmpty() && m_dm.tasks.asInt("TaskID") != m_dm.PlanTaskID) {
        m_ui.UpdatePositTT();
        m_grossProvisional = true;
    }
    // The gross volumes depend on the plan just loaded: compute the loaded containers' fields again.
    if (m_grossProvisional && solut.autoCalcFields()) {
        // The flag makes solutCalcFields treat every row as the task's own plan while the off/on
        // switch makes the dataset compute its fields again.
        m_grossRecompute = true;
        solut.setAutoCalcFields(false);
        solut.setAutoCalcFields(true);
        m_grossRecompute = false;
    }
    m_grossProvisional = false;
    const int wgtGross = solut.fieldIndex("WgtGross"), volGross = solut.fieldIndex("VolGross");
    qint64 g = 0, v = 0;
    // The gross sums replace the used weight and volume on the page.
    for (int r = 0; r < solut.recordCount(); ++r) {
        g += intOf(solut, r, wgtGross);
        v += intOf(solut, r, volGross);
    }
    // The loop left no cursor move, but the view is set back to its first row.
    if (!solut.isEmpty())
        solut.first();
    m_totals.UsdWgt = g;
    m_totals.UsdVol = v;
    m_totals.EffWgt = percentText(double(m_dm.PlcWgtSum), double(g));
    // VolGross is already scaled, so the placed volume is divided by both factors. For example,
    // 6,000,000 placed over v 10 with VolMult 1 and VolDivisor 1,000,000 gives 60. A zero v shows
    // "..." instead of dividing.
    m_totals.EffVol = v == 0
        ? QStringLiteral("...")
        : formatFixed(m_dm.PlcVolSum / double(v) / double(m_dm.VolMult) / double(m_dm.VolDivisor) * 100.0);
    m_ui.showTotals(m_totals);
}

void TaskEvents::followLibraryVolumes()
{
    // The library volumes are shown only while a task is current; they were computed when the library was
    // read, so they follow when that changes.
    const bool hasTask = hasCurrentTask();
    // The fields are computed again only when task presence changes, not on every scroll.
    if (hasTask == m_libraryHadTask)
        return;
    m_libraryHadTask = hasTask;
    for (Dataset* library : { &m_dm.conts, &m_dm.boxes }) {
        if (library->isOpen() && library->autoCalcFields()) {
            // Switching automatic calculation off and on is the same re-computation as in
            // CalcCustGUI.
            library->setAutoCalcFields(false);
            library->setAutoCalcFields(true);
        }
    }
}

bool TaskEvents::calcWithTask(Dataset& ds)
{
    if (hasCurrentTask())
        return true;
    // Without a current task the derived fields stay empty, even where the row showed them before.
    for (const FieldDef& field : ds.fields()) {
        if (field.kind == FieldKind::Calculated)
            ds.clearValue(field.name);
    }
    return false;
}

void TaskEvents::libraryCalcFields(Dataset& library)
{
    if (!calcWithTask(library))
        return;
    // Wolume is the unscaled product, for example 1200×800×1000 = 960,000,000, and Volume is its
    // shown form.
    const double wolume = library.asFloat("Length") * library.asFloat("Width") * library.asFloat("Height");
    library.setValue("Wolume", wolume);
    library.setValue("Volume", shownVolume(wolume, m_dm.VolMult, m_dm.VolDivisor));
}

void TaskEvents::tbCalcFields(Dataset& tb)
{
    if (!calcWithTask(tb))
        return;
    // The shown left-over is Total minus Placed, for example 50 − 48 = 2.
    tb.setValue("Left", tb.asInt("Total") - tb.asInt("Placed"));
}

void TaskEvents::solutCalcFields(Dataset& solut)
{
    if (!calcWithTask(solut))
        return;
    const double wolLoad = solut.asFloat("WolLoad");
    const double wolume = solut.asFloat("Wolume");
    solut.setValue("VolLoad", shownVolume(wolLoad, m_dm.VolMult, m_dm.VolDivisor));
    solut.setValue("WgtEff", loadEfficiency(solut.asFloat("WgtLoad"), solut.asFloat("LoadWt")));
    solut.setValue("VolEff", loadEfficiency(wolLoad, wolume));
    solut.setValue("LHW", lhwText(solut.asInt("Length"), solut.asInt("Width"), solut.asInt("Height")));
    if (m_dm.Customize >= 1 && m_dm.Customize <= 3)
        solut.setValue("WgtGross", qint64(solut.asInt("WgtLoad")) + solut.asInt("TareWt"));
    if (grossMode(m_dm.Customize)) {
        // Without a load-top function the load height is 0.
        const int top = m_loadTop ? m_loadTop(solut.asInt("ContNo")) : 0;
        const TareBase base = ParseTareBase(solut.asString("Descr"));
        // Figures from the current task's own plan are the ones shown: only they report a damaged marker,
        // so each computation the user sees says it once.
        const bool ownPlan = m_grossRecompute || m_dm.tasks.asInt("TaskID") == m_dm.PlanTaskID;
        if (!ownPlan)
            m_grossProvisional = true;
        else if (base.malformed)
            m_ui.tell(Message().text(QStringLiteral("Error TareBase: ") + solut.asString("Type")));
        int shown = 0;
        // VolGross is set only when grossVolume succeeds; otherwise this handler leaves the field
        // alone.
        if (grossVolume(base.value, top, wolume, solut.asInt("Height"), m_dm.VolMult, m_dm.VolDivisor, &shown))
            solut.setValue("VolGross", shown);
    }
}

void TaskEvents::distrCalcFields(Dataset& distr)
{
    if (!calcWithTask(distr))
        return;
    const qint64 placed = distr.asInt("Placed");
    // The product is taken in 64 bits: weight 25 with 40 placed gives 1000.
    distr.setValue("WgtSum", qint64(distr.asInt("Weight")) * placed);
    distr.setValue("VolSum", shownVolume(distr.asFloat("Wolume") * double(placed), m_dm.VolMult, m_dm.VolDivisor));
    distr.setValue("LHW", lhwText(distr.asInt("Length"), distr.asInt("Width"), distr.asInt("Height")));
}

bool TaskEvents::tasksBeforeDelete()
{
    // The cascade raises the bulk depth, so each deleted row only holds the totals. It also turns
    // off controls and automatic calculation for the views it empties.
    m_ui.beginLongWork(kDeletingCaption);
    m_ui.setProgress(0);
    m_cascading = true;
    m_cascadeReported = false;
    ++m_bulkDepth;
    for (Dataset* ds : { &m_dm.tc, &m_dm.tb })
        ds->disableControls();
    for (Dataset* ds : { &m_dm.solut, &m_dm.distr, &m_dm.posit })
        ds->setAutoCalcFields(false);
    for (Dataset* ds : { &m_dm.distr, &m_dm.posit })
        ds->disableControls();

    bool ok = false;
    QString error;
    {
        // Inside deleteCurrentTask this is a savepoint of the write that also deletes the task row.
        WriteTransaction transaction(m_dm.database());
        // Without an active transaction, the error comes from the connection and nothing is
        // deleted.
        ok = transaction.isActive() ? deleteTaskRows(&error) : false;
        if (!transaction.isActive())
            error = m_dm.database().connection().lastError();
        // The commit is tried only after every row was deleted, and it can still fail with its own
        // error.
        ok = ok && transaction.commit(&error);
    }

    m_ui.setProgress(100);
    for (Dataset* ds : { &m_dm.tc, &m_dm.tb, &m_dm.distr, &m_dm.posit })
        ds->enableControls();
    for (Dataset* ds : { &m_dm.solut, &m_dm.distr, &m_dm.posit })
        ds->setAutoCalcFields(true);
    --m_bulkDepth;
    // The held totals are dropped, not computed here; tasksAfterDelete computes them after a
    // successful delete, and deleteCurrentTask does so after a failure.
    m_totalsHeld = false;
    m_cascading = false;
    m_ui.endLongWork();
    if (!ok) {
        // The flag tells deleteCurrentTask that the user has already been told, so the failure is
        // not reported twice.
        m_cascadeReported = true;
        m_ui.tell(Message::box(MsgType::Error).msg(msg::DbBusyOrIncorrect).lineBreak().text(error));
    }
    return ok;
}

bool TaskEvents::deleteTaskRows(QString* error)
{
    Dataset &solut = m_dm.solut, &distr = m_dm.distr, &posit = m_dm.posit, &tc = m_dm.tc, &tb = m_dm.tb;
    auto remove = [error](Dataset& ds) {
        if (ds.deleteRecord())
            return true;
        *error = ds.lastError();
        return false;
    };
    // The delete order is: each solution's distribution and position rows before the solution row
    // itself, then the task's container rows, then its box rows.
    while (!solut.isEmpty()) {
        while (!distr.isEmpty()) {
            if (!remove(distr))
                return false;
        }
        while (!posit.isEmpty()) {
            if (!remove(posit))
                return false;
        }
        if (!remove(solut))
            return false;
    }
    m_ui.setProgress(5);
    while (!tc.isEmpty()) {
        if (!remove(tc))
            return false;
    }
    m_ui.setProgress(10);
    const int n = tb.recordCount();
    for (int i = 0; i < n && !tb.isEmpty(); ++i) {
        // The box deletes spread the progress from 10 to 100. For example, n 200 at i 100 gives 10
        // + 45 = 55.
        m_ui.setProgress(10 + int(solver::roundEven(90.0 * i / n)));
        if (!remove(tb))
            return false;
    }
    // The loop stops after n deletes, and any box row still there makes the cascade fail.
    return tb.isEmpty();
}

bool TaskEvents::deleteCurrentTask()
{
    Dataset& tasks = m_dm.tasks;
    if (!tasks.isOpen() || tasks.isEmpty())
        return false;
    // The flag is cleared before deleteRecord, which runs tasksBeforeDelete inside this
    // transaction.
    m_cascadeReported = false;
    bool ok = false;
    QString error;
    {
        WriteTransaction transaction(m_dm.database());
        ok = transaction.isActive() && tasks.deleteRecord();
        if (!ok)
            error = transaction.isActive() ? tasks.lastError() : m_dm.database().connection().lastError();
        ok = ok && transaction.commit(&error);
    }
    if (!ok) {
        // The views were re-read from the stored rows: show the task page as they are.
        CurrSolutState();
        // After a failure the page is rebuilt from the re-read views, since the after-delete
        // refresh did not run.
        refreshTotals();
        if (!m_cascadeReported)
            m_ui.tell(Message::box(MsgType::Error).msg(msg::DbBusyOrIncorrect).lineBreak().text(error));
    }
    return ok;
}

TaskEvents::BulkWork::BulkWork(TaskEvents& events)
    : m_events(events)
{
    // BulkWork nests: only the depth counts, so inner scopes can open inside outer ones.
    ++m_events.m_bulkDepth;
}

TaskEvents::BulkWork::~BulkWork()
{
    // Only the outermost end computes, and only if a change was held. For example, with two nested
    // scopes the inner end takes the depth from 2 to 1 and returns.
    if (--m_events.m_bulkDepth > 0 || !m_events.m_totalsHeld)
        return;
    m_events.m_totalsHeld = false;
    m_events.TaskCntTotals();
    m_events.TaskBoxTotals();
    m_events.TasksCalcEff();
}

} // namespace taskdb
