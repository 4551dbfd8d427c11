#include "solver/PlanEvaluation.h"

#include "solver/Round.h"
#include "solver/TaskArrays.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace solver {

namespace {

    // A container number outside the arrays (a damaged stored plan) counts as not placed.
    int groupOf(const LoadPlan& plan, int n)
    {
        const int c = plan.ContNo[n];
        return c >= 0 && c < ContSlots ? c : 0;
    }

    int boxUnits(const TaskArrays& task) { return std::clamp(task.BoxCount, 0, BoxSlots - 1); }
    int contUnits(const TaskArrays& task) { return std::clamp(task.ContCount, 0, ContSlots - 1); }

} // namespace

void EvaluatePlan(LoadPlan& plan, const TaskArrays& task)
{
    const RunParameters& p = task.params;
    const double qw = p.QwFrac;
    const double qc = p.QcFrac;
    const double qr = p.QrFrac;
    const double qg = p.QgFrac;

    plan.PlanVolEff = static_cast<float>(plan.LoadVol / (PlanEps + plan.CapVol));
    plan.PlanWgtEff
        = static_cast<float>(static_cast<double>(plan.LoadWgt) / (static_cast<double>(plan.CapWgt) + PlanEps));

    // The intermediate terms are kept in single precision, like the stored figures, so that scores
    // compare the same way on every run.
    const float fill = static_cast<float>((1.0 - qw) * plan.PlanVolEff + qw * plan.PlanWgtEff);

    // How much of the available capacity the task's boxes need, by volume plus by weight.
    const double volShare = task.TaskCapVol > 0 ? task.TaskBoxVol / task.TaskCapVol : 0.0;
    const double share
        = volShare + static_cast<double>(task.TaskBoxWgt) / (static_cast<double>(task.TaskCapWgt) + PlanEps);

    const float boxValue = static_cast<float>(plan.BoxCostSum / (PlanEps + task.TaskBoxCost) * share);
    // Negative container costs can bring this denominator to exactly 0; the term then adds nothing
    // rather than an infinite score.
    const double costDenominator = (plan.ContCostSum / (PlanEps + task.TaskContCost)) / (share + PlanEps) + 1.0;
    const float contCost = costDenominator != 0.0 ? static_cast<float>(2.0 / costDenominator) : 0.0f;
    const float cost = static_cast<float>(0.5 * contCost + 0.5 * boxValue);

    double s = static_cast<float>((1.0 - qc) * fill + qc * cost);
    const double placedShare = task.BoxCount > 0 ? static_cast<double>(plan.BoxPlaced) / task.BoxCount : 0.0;
    s = (1.0 - qr) * s + qr * placedShare;

    CountKindSplits(plan, task);
    const double splitPenalty = task.KindCount > 0 ? 10.0 * qg * plan.KindSplits / task.KindCount : 0.0;
    plan.Score = static_cast<float>(s / (splitPenalty + 1.0));
}

void CountKindSplits(LoadPlan& plan, const TaskArrays& task)
{
    static_assert(ContSlots <= 16, "groups of a kind are kept as bits of a 16-bit mask");
    const int kinds = std::clamp(task.KindCount, 0, BoxSlots - 1);
    BoxArray<std::uint16_t> groups {};
    const int boxes = boxUnits(task);
    for (int n = 1; n <= boxes; ++n)
        groups[task.BoxKind[n]] |= static_cast<std::uint16_t>(1u << groupOf(plan, n));

    // A kind without any box unit spreads over no group and must not lower the count.
    int splits = 0;
    for (int k = 1; k <= kinds; ++k)
        if (groups[k] != 0)
            splits += std::popcount(groups[k]) - 1;
    plan.KindSplits = static_cast<std::int16_t>(splits);
}

