/*
 * Produces the successive container fill orders of a run. NextContainerOrder applies the operator
 * that OrderStepNo chooses: early even steps run one of nine capacity-key selection sorts from a
 * schedule picked by the cost and weight fractions, and other steps shuffle at random. It then
 * fingerprints the resulting type sequence with two weighted sums. If that fingerprint was seen
 * earlier in the run, the next step's operator is applied to the current order. Every operator
 * rearranges ContainerOrder in place, starting from whatever order the state holds.
 */
#include "solver/ContainerOrder.h"

#include "solver/PlanEvaluation.h"
#include "solver/Random.h"
#include "solver/Round.h"
#include "solver/TaskArrays.h"

#include <algorithm>
#include <cmath>

namespace solver {

namespace {

    // Positions in the order, clamped so that indices up to units stay below ContSlots; a negative
    // count gives no positions.
    int contUnits(const TaskArrays& task) { return std::clamp(task.ContCount, 0, ContSlots - 1); }

    int typeAt(const ContainerOrderState& state, const TaskArrays& task, int p)
    {
        return task.ContType[state.ContainerOrder[p]];
    }

    // Selection sort by position: for each position take the best key among the positions from there on
    // (strict comparison, so the earliest position wins a tie) and move it forward.
    template <typename KeyOf>
    void sortPositions(ContainerOrderState& state, const TaskArrays& task, KeyOf keyOf, bool largestFirst, float start)
    {
        const int units = contUnits(task);
        // The last position needs no pick, since it keeps what is left. Keys are read through the
        // current order, so each move carries its key along. Example, largest first with keys 5,
        // 9, 9 at positions 1..3: position 2 moves to 1 (the 9 at 3 loses the tie), then 3 moves
        // to 2, giving 9, 9, 5.
        for (int p = 1; p < units; ++p) {
            float best = start;
            int pick = p;
            for (int q = p; q <= units; ++q) {
                const float key = keyOf(q);
                if (largestFirst ? key > best : key < best) {
                    best = key;
                    pick = q;
                }
            }
            if (pick != p)
                MoveOrderEntry(state, p, pick);
        }
    }

    float capacityKey(const TaskArrays& task, int t, double capacity, int a, float x)
    {
        // Example: 2 available, a = 0, capacity 30 and x = 6 give 2 x 24 x 30 = 1440; a capacity
        // below x makes the key negative.
        return static_cast<float>((task.ContAvail[t] + a) * (capacity - x) * capacity);
    }

    enum class KeySort { Volume, Weight, Cost };

    struct ScheduledSort {
        KeySort sort;
        int bonus; // multiple of MaxContAvail; ThirdOfMax stands for MaxContAvail div 3
    };
    // Sentinel bonus; applyOperator turns it into MaxContAvail / 3 by integer division.
    constexpr int ThirdOfMax = -1;

    // Operators of the even step numbers 0..16 for the volume, weight and cost schedules.
    constexpr ScheduledSort VolumeSchedule[] = { { KeySort::Volume, 25 }, { KeySort::Volume, 0 },
        { KeySort::Volume, 10 }, { KeySort::Volume, ThirdOfMax }, { KeySort::Volume, 5 }, { KeySort::Volume, 2 },
        { KeySort::Weight, 7 }, { KeySort::Weight, 0 }, { KeySort::Weight, 3 } };
    constexpr ScheduledSort WeightSchedule[] = { { KeySort::Weight, 25 }, { KeySort::Weight, 0 },
        { KeySort::Weight, 10 }, { KeySort::Weight, ThirdOfMax }, { KeySort::Weight, 3 }, { KeySort::Volume, 15 },
        { KeySort::Volume, 0 }, { KeySort::Volume, 3 }, { KeySort::Volume, ThirdOfMax } };
    constexpr ScheduledSort CostSchedule[] = { { KeySort::Cost, 25 }, { KeySort::Cost, 0 }, { KeySort::Cost, 10 },
        { KeySort::Cost, ThirdOfMax }, { KeySort::Cost, 3 }, { KeySort::Volume, 25 }, { KeySort::Weight, 25 },
        { KeySort::Volume, 0 }, { KeySort::Weight, 0 } };

