/*
 * Checks the bookkeeping of a load plan against itself and collects one readable line for each
 * broken rule. It first refuses vectors too short for the counts. It then walks the boxes once,
 * counting each container's boxes and marking each loading number. Last, it compares the
 * per-container counts and the plan's stated totals with what the walk found.
 */
#include "tests/support/PlanInvariants.h"

#include <algorithm>

namespace testsupport {

std::vector<std::string> planInvariantFaults(const PlanCounts& plan)
{
    std::vector<std::string> faults;
    auto fault = [&faults](std::string text) { faults.push_back(std::move(text)); };

    // Index 0 is kept free, so a count of n needs n + 1 elements; every later check indexes by
    // count, so the function stops here rather than read out of range.
    if (plan.contCount < 0 || plan.boxCount < 0 || plan.boxLoad.size() < static_cast<std::size_t>(plan.contCount) + 1
        || plan.contNo.size() < static_cast<std::size_t>(plan.boxCount) + 1
        || plan.loadNo.size() < static_cast<std::size_t>(plan.boxCount) + 1) {
        fault("the plan's vectors are shorter than its counts");
        return faults;
    }

    std::vector<int> counted(plan.contCount + 1, 0);
    // seen[c][L]: loading number L already given to a box of container c.
    std::vector<std::vector<bool>> seen(plan.contCount + 1);
    // Sized from the stated load; a negative load leaves room for index 0 only, and the range
    // check below then faults every number given in that container.
    for (int c = 1; c <= plan.contCount; ++c)
        seen[c].assign(std::max(plan.boxLoad[c], 0) + 1, false);

    int placed = 0;
    for (int n = 1; n <= plan.boxCount; ++n) {
        const int c = plan.contNo[n];
        const int l = plan.loadNo[n];
        const std::string box = "box " + std::to_string(n);
        if (c < 0 || c > plan.contCount) {
            fault(box + " is in container " + std::to_string(c) + ", which does not exist");
            continue;
        }
        if (c == 0) {
            if (l != 0)
                fault(box + " is not placed but has loading number " + std::to_string(l));
            continue;
        }
        ++placed;
        ++counted[c];
        const std::string where = box + " in container " + std::to_string(c);
        // The range check comes first so that seen[c][l] is only read inside its size; with a load
        // of 2 and loading numbers 1 and 1, the second box is reported as a repeat.
        if (l < 1 || l > plan.boxLoad[c])
            fault(
                where + " has loading number " + std::to_string(l) + " outside 1.." + std::to_string(plan.boxLoad[c]));
        else if (seen[c][l])
            fault(where + " repeats loading number " + std::to_string(l));
        else
            seen[c][l] = true;
    }

    int loadSum = 0;
    int used = 0;
    for (int c = 1; c <= plan.contCount; ++c) {
        loadSum += plan.boxLoad[c];
        // A container counts as used when its stated load is above 0, whatever the walk counted
        // into it.
        if (plan.boxLoad[c] > 0)
            ++used;
        if (counted[c] != plan.boxLoad[c])
            fault("container " + std::to_string(c) + " states " + std::to_string(plan.boxLoad[c]) + " boxes but holds "
                + std::to_string(counted[c]));
    }
    if (plan.boxPlaced != loadSum)
        fault("boxes placed " + std::to_string(plan.boxPlaced) + " differ from the sum of the container loads "
            + std::to_string(loadSum));
    if (plan.boxPlaced != placed)
        fault("boxes placed " + std::to_string(plan.boxPlaced) + " differ from the boxes in containers "
            + std::to_string(placed));
    if (plan.contUsed != used)
        fault("containers used " + std::to_string(plan.contUsed) + " differ from the containers holding boxes "
            + std::to_string(used));
    return faults;
}

} // namespace testsupport
