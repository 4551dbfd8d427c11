/*
 * Runs a whole loading job by trying container orders and keeping the best-scoring plan. For each
 * order it packs the still-unplaced boxes one container unit at a time, and each packing is a full
 * PackingSearch on a freshly prepared PackingContext. RunSearch draws the order, fillOrder walks
 * it, packContainer loads the context and searches, and MergePacking writes the packed boxes and
 * the unit's totals into m_resultPlan. The plans, m_order and m_swapPhase are member state shared
 * by these steps; phase 1 means that the boxes of a full single container are being offered to
 * units of other types. stopRequested is checked after every unit, and finishRun settles on the
 * best plan or on the task's own plan.
 */
#include "solver/RunDriver.h"

#include "solver/CandidatePool.h"
#include "solver/Clock.h"
#include "solver/PackingContext.h"
#include "solver/PackingSearch.h"
#include "solver/PlanEvaluation.h"
#include "solver/Round.h"
#include "solver/TaskArrays.h"

#include <algorithm>
#include <cstdint>

namespace solver {

namespace {

    // Saturates instead of wrapping: 40000 becomes 32767 and -40000 becomes -32768.
    std::int16_t to16(long v) { return static_cast<std::int16_t>(std::clamp<long>(v, -32768, 32767)); }

    // The generator's seed is 32 bits: seed sums wrap around instead of overflowing.
    std::uint32_t seedPlus(int seed, long offset)
    {
        // For example, seed -1 plus offset 1 is 4294967295 + 1, which wraps to 0.
        return static_cast<std::uint32_t>(seed) + static_cast<std::uint32_t>(offset);
    }

