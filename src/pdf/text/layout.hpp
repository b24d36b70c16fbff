#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pdf/text/margin_notes.hpp"
#include "pdf/text/paragraphs.hpp"
#include "pdf/text/segments.hpp"

namespace talvine::pdf {

/// A page's lines in reading order, stretch by stretch: columns one after the other. Columns that
/// `rules` cross are a table, and are read by rows. `pictures` are where the page paints images
/// and shapes, in the frame of its upright text, and `dots` the shapes it paints no larger than
/// a letter. `count`, where given, holds where the numbers of the lines of the pages before
/// stood in their margin, and is left where this page's stand.
layout::PageLines layout_page(std::vector<TextSegment> segments, const PageRules& rules,
                              std::span<const Box> pictures = {}, std::span<const Box> dots = {},
                              std::optional<layout::LineCount>* count = nullptr);

}  // namespace talvine::pdf
