#pragma once

#include <string>

#include "pdf/text/stretch.hpp"

namespace talvine::pdf::layout {

/// The text of segments read one after the other: those of one baseline on one line, unless a
/// gap as between the cells of a table parts them.
std::string join_lines(Segments segments);

}  // namespace talvine::pdf::layout
