#pragma once

#include <cstdint>
#include <optional>

/// Quotation marks, which belong to the words that they open or close.
namespace talvine::text {

enum class QuoteSide : std::uint8_t { none, opening, closing };

/// Which side of a quotation a mark stands on. Curly and CJK marks say it by their shape; a
/// straight one or a guillemet opens a quotation at the start, after a blank or after an opening
/// bracket or mark, and closes one anywhere else. `before` is the character just before the mark,
/// if that is a character.
QuoteSide quote_side(char32_t mark, std::optional<char32_t> before);

}  // namespace talvine::text
