#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An independent check of one packed container, written from the loading rules as a user would state
// them. It shares no code with the solver, so that a fault there cannot hide itself here.
namespace plancheck {

enum class SupportRule {
    None, // boxes must rest on something, nothing more
    Overhang, // the boxes below must carry enough of the box (see CheckedContainer::overhang)
    // "Same Floor": a box above the floor lies on one box, inside its floor plan, far edges lined up.
    SameFloor,
    // "Same Length": a box above the floor lies on one box, inside its floor plan, its far edge lined up
    // with that box's along the direction in which the box below offers more room.
    SameLength,
};

struct CheckedContainer {
    // Usable inner size: along the length, across it, and upwards.
    int length = 0;
    int width = 0;
    int height = 0;
    std::int64_t weightCapacity = 0; // 0: no limit
    // Axle limits (no axle check when both are 0) and the axles' distances from the front and rear walls.
    std::int64_t noseLimit = 0;
    std::int64_t tailLimit = 0;
    int noseDistance = 0;
    int tailDistance = 0;
    SupportRule support = SupportRule::None;
    // With SupportRule::Overhang and `limitStart` set (the strict rule): the boxes carrying a box, measured
    // from its front (side) edge, must reach at least (1 - overhang) of its length (width), the nearest of
    // them must start within `overhang` of it, and the centre of its base must lie inside the convex hull of
    // the parts they carry, so that it cannot tip. Without `limitStart` (the relaxed rule) a box need only
    // rest on something.
    double overhang = 0.25;
    bool limitStart = false;
};

struct CheckedBox {
    int id = 0; // shown in messages
    // Lower corner (front, left, bottom) and placed extents, in container terms.
    int x = 0; // along the length
    int y = 0; // across
    int z = 0; // upwards
    int length = 0;
    int width = 0;
    int height = 0;
    // The box's own sides as defined, and which turns it permits.
    int sideLength = 0;
    int sideWidth = 0;
    int sideHeight = 0;
    bool mayTurn = false; // length and width may swap on the floor plan
    bool mayLieOnSide = false; // its width may stand upright
    bool mayLieOnBack = false; // its length may stand upright
    std::int64_t weight = 0;
};

// Readable violations; empty when the loading keeps every rule.
std::vector<std::string> checkLoading(const CheckedContainer& container, const std::vector<CheckedBox>& boxes);

// How one box rests on the boxes of its container whose tops are at its bottom, measured on the parts of its base
// that lie on those tops. On the floor a box is fully carried; a box that rests on nothing has no such parts.
struct BoxSupport {
    double share = 1.0; // part of its base area that is carried
    // Its base centre lies within the rectangle the carried parts span: what the limit at each end keeps at 50 % or
    // less.
    bool centreInSpan = true;
    // Its base centre lies inside or on the edge of the convex hull of the carried parts: the box cannot tip, as the
    // strict rule keeps.
    bool centreInHull = true;
};

BoxSupport supportOf(const CheckedBox& box, const std::vector<CheckedBox>& boxes);

// The least supported box of a loading, and how many boxes have their base centre outside the span and outside
// the hull of what carries them.
struct SupportSummary {
    double leastShare = 1.0;
    int centresOutsideSpan = 0;
    int centresOutsideHull = 0;
    void add(const BoxSupport& support);
    void add(const SupportSummary& other);
};

SupportSummary supportSummaryOf(const std::vector<CheckedBox>& boxes);

} // namespace plancheck