    // How the packing treats a kind split over containers, from the Qg option.
    std::int16_t qgModeOf(float qgFrac)
    {
        // Qg is scaled to tenths and rounded half to even, so 0.7 gives 7 and mode -2, and 1.0
        // gives 3. Any value whose tenths round outside 5..10, such as 0.3, gives mode 0.
        switch (roundEven(qgFrac * 10.0)) {
        case 5:
            return -1;
        case 6:
            return 1;
        case 7:
            return -2;
        case 8:
            return 2;
        case 9:
        case 10:
            return 3;
        default:
            return 0;
        }
    }

} // namespace

// m_search keeps references to *m_pack and to the moved-in m_texts. Both must therefore be built
// first, and members are initialized in declaration order, not in the order of this list.
RunDriver::RunDriver(TaskArrays& task, Clock& clock, ProgressSink& progress, ProgressTexts texts)
    : m_task(task)
    , m_clock(clock)
    , m_progress(progress)
    , m_texts(std::move(texts))
    , m_pack(std::make_unique<PackingContext>())
    , m_search(std::make_unique<PackingSearch>(*m_pack, m_progress, m_texts, m_clock))
{
}

RunDriver::~RunDriver() = default;

// Tries container orders until Esc or the time budget stops the run, or until the best plan
// reaches both StopWgtEff and StopVolEff. It also ends when a swap phase is left standing, or when
// OrderSteps runs out. Units fixed in taskPlan lower the progress estimate.
void RunDriver::RunSearch(const LoadPlan& taskPlan)
{
    RunParameters& p = m_task.params;
    p.RunStopped = false;
    m_stoppedByEsc = false;
    m_taskPlan = taskPlan;

    startProgress();
    // Every time budget and elapsed-time text in the run is measured from this moment.
    p.RunStartMs = m_clock.nowMs();

    int fixedCount = 0;
    for (int c = 1; c <= m_task.ContCount; ++c)
        if (m_taskPlan.FixCont[c])
            ++fixedCount;
    m_progressTotal = estimateProgressTotal(fixedCount);

    // The best plan starts at Score 0, so only an order that scores above 0 replaces it; otherwise
    // finishRun falls back to taskPlan.
    m_bestPlan = m_taskPlan;
    m_bestPlan.Score = 0;
    m_workPlan = m_taskPlan;
    m_order.clear();
    m_swapPhase = 0;
    m_packingCount = 0;
    m_candidateCount = 0;
    m_ordersFilled = 0;

    for (;;) {
        if (m_swapPhase == 0) {
            m_order.setIdentity(m_task.ContCount);
            // Each order gets its own stream: with RunSeed 7, after 12 unit packings the seed is
            // 19.
            m_random.setSeed(seedPlus(p.RunSeed, m_packingCount));
            // Two type sequences can share a signature; when no new order is left the run is over.
            if (!NextContainerOrder(m_order, m_task, m_random))
                break;
            // Each order starts from the work plan, which keeps the task plan's placements, with
            // LastCont cleared.
            m_resultPlan = m_workPlan;
            m_resultPlan.LastCont = 0;
        }
        ++m_ordersFilled;
        fillOrder();

        EvaluatePlan(m_resultPlan, m_task);
        // The comparison is strictly greater, so of two equal scores the earlier plan is kept.
        if (m_resultPlan.Score > m_bestPlan.Score)
            m_bestPlan = m_resultPlan;

        if (stopRequested())
            p.RunStopped = true;

        const bool filled = m_bestPlan.PlanWgtEff >= p.StopWgtEff && m_bestPlan.PlanVolEff >= p.StopVolEff;
        if (p.RunStopped || filled || m_swapPhase != 0)
            break;
        ++m_order.OrderStepNo;
        // The order counter may run OrderSteps past OrderStepBase. The step that goes over is
        // undone, so OrderStepNo ends at the last step that was tried.
        if (m_order.OrderStepNo - m_order.OrderStepBase > m_task.OrderSteps) {
            --m_order.OrderStepNo;
            break;
        }
    }

    finishRun();
}

void RunDriver::startProgress()
{
    m_progress.setTimeText("0 " + m_texts.sec);
    m_progress.setWaitText(m_texts.escToAbort);
    m_progress.setPhaseText(m_texts.packingProgress);
    // The Esc flag is cleared here, so an Esc from an earlier run does not stop this one.
    m_progress.setEscAbort(false);
    m_progressDone = 0;
    m_progress.setOuterPosition(0);
    m_progress.setInnerPosition(0);
    m_progress.setInnerVisible(true);
    m_progress.setTimeVisible(true);
    m_progress.repaint();
}

// Estimates how many unit packings the run will make, which sets the scale of the outer bar.
// Example: 4 units, boxes need 60% of the volume (0.75 after /0.8) and 45% of the weight (0.5),
// and there are 2 types and nothing is fixed. That gives 3 + 1*(1 - 3/4) = 3.25, which rounds to
// 3, and with OrderSteps 2 the estimate is 3*3 = 9.
int RunDriver::estimateProgressTotal(int fixedCount) const
{
    const int units = std::max(m_task.ContCount, 1);
    const double byVolume = (m_task.TaskBoxVol / (PlanEps + m_task.TaskCapVol)) / 0.8;
    const double byWeight
        = (static_cast<double>(m_task.TaskBoxWgt) / (PlanEps + static_cast<double>(m_task.TaskCapWgt))) / 0.9;
    double e = std::clamp(std::max(byVolume, byWeight) * units, 1.0, double(units));
    e = static_cast<double>(roundEven(e + (m_task.ContTypeCount - 1) * (1.0 - e / units) - fixedCount));
    e = std::clamp(e, 1.0, double(units));
    return static_cast<int>(roundEven((m_task.OrderSteps + 1) * e));
}

// Fills the units of m_order into m_resultPlan. Each pass walks the order once; a later pass runs
// only after a swap phase that still leaves boxes and free units.
void RunDriver::fillOrder()
{
    RunParameters& p = m_task.params;
    const int units = m_task.ContCount;
    const int boxes = m_task.BoxCount;
    LoadPlan& result = m_resultPlan;

    // Each exchange pass adds one container to the merge plan, so there are at most as many passes as
    // units; the bound only guards against a plan that stops growing.
    for (int pass = 0; pass <= units; ++pass) {
        // These hold per-pass state: swapTries and swapBestScore only matter in the swap phase.
        int i = 0;
        int prevType = 0;
        int swapTries = 0;
        float swapBestScore = 0;

        for (;;) {
            ++i;
            // Skips units that already hold boxes. It also skips units of the same type as the
            // previous unit, while that unit's packing was not merged. After a normal merge
            // prevType is 0 again, so any type may follow.
            while (i <= units
                && (result.BoxLoad[m_order.ContainerOrder[i]] > 0
                    || m_task.ContType[m_order.ContainerOrder[i]] == prevType))
                ++i;
            // The pass ends when the order is exhausted or every box is placed.
            if (i > units || result.BoxPlaced >= boxes)
                break;

            ++m_packingCount;
            const int c = m_order.ContainerOrder[i];
            const int t = m_task.ContType[c];
            prevType = t;
            packContainer(c, t);
            showContainerProgress();

            // A unit is merged only when its packing placed a box and scored above MinContScore.
            if (m_contPlaced == 0 || m_contScore <= p.MinContScore) {
                // Nothing to merge.
            } else if (m_swapPhase == 1 && p.KeepLastCont && result.BoxPlaced + m_contPlaced < boxes) {
                // An exchange container must take all remaining boxes while the last one is kept.
            } else if (m_swapPhase == 1) {
                // Each exchange candidate is merged into a copy of result. result itself stays
                // without it, so every try packs the same remaining boxes, and the best score seen
                // wins.
                ++swapTries;
                if (swapTries == 1 || m_contScore > swapBestScore) {
                    m_mergePlan = result;
                    swapBestScore = m_contScore;
                    MergePacking(m_mergePlan);
                }
            } else {
                // A normal merge: the unit's boxes now leave the unplaced set for the following
                // units.
                MergePacking(result);
                prevType = 0;
                // All boxes fit: offer them to the following units of other types and keep the best
                // single container.
                if (result.BoxPlaced >= boxes && (p.KeepLastCont || result.ContUsed == 1) && i < units
                    && m_task.ContType[m_order.ContainerOrder[units]] != t) {
                    // Switches to the swap phase. m_mergePlan keeps the plan with unit c, and c's
                    // score is the one to beat. result has c taken out again, so units of other
                    // types later in the order are offered the same boxes.
                    m_swapPhase = 1;
                    swapTries = 1;
                    prevType = t;
                    m_mergePlan = result;
                    swapBestScore = m_contScore;
                    RemoveContainer(result, c);
                    result.LastCont = 0;
                }
            }

            if (stopRequested()) {
                if (m_swapPhase == 1)
                    swapTries = 0;
                p.RunStopped = true;
                break;
            }
            // The walk goes on while units and unplaced boxes remain and no stop is set. swapTries
            // stays 0 outside the swap phase, so the limit of one try per container type applies
            // only there.
            if (!(i < units && result.BoxPlaced < boxes && swapTries < m_task.ContTypeCount && !p.RunStopped))
                break;
        }

        if (m_swapPhase > 0) {
            // After a swap phase the best candidate becomes the result. If it still leaves boxes
            // unplaced and units free, another pass fills on from it.
            result = m_mergePlan;
            if (m_mergePlan.BoxPlaced < boxes && m_mergePlan.ContUsed < units && swapTries > 0)
                continue;
            if (p.KeepLastCont)
                m_swapPhase = 0;
        }
        break;
    }

    // Last option: an under-filled last container is dropped and its boxes left unplaced.
    const int last = result.LastCont;
    // A unit is dropped only when every box is placed, more than one unit is used, and the last
    // unit is below the plan's average in volume or in weight efficiency.
    if (p.RunLast && last >= 1 && last <= units && result.BoxPlaced >= boxes && result.ContUsed > 1
        && (result.VolEff[last] < result.PlanVolEff || result.WgtEff[last] < result.PlanWgtEff)) {
        RemoveContainer(result, last);
        // For example, a dropped unit 3 leaves LastCont at 503.
        result.LastCont = static_cast<std::int16_t>(last + 500);
    }
}

// Loads the context with the boxes that are still unplaced (ContNo 0) and with unit c's type t. If
// any input is refused or prepareTaskRun fails, no search runs and the unit counts as placing 0
// boxes with score 0.
void RunDriver::packContainer(int c, int t)
{
    const TaskArrays& task = m_task;
    const RunParameters& p = task.params;
    PackingContext& pack = *m_pack;

    m_cont = c;
    m_contType = t;
    m_capW = task.ContLoadWt[t];
    m_capV = task.ContVolume[t];
    m_contPlaced = 0;
    m_contScore = 0;

    pack.resetSolverDefaults();
    bool ready = true;
    for (int n = 1; n <= task.BoxCount; ++n) {
        if (m_resultPlan.ContNo[n] != 0)
            continue;
        const int k = task.BoxKind[n];
        BoxInput box;
        box.boxNo = n;
        box.kind = k;
        box.kindTotal = task.KindTotal[k];
        box.length = task.KindLength[k];
        box.width = task.KindWidth[k];
        box.height = task.KindHeight[k];
        box.boxGap = p.RunBB;
        box.weight = task.KindWeight[k];
        box.volume = static_cast<float>(task.KindVolume[k]);
        box.cost = static_cast<float>(task.KindCost[k]);
        box.turnOn = task.KindTurnOn[k];
        box.onSide = task.KindOnSide[k];
        box.onBack = task.KindOnBack[k];
        ready = pack.addBox(box) == PackStatus::Ok && ready;
    }

    ContainerInput cont;
    cont.length = task.ContLength[t];
    cont.width = task.ContWidth[t];
    cont.height = task.ContHeight[t];
    cont.boxGap = p.RunBB;
    cont.wallGap = p.RunBW;
    cont.loadWeight = task.ContLoadWt[t];
    cont.volume = static_cast<float>(task.ContVolume[t]);
    cont.cost = static_cast<float>(task.ContCost[t]);
    cont.noseWeight = task.ContNoseWt[t];
    cont.tailWeight = task.ContTailWt[t];
    cont.noseDistance = task.ContNoseDL[t];
    cont.tailDistance = task.ContTailDL[t];
    cont.fillDir = task.ContFillDir[t];
    // Gaps so wide that no room is left make a container that takes nothing, not a failed run.
    ready = pack.setContainer(cont) == PackStatus::Ok && ready;

    pack.supportFrac = p.OverFrac;
    pack.supportRelax = p.RunRelax;
    pack.stackRule = to16(p.StackMode);
    pack.ruleOnSide = p.TaskOnSide;
    pack.ruleOnBack = p.TaskOnBack;
    pack.ruleDefltOn = p.TaskDefltOn;
    pack.ruleTurnOn = p.TaskTurnOn;
    pack.scoreQw = p.QwFrac;
    pack.scoreQc = p.QcFrac;
    pack.scoreQr = p.QrFrac;
    pack.scoreQg = p.QgFrac;
    pack.qgMode = qgModeOf(p.QgFrac);

    ScoreTotals totals;
    totals.taskBoxWgt = task.TaskBoxWgt;
    totals.taskBoxVol = static_cast<float>(task.TaskBoxVol);
    totals.taskBoxCost = static_cast<float>(task.TaskBoxCost);
    totals.taskCapWgt = task.TaskCapWgt;
    totals.taskCapVol = static_cast<float>(task.TaskCapVol);
    totals.taskContCost = static_cast<float>(task.TaskContCost);
    pack.scoreTotals = totals;

    pack.searchPower = p.RunPower;
    // The remaining budget is doubled for the packing search when there are several units. For
    // example, a 10000 ms budget with 4000 ms used gives 12000 ms. stopRequested still ends the
    // run at the undoubled budget.
    double timeLeft = p.RunTimeBudget - (m_clock.nowMs() - p.RunStartMs);
    if (task.ContCount > 1)
        timeLeft *= 2.0;
    pack.searchTimeBudget = timeLeft;
    // Each unit gets its own seed, so units of one type search with different streams.
    pack.searchSeed = static_cast<std::int32_t>(seedPlus(p.RunSeed, c));

    if (!ready || pack.prepareTaskRun() != PackStatus::Ok)
        return;
    searchContainer();
    m_contPlaced = pack.packTotals.placedBoxes;
    m_contScore = pack.packTotals.currentScore;
}

void RunDriver::searchContainer()
{
    const int threads = m_task.params.RunThreads;
    // A RunThreads value of 0 or less uses the default thread count.
    m_search->useThreads(threads > 0 ? threads : defaultSolverThreads());
    SearchRun run;
    run.runStartMs = m_task.params.RunStartMs;
    run.runStopped = m_task.params.RunStopped;
    m_search->runPackingSearch(run);
    m_candidateCount += m_search->progressCount;
    // The stop flag only moves from false to true here, so a stop reported by the search holds for
    // the rest of the run.
    if (run.runStopped)
        m_task.params.RunStopped = true;
}

void RunDriver::showContainerProgress()
{
    ++m_progressDone;
    // The count can pass the estimate: 10 packings against an estimate of 9 gives 111, which is
    // clamped to 100.
    const auto percent = roundEven(m_progressDone * 100.0 / (m_progressTotal + 0.00001));
    m_progress.setOuterPosition(static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100)));
    const double elapsed = (m_clock.nowMs() - m_task.params.RunStartMs) / 1000.0;
    m_progress.setTimeText(formatSeconds(elapsed) + " " + m_texts.sec);
    m_progress.repaint();
}

