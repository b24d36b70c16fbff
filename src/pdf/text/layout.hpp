#pragma once

#include <span>
#include <string>
#include <vector>

#include "pdf/text/paragraphs.hpp"
#include "pdf/text/segments.hpp"

namespace talvine::pdf {

/// A page's lines in reading order, stretch by stretch: columns one after the other. Columns that
/// `rules` cross are a table, and are read by rows. `pictures` are where the page paints images
/// and shapes, in the frame of its upright text, and `dots` the shapes it paints no larger than
/// a letter.
layout::PageLines layout_page(std::vector<TextSegment> segments, const PageRules& rules,
                              std::span<const Box> pictures = {}, std::span<const Box> dots = {});

}  // namespace talvine::pdf
