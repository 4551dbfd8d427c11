/*
 * Turns points given in container coordinates into rounded pixel positions on a drawing, under a
 * perspective view. The constructor works out the sines and cosines of both view turns once, so
 * each call to project only has to turn the point, divide by its depth from the eye, scale it and
 * shift it. projectBox first pulls each side of a box inwards by boxInset. It then projects the
 * box's ten corner points and its centre through the same Projection.
 */
#include "present/Projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace present {

namespace {

    // Angles are kept in tenths of a degree.
    double radiansOfTenths(std::int32_t tenths) { return tenths * std::numbers::pi / 1800.0; }

    // The offset to the nearest pixel (halves to even), or not drawable when it lies too far off.
    bool screenOffset(double value, int& offset)
    {
        // The negated comparison also rejects NaN, because any comparison with NaN is false.
        if (!(std::fabs(value) < NotDrawable))
            return false;
        offset = roundPixel(value);
        return true;
    }

} // namespace

int roundPixel(double value)
{
    if (std::isnan(value))
        return 0;
    // Clamping before nearbyint keeps the cast within int.
    return static_cast<int>(std::nearbyint(std::clamp(value, -1e6, 1e6)));
}

Projection::Projection(const ViewState& view, double scale, int cellX, int cellY)
    : m_cosA(std::cos(radiansOfTenths(view.AngleX)))
    , m_sinA(std::sin(radiansOfTenths(view.AngleX)))
    , m_cosB(std::cos(radiansOfTenths(view.AngleY)))
    , m_sinB(std::sin(radiansOfTenths(view.AngleY)))
    , m_radius(view.ViewRadius)
    , m_diagonal(view.Perspective != 0.0f ? view.ViewRadius / static_cast<double>(view.Perspective) : 0.0)
    , m_shiftX(view.ShiftX)
    , m_shiftY(view.ShiftY)
    , m_scale(scale)
    , m_cellX(cellX)
    , m_cellY(cellY)
{
}

ScreenPoint Projection::project(double x, double y, double z) const
{
    // First about the height axis, then about the length axis.
    const double x1 = x * m_cosA - y * m_sinA;
    const double y1 = x * m_sinA + y * m_cosA;
    const double z2 = z * m_cosB - y1 * m_sinB;
    const double y2 = z * m_sinB + y1 * m_cosB;
    const double depth = y2 + m_radius;
    ScreenPoint point;
    // The negated test catches NaN and points at or behind the eye; both okX and okY stay false.
    if (!(depth > 0.00001))
        return point;
    const double k = m_scale / depth;
    int sx = 0;
    int sy = 0;
    // The shift is measured in diagonals: a shift of 0.5 moves the point by half the diagonal
    // before scaling.
    point.okX = screenOffset((m_shiftX * m_diagonal + x1) * k, sx);
    point.okY = screenOffset((m_shiftY * m_diagonal + z2) * k, sy);
    point.x = m_cellX + sx;
    // Subtracted because drawing y grows downwards.
    point.y = m_cellY - sy;
    return point;
}

double boxInset(int size, double space, double diagonal)
{
    const double gap = space * diagonal / 800.0;
    const double shrink = space <= 4.0 ? 0.0 : 0.33 * ((space - 4.0) / 8.0) * ((space - 4.0) / 8.0);
    // For example, size 100, space 8 and diagonal 800 give gap 8 and shrink 0.0825, so the inset
    // is 76 × 0.0825 + 8 ≈ 14.27.
    const double inset = (size - 3.0 * gap) * shrink + gap;
    // The max keeps the upper bound at or above 0, which std::clamp needs even when size is
    // negative.
    return std::clamp(inset, 0.0, std::max(0.0, size / 2.0));
}

BoxPoints projectBox(const Projection& projection, const BoxSpan& box, const HalfSizes& half, double space)
{
    const double diagonal = projection.diagonal();
    const double iL = boxInset(box.l, space, diagonal);
    const double iW = boxInset(box.w, space, diagonal);
    const double iH = boxInset(box.h, space, diagonal);
    // Subtracting the half sizes puts each corner relative to the container centre.
    const double x0 = box.x - half.l + iL;
    const double x1 = box.x + box.l - half.l - iL;
    const double y0 = box.y - half.w + iW;
    const double y1 = box.y + box.w - half.w - iW;
    const double z0 = box.z - half.h + iH;
    const double z1 = box.z + box.h - half.h - iH;
    // P4 repeats P0 and P9 repeats P5, so walking P0..P4 closes the front face and P5..P9 closes
    // the back one.
    return { {
        projection.project(x0, y0, z1),
        projection.project(x0, y0, z0),
        projection.project(x1, y0, z0),
        projection.project(x1, y0, z1),
        projection.project(x0, y0, z1),
        projection.project(x0, y1, z1),
        projection.project(x0, y1, z0),
        projection.project(x1, y1, z0),
        projection.project(x1, y1, z1),
        projection.project(x0, y1, z1),
        projection.project(box.x + box.l / 2.0 - half.l, box.y + box.w / 2.0 - half.w, box.z + box.h / 2.0 - half.h),
    } };
}

} // namespace present
