/*
 * Resets, checks and prepares one solver task held in TaskArrays, whose rows are numbered from 1.
 * ResetPlan returns every field to its default. validateTask refuses tasks the packing cannot
 * handle and names the offending row. PrepareTask clamps the row counts, then expands each row
 * into consecutive units. It also draws a random key per container type from RunSeed and sums the
 * task totals. Last, PrepareTask stores the result of computeOrderSteps, which bounds how many
 * extra container orders are tried by the number of distinct orders the units allow.
 */
#include "solver/TaskArrays.h"

#include "solver/Random.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace solver {

namespace {

    // Combination counts stop growing here.
    constexpr int CountCap = 25555;
    constexpr int MaxOrderSteps = 40;
    // Largest value of a 16-bit signed integer; sizes with their gaps applied must not exceed it.
    constexpr std::int64_t Max16 = 32767;

    // Gives texts such as "Box kind row 3", so that every refusal names its row.
    std::string rowText(const char* what, int row) { return std::string(what) + " row " + std::to_string(row); }

} // namespace

// Entry 0 of each array is cleared as well, so the result counts ContTypeUsed[0] and KindPlaced[0]
// also start at 0.
void TaskArrays::ResetPlan(LoadPlan& plan)
{
    params = RunParameters {};
    ContTypeCount = 0;
    KindCount = 0;
    ContCount = 0;
    BoxCount = 0;

    ContTypeID.fill(0);
    ContAvail.fill(0);
    ContLoadWt.fill(0);
    ContVolume.fill(0);
    ContLength.fill(0);
    ContWidth.fill(0);
    ContHeight.fill(0);
    ContMark.fill("?");
    ContFillDir.fill(FillLength);
    ContNoseWt.fill(0);
    ContTailWt.fill(0);
    ContNoseDL.fill(0);
    ContTailDL.fill(0);
    ContCost.fill(0);
    ContRandKey.fill(0);
    ContTypeUsed.fill(0);

    KindID.fill(0);
    KindTotal.fill(0);
    KindWeight.fill(0);
    KindVolume.fill(0);
    KindLength.fill(0);
    KindWidth.fill(0);
    KindHeight.fill(0);
    KindOnSide.fill(false);
    KindOnBack.fill(false);
    KindTurnOn.fill(false);
    KindName.fill("??");
    KindMark.fill("?");
    KindCost.fill(0);
    KindPlaced.fill(0);
    KindColor.fill(0);

    ContType.fill(0);
    BoxKind.fill(0);

    TaskCapWgt = 0;
    TaskCapVol = 0;
    TaskContCost = 0;
    TaskBoxWgt = 0;
    TaskBoxVol = 0;
    TaskBoxCost = 0;
    MaxContWeight = 0;
    MaxContVolume = 0;
    MeanContWgt = 0;
    MeanContVol = 0;
    MeanContCost = 0;
    MaxContAvail = 0;
    OrderSteps = 0;

    plan = LoadPlan {};
}

void TaskArrays::PrepareTask(RandomGenerator& random)
{
    // Keeps every row index below the slot counts even for a task that never went through
    // validateTask.
    ContTypeCount = std::clamp(ContTypeCount, 0, ContSlots - 1);
    KindCount = std::clamp(KindCount, 0, BoxSlots - 1);

    // Units: entries past the last unit stay 0, also when an earlier task had more.
    ContType.fill(0);
    // Example: ContAvail[1] = 2 and ContAvail[2] = 1 give ContType[1..3] = 1, 1, 2 and ContCount =
    // 3. The unit count is also cut at ContSlots - 1.
    int c = 0;
    for (int t = 1; t <= ContTypeCount; ++t)
        for (int j = 0; j < ContAvail[t] && c < ContSlots - 1; ++j)
            ContType[++c] = static_cast<std::int16_t>(t);
    ContCount = c;

    BoxKind.fill(0);
    int n = 0;
    for (int k = 1; k <= KindCount; ++k)
        for (int j = 0; j < KindTotal[k] && n < BoxSlots - 1; ++j)
            BoxKind[++n] = static_cast<std::int16_t>(k);
    BoxCount = n;

    // With the same RunSeed and rows, the keys are the same on every run, because they are drawn
    // in row order right after seeding.
    random.setSeed(static_cast<std::int32_t>(params.RunSeed));
    ContRandKey.fill(0);
    for (int t = 1; t <= ContTypeCount; ++t)
        ContRandKey[t] = static_cast<std::int32_t>(random.next(9999));

    TaskCapWgt = 0;
    TaskCapVol = 0;
    TaskContCost = 0;
    MaxContWeight = 0;
    MaxContVolume = 0;
    MaxContAvail = 0;
    for (int t = 1; t <= ContTypeCount; ++t) {
        // The cast comes before the multiplication, so the product itself is computed in 64 bits.
        TaskCapWgt += std::int64_t { ContLoadWt[t] } * ContAvail[t];
        TaskCapVol += ContAvail[t] * ContVolume[t];
        TaskContCost += std::abs(ContCost[t]) * ContAvail[t];
        MaxContWeight = std::max(MaxContWeight, ContLoadWt[t]);
        MaxContVolume = std::max(MaxContVolume, ContVolume[t]);
        MaxContAvail = std::max(MaxContAvail, int { ContAvail[t] });
    }
    // A task without container units has no means; leave them 0 rather than divide by zero.
    MeanContWgt = ContCount > 0 ? TaskCapWgt / ContCount : 0;
    MeanContVol = ContCount > 0 ? TaskCapVol / ContCount : 0;
    MeanContCost = ContCount > 0 ? TaskContCost / ContCount : 0;

    TaskBoxWgt = 0;
    TaskBoxVol = 0;
    TaskBoxCost = 0;
    for (int k = 1; k <= KindCount; ++k) {
        TaskBoxWgt += std::int64_t { KindWeight[k] } * KindTotal[k];
        TaskBoxVol += KindTotal[k] * KindVolume[k];
        TaskBoxCost += std::abs(KindCost[k]) * KindTotal[k];
    }

    if (params.RunLast)
        params.KeepLastCont = false;

    OrderSteps = computeOrderSteps(*this);
}

