/*
 * Turns BR box types into a solver task, solves it, and returns the task and plan together with
 * the run's status. Box types are gathered from the chosen instances and their counts are scaled
 * down to the box limit. They are written into the task through the test fixture's rows, then
 * given turn flags, marks and names. Finally SolveTask runs with either a wall clock or a stopped
 * one.
 */
#include "bench/picture/PictureTasks.h"

#include "solver/Clock.h"
#include "solver/Progress.h"
#include "tests/solver/TaskArraysFixture.h"

#include <algorithm>
#include <cmath>

namespace picturetasks {

std::string brFile(const std::string& brDir, int cls) { return brDir + "/BR" + std::to_string(cls) + ".txt"; }

SolvedTask solveBrTask(const std::vector<bench::Instance>& instances, int first, int count,
    const std::vector<ContSpec>& conts, int maxBoxes, int power, double timeMs)
{
    SolvedTask solved;
    solved.task = std::make_unique<solver::TaskArrays>();
    solved.plan = std::make_unique<solver::LoadPlan>();
    solver::TaskArrays& task = *solved.task;
    task.ResetPlan(*solved.plan);

    std::vector<fixture::ContRow> contRows;
    for (const ContSpec& c : conts)
        contRows.push_back({ c.avail, c.length, c.width, c.height, c.loadWt });

    std::vector<bench::BoxType> types;
    const int last = std::min<int>(first + count, static_cast<int>(instances.size()));
    int boxes = 0;
    // The slot limit is checked before each instance, so an instance's types are always taken
    // whole.
    for (int i = first; i < last && types.size() + 1 < solver::BoxSlots - 1; ++i) {
        for (const bench::BoxType& b : instances[i].types) {
            types.push_back(b);
            boxes += b.count;
        }
    }
    // For example, 2500 boxes against a limit of 1000 give cut 0.4: a kind of 7 boxes keeps
    // floor(2.8) = 2, and a kind of 1 box still keeps 1.
    const double cut = boxes > maxBoxes ? double(maxBoxes) / boxes : 1.0;
    std::vector<fixture::KindRow> kindRows;
    int total = 0;
    for (const bench::BoxType& b : types) {
        const int k = static_cast<int>(kindRows.size()) + 1;
        const double volume = double(b.length) * b.width * b.height;
        // The density factor 1 + k % 3 gives 2, 3, 1, 2, ... for kinds 1, 2, 3, 4, and the weight
        // is at least 1.
        const int weight = std::max(1, static_cast<int>(std::lround(volume / 20000.0 * (1 + k % 3))));
        kindRows.push_back(
            { std::max(1, static_cast<int>(std::floor(b.count * cut))), b.length, b.width, b.height, weight });
        total += kindRows.back().total;
    }
    // Counts cut in proportion fall short of the limit by their fractions: one more box for the first kinds.
    for (std::size_t i = 0; i < kindRows.size() && boxes > maxBoxes && total < maxBoxes; ++i, ++total)
        ++kindRows[i].total;
    fixture::fillRows(task, contRows, kindRows);

    for (int t = 1; t <= task.ContTypeCount; ++t) {
        task.ContMark[t] = conts[t - 1].mark;
        task.ContFillDir[t] = solver::FillLength;
    }
    for (int k = 1; k <= task.KindCount; ++k) {
        const bench::BoxType& b = types[k - 1];
        task.KindTurnOn[k] = true;
        task.KindOnBack[k] = b.lengthUp;
        task.KindOnSide[k] = b.widthUp;
        // Kind 1 gets "A0", kind 26 "Z0" and kind 27 "A1"; the digit wraps after 260 kinds.
        task.KindMark[k] = std::string(1, static_cast<char>('A' + (k - 1) % 26)) + std::to_string((k - 1) / 26 % 10);
        task.KindName[k] = "Kind " + std::to_string(k);
    }

    solver::RunParameters& p = task.params;
    p.RunPower = power;
    p.RunTimeBudget = timeMs > 0 ? timeMs : 555000.0;
    p.TaskDefltOn = false; // every kind keeps its own turn permissions

    solver::SystemClock wall;
    solver::ManualClock still;
    solver::Clock& clock = timeMs > 0 ? static_cast<solver::Clock&>(wall) : still;
    solver::NullProgress progress;
    // The solve starts from an empty plan, and its result replaces the plan that ResetPlan
    // prepared.
    solver::SolveResult result = solver::SolveTask(task, solver::LoadPlan {}, clock, progress);
    solved.status = result.status;
    solved.reason = result.reason;
    *solved.plan = result.plan;
    return solved;
}

} // namespace picturetasks
