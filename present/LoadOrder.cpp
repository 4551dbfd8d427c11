/*
 * Indexes a plan's boxes per container once: the constructor walks box numbers in ascending order,
 * filing each under its container and at its loading number, so box and boxesOf answer lookups
 * without searching.
 */
#include "present/LoadOrder.h"

#include "solver/TaskArrays.h"

#include <algorithm>

namespace present {

int containerLimit(const solver::TaskArrays& task) { return std::clamp(task.ContCount, 0, solver::ContSlots - 1); }

int boxLimit(const solver::TaskArrays& task) { return std::clamp(task.BoxCount, 0, solver::BoxSlots - 1); }

LoadOrder::LoadOrder(const solver::LoadPlan& plan, const solver::TaskArrays& task)
{
    const int conts = containerLimit(task);
    const int boxes = boxLimit(task);
    for (int n = 1; n <= boxes; ++n) {
        const int c = plan.ContNo[n];
        const int loadNo = plan.LoadNo[n];
        if (c < 1 || c > conts)
            continue;
        m_boxes[c].push_back(static_cast<std::int16_t>(n));
        // A box without a loading number still appears in boxesOf but never answers box().
        if (loadNo < 1)
            continue;
        auto& byLoadNo = m_byLoadNo[c];
        // Growing with zeros keeps 0 meaning "no box" for loading numbers no box has reached.
        if (static_cast<int>(byLoadNo.size()) <= loadNo)
            byLoadNo.resize(loadNo + 1, 0);
        // Box numbers ascend, so the first box seen with a loading number is the smallest.
        if (byLoadNo[loadNo] == 0)
            byLoadNo[loadNo] = static_cast<std::int16_t>(n);
    }
}

int LoadOrder::box(int c, int loadNo) const
{
    if (c < 1 || c >= solver::ContSlots || loadNo < 1)
        return 0;
    const auto& byLoadNo = m_byLoadNo[c];
    return loadNo < static_cast<int>(byLoadNo.size()) ? byLoadNo[loadNo] : 0;
}

const std::vector<std::int16_t>& LoadOrder::boxesOf(int c) const
{
    // A static empty list gives a reference that outlives the call for a container out of range.
    static const std::vector<std::int16_t> none;
    return c >= 1 && c < solver::ContSlots ? m_boxes[c] : none;
}

} // namespace present
