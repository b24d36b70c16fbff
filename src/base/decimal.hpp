#pragma once

// Reals as people write them: to one or two decimal places.

#include <cmath>

namespace talvine {

/// Whether a number is a multiple of 0.1.
inline bool is_in_tenths(double value) {
    const double tenths = value * 10;
    return tenths == std::trunc(tenths);
}

/// The nearest multiple of 0.01; halves go away from zero.
inline double two_decimals(double value) {
    return std::round(value * 100) / 100;
}

}  // namespace talvine
