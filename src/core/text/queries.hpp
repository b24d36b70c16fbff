#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/text/item.hpp"

/// Questions about a text's notation that can be answered without drawing it.
namespace talvine::text {

/// The code points that drawing the text asks of the fonts, ascending and distinct.
std::vector<char32_t> required_chars(std::string_view text);

/// Code points among which are all of `required_chars`, ascending and distinct, found without
/// parsing the text: its own and those that the notation makes of them. None for a text with a
/// circuit block, whose labels are rewritten into other characters, or with the JSON escape of a
/// character, which a quoted cell or label decodes into another.
std::optional<std::vector<char32_t>> possible_chars(std::string_view text);

/// Whether the text holds a slash with something other than white space on both sides.
bool scan_fraction_slash(std::string_view text);

/// Whether the text parses differently in the two parse modes.
bool slash_changes_tokens(std::string_view text);

/// Whether the text's notation holds a box.
bool literal_marker_items(std::string_view text);

/// Whether the item holds a delimited matrix or cases or, when `neat`, a fraction or a radical.
bool walk_math_tree(bool neat, const TextItem& item);

/// Whether `walk_math_tree` holds for any item of the text.
bool any_token_matches(bool neat, std::string_view text);

/// Whether `slash_changes_tokens` holds for any label of the circuit.
bool any_label_text(const Circuit& circuit);

/// Whether `any_token_matches` holds for any label of the circuit.
bool any_label_item(const Circuit& circuit, bool neat);

}  // namespace talvine::text
