/*
 * Supplies the wall-clock reading in milliseconds and one process-wide clock object for callers
 * that inject none.
 */
#include "solver/Clock.h"

#include <chrono>

namespace solver {

double SystemClock::nowMs()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double, std::milli>(sinceEpoch).count();
}

Clock& systemClock()
{
    // A function-local static, built on the first call and shared by every later one.
    static SystemClock clock;
    return clock;
}

} // namespace solver
