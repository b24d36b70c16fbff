#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace talvine::mcp {

/// Whether a text is more than white space and has, untrimmed, at most `limit` code points.
bool is_filled_within(std::string_view text, std::size_t limit);

/// The same, refusing with "<field> must contain 1..<limit> characters".
Result<> check_text_length(std::string_view field, std::string_view text, std::size_t limit);

/// Limits the reason that a client may give for an edit.
Result<> check_edit_note(const std::optional<std::string>& note);

}  // namespace talvine::mcp