    void applyOperator(ContainerOrderState& state, const TaskArrays& task, RandomGenerator& random)
    {
        const int step = state.OrderStepNo;
        // The offsets grow from a fifth of the mean capacity (first order) to the whole mean (last order).
        const std::int64_t pct
            = task.OrderSteps == 0 ? 0 : roundEven(static_cast<double>(step) / task.OrderSteps * 80.0);
        const float xw = static_cast<float>(static_cast<double>(task.MeanContWgt) / 100.0 * (pct + 20));
        const float xv = static_cast<float>(task.MeanContVol / 100.0 * (pct + 20));
        const float xc = static_cast<float>(task.MeanContCost / 100.0 * (pct + 20));

        // Once the index of distinct orders reaches ContOrderFactorial(ContTypeCount), every
        // further step shuffles single units, whatever the step number.
        if (ContOrderFactorial(task.ContTypeCount) <= state.OrderStepNo - state.OrderStepBase) {
            ShuffleUnits(state, task, random);
            return;
        }
        // Odd steps and steps past 16 shuffle; the even steps 0..16 map to the nine schedule
        // entries by step / 2.
        if (step % 2 != 0 || step > 16) {
            ShuffleByStep(state, task, random);
            return;
        }

        // Cost is checked first, so when QcFrac and QwFrac are both 0.5 or more the cost schedule
        // is used.
        const ScheduledSort* schedule = task.params.QcFrac >= 0.5f ? CostSchedule
            : task.params.QwFrac >= 0.5f                           ? WeightSchedule
                                                                   : VolumeSchedule;
        const ScheduledSort op = schedule[step / 2];
        // Example with MaxContAvail 4: bonus 10 gives a = 40, and ThirdOfMax gives 1.
        const int a = op.bonus == ThirdOfMax ? task.MaxContAvail / 3 : op.bonus * task.MaxContAvail;
        switch (op.sort) {
        case KeySort::Volume:
            SortByVolumeKey(state, task, a, xv);
            break;
        case KeySort::Weight:
            SortByWeightKey(state, task, a, xw);
            break;
        case KeySort::Cost:
            SortByCostKey(state, task, a, xc);
            break;
        }
    }

} // namespace

void ContainerOrderState::clear()
{
    ContainerOrder.fill(0);
    OrderStepNo = 0;
    OrderStepBase = 0;
    OrderSigA.fill(0);
    OrderSigB.fill(0);
}

void ContainerOrderState::setIdentity(int contCount)
{
    ContainerOrder.fill(0);
    const int units = std::clamp(contCount, 0, ContSlots - 1);
    for (int c = 0; c <= units; ++c)
        ContainerOrder[c] = static_cast<std::int16_t>(c);
}

void MoveOrderEntry(ContainerOrderState& state, int to, int from)
{
    if (to < 0 || from >= ContSlots || to >= from)
        return;
    const std::int16_t moved = state.ContainerOrder[from];
    // Example: order 0, 3, 1, 2 with to 1 and from 3 lifts the 2 out, shifts 3 and 1 up, and gives
    // 0, 2, 3, 1.
    for (int p = from; p > to; --p)
        state.ContainerOrder[p] = state.ContainerOrder[p - 1];
    state.ContainerOrder[to] = moved;
}

void SortByVolumeKey(ContainerOrderState& state, const TaskArrays& task, int a, float x)
{
    sortPositions(
        state, task,
        [&](int q) {
            const int t = typeAt(state, task, q);
            return capacityKey(task, t, task.ContVolume[t], a, x);
        },
        true, -1e24f);
}

void SortByWeightKey(ContainerOrderState& state, const TaskArrays& task, int a, float x)
{
    sortPositions(
        state, task,
        [&](int q) {
            const int t = typeAt(state, task, q);
            return capacityKey(task, t, task.ContLoadWt[t], a, x);
        },
        true, -1e24f);
}

void SortByCostKey(ContainerOrderState& state, const TaskArrays& task, int a, float x)
{
    sortPositions(
        state, task,
        [&](int q) {
            const int t = typeAt(state, task, q);
            return capacityKey(task, t, task.ContCost[t], a, x);
        },
        false, 1e24f);
}

void ShuffleTypes(ContainerOrderState& state, const TaskArrays& task, RandomGenerator& random)
{
    ContArray<float> draw {};
    const int types = std::clamp(task.ContTypeCount, 0, ContSlots - 1);
    for (int t = 1; t <= types; ++t)
        draw[t] = static_cast<float>(random.next(999));
    sortPositions(
        state, task, [&](int q) { return draw[typeAt(state, task, q)]; }, true, -1555555584.0f);
}

void ShuffleUnits(ContainerOrderState& state, const TaskArrays& task, RandomGenerator& random)
{
    ContArray<float> draw {};
    const int units = contUnits(task);
    for (int c = 1; c <= units; ++c)
        draw[c] = static_cast<float>(random.next(999));
    sortPositions(
        state, task, [&](int q) { return draw[state.ContainerOrder[q]]; }, true, -1555555584.0f);
}

void ShuffleByStep(ContainerOrderState& state, const TaskArrays& task, RandomGenerator& random)
{
    // Example: step 1 gives h 1 and a type shuffle, step 3 gives h 2 and a unit shuffle, and step
    // 18 gives h 9 and a type shuffle.
    const int h = (state.OrderStepNo + 1) / 2;
    if (h % 2 == 0)
        ShuffleUnits(state, task, random);
    else
        ShuffleTypes(state, task, random);
}

bool NextContainerOrder(ContainerOrderState& state, const TaskArrays& task, RandomGenerator& random)
{
    const int units = contUnits(task);
    for (int replaced = 0;; ++replaced) {
        applyOperator(state, task, random);

        // The signatures depend only on the type at each position, so orders that differ only in
        // which units of one type go where count as the same order.
        std::int32_t sigA = 0;
        std::int32_t sigB = 0;
        for (int p = 1; p <= units; ++p) {
            const std::int32_t key = task.ContRandKey[typeAt(state, task, p)];
            sigA += key * p;
            sigB += static_cast<std::int32_t>(roundEven(std::sqrt(static_cast<double>(p)) * key));
        }
        // Replacements raise both counters, so every attempt at replacing one repeated order
        // writes to the same history slot j0.
        const int j0 = state.OrderStepNo - state.OrderStepBase;
        if (j0 < 0 || j0 >= OrderHistorySize)
            return false;
        state.OrderSigA[j0] = sigA;
        state.OrderSigB[j0] = sigB;
        if (state.OrderStepNo == 0)
            return true;

        int j = 0;
        // Stops at j0 at the latest, since the signature was just stored there; a smaller j means
        // an earlier order matched.
        while (state.OrderSigA[j] != sigA || state.OrderSigB[j] != sigB)
            ++j;
        if (j == j0)
            return true;

        // A type sequence tried before: go on with the next step's operator from the current order.
        if (replaced == MaxOrderReplacements)
            return false;
        ++state.OrderStepNo;
        ++state.OrderStepBase;
    }
}

} // namespace solver