bool RunDriver::stopRequested()
{
    const RunParameters& p = m_task.params;
    // Esc is tested before the clock and is recorded, so finishRun can report it. The time test is
    // inclusive of the budget's end.
    if (m_progress.escAbort()) {
        m_stoppedByEsc = true;
        return true;
    }
    return m_clock.nowMs() >= p.RunStartMs + p.RunTimeBudget;
}

void RunDriver::finishRun()
{
    // The placed counts come from the best plan even when the result falls back to taskPlan.
    CountPlaced(m_bestPlan, m_task);
    m_resultPlan = m_bestPlan.Score != 0 ? m_bestPlan : m_taskPlan;
    // Esc may also have reached the packing search alone.
    if (m_progress.escAbort())
        m_stoppedByEsc = true;

    m_runTimeText = formatSeconds((m_clock.nowMs() - m_task.params.RunStartMs) / 1000.0);
    m_progress.setInnerVisible(false);
    m_progress.setWaitText(m_texts.pleaseWait);
    m_progress.setTimeText(m_texts.run + " " + m_runTimeText + " " + m_texts.sec);
    m_progress.repaint();
}

// Adds the packed unit m_cont to the plan's totals and re-scores it. The unit's capacity and cost
// are added without checking its box count; fillOrder merges only units that placed a box.
void RunDriver::AddContainerTotals(LoadPlan& plan)
{
    const PackTotals& totals = m_pack->packTotals;
    const int c = m_cont;
    plan.BoxLoad[c] = to16(m_contPlaced);
    plan.WolLoad[c] = totals.placedVolume;
    plan.CostLoad[c] = totals.placedCost;
    plan.WgtLoad[c] = totals.placedWeight;
    plan.NoseLoad[c] = totals.placedNoseLoad;
    plan.TailLoad[c] = totals.placedTailLoad;
    plan.WgtEff[c] = static_cast<float>(static_cast<double>(plan.WgtLoad[c]) / (static_cast<double>(m_capW) + PlanEps));
    plan.VolEff[c] = static_cast<float>(plan.WolLoad[c] / (m_capV + PlanEps));

    ++plan.ContUsed;
    plan.CapWgt += m_capW;
    plan.CapVol += m_capV;
    plan.ContCostSum += m_task.ContCost[m_task.ContType[c]];
    plan.BoxPlaced = to16(plan.BoxPlaced + plan.BoxLoad[c]);
    plan.LoadWgt += plan.WgtLoad[c];
    plan.LoadVol += plan.WolLoad[c];
    plan.BoxCostSum += plan.CostLoad[c];
    plan.LastCont = static_cast<std::int16_t>(c);
    EvaluatePlan(plan, m_task);
}

