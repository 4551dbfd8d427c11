#include "tests/support/PlanChecker.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace plancheck {

namespace {

    std::string describe(const CheckedBox& b)
    {
        std::ostringstream s;
        s << "box " << b.id << " at (" << b.x << ", " << b.y << ", " << b.z << ") size " << b.length << " x " << b.width
          << " x " << b.height;
        return s.str();
    }

    // Overlap of [a1, a2) and [b1, b2); positive when they share more than a face.
    int overlap(int a1, int a2, int b1, int b2) { return std::min(a2, b2) - std::max(a1, b1); }

    // Which of the box's sides may stand upright, and whether the two lying sides lie as defined or turned.
    bool orientationAllowed(const CheckedBox& b)
    {
        struct Way {
            int up, along, across;
            bool allowed;
        };
        const int L = b.sideLength, W = b.sideWidth, H = b.sideHeight;
        // Upright side, then the side along the container's length.
        const Way ways[] = {
            { H, L, W, true }, // as defined
            { H, W, L, b.mayTurn }, // turned on the floor plan
            { W, L, H, b.mayLieOnSide }, // on its side
            { W, H, L, b.mayLieOnSide && b.mayTurn },
            { L, H, W, b.mayLieOnBack }, // on its back
            { L, W, H, b.mayLieOnBack && b.mayTurn },
        };
        for (const Way& w : ways) {
            if (w.allowed && w.up == b.height && w.along == b.length && w.across == b.width)
                return true;
        }
        return false;
    }

    // Boxes whose top is exactly at this box's bottom and that share part of its floor plan.
    std::vector<const CheckedBox*> boxesBelow(const CheckedBox& b, const std::vector<CheckedBox>& boxes)
    {
        std::vector<const CheckedBox*> below;
        for (const CheckedBox& o : boxes) {
            if (&o == &b || o.z + o.height != b.z)
                continue;
            if (overlap(b.x, b.x + b.length, o.x, o.x + o.length) > 0
                && overlap(b.y, b.y + b.width, o.y, o.y + o.width) > 0)
                below.push_back(&o);
        }
        return below;
    }

    struct Point {
        std::int64_t x, y;
    };

    // Twice the signed area of the triangle o, a, b: positive when b lies to the left of o -> a.
    std::int64_t cross(const Point& o, const Point& a, const Point& b)
    {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    }

    // Whether p lies inside or on the edge of the convex hull of the points (Andrew's monotone chain).
    bool insideHull(std::vector<Point> points, const Point& p)
    {
        std::sort(points.begin(), points.end(),
            [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        points.erase(std::unique(points.begin(), points.end(),
                         [](const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }),
            points.end());
        if (points.size() < 3)
            return false; // cannot happen: every carried part of a base has area
        // Counter-clockwise, lower chain then upper chain, without collinear points.
        std::vector<Point> hull(2 * points.size());
        std::size_t k = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
                --k;
            hull[k++] = points[i];
        }
        for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
            while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
                --k;
            hull[k++] = points[i];
        }
        // The last point repeats the first, so every edge is hull[i] -> hull[i + 1].
        for (std::size_t i = 0; i + 1 < k; ++i) {
            if (cross(hull[i], hull[i + 1], p) < 0)
                return false;
        }
        return true;
    }

    BoxSupport supportOn(const CheckedBox& b, const std::vector<const CheckedBox*>& below)
    {
        if (b.z == 0)
            return {};
        if (below.empty())
            return { 0.0, false, false };
        // Boxes never overlap, so the parts of the base they carry add up without counting any twice.
        double area = 0;
        int x1 = b.x + b.length, y1 = b.y + b.width, x2 = b.x, y2 = b.y;
        // In doubled units, so that the centre of an odd size stays whole; a centre on an edge counts as over.
        std::vector<Point> corners;
        for (const CheckedBox* o : below) {
            const int px1 = std::max(b.x, o->x), px2 = std::min(b.x + b.length, o->x + o->length);
            const int py1 = std::max(b.y, o->y), py2 = std::min(b.y + b.width, o->y + o->width);
            area += double(px2 - px1) * (py2 - py1);
            x1 = std::min(x1, px1);
            y1 = std::min(y1, py1);
            x2 = std::max(x2, px2);
            y2 = std::max(y2, py2);
            for (const int px : { px1, px2 })
                for (const int py : { py1, py2 })
                    corners.push_back({ 2 * std::int64_t { px }, 2 * std::int64_t { py } });
        }
        const Point centre { 2 * std::int64_t { b.x } + b.length, 2 * std::int64_t { b.y } + b.width };
        const bool inSpan = 2 * x1 <= centre.x && centre.x <= 2 * x2 && 2 * y1 <= centre.y && centre.y <= 2 * y2;
        return { area / (double(b.length) * b.width), inSpan, insideHull(std::move(corners), centre) };
    }

