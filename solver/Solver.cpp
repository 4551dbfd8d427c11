/*
 * Runs one solve end to end behind a noexcept call: validates the task, prepares it with a fresh
 * random generator, checks and tidies the starting plan, then hands it to a heap-allocated
 * RunDriver and copies out its best plan, run time and counters. Any exception becomes
 * SolveStatus::Failed with the caller's starting plan returned, so the call never throws.
 */
#include "solver/Solver.h"

#include "solver/PlanEvaluation.h"
#include "solver/Random.h"
#include "solver/RunDriver.h"
#include "solver/TaskArrays.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <numeric>
#include <vector>

namespace solver {

namespace {

    // A starting plan may only name container units that the task has.
    std::string startPlanFault(const LoadPlan& plan, const TaskArrays& task)
    {
        // Checked after PrepareTask, against the box and container counts of the prepared task;
        // container 0 is allowed and marks a box that lies in no container, as cleanStartPlan
        // treats it.
        for (int n = 1; n <= task.BoxCount; ++n) {
            if (plan.ContNo[n] < 0 || plan.ContNo[n] > task.ContCount)
                return "Box unit " + std::to_string(n) + " of the starting plan lies in container unit "
                    + std::to_string(plan.ContNo[n]) + ", which the task does not have.";
        }
        return {};
    }

    // Only the task's units are carried over, and the loading numbers of each container become 1..n in
    // their stored order, so that a box dropped from a stored container leaves no gap.
    LoadPlan cleanStartPlan(const LoadPlan& start, const TaskArrays& task)
    {
        LoadPlan plan = start;
        // Slots beyond the task's boxes and containers are cleared, and boxes in no container lose
        // their loading number.
        for (int n = task.BoxCount + 1; n < BoxSlots; ++n) {
            plan.ContNo[n] = 0;
            plan.LoadNo[n] = 0;
        }
        for (int n = 1; n <= task.BoxCount; ++n)
            if (plan.ContNo[n] == 0)
                plan.LoadNo[n] = 0;
        for (int c = task.ContCount + 1; c < ContSlots; ++c)
            plan.FixCont[c] = false;

        std::vector<int> boxes;
        for (int c = 1; c <= task.ContCount; ++c) {
            boxes.clear();
            for (int n = 1; n <= task.BoxCount; ++n)
                if (plan.ContNo[n] == c)
                    boxes.push_back(n);
            // Stable, so boxes with equal loading numbers keep box-number order. Example: a
            // container whose boxes carry LoadNo 2, 5 and 9 ends with 1, 2 and 3.
            std::stable_sort(boxes.begin(), boxes.end(), [&](int a, int b) { return plan.LoadNo[a] < plan.LoadNo[b]; });
            for (std::size_t i = 0; i < boxes.size(); ++i)
                plan.LoadNo[boxes[i]] = static_cast<std::int16_t>(i + 1);
        }
        plan.LastCont = 0;
        return plan;
    }

} // namespace

const char* solveStatusText(SolveStatus status)
{
    switch (status) {
    case SolveStatus::Finished:
        return "finished";
    case SolveStatus::StoppedByTime:
        return "stopped by the time limit";
    case SolveStatus::StoppedByEsc:
        return "stopped by Esc";
    case SolveStatus::InvalidInput:
        return "invalid input";
    case SolveStatus::Failed:
        return "failed";
    }
    // Reached only for a value outside the listed enumerators.
    return "unknown";
}

SolveResult SolveTask(TaskArrays& task, const LoadPlan& startPlan, Clock& clock, ProgressSink& progress,
    const ProgressTexts& texts) noexcept
{
    SolveResult result;
    try {
        // Set first, so each InvalidInput return hands the caller's plan back unchanged.
        result.plan = startPlan;
        const TaskValidation validation = validateTask(task);
        if (!validation.valid) {
            result.status = SolveStatus::InvalidInput;
            result.reason = validation.reason;
            return result;
        }
        RandomGenerator random;
        task.PrepareTask(random);
        if (std::string fault = startPlanFault(startPlan, task); !fault.empty()) {
            result.status = SolveStatus::InvalidInput;
            result.reason = std::move(fault);
            return result;
        }

        LoadPlan taskPlan = cleanStartPlan(startPlan, task);
        SummarizePlan(taskPlan, task, true);

        auto driver = std::make_unique<RunDriver>(task, clock, progress, texts);
        driver->RunSearch(taskPlan);
        result.plan = driver->resultPlan();
        result.runTimeText = driver->runTimeText();
        result.packings = driver->packingCount();
        result.candidates = driver->candidateCount();
        // Esc takes precedence over the time limit when both are set.
        if (driver->stoppedByEsc())
            result.status = SolveStatus::StoppedByEsc;
        else if (task.params.RunStopped)
            result.status = SolveStatus::StoppedByTime;
        else
            result.status = SolveStatus::Finished;
    } catch (const std::exception& e) {
        result.status = SolveStatus::Failed;
        result.reason = std::string("The solver stopped with an error: ") + e.what();
        // Any partial result is dropped and the starting plan returned.
        result.plan = startPlan;
    } catch (...) {
        result.status = SolveStatus::Failed;
        result.reason = "The solver stopped with an unknown error.";
        result.plan = startPlan;
    }
    return result;
}

} // namespace solver
