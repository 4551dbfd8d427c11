#pragma once

#include "solver/LoadPlan.h"

namespace solver {

struct TaskArrays;

// Guards every division by a capacity or a task total in the plan figures.
inline constexpr double PlanEps = 0.00001;

// Scores a plan against the task: sets PlanVolEff, PlanWgtEff, KindSplits and Score. A task without
// container volume or box units scores those terms as 0 instead of dividing by zero.
void EvaluatePlan(LoadPlan& plan, const TaskArrays& task);

// KindSplits = how many more groups (containers, or the unplaced boxes) the kinds are spread over than
// there are kinds that have boxes.
void CountKindSplits(LoadPlan& plan, const TaskArrays& task);

// Recomputes BoxLoad, WgtLoad, CostLoad, WolLoad, NoseLoad and TailLoad of every container unit from the
// per-box fields. The tail axle takes the moment of each box's weight at its centre along the length
// about the nose axle, divided by the distance between the axles; the nose axle takes the rest.
void ComputeContainerLoads(LoadPlan& plan, const TaskArrays& task);

// Fills the task's KindPlaced (entry 0: boxes not placed) and ContTypeUsed (entry 0: empty units).
void CountPlaced(const LoadPlan& plan, TaskArrays& task);

// Plan totals and efficiencies from the per-container loads, then EvaluatePlan. With recompute the loads
// and the placed counts are first derived again from the per-box fields.
void SummarizePlan(LoadPlan& plan, TaskArrays& task, bool recompute);

// 0 for n <= 0, n! for 1..7 and 12777 above 7: how many type orders the schedule may try.
int ContOrderFactorial(int n);

} // namespace solver
