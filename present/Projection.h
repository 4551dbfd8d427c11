#pragma once

#include "present/ViewState.h"

#include <array>

namespace present {

// To the nearest whole number, halves to the even one, as every figure of the picture is rounded. What is not
// a number gives 0 and what lies beyond a million is held there, so a damaged value cannot leave int.
int roundPixel(double value);

// Offsets at or beyond this many pixels from the cell centre, and points behind the eye, are not drawn.
inline constexpr int NotDrawable = 25555;

// A projected point in drawing coordinates (y grows downwards). A coordinate that could not be projected
// is marked not drawable; an edge is drawn only when both of its ends are drawable in both coordinates.
struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool okX = false;
    bool okY = false;
    bool drawable() const { return okX && okY; }
};

// The perspective view of one container cell: the two turns of the view state, the eye at ViewRadius from
// the container centre, the scale factor of the cell and its centre on the drawing.
class Projection {
public:
    Projection(const ViewState& view, double scale, int cellX, int cellY);

    // Projects a point given relative to the container centre (X along the length, Y the width, Z the
    // height).
    ScreenPoint project(double x, double y, double z) const;

    // The diagonal of the largest shown container: ViewRadius / Perspective (0 for a zero perspective).
    double diagonal() const { return m_diagonal; }
    double scale() const { return m_scale; }
    int cellX() const { return m_cellX; }
    int cellY() const { return m_cellY; }

private:
    double m_cosA, m_sinA, m_cosB, m_sinB;
    double m_radius;
    double m_diagonal;
    double m_shiftX, m_shiftY;
    double m_scale;
    int m_cellX, m_cellY;
};

// A box (or a container frame) in container coordinates: lower corner and extents.
struct BoxSpan {
    int x = 0, y = 0, z = 0;
    int l = 0, w = 0, h = 0;
};

// Half sizes of the container, in whose centre the view turns.
struct HalfSizes {
    double l = 0, w = 0, h = 0;
};

// How far each side of a box of extent `size` moves inwards at a visual separation `space` (0..12) in a
// scene of diagonal `diagonal`: a gap of space * diagonal / 800 and, above 4, a shrink towards the centre
// of up to a third of the extent. Never more than half the extent, or a small box in a large container
// would be drawn inside out.
double boxInset(int size, double space, double diagonal);

// The eleven points of a drawn box: P0..P9 the corners in the order the edges are walked, P10 the centre.
using BoxPoints = std::array<ScreenPoint, 11>;
BoxPoints projectBox(const Projection& projection, const BoxSpan& box, const HalfSizes& half, double space);

// The edges of a box as pairs of point indexes: Pi-Pi+1 for i = 0..8 and Pi-Pi+5 for i = 1..4.
inline constexpr std::array<std::array<int, 2>, 13> BoxEdges { {
    { 0, 1 },
    { 1, 2 },
    { 2, 3 },
    { 3, 4 },
    { 4, 5 },
    { 5, 6 },
    { 6, 7 },
    { 7, 8 },
    { 8, 9 },
    { 1, 6 },
    { 2, 7 },
    { 3, 8 },
    { 4, 9 },
} };

} // namespace present
