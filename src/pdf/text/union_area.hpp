#pragma once

#include <span>

#include "pdf/geometry.hpp"

namespace talvine::pdf {

/// The area that at least one of the boxes covers, in O(n log n). Each must be finite and not
/// empty.
double union_area(std::span<const Box> boxes);

}  // namespace talvine::pdf
