#pragma once

#include "solver/LoadPlan.h"
#include "solver/TaskArrays.h"
#include "tests/support/PlanChecker.h"
#include "tests/support/PlanInvariants.h"

#include <string>
#include <vector>

// The solver's records turned into the independent checkers' input, for the tests and the benchmarks
// alike. They read the records and call none of the solver's routines, so that the checks stay
// independent of the code they check.
namespace solvercheck {

inline testsupport::PlanCounts countsOf(const solver::LoadPlan& plan, const solver::TaskArrays& task)
{
    testsupport::PlanCounts counts;
    counts.contCount = task.ContCount;
    counts.boxCount = task.BoxCount;
    counts.boxPlaced = plan.BoxPlaced;
    counts.contUsed = plan.ContUsed;
    counts.boxLoad.assign(plan.BoxLoad.begin(), plan.BoxLoad.begin() + task.ContCount + 1);
    counts.contNo.assign(plan.ContNo.begin(), plan.ContNo.begin() + task.BoxCount + 1);
    counts.loadNo.assign(plan.LoadNo.begin(), plan.LoadNo.begin() + task.BoxCount + 1);
    return counts;
}

// The solver's stacking mode (0 free, 1 "Same Floor", 2 "Same Length") and overhang fraction as the
// checker's support rule: free stacking only limits the overhang when some is refused.
inline plancheck::SupportRule supportRuleOf(int stackMode, float overFrac)
{
    if (stackMode == 1)
        return plancheck::SupportRule::SameFloor;
    if (stackMode == 2)
        return plancheck::SupportRule::SameLength;
    return overFrac < 1.0f ? plancheck::SupportRule::Overhang : plancheck::SupportRule::None;
}

// Fault lines as one text for a failure message.
inline std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& line : lines)
        s += line + "\n";
    return s;
}

} // namespace solvercheck
