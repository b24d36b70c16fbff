#pragma once

#include <optional>
#include <string_view>

#include "core/text/inline_parser.hpp"

/// What tables and constructs, the two kinds of "⟦…⟧" marker, have in common.
namespace talvine::text {

/// Whether a marker's content is short enough and free of control characters.
bool is_marker_content(std::u32string_view content);

/// Parses a cell or a label one level below `scope`. One that starts with a double quote must be
/// a JSON string literal; that is how it keeps separators, brackets and outer spaces.
std::optional<ItemList> parse_marker_text(std::u32string_view written, Scope scope);

}  // namespace talvine::text