void ComputeContainerLoads(LoadPlan& plan, const TaskArrays& task)
{
    plan.BoxLoad.fill(0);
    plan.WgtLoad.fill(0);
    plan.CostLoad.fill(0);
    plan.WolLoad.fill(0);
    plan.NoseLoad.fill(0);
    plan.TailLoad.fill(0);
    ContArray<double> moment {};

    const int boxes = boxUnits(task);
    for (int n = 1; n <= boxes; ++n) {
        const int c = groupOf(plan, n);
        const int k = task.BoxKind[n];
        const int t = task.ContType[c];
        ++plan.BoxLoad[c];
        plan.WgtLoad[c] += task.KindWeight[k];
        plan.CostLoad[c] += task.KindCost[k];
        plan.WolLoad[c] += task.KindVolume[k];
        moment[c]
            += static_cast<double>(task.KindWeight[k]) * (plan.PosX[n] + 0.5 * plan.PosLh[n] - task.ContNoseDL[t]);
    }

    const int units = contUnits(task);
    for (int c = 1; c <= units; ++c) {
        const int t = task.ContType[c];
        const int span = task.ContLength[t] - task.ContNoseDL[t] - task.ContTailDL[t];
        // Without room between the axles there is no lever: the nose axle is given the whole load
        // instead of a quotient by (almost) zero.
        plan.TailLoad[c] = span > 0 ? roundEven(moment[c] / (span + PlanEps)) : 0;
        plan.NoseLoad[c] = plan.WgtLoad[c] - plan.TailLoad[c];
    }
}

void CountPlaced(const LoadPlan& plan, TaskArrays& task)
{
    task.KindPlaced.fill(0);
    task.ContTypeUsed.fill(0);
    const int boxes = boxUnits(task);
    for (int n = 1; n <= boxes; ++n) {
        if (plan.ContNo[n] < 1)
            ++task.KindPlaced[0];
        else
            ++task.KindPlaced[task.BoxKind[n]];
    }
    const int units = contUnits(task);
    for (int c = 1; c <= units; ++c) {
        if (plan.BoxLoad[c] < 1)
            ++task.ContTypeUsed[0];
        else
            ++task.ContTypeUsed[task.ContType[c]];
    }
}

void SummarizePlan(LoadPlan& plan, TaskArrays& task, bool recompute)
{
    if (recompute) {
        ComputeContainerLoads(plan, task);
        CountPlaced(plan, task);
    }

    plan.VolEff.fill(0);
    plan.WgtEff.fill(0);
    plan.CapVol = 0;
    plan.CapWgt = 0;
    plan.ContCostSum = 0;
    plan.LoadVol = 0;
    plan.LoadWgt = 0;
    plan.BoxCostSum = 0;
    plan.ContUsed = 0;
    plan.BoxPlaced = 0;
    plan.PlanWgtEff = 0;
    plan.PlanVolEff = 0;
    plan.Score = 0;

    const int units = contUnits(task);
    for (int c = 1; c <= units; ++c) {
        const int t = task.ContType[c];
        plan.WgtEff[c] = static_cast<float>(static_cast<double>(plan.WgtLoad[c]) / (PlanEps + task.ContLoadWt[t]));
        plan.VolEff[c] = static_cast<float>(plan.WolLoad[c] / (PlanEps + task.ContVolume[t]));
        plan.BoxPlaced = static_cast<std::int16_t>(plan.BoxPlaced + plan.BoxLoad[c]);
        plan.LoadWgt += plan.WgtLoad[c];
        plan.LoadVol += plan.WolLoad[c];
        plan.BoxCostSum += plan.CostLoad[c];
        // A container counts towards the capacity only while it holds a box: a fixed container that the
        // user emptied adds nothing.
        if (plan.BoxLoad[c] > 0) {
            ++plan.ContUsed;
            plan.CapVol += task.ContVolume[t];
            plan.ContCostSum += task.ContCost[t];
            plan.CapWgt += task.ContLoadWt[t];
        }
    }

    EvaluatePlan(plan, task);
}

int ContOrderFactorial(int n)
{
    if (n <= 0)
        return 0;
    if (n > 7)
        return 12777;
    int f = 1;
    for (int i = 2; i <= n; ++i)
        f *= i;
    return f;
}

} // namespace solver