    void checkSupport(const CheckedContainer& c, const std::vector<CheckedBox>& boxes, const CheckedBox& b,
        std::vector<std::string>& out)
    {
        if (b.z == 0)
            return;
        const std::vector<const CheckedBox*> below = boxesBelow(b, boxes);
        if (below.empty()) {
            out.push_back(describe(b) + " floats: nothing carries it");
            return;
        }
        switch (c.support) {
        case SupportRule::None:
            return;
        case SupportRule::Overhang: {
            // With the start unlimited the program counts top surfaces beside the box that continue the
            // one under it, so only resting on something is checked then.
            if (!c.limitStart)
                return;
            int reachLength = 0, reachWidth = 0;
            int startLength = b.length, startWidth = b.width;
            for (const CheckedBox* o : below) {
                // Measured from the box's front (side) edge; a carrying box may reach beyond the box.
                reachLength = std::max(reachLength, o->x + o->length - b.x);
                reachWidth = std::max(reachWidth, o->y + o->width - b.y);
                startLength = std::min(startLength, std::max(o->x - b.x, 0));
                startWidth = std::min(startWidth, std::max(o->y - b.y, 0));
            }
            // Supporting surfaces may continue one another across small gaps: a tenth of the box's
            // smaller side is allowed for that.
            const double keep = 1.0 - c.overhang;
            const double gap = 0.1 * std::min(b.length, b.width);
            if (reachLength + gap < keep * b.length || reachWidth + gap < keep * b.width)
                out.push_back(describe(b) + " overhangs the boxes carrying it by more than allowed");
            if (startLength > c.overhang * b.length || startWidth > c.overhang * b.width)
                out.push_back(describe(b) + " overhangs at its front or side edge by more than allowed");
            if (!supportOn(b, below).centreInHull)
                out.push_back(
                    describe(b) + " can tip: the centre of its base lies outside the hull of what carries it");
            return;
        }
        case SupportRule::SameFloor:
            // The box lies on one box, inside its floor plan, with both far edges lined up with it.
            for (const CheckedBox* o : below) {
                if (o->x <= b.x && o->y <= b.y && o->x + o->length == b.x + b.length
                    && o->y + o->width == b.y + b.width)
                    return;
            }
            out.push_back(describe(b) + " does not stand on a box of its own floor plan");
            return;
        case SupportRule::SameLength:
            // The box lies on one box, inside its floor plan; along the direction in which that box offers
            // more room from the box's corner, their far edges line up.
            for (const CheckedBox* o : below) {
                if (o->x > b.x || o->y > b.y || o->x + o->length < b.x + b.length || o->y + o->width < b.y + b.width)
                    continue;
                const int roomLength = o->x + o->length - b.x;
                const int roomWidth = o->y + o->width - b.y;
                const bool ok
                    = roomLength >= roomWidth ? o->x + o->length == b.x + b.length : o->y + o->width == b.y + b.width;
                if (ok)
                    return;
            }
            out.push_back(describe(b) + " does not stand on a box that matches it along its longer side");
            return;
        }
    }

} // namespace

std::vector<std::string> checkLoading(const CheckedContainer& c, const std::vector<CheckedBox>& boxes)
{
    std::vector<std::string> out;
    std::int64_t weight = 0;
    double moment = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const CheckedBox& b = boxes[i];
        weight += b.weight;
        moment += static_cast<double>(b.weight) * (b.x + b.length / 2.0);
        if (b.length <= 0 || b.width <= 0 || b.height <= 0)
            out.push_back(describe(b) + " has no volume");
        if (b.x < 0 || b.y < 0 || b.z < 0 || b.x + b.length > c.length || b.y + b.width > c.width
            || b.z + b.height > c.height)
            out.push_back(describe(b) + " sticks out of the container");
        if (!orientationAllowed(b))
            out.push_back(describe(b) + " is not one of its permitted orientations");
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const CheckedBox& o = boxes[j];
            if (overlap(b.x, b.x + b.length, o.x, o.x + o.length) > 0
                && overlap(b.y, b.y + b.width, o.y, o.y + o.width) > 0
                && overlap(b.z, b.z + b.height, o.z, o.z + o.height) > 0)
                out.push_back(describe(b) + " overlaps " + describe(o));
        }
        checkSupport(c, boxes, b, out);
    }

    // The program allows a tenth of a percent over the weight capacity.
    if (c.weightCapacity > 0 && static_cast<double>(weight) > 1.001 * static_cast<double>(c.weightCapacity)) {
        std::ostringstream s;
        s << "load weight " << weight << " exceeds the capacity " << c.weightCapacity;
        out.push_back(s.str());
    }

    if (c.noseLimit + c.tailLimit > 0 && weight > 0) {
        // Lever rule between the two axles; positions are whole units, so the load may be off by what
        // half a unit of length moves.
        const double span = static_cast<double>(c.length) - c.noseDistance - c.tailDistance;
        if (span <= 0) {
            out.push_back("the axles leave no span between them");
        } else {
            const double centre = moment / static_cast<double>(weight);
            const double tail = (centre - c.noseDistance) * static_cast<double>(weight) / span;
            const double nose = static_cast<double>(weight) - tail;
            const double slack = 1.0 + static_cast<double>(weight) * 0.5 / span;
            if (nose > static_cast<double>(c.noseLimit) + slack || tail > static_cast<double>(c.tailLimit) + slack) {
                std::ostringstream s;
                s << "axle loads nose " << nose << " / tail " << tail << " exceed the limits " << c.noseLimit << " / "
                  << c.tailLimit;
                out.push_back(s.str());
            }
        }
    }
    return out;
}

BoxSupport supportOf(const CheckedBox& box, const std::vector<CheckedBox>& boxes)
{
    return supportOn(box, boxesBelow(box, boxes));
}

void SupportSummary::add(const BoxSupport& support)
{
    leastShare = std::min(leastShare, support.share);
    centresOutsideSpan += support.centreInSpan ? 0 : 1;
    centresOutsideHull += support.centreInHull ? 0 : 1;
}

void SupportSummary::add(const SupportSummary& other)
{
    leastShare = std::min(leastShare, other.leastShare);
    centresOutsideSpan += other.centresOutsideSpan;
    centresOutsideHull += other.centresOutsideHull;
}

SupportSummary supportSummaryOf(const std::vector<CheckedBox>& boxes)
{
    SupportSummary summary;
    for (const CheckedBox& box : boxes)
        summary.add(supportOf(box, boxes));
    return summary;
}

} // namespace plancheck
