#pragma once

#include "solver/LoadPlan.h"

#include <cstdint>
#include <string>

namespace solver {

class RandomGenerator;

// Fill-direction codes of a container type.
enum FillDirCode : std::int16_t {
    FillAnyHrz = 0,
    FillLength = 1,
    FillWidth = 2,
    FillHeight = 3,
    FillAnyVrt = 5,
    FillAnyDir = 6,
};

// The solver's settings for one run, converted from the optimizer settings. The member initialisers are
// the defaults that ResetPlan restores.
struct RunParameters {
    int RunSeed = 1; // seed base of every random choice
    int RunPower = 2; // search intensity
    double RunTimeBudget = 555000.0; // ms for the whole run
    float QwFrac = 0; // weight share of the fill score
    float QcFrac = 0; // share of the cost term
    float QrFrac = 0; // share of the placed-boxes ratio
    float QgFrac = 0; // penalty for splitting a kind over containers
    float OverFrac = 0.25f; // allowed overhang, handed to the packing as support fraction
    int RunBB = 0; // gap between boxes
    int RunBW = 0; // gap between boxes and walls
    bool RunLast = true; // drop an under-filled last container
    bool RunRelax = true; // relaxed support rule
    int StackMode = 0; // 0 none, 1 same floor, 2 same length
    bool TaskDefltOn = true;
    bool TaskTurnOn = true;
    bool TaskOnSide = true;
    bool TaskOnBack = true;
    bool KeepLastCont = true; // cleared by PrepareTask when RunLast is on
    float StopWgtEff = 1.0f; // the run stops once the best plan reaches both efficiencies
    float StopVolEff = 1.0f;
    float MinContScore = 0; // a packed container is taken only when its score is above this
    int RunThreads = 0; // threads that pack candidates, 0: every core; the plan is the same for any number
    double RunStartMs = 0;
    bool RunStopped = false; // stopped by the time limit or Esc
};

// Outcome of validateTask: refused tasks carry a reason a user can act on.
struct TaskValidation {
    bool valid = true;
    std::string reason;
};

// The solver's view of one task: the container-type rows (entries 1..ContTypeCount) and box-kind rows
// (1..KindCount) as read from the task, their expansion into container units (1..ContCount) and box
// units (1..BoxCount), the totals the scores are measured against, and the run parameters.
// The caller owns it; it is large, so keep it on the heap.
struct TaskArrays {
    int ContTypeCount = 0;
    int KindCount = 0;
    int ContCount = 0;
    int BoxCount = 0;

    // Per container-type row.
    ContArray<std::int32_t> ContTypeID {};
    ContArray<std::int16_t> ContAvail {};
    ContArray<std::int32_t> ContLoadWt {};
    ContArray<double> ContVolume {};
    ContArray<std::int16_t> ContLength {};
    ContArray<std::int16_t> ContWidth {};
    ContArray<std::int16_t> ContHeight {};
    ContArray<std::string> ContMark {}; // up to 3 characters
    ContArray<std::int16_t> ContFillDir {};
    ContArray<std::int32_t> ContNoseWt {};
    ContArray<std::int32_t> ContTailWt {};
    ContArray<std::int16_t> ContNoseDL {}; // nose axle distance from the front end
    ContArray<std::int16_t> ContTailDL {}; // tail axle distance from the rear end
    ContArray<double> ContCost {};
    ContArray<std::int32_t> ContRandKey {}; // 0..9998, the container-order signature key
    ContArray<std::int16_t> ContTypeUsed {}; // result; entry 0 counts empty units

    // Per box-kind row.
    BoxArray<std::int32_t> KindID {};
    BoxArray<std::int16_t> KindTotal {};
    BoxArray<std::int32_t> KindWeight {};
    BoxArray<double> KindVolume {};
    BoxArray<std::int16_t> KindLength {};
    BoxArray<std::int16_t> KindWidth {};
    BoxArray<std::int16_t> KindHeight {};
    BoxArray<bool> KindOnSide {};
    BoxArray<bool> KindOnBack {};
    BoxArray<bool> KindTurnOn {};
    BoxArray<std::string> KindName {}; // up to 25 characters
    BoxArray<std::string> KindMark {}; // up to 2 characters
    BoxArray<double> KindCost {};
    BoxArray<std::int16_t> KindPlaced {}; // result; entry 0 counts boxes not placed
    BoxArray<std::uint32_t> KindColor {}; // assigned by the picture

    // Unit maps: units of one row are consecutive, rows in order.
    ContArray<std::int16_t> ContType {};
    BoxArray<std::int16_t> BoxKind {};

    // Task totals, set by PrepareTask. Weight sums are 64-bit: twelve 32-bit capacities overflow 32 bits.
    std::int64_t TaskCapWgt = 0;
    double TaskCapVol = 0;
    double TaskContCost = 0; // absolute costs
    std::int64_t TaskBoxWgt = 0;
    double TaskBoxVol = 0;
    double TaskBoxCost = 0; // absolute values
    std::int32_t MaxContWeight = 0;
    double MaxContVolume = 0;
    std::int64_t MeanContWgt = 0;
    double MeanContVol = 0;
    double MeanContCost = 0;
    int MaxContAvail = 0;
    int OrderSteps = 0; // further container orders tried after the first, 0..40

    RunParameters params;

    // Every parameter to its default, counts 0, the arrays cleared, and the given plan emptied.
    void ResetPlan(LoadPlan& plan);
    // Expands the rows into units and computes the task totals. Seeds the generator with RunSeed to draw
    // the container types' random keys. Counts beyond the arrays are cut to what fits, so a task that
    // slipped past validateTask cannot write outside them.
    void PrepareTask(RandomGenerator& random);
};

// Checks the rows read into the task before a run: at least one container unit and one box unit, the
// task limits, no negative quantities, real sizes and volumes for every row that has units, axle
// distances shorter than the container together, and sizes that stay within 16 bits and above 0 once
// the gaps are applied. A refused task names the offending row.
TaskValidation validateTask(const TaskArrays& task);

// How many further container orders a run tries after the first; PrepareTask stores it in OrderSteps.
int computeOrderSteps(const TaskArrays& task);

} // namespace solver
