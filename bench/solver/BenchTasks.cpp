/*
 * Builds solver task tables for the benchmark from plain container and box descriptions. makeTask
 * fills the 1-based container-type and kind arrays of a fresh TaskArrays and sets its run
 * parameters from the options. singleTask and multiTask derive the container types and kinds from
 * BR instances and hand them to makeTask, which is the only function here that writes into the
 * tables.
 */
#include "bench/solver/BenchTasks.h"

#include "solver/LoadPlan.h"

#include <algorithm>
#include <cmath>

namespace bench {

// turnOn is always true, onSide takes the box's widthUp flag and onBack its lengthUp flag;
// heightUp is not read.
Kind kindOf(const BoxType& b, std::int32_t weight) { return { b, weight, true, b.widthUp, b.lengthUp }; }

std::unique_ptr<solver::TaskArrays> makeTask(
    const std::vector<ContType>& conts, const std::vector<Kind>& kinds, const TaskModeOptions& o)
{
    auto task = std::make_unique<solver::TaskArrays>();
    // The plan passed to ResetPlan is a local that is dropped on return; only what the call does
    // to the task is kept.
    solver::LoadPlan unused;
    task->ResetPlan(unused);
    int t = 0;
    for (const ContType& c : conts) {
        // Incremented before use, so the first container type lands at index 1 and t ends equal to
        // the number of types.
        ++t;
        task->ContTypeID[t] = t;
        task->ContAvail[t] = static_cast<std::int16_t>(c.avail);
        task->ContLength[t] = static_cast<std::int16_t>(c.length);
        task->ContWidth[t] = static_cast<std::int16_t>(c.width);
        task->ContHeight[t] = static_cast<std::int16_t>(c.height);
        // Computed in double because the int product can overflow: 12032 x 2352 x 2698 is about
        // 7.6e10, far past the int range.
        task->ContVolume[t] = double(c.length) * c.width * c.height;
        task->ContLoadWt[t] = c.loadWt;
        task->ContNoseWt[t] = c.noseWt;
        task->ContTailWt[t] = c.tailWt;
        task->ContNoseDL[t] = static_cast<std::int16_t>(c.noseDL);
        task->ContTailDL[t] = static_cast<std::int16_t>(c.tailDL);
        task->ContFillDir[t] = static_cast<std::int16_t>(c.fillDir);
    }
    task->ContTypeCount = t;
    int k = 0;
    for (const Kind& kind : kinds) {
        ++k;
        const BoxType& b = kind.box;
        task->KindID[k] = k;
        task->KindTotal[k] = static_cast<std::int16_t>(b.count);
        task->KindLength[k] = static_cast<std::int16_t>(b.length);
        task->KindWidth[k] = static_cast<std::int16_t>(b.width);
        task->KindHeight[k] = static_cast<std::int16_t>(b.height);
        task->KindVolume[k] = double(b.length) * b.width * b.height;
        task->KindWeight[k] = kind.weight;
        task->KindTurnOn[k] = kind.turnOn;
        task->KindOnSide[k] = kind.onSide;
        task->KindOnBack[k] = kind.onBack;
    }
    task->KindCount = k;

    solver::RunParameters& p = task->params;
    p.RunSeed = o.seed;
    p.RunPower = o.power;
    // Seconds become thousandths of a second; a zero or negative time gives 555 s, so 555000.
    p.RunTimeBudget = (o.timeSeconds > 0 ? o.timeSeconds : 555.0) * 1000.0;
    // A percentage becomes a fraction: the default 25 gives 0.25.
    p.OverFrac = static_cast<float>(o.overPercent / 100.0);
    p.RunRelax = o.relaxed;
    p.TaskDefltOn = false; // every kind keeps its own turn permissions
    p.RunThreads = o.threads;
    return task;
}

std::unique_ptr<solver::TaskArrays> singleTask(const Instance& inst, const TaskModeOptions& o)
{
    std::vector<Kind> kinds;
    for (const BoxType& b : inst.types)
        kinds.push_back(kindOf(b, 1));
    // Each box weighs 1 and the single container type, available once, may carry 1000000000, so
    // weight cannot bind.
    return makeTask({ { 1, inst.length, inst.width, inst.height, 1000000000, 0, 0, 0, 0 } }, kinds, o);
}

std::unique_ptr<solver::TaskArrays> multiTask(const Instance* insts, const TaskModeOptions& o)
{
    std::vector<Kind> kinds;
    int boxes = 0;
    for (int i = 0; i < 3; ++i)
        for (const BoxType& b : insts[i].types)
            boxes += b.count;
    const double cut = boxes > solver::MaxBoxUnits ? double(solver::MaxBoxUnits) / boxes : 1.0;
    std::int64_t weight = 0;
    for (int i = 0; i < 3; ++i) {
        for (const BoxType& b : insts[i].types) {
            Kind kind = kindOf(b, 0);
            kind.box.count = std::max(1, static_cast<int>(std::floor(b.count * cut)));
            const double volume = double(b.length) * b.width * b.height;
            kind.weight = std::max(1, static_cast<int>(std::lround(volume / 20000.0 * (1 + kinds.size() % 3))));
            weight += std::int64_t { kind.weight } * kind.box.count;
            kinds.push_back(kind);
        }
    }
    const Instance& a = insts[0];
    const auto big = static_cast<std::int32_t>(weight * 0.30);
    const auto small = static_cast<std::int32_t>(weight * 0.20);
    const int shortLength = a.length * 2 / 3;
    return makeTask({ { 2, a.length, a.width, a.height, big, big * 6 / 10, big * 6 / 10, 60, 60 },
                        { 3, shortLength, a.width, a.height, small, small * 6 / 10, small * 6 / 10, 40, 40 } },
        kinds, o);
}

} // namespace bench
