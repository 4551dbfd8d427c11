/*
 * Turns a float volume into a display int: NaN becomes 0, values are clamped at the overflow mark
 * and int minimum, and the rest are rounded.
 */
#include "taskdb/Volume.h"

#include "solver/Round.h"

#include <cmath>
#include <limits>

namespace taskdb {

int FloatToIntChecked(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= float(kVolumeOverflow))
        return kVolumeOverflow;
    if (value <= float(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(solver::roundEven(double(value)));
}

} // namespace taskdb
