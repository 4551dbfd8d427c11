#pragma once

#include <cstdint>

namespace solver {

// Whether a point lies inside the convex hull of other points or on its edge, told from the directions in
// which the others lie, given one at a time as whole-number vectors (y, z) from the point (each coordinate
// within 2^31): the point lies outside exactly while those directions fit in an open half-plane. The fan
// kept is the narrowest that holds them all, counter-clockwise from lo to hi; as it stays below a half turn,
// every test is the sign of a cross product, exact in whole numbers.
class DirectionFan {
public:
    void add(std::int64_t y, std::int64_t z)
    {
        if (m_surrounded)
            return;
        if (y == 0 && z == 0) {
            m_surrounded = true; // the point itself
            return;
        }
        if (m_empty) {
            m_loY = m_hiY = y;
            m_loZ = m_hiZ = z;
            m_empty = false;
            return;
        }
        const std::int64_t fromLo = m_loY * z - m_loZ * y;
        const std::int64_t toHi = y * m_hiZ - z * m_hiY;
        // A fan of one direction holds only that direction, not its opposite.
        const bool open = m_loY * m_hiZ - m_loZ * m_hiY > 0 || m_loY * y + m_loZ * z > 0;
        if (fromLo >= 0 && toHi >= 0 && open)
            return;
        if (fromLo > 0) {
            m_hiY = y, m_hiZ = z;
        } else if (toHi > 0) {
            m_loY = y, m_loZ = z;
        } else {
            m_surrounded = true; // half a turn or more
        }
    }
    // No open half-plane holds every direction: the point is inside the hull or on its edge.
    bool surrounded() const { return m_surrounded; }

private:
    std::int64_t m_loY = 0, m_loZ = 0, m_hiY = 0, m_hiZ = 0;
    bool m_empty = true;
    bool m_surrounded = false;
};

} // namespace solver
