#pragma once

#include "solver/LoadPlan.h"
#include "solver/TaskArrays.h"
#include "tests/solver/CheckAdapters.h"
#include "tests/support/PlanChecker.h"
#include "tests/support/PlanInvariants.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Checks a whole load plan of a task: the bookkeeping invariants, the per-container figures against the
// boxes, and every loaded container against the independent loading checker. Used by the tests and the
// benchmarks; it reads the solver's records but calls none of its routines.
namespace solvercheck {

// Container unit c of a task in the checker's terms: boxes grown by the box gap inside a container shrunk by
// the wall gaps, positions from that inner corner.
inline plancheck::CheckedContainer checkedContainerOf(const solver::TaskArrays& task, int c)
{
    const solver::RunParameters& p = task.params;
    const int bb = p.RunBB;
    const int bw = p.RunBW;
    const int t = task.ContType[c];
    plancheck::CheckedContainer cc;
    cc.length = task.ContLength[t] + bb - 2 * bw;
    cc.width = task.ContWidth[t] + bb - 2 * bw;
    cc.height = task.ContHeight[t] + bb - 2 * bw;
    cc.weightCapacity = task.ContLoadWt[t];
    cc.noseLimit = task.ContNoseWt[t];
    cc.tailLimit = task.ContTailWt[t];
    cc.noseDistance = task.ContNoseDL[t] + bb / 2 - bw;
    cc.tailDistance = task.ContTailDL[t] + bb / 2 - bw;
    cc.support = supportRuleOf(p.StackMode, p.OverFrac);
    cc.overhang = p.OverFrac;
    cc.limitStart = !p.RunRelax;
    return cc;
}

// The boxes a plan puts into container unit c, in the same terms.
inline std::vector<plancheck::CheckedBox> checkedBoxesOf(
    const solver::LoadPlan& plan, const solver::TaskArrays& task, int c)
{
    const solver::RunParameters& p = task.params;
    const int bb = p.RunBB;
    const int bw = p.RunBW;
    std::vector<plancheck::CheckedBox> boxes;
    for (int n = 1; n <= task.BoxCount; ++n) {
        if (plan.ContNo[n] != c)
            continue;
        const int k = task.BoxKind[n];
        plancheck::CheckedBox box;
        box.id = n;
        box.x = plan.PosX[n] - bw;
        box.y = plan.PosY[n] - bw;
        box.z = plan.PosZ[n] - bw;
        box.length = plan.PosLh[n] + bb;
        box.width = plan.PosWh[n] + bb;
        box.height = plan.PosHh[n] + bb;
        box.sideLength = task.KindLength[k] + bb;
        box.sideWidth = task.KindWidth[k] + bb;
        box.sideHeight = task.KindHeight[k] + bb;
        box.mayTurn = p.TaskDefltOn ? p.TaskTurnOn : task.KindTurnOn[k];
        box.mayLieOnSide = p.TaskDefltOn ? p.TaskOnSide : task.KindOnSide[k];
        box.mayLieOnBack = p.TaskDefltOn ? p.TaskOnBack : task.KindOnBack[k];
        box.weight = task.KindWeight[k];
        boxes.push_back(box);
    }
    return boxes;
}

// How well the boxes of a plan rest on one another, over all its containers.
inline plancheck::SupportSummary supportSummaryOf(const solver::LoadPlan& plan, const solver::TaskArrays& task)
{
    plancheck::SupportSummary summary;
    for (int c = 1; c <= task.ContCount; ++c)
        summary.add(plancheck::supportSummaryOf(checkedBoxesOf(plan, task, c)));
    return summary;
}

inline std::vector<std::string> planFaults(const solver::LoadPlan& plan, const solver::TaskArrays& task)
{
    std::vector<std::string> faults = testsupport::planInvariantFaults(countsOf(plan, task));

    std::int64_t planWeight = 0;
    for (int c = 1; c <= task.ContCount; ++c) {
        const int t = task.ContType[c];
        const std::string name = "container " + std::to_string(c) + ": ";
        const std::vector<plancheck::CheckedBox> boxes = checkedBoxesOf(plan, task, c);
        std::int64_t weight = 0;
        double volume = 0;
        double moment = 0;
        for (const plancheck::CheckedBox& box : boxes) {
            const int n = box.id;
            const int k = task.BoxKind[n];
            weight += task.KindWeight[k];
            volume += task.KindVolume[k];
            moment += double(task.KindWeight[k]) * (plan.PosX[n] + 0.5 * plan.PosLh[n] - task.ContNoseDL[t]);
        }
        for (const std::string& line : plancheck::checkLoading(checkedContainerOf(task, c), boxes))
            faults.push_back(name + line);

        if (plan.WgtLoad[c] != weight)
            faults.push_back(name + "weight load " + std::to_string(plan.WgtLoad[c]) + " but its boxes weigh "
                + std::to_string(weight));
        if (std::abs(plan.WolLoad[c] - volume) > 1e-3 * (volume + 1))
            faults.push_back(name + "volume load differs from its boxes");
        if (plan.NoseLoad[c] + plan.TailLoad[c] != plan.WgtLoad[c])
            faults.push_back(name + "axle loads do not add up to the weight");
        const double span = task.ContLength[t] - task.ContNoseDL[t] - task.ContTailDL[t];
        if (weight > 0 && span > 0) {
            const double tail = moment / span;
            // The packing keeps its centre in single precision: allow a unit plus a relative margin.
            if (std::abs(plan.TailLoad[c] - tail) > 1.0 + 1e-5 * double(weight))
                faults.push_back(name + "tail axle load " + std::to_string(plan.TailLoad[c]) + " but the boxes give "
                    + std::to_string(tail));
        }
        planWeight += weight;
    }
    if (plan.LoadWgt != planWeight)
        faults.push_back("plan weight " + std::to_string(plan.LoadWgt) + " but the placed boxes weigh "
            + std::to_string(planWeight));
    return faults;
}

} // namespace solvercheck
