#pragma once

#include "solver/LoadPlan.h"

#include <array>
#include <cstdint>

namespace solver {

class RandomGenerator;
struct TaskArrays;

// Signatures of the distinct orders of one run: enough for the at most 41 orders (OrderSteps <= 40).
inline constexpr int OrderHistorySize = 43;

// How many repeated orders one call of NextContainerOrder replaces before it gives up. Two different
// type sequences can share a signature, and then the orders still to be found may not exist at all;
// without a bound the search would go on forever. A replacement costs a few microseconds, and a new
// order that does exist is found long before the bound (random shuffles of the units reach every order).
inline constexpr int MaxOrderReplacements = 1000;

// The container-order search of one run; the run driver owns it and clears it at the run start.
struct ContainerOrderState {
    // Position p (1..ContCount) holds the container unit filled p-th; entry 0 is 0.
    ContArray<std::int16_t> ContainerOrder {};
    // The step number drives the schedule; OrderStepBase counts the orders replaced as repeats, so
    // OrderStepNo - OrderStepBase is the index of the current distinct order. Wider than the counts of
    // a task, since replacements raise both.
    int OrderStepNo = 0;
    int OrderStepBase = 0;
    std::array<std::int32_t, OrderHistorySize> OrderSigA {};
    std::array<std::int32_t, OrderHistorySize> OrderSigB {};

    // Run start: order, step numbers and history cleared.
    void clear();
    // ContainerOrder[c] = c for c = 0..contCount, the rest 0: the start of every ordinary order step.
    void setIdentity(int contCount);
};

// Rearranges ContainerOrder for the current OrderStepNo: a schedule of key sorts that favour big,
// heavy or cheap containers first, random shuffles later. An order whose type sequence was tried
// before in this run is replaced by the next step's operator (raising OrderStepNo and OrderStepBase).
// Returns false when no new order was found within MaxOrderReplacements replacements or the history is
// full: the orders are used up and the run should end; ContainerOrder then holds a repeated order.
// The caller seeds the generator before each call.
bool NextContainerOrder(ContainerOrderState& state, const TaskArrays& task, RandomGenerator& random);

// Takes the entry at position from out and inserts it at position to (to <= from), shifting the
// entries to..from-1 one place up.
void MoveOrderEntry(ContainerOrderState& state, int to, int from);

// Key sorts over the positions; units of one type share a key and so stay together in their current
// relative order, and ties keep the earlier position. a is a bonus per available container, x an offset
// subtracted from the capacity C: key = (ContAvail + a) x (C - x) x C. Volume and weight sort the largest
// key first, cost the smallest.
void SortByVolumeKey(ContainerOrderState& state, const TaskArrays& task, int a, float x);
void SortByWeightKey(ContainerOrderState& state, const TaskArrays& task, int a, float x);
void SortByCostKey(ContainerOrderState& state, const TaskArrays& task, int a, float x);

// Random rearrangements: by one draw per type (units of a type stay together) or per unit.
void ShuffleTypes(ContainerOrderState& state, const TaskArrays& task, RandomGenerator& random);
void ShuffleUnits(ContainerOrderState& state, const TaskArrays& task, RandomGenerator& random);
// Picks one of the two by the step number.
void ShuffleByStep(ContainerOrderState& state, const TaskArrays& task, RandomGenerator& random);

} // namespace solver