int computeOrderSteps(const TaskArrays& task)
{
    const std::int64_t power = task.params.RunPower;
    // Example: RunPower 2 with 5 types gives min(4, max(2, 4)) = 4; with 1 type it gives min(4,
    // max(2, 0)) = 2.
    std::int64_t s = std::min(2 * power, std::max<std::int64_t>(power, task.ContTypeCount - 1));

    // Distinct orders of the units when units of one type are alike (a multinomial coefficient, built
    // so that every intermediate division is exact).
    int m = 1;
    int i = 0;
    // Clamped as in PrepareTask, because this function can also be called on a task that has not
    // been prepared.
    const int types = std::clamp(task.ContTypeCount, 0, ContSlots - 1);
    for (int t = 1; t <= types; ++t) {
        for (int j = 1; j <= task.ContAvail[t]; ++j) {
            ++i;
            // Once m reaches CountCap it stays fixed. The cap is far above MaxOrderSteps, so past
            // it only the fact that the count is large matters.
            if (m < CountCap)
                m = m * i / j;
        }
    }

    // The first order is not a further step, so m - 1 remain. A task whose units are all of one
    // type gets 0.
    s = std::min<std::int64_t>(s, m - 1);
    // The lower clamp also covers a negative RunPower.
    return static_cast<int>(std::clamp<std::int64_t>(s, 0, MaxOrderSteps));
}

TaskValidation validateTask(const TaskArrays& task)
{
    auto refuse = [](std::string reason) { return TaskValidation { false, std::move(reason) }; };

    if (task.ContTypeCount < 1)
        return refuse("The task has no container types.");
    if (task.KindCount < 1)
        return refuse("The task has no box kinds.");
    if (task.ContTypeCount > MaxContUnits)
        return refuse("The task has more than " + std::to_string(MaxContUnits) + " container types.");
    if (task.KindCount > MaxBoxUnits)
        return refuse("The task has more than " + std::to_string(MaxBoxUnits) + " box kinds.");

    int units = 0;
    for (int t = 1; t <= task.ContTypeCount; ++t) {
        const std::string row = rowText("Container type", t);
        if (task.ContAvail[t] < 0)
            return refuse(row + " has a negative number of containers.");
        units += task.ContAvail[t];
        // A row without units adds no unit in PrepareTask, so its sizes and axles are not checked.
        if (task.ContAvail[t] == 0)
            continue;
        if (task.ContLength[t] <= 0 || task.ContWidth[t] <= 0 || task.ContHeight[t] <= 0)
            return refuse(row + " has a length, width or height that is not positive.");
        // Written as a negation, so that a NaN volume is refused too.
        if (!(task.ContVolume[t] > 0))
            return refuse(row + " has no volume.");
        if (task.ContNoseDL[t] + task.ContTailDL[t] >= task.ContLength[t])
            return refuse(row + ": the axle distances together must be less than the container length.");
        // The packing works on sizes grown by the box gap and shrunk by the wall gaps, in 16 bits.
        const std::int64_t grow = std::int64_t { task.params.RunBB } - 2 * std::int64_t { task.params.RunBW };
        if (std::max({ task.ContLength[t], task.ContWidth[t], task.ContHeight[t] }) + grow > Max16)
            return refuse(row + " with the gaps is larger than " + std::to_string(Max16) + ".");
    }
    // A task whose rows all have zero units passes the row loop and is refused here.
    if (units < 1)
        return refuse("The task has no container units.");
    if (units > MaxContUnits)
        return refuse("The task has more than " + std::to_string(MaxContUnits) + " container units.");

    int boxes = 0;
    for (int k = 1; k <= task.KindCount; ++k) {
        const std::string row = rowText("Box kind", k);
        if (task.KindTotal[k] < 0)
            return refuse(row + " has a negative number of boxes.");
        boxes += task.KindTotal[k];
        if (task.KindTotal[k] == 0)
            continue;
        if (task.KindLength[k] <= 0 || task.KindWidth[k] <= 0 || task.KindHeight[k] <= 0)
            return refuse(row + " has a length, width or height that is not positive.");
        if (!(task.KindVolume[k] > 0))
            return refuse(row + " has no volume.");
        const std::int64_t gap = task.params.RunBB;
        // A negative box gap can shrink a side to nothing. Example: a side of 5 with RunBB -5 is
        // refused.
        if (std::min({ task.KindLength[k], task.KindWidth[k], task.KindHeight[k] }) + gap <= 0)
            return refuse(row + " has a side that the box gap makes zero or less.");
        if (std::max({ task.KindLength[k], task.KindWidth[k], task.KindHeight[k] }) + gap > Max16)
            return refuse(row + " with the box gap is larger than " + std::to_string(Max16) + ".");
    }
    if (boxes < 1)
        return refuse("The task has no box units.");
    if (boxes > MaxBoxUnits)
        return refuse("The task has more than " + std::to_string(MaxBoxUnits) + " box units.");

    // A default TaskValidation is valid and has an empty reason.
    return {};
}

} // namespace solver