// Writes each placed box of the packing into the plan, numbering the boxes in loading order from
// 1. packOrder entries outside 1..packCount, or for boxes that were not placed, are skipped and
// use no number.
void RunDriver::MergePacking(LoadPlan& plan)
{
    AddContainerTotals(plan);
    const PackingContext& pack = *m_pack;
    const int bb = m_task.params.RunBB;
    const int bw = m_task.params.RunBW;
    int loadNo = 0;
    for (int pos = 1; pos <= pack.packCount; ++pos) {
        const int b = pack.packOrder[pos];
        if (b < 1 || b > pack.packCount || pack.packPlaced[b] != 1)
            continue;
        const int n = pack.packBoxNo[b];
        plan.ContNo[n] = static_cast<std::int16_t>(m_cont);
        plan.LoadNo[n] = to16(++loadNo);
        // The packing's X is vertical, Y along the length and Z across; the plan stores length, width,
        // height, with the wall gap in the position and without the box gap in the extents.
        plan.PosX[n] = to16(long { pack.packY[b] } + bw);
        plan.PosY[n] = to16(long { pack.packZ[b] } + bw);
        plan.PosZ[n] = to16(long { pack.packX[b] } + bw);
        plan.PosLh[n] = to16(long { pack.packDY[b] } - bb);
        plan.PosWh[n] = to16(long { pack.packDZ[b] } - bb);
        plan.PosHh[n] = to16(long { pack.packDX[b] } - bb);
    }
}

