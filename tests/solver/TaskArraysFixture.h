#pragma once

#include "solver/LoadPlan.h"
#include "solver/Random.h"
#include "solver/TaskArrays.h"

#include <memory>
#include <vector>

namespace fixture {

struct ContRow {
    int avail;
    int length, width, height;
    int loadWt = 1000;
    double cost = 0;
    int noseDL = 0, tailDL = 0;
};

struct KindRow {
    int total;
    int length, width, height;
    int weight = 1;
    double cost = 0;
};

// Writes the rows into the task's row arrays, volumes length x width x height as the tables compute them;
// the task is not prepared, so rows the preparation would refuse can be written too.
inline void fillRows(solver::TaskArrays& task, const std::vector<ContRow>& conts, const std::vector<KindRow>& kinds)
{
    int t = 0;
    for (const ContRow& r : conts) {
        ++t;
        task.ContTypeID[t] = 100 + t;
        task.ContAvail[t] = static_cast<std::int16_t>(r.avail);
        task.ContLength[t] = static_cast<std::int16_t>(r.length);
        task.ContWidth[t] = static_cast<std::int16_t>(r.width);
        task.ContHeight[t] = static_cast<std::int16_t>(r.height);
        task.ContVolume[t] = double(r.length) * r.width * r.height;
        task.ContLoadWt[t] = r.loadWt;
        task.ContCost[t] = r.cost;
        task.ContNoseDL[t] = static_cast<std::int16_t>(r.noseDL);
        task.ContTailDL[t] = static_cast<std::int16_t>(r.tailDL);
    }
    task.ContTypeCount = t;
    int k = 0;
    for (const KindRow& r : kinds) {
        ++k;
        task.KindID[k] = 200 + k;
        task.KindTotal[k] = static_cast<std::int16_t>(r.total);
        task.KindLength[k] = static_cast<std::int16_t>(r.length);
        task.KindWidth[k] = static_cast<std::int16_t>(r.width);
        task.KindHeight[k] = static_cast<std::int16_t>(r.height);
        task.KindVolume[k] = double(r.length) * r.width * r.height;
        task.KindWeight[k] = r.weight;
        task.KindCost[k] = r.cost;
    }
    task.KindCount = k;
}

// A prepared task made of the given rows. The parameters are applied before the preparation, as a run
// does.
inline std::unique_ptr<solver::TaskArrays> makeTask(
    const std::vector<ContRow>& conts, const std::vector<KindRow>& kinds, const solver::RunParameters& params = {})
{
    auto task = std::make_unique<solver::TaskArrays>();
    solver::LoadPlan unused;
    task->ResetPlan(unused);
    fillRows(*task, conts, kinds);
    task->params = params;
    solver::RandomGenerator random;
    task->PrepareTask(random);
    return task;
}

inline solver::RunParameters withPower(int power, int seed = 1)
{
    solver::RunParameters p;
    p.RunPower = power;
    p.RunSeed = seed;
    return p;
}

} // namespace fixture
