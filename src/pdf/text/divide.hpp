#pragma once

#include <optional>

#include "pdf/text/order.hpp"
#include "pdf/text/stretch.hpp"

namespace talvine::pdf::layout {

/// A stretch of segments to be read apart from what precedes and follows it: a column, a block
/// of columns, or text across them, such as a title, a table or a figure. Nothing where the
/// segments are read line by line. May move the segments of a column to the front, through the
/// order of `sheet`, which keeps track of them.
std::optional<Stretch> divide(Segments segments, const Sheet& sheet);

}  // namespace talvine::pdf::layout
