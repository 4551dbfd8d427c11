#pragma once

#include "bench/solver/Instances.h"
#include "solver/LoadPlan.h"
#include "solver/Solver.h"
#include "solver/TaskArrays.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Solved tasks made of BR instances, for the picture's tests and benchmark.
namespace picturetasks {

struct ContSpec {
    int avail = 1;
    int length = 0, width = 0, height = 0;
    std::int32_t loadWt = 0;
    std::string mark;
};

struct SolvedTask {
    std::unique_ptr<solver::TaskArrays> task;
    std::unique_ptr<solver::LoadPlan> plan;
    solver::SolveStatus status = solver::SolveStatus::InvalidInput;
    std::string reason;
};

// The BR file of class cls in a folder of BR instances.
std::string brFile(const std::string& brDir, int cls);

// The box types of `count` instances from index `first` as kinds (their turn permissions kept, a weight that
// follows the volume with a density that differs by kind, marks "A0", "B0", ...), their counts cut in
// proportion when they pass maxBoxes, packed into the given containers. With timeMs 0 the clock stands still,
// so the run is bounded by its effort alone and repeats exactly.
SolvedTask solveBrTask(const std::vector<bench::Instance>& instances, int first, int count,
    const std::vector<ContSpec>& conts, int maxBoxes, int power, double timeMs);

} // namespace picturetasks
