#pragma once

#include "solver/LoadPlan.h"

#include <array>
#include <cstdint>
#include <vector>

namespace solver {
struct TaskArrays;
}

namespace present {

// The boxes of each container of a plan, by loading number and by box number. Built once per plan, so
// that a frame of the picture, redrawn every rotation tick, does not search all boxes at every step of the
// loading sequence.
class LoadOrder {
public:
    LoadOrder() = default;
    LoadOrder(const solver::LoadPlan& plan, const solver::TaskArrays& task);

    // The smallest box number of container c with loading number loadNo; 0 when there is none.
    int box(int c, int loadNo) const;
    // The box numbers of container c in ascending order.
    const std::vector<std::int16_t>& boxesOf(int c) const;

private:
    std::array<std::vector<std::int16_t>, solver::ContSlots> m_byLoadNo;
    std::array<std::vector<std::int16_t>, solver::ContSlots> m_boxes;
};

// Container and box counts of the task, cut to the plan's arrays so that no index leaves them.
int containerLimit(const solver::TaskArrays& task);
int boxLimit(const solver::TaskArrays& task);

} // namespace present
