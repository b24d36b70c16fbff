#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "base/result.hpp"
#include "core/render/page_state.hpp"
#include "core/render/units.hpp"

/// Where a line may break. Breaking is greedy: a line is closed only when a unit overflows it, and
/// never reconsidered.
namespace talvine::render::paragraph {

/// Marks that must not start a line.
bool is_closing_punctuation(const text::TextItem& item);

/// The same, or a quotation mark that closes; `before` is the character before the item, if any.
bool is_closing(const text::TextItem& item, std::optional<char32_t> before);

/// Whether a line may start with this unit: not with a blank, not with a closing mark, not after an
/// opening bracket or quotation mark and not inside a Latin word, which takes in its apostrophes
/// and hyphens, and the decimal points and commas of its numbers.
bool can_break_before(std::span<const Unit> units, std::size_t index);

/// What the standard layout knows when a unit overflows the line.
struct Overflow {
    /// The index in the line of the last glyph that may start a line; 0 when there is none.
    std::size_t opportunity = 0;
    /// The x that the overflowing unit reaches.
    float need = 0;
    bool closing_punctuation = false;
};

/// The first glyph to carry to the next line along with the overflowing unit, if any.
std::optional<std::size_t> find_break(const PageState& page, text::ItemSpan items,
                                      const Overflow& overflow);

/// The same for homework: after a blank or a sentence mark or before a relation sign, provided that
/// this leaves the line reasonably full, and neither starts the next line with a closing mark nor
/// ends this one with an opening bracket or quotation mark. When there is none and the overflowing
/// group is a closing mark, the group before it goes along, and with it the opening marks before
/// that group, unless that would take the whole line. `groups` are those of the page text.
std::optional<std::size_t> find_homework_break(const PageState& page, std::span<const Unit> groups,
                                               text::ItemSpan items, bool closing);

/// Draws the line up to `carried`, and starts the next at `x` with the rest.
Result<> break_line(PageState& page, std::optional<std::size_t> carried, float x);

}  // namespace talvine::render::paragraph