// Undoes a unit's share of the plan and frees its boxes. An out-of-range unit is ignored, and
// LastCont is left for the caller to set.
void RunDriver::RemoveContainer(LoadPlan& plan, int c)
{
    if (c < 1 || c >= ContSlots)
        return;
    const int t = m_task.ContType[c];
    // Only a container that holds boxes counts in the plan's totals.
    if (plan.BoxLoad[c] > 0) {
        --plan.ContUsed;
        plan.CapVol -= m_task.ContVolume[t];
        plan.ContCostSum -= m_task.ContCost[t];
        plan.CapWgt -= m_task.ContLoadWt[t];
    }
    plan.LoadWgt -= plan.WgtLoad[c];
    plan.BoxPlaced = to16(plan.BoxPlaced - plan.BoxLoad[c]);
    plan.LoadVol -= plan.WolLoad[c];
    plan.BoxCostSum -= plan.CostLoad[c];
    plan.WgtEff[c] = 0;
    plan.VolEff[c] = 0;
    plan.CostLoad[c] = 0;
    plan.BoxLoad[c] = 0;
    plan.WolLoad[c] = 0;
    plan.WgtLoad[c] = 0;
    plan.NoseLoad[c] = 0;
    plan.TailLoad[c] = 0;
    // Every box slot is scanned, not only the task's BoxCount, so no box still pointing at unit c
    // stays placed.
    for (int n = 1; n < BoxSlots; ++n) {
        if (plan.ContNo[n] != c)
            continue;
        plan.ContNo[n] = 0;
        plan.LoadNo[n] = 0;
        plan.PosX[n] = 0;
        plan.PosY[n] = 0;
        plan.PosZ[n] = 0;
        plan.PosLh[n] = 0;
        plan.PosWh[n] = 0;
        plan.PosHh[n] = 0;
    }
    EvaluatePlan(plan, m_task);
}

} // namespace solver
