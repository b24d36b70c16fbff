#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/fine_edit/glyph_image.hpp"
#include "core/text/item.hpp"

namespace talvine::render {

/// Where each item stands in the job's text, so that an editor can tell which characters a glyph
/// came from. Empty unless the text is written character for character as it was given.
std::vector<fine_edit::SourceRange> source_map(std::string_view job_text, std::string_view prepared,
                                               text::ItemSpan items, bool literal_spans);

/// The one range that a unit's items cover together; nothing when they leave a gap or have none.
std::optional<fine_edit::SourceRange> unit_source_range(
    std::span<const fine_edit::SourceRange> item_ranges);

}  // namespace talvine::render
