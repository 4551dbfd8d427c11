#pragma once

#include "solver/LoadPlan.h"
#include "solver/Progress.h"

#include <string>

namespace solver {

class Clock;
struct TaskArrays;

enum class SolveStatus {
    Finished, // the orders were used up or the containers are full
    StoppedByTime, // the time budget ran out; the plan is the best found until then
    StoppedByEsc, // the user pressed Esc; the plan is the best found until then
    InvalidInput, // the task was refused before the run; reason says why
    Failed, // the run broke off unexpectedly; reason says why and the plan is the starting plan
};

const char* solveStatusText(SolveStatus status);

struct SolveResult {
    SolveStatus status = SolveStatus::InvalidInput;
    std::string reason;
    LoadPlan plan; // the best plan; the starting plan when nothing better was found or the task was refused
    std::string runTimeText; // seconds with one decimal
    long packings = 0; // container packings done
    long long candidates = 0; // candidate packings their searches tried
};

// Solves one task in memory. `task` holds the container-type and box-kind rows and the run parameters
// as read from a stored task; it is checked, prepared (units and totals) and, after the run, holds the
// placed counts per kind and the used counts per type of the result. `startPlan` holds the fixed
// containers with their boxes, numbered by the units the rows expand to (units of a row consecutive,
// rows in order); their loading numbers are closed up and their loads recomputed. Never throws.
SolveResult SolveTask(TaskArrays& task, const LoadPlan& startPlan, Clock& clock, ProgressSink& progress,
    const ProgressTexts& texts = {}) noexcept;

} // namespace solver
