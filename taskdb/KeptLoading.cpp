/*
 * Checks the boxes of a stored fixed container and returns the first broken rule as text for the
 * user, or an empty string when none is broken. A first pass checks each box alone: its volume,
 * that it lies inside the container, and that its extents match its kind in a permitted turn. A
 * second pass sorts pointers to the boxes by bottom height. For each box it then scans only the
 * boxes that start below its top, looking for shared volume and for something that carries it.
 */
#include "taskdb/KeptLoading.h"

#include <algorithm>
#include <cstdint>

namespace taskdb {

namespace {

    // Shared length of [a1, a2) and [b1, b2); positive when they share more than an edge.
    std::int64_t overlap(std::int64_t a1, std::int64_t a2, std::int64_t b1, std::int64_t b2)
    {
        // For example, [0, 10) and [5, 20) give 10 - 5 = 5, while [0, 10) and [10, 20) give 0, so
        // touching faces never count as shared.
        return std::min(a2, b2) - std::max(a1, b1);
    }

    QString describe(const KeptBox& b)
    {
        return QStringLiteral("box %1 (%2) at %3, %4, %5 size %6 x %7 x %8")
            .arg(b.boxNo)
            .arg(b.kind)
            .arg(b.x)
            .arg(b.y)
            .arg(b.z)
            .arg(b.length)
            .arg(b.width)
            .arg(b.height);
    }

    bool permittedTurn(const KeptBox& b)
    {
        struct Way {
            int up, along, across;
            bool allowed;
        };
        // Each way lists which kind size stands upright, lies along the length and lies across.
        // The first way, the kind as defined, is always allowed. With sizes 4, 2, 3, a box placed
        // 2 long, 4 wide and 3 high matches only the second way, so it needs mayTurn.
        const int L = b.sideLength, W = b.sideWidth, H = b.sideHeight;
        const Way ways[] = {
            { H, L, W, true },
            { H, W, L, b.mayTurn },
            { W, L, H, b.mayLieOnSide },
            { W, H, L, b.mayLieOnSide && b.mayTurn },
            { L, H, W, b.mayLieOnBack },
            { L, W, H, b.mayLieOnBack && b.mayTurn },
        };
        return std::any_of(std::begin(ways), std::end(ways),
            [&b](const Way& w) { return w.allowed && w.up == b.height && w.along == b.length && w.across == b.width; });
    }

    bool sharesFloorPlan(const KeptBox& a, const KeptBox& b)
    {
        return overlap(a.x, std::int64_t(a.x) + a.length, b.x, std::int64_t(b.x) + b.length) > 0
            && overlap(a.y, std::int64_t(a.y) + a.width, b.y, std::int64_t(b.y) + b.width) > 0;
    }

} // namespace

QString keptLoadingFault(const KeptContainer& c, const std::vector<KeptBox>& boxes)
{
    for (const KeptBox& b : boxes) {
        if (b.length <= 0 || b.width <= 0 || b.height <= 0)
            return describe(b) + QStringLiteral(" has no volume");
        // The sums are widened to 64 bits so that a large position plus an extent cannot overflow
        // int.
        if (b.x < 0 || b.y < 0 || b.z < 0 || std::int64_t(b.x) + b.length > c.length
            || std::int64_t(b.y) + b.width > c.width || std::int64_t(b.z) + b.height > c.height)
            return describe(b) + QStringLiteral(" sticks out of the container");
        if (!permittedTurn(b))
            return describe(b) + QStringLiteral(" is not its kind's size in a permitted turn");
    }
    // Sorted by height, each box meets only the boxes that start below its top: a thousand boxes stay quick.
    std::vector<const KeptBox*> order;
    order.reserve(boxes.size());
    for (const KeptBox& b : boxes)
        order.push_back(&b);
    std::sort(order.begin(), order.end(), [](const KeptBox* a, const KeptBox* b) { return a->z < b->z; });
    for (std::size_t i = 0; i < order.size(); ++i) {
        const KeptBox& b = *order[i];
        // Standing within the wall gap of the floor counts as carried; a negative gap counts as 0.
        bool carried = b.z <= std::max(c.wallGap, 0);
        // Because of the sort, once a box starts at or above b's top, no later box can overlap or
        // carry b.
        for (std::size_t j = 0; j < order.size() && order[j]->z < std::int64_t(b.z) + b.height; ++j) {
            const KeptBox& o = *order[j];
            if (j == i || !sharesFloorPlan(b, o))
                continue;
            const std::int64_t top = std::int64_t(o.z) + o.height;
            if (overlap(b.z, std::int64_t(b.z) + b.height, o.z, top) > 0)
                return describe(b) + QStringLiteral(" overlaps ") + describe(o);
            // With a box gap of 5 and a lower top at 100, a bottom at 103 is carried (gap 3), but
            // a bottom at 106 is not.
            if (top <= b.z && b.z - top <= std::max(c.boxGap, 0))
                carried = true;
        }
        if (!carried)
            return describe(b) + QStringLiteral(" floats: nothing carries it");
    }
    return {};
}

} // namespace taskdb
