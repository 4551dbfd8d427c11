#pragma once

#include "solver/LoadPlan.h"
#include "solver/PackingContext.h"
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

// The container of a packing, in the checker's axes: the packing's Y runs along the length, Z across and
// X upwards.
inline plancheck::CheckedContainer checkedContainerOf(const solver::PackingContext& ctx)
{
    plancheck::CheckedContainer c;
    c.length = ctx.spaces[0].extY;
    c.width = ctx.spaces[0].extZ;
    c.height = ctx.spaces[0].extX;
    c.weightCapacity = ctx.curWgtCap;
    c.noseLimit = ctx.curNoseWt;
    c.tailLimit = ctx.curTailWt;
    c.noseDistance = ctx.curNoseDL;
    c.tailDistance = ctx.curTailDL;
    c.support = supportRuleOf(ctx.stackRule, ctx.supportFrac);
    c.overhang = ctx.supportFrac;
    c.limitStart = !ctx.supportRelax;
    return c;
}

// The placed boxes of a packing, in the same axes.
inline std::vector<plancheck::CheckedBox> checkedBoxesOf(const solver::PackingContext& ctx)
{
    std::vector<plancheck::CheckedBox> boxes;
    for (int b = 1; b <= ctx.packCount; ++b) {
        if (ctx.packPlaced[b] == 0)
            continue;
        plancheck::CheckedBox box;
        box.id = b;
        box.x = ctx.packY[b];
        box.y = ctx.packZ[b];
        box.z = ctx.packX[b];
        box.length = ctx.packDY[b];
        box.width = ctx.packDZ[b];
        box.height = ctx.packDX[b];
        box.sideLength = ctx.origDY[b];
        box.sideWidth = ctx.origDZ[b];
        box.sideHeight = ctx.origDX[b];
        box.mayTurn = ctx.packTurnOn[b];
        box.mayLieOnSide = ctx.packOnSide[b];
        box.mayLieOnBack = ctx.packOnBack[b];
        box.weight = ctx.packWeight[b];
        boxes.push_back(box);
    }
    return boxes;
}

// Loading numbers must let a loader put every box onto boxes already loaded: nothing below a box
// (under any part of its floor plan) may come after it.
inline std::vector<std::string> loadingOrderFaults(const solver::PackingContext& ctx)
{
    std::vector<std::string> out;
    std::vector<int> position(ctx.packCount + 1, 0);
    for (int i = 1; i <= ctx.packCount; ++i) {
        const int b = ctx.packOrder[i];
        if (b < 1 || b > ctx.packCount || position[b] != 0)
            return { "packOrder is not a permutation of the boxes" };
        position[b] = i;
    }
    for (int a = 1; a <= ctx.packCount; ++a) {
        for (int b = 1; b <= ctx.packCount; ++b) {
            if (!ctx.packPlaced[a] || !ctx.packPlaced[b] || a == b)
                continue;
            const bool under = ctx.packX[a] + ctx.packDX[a] <= ctx.packX[b]
                && ctx.packY[a] < ctx.packY[b] + ctx.packDY[b] && ctx.packY[b] < ctx.packY[a] + ctx.packDY[a]
                && ctx.packZ[a] < ctx.packZ[b] + ctx.packDZ[b] && ctx.packZ[b] < ctx.packZ[a] + ctx.packDZ[a];
            if (under && position[a] > position[b])
                out.push_back("box " + std::to_string(b) + " is loaded before box " + std::to_string(a) + " under it");
        }
    }
    return out;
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
