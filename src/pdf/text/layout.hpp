#pragma once

#include <span>
#include <string>
#include <vector>

#include "pdf/text/paragraphs.hpp"
#include "pdf/text/segments.hpp"

namespace talvine::pdf {

/// A page's text in reading order: a line for each paragraph or printed line, and columns one
/// after the other with a blank line between them. Columns that `rules` cross are a table, and
/// are read by rows.
JoinedText layout_page(std::vector<TextSegment> segments, const PageRules& rules);

}  // namespace talvine::pdf
