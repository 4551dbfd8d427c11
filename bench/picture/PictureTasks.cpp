#include "bench/picture/PictureTasks.h"

#include "solver/Clock.h"
#include "solver/Progress.h"

#include <algorithm>
#include <cmath>

namespace picturetasks {

std::string brFile(const std::string& sharedDir, int cls)
{
    return sharedDir + "/bench/br/BR" + std::to_string(cls) + ".txt";
}

SolvedTask solveBrTask(const std::vector<bench::Instance>& instances, int first, int count,
    const std::vector<ContSpec>& conts, int maxBoxes, int power, double timeMs)
{
    SolvedTask solved;
    solved.task = std::make_unique<solver::TaskArrays>();
    solved.plan = std::make_unique<solver::LoadPlan>();
    solver::TaskArrays& task = *solved.task;
    task.ResetPlan(*solved.plan);

    int t = 0;
    for (const ContSpec& c : conts) {
        ++t;
        task.ContTypeID[t] = t;
        task.ContAvail[t] = static_cast<std::int16_t>(c.avail);
        task.ContLength[t] = static_cast<std::int16_t>(c.length);
        task.ContWidth[t] = static_cast<std::int16_t>(c.width);
        task.ContHeight[t] = static_cast<std::int16_t>(c.height);
        task.ContVolume[t] = double(c.length) * c.width * c.height;
        task.ContLoadWt[t] = c.loadWt;
        task.ContMark[t] = c.mark;
        task.ContFillDir[t] = solver::FillLength;
    }
    task.ContTypeCount = t;

    std::vector<bench::BoxType> types;
    const int last = std::min<int>(first + count, static_cast<int>(instances.size()));
    int boxes = 0;
    for (int i = first; i < last; ++i) {
        for (const bench::BoxType& b : instances[i].types) {
            types.push_back(b);
            boxes += b.count;
        }
    }
    const double cut = boxes > maxBoxes ? double(maxBoxes) / boxes : 1.0;
    int k = 0;
    for (const bench::BoxType& b : types) {
        if (k + 1 >= solver::BoxSlots - 1)
            break;
        ++k;
        task.KindID[k] = k;
        task.KindTotal[k] = static_cast<std::int16_t>(std::max(1, static_cast<int>(std::floor(b.count * cut))));
        task.KindLength[k] = static_cast<std::int16_t>(b.length);
        task.KindWidth[k] = static_cast<std::int16_t>(b.width);
        task.KindHeight[k] = static_cast<std::int16_t>(b.height);
        task.KindVolume[k] = double(b.length) * b.width * b.height;
        task.KindWeight[k] = std::max(1, static_cast<int>(std::lround(task.KindVolume[k] / 20000.0 * (1 + k % 3))));
        task.KindTurnOn[k] = true;
        task.KindOnBack[k] = b.lengthUp;
        task.KindOnSide[k] = b.widthUp;
        task.KindMark[k] = std::string(1, static_cast<char>('A' + (k - 1) % 26)) + std::to_string((k - 1) / 26 % 10);
        task.KindName[k] = "Kind " + std::to_string(k);
    }
    task.KindCount = k;
    // Counts cut in proportion fall short of the limit by their fractions: one more box for the first kinds.
    int total = 0;
    for (int kind = 1; kind <= k; ++kind)
        total += task.KindTotal[kind];
    for (int kind = 1; kind <= k && boxes > maxBoxes && total < maxBoxes; ++kind, ++total)
        ++task.KindTotal[kind];

    solver::RunParameters& p = task.params;
    p.RunPower = power;
    p.RunTimeBudget = timeMs > 0 ? timeMs : 555000.0;
    p.TaskDefltOn = false; // every kind keeps its own turn permissions

    solver::SystemClock wall;
    solver::ManualClock still;
    solver::Clock& clock = timeMs > 0 ? static_cast<solver::Clock&>(wall) : still;
    solver::NullProgress progress;
    solver::SolveResult result = solver::SolveTask(task, solver::LoadPlan {}, clock, progress);
    solved.status = result.status;
    solved.reason = result.reason;
    *solved.plan = result.plan;
    return solved;
}

} // namespace picturetasks
