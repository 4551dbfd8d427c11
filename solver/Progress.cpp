/*
 * Turns a seconds value into text with one decimal place, using snprintf.
 */
#include "solver/Progress.h"

#include <cstdio>

namespace solver {

std::string formatSeconds(double seconds)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

} // namespace solver
