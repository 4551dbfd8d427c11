#pragma once

#include "bench/solver/Instances.h"
#include "bench/solver/TaskMode.h"
#include "solver/TaskArrays.h"

#include <cstdint>
#include <memory>
#include <vector>

// The tasks the whole-task modes of kelvaro-bench solve, built as the program's task tables would hold them;
// the solver tests solve some of them too.
namespace bench {

struct ContType {
    int avail, length, width, height;
    std::int32_t loadWt;
    std::int32_t noseWt, tailWt;
    int noseDL, tailDL;
    int fillDir = solver::FillLength;
};

struct Kind {
    BoxType box;
    std::int32_t weight;
    bool turnOn, onSide, onBack;
};

// A BR box type as a kind: turned about the vertical axis always; the length (width) standing up as its
// flag allows.
Kind kindOf(const BoxType& b, std::int32_t weight);

// A task of these container types and box kinds, with the run settings of the options.
std::unique_ptr<solver::TaskArrays> makeTask(
    const std::vector<ContType>& conts, const std::vector<Kind>& kinds, const TaskModeOptions& o);

// One BR instance, one container; weights play no part.
std::unique_ptr<solver::TaskArrays> singleTask(const Instance& inst, const TaskModeOptions& o);

// The boxes of three instances (counts cut in proportion when they pass the task limit) into two units
// of the BR container and three shorter ones. Box weights follow their volume with a density that differs
// by kind; the weight capacities carry about 1.2 times the boxes' weight against about 1.35 times their
// volume, and the axle limits hold each axle to about 60 % of the load capacity.
std::unique_ptr<solver::TaskArrays> multiTask(const Instance* insts, const TaskModeOptions& o);

} // namespace bench
