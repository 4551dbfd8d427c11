#pragma once

#include <cmath>
#include <cstdint>

namespace solver {

// Round to the nearest integer with halves going to the even neighbour, as everywhere in the solver
// and in the tables' calculated fields. std::nearbyint follows the default rounding mode, which is
// to-nearest-even; std::lround would send halves away from zero.
inline std::int64_t roundEven(double value) { return static_cast<std::int64_t>(std::nearbyint(value)); }

} // namespace solver
