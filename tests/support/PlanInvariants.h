#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The bookkeeping of a load plan in plain vectors, so that the check stays independent of the solver's
// own types. Index 0 of every vector is unused (it stands for "none"); containers are 1..contCount and
// boxes 1..boxCount.
struct PlanCounts {
    int contCount = 0;
    int boxCount = 0;
    int boxPlaced = 0; // as the plan states it
    int contUsed = 0; // as the plan states it
    std::vector<int> boxLoad; // boxes per container
    std::vector<int> contNo; // container of each box, 0 = not placed
    std::vector<int> loadNo; // loading number of each box inside its container
};

// Returns one line per violated invariant (empty when the plan is sound): every box in a real
// container or unplaced, the per-container counts match the boxes, the plan's totals add up, and the
// loading numbers of each container run 1..count without gaps or repeats (0 for unplaced boxes).
std::vector<std::string> planInvariantFaults(const PlanCounts& plan);

} // namespace testsupport
