#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "core/parameters.hpp"
#include "core/text/item.hpp"

namespace talvine::render {

/// What a line never breaks within: a run of consecutive items of the page text, never empty.
struct Unit {
    std::size_t first = 0;  ///< The index of its first item in the page text.
    text::ItemSpan items;

    const text::TextItem& lead() const { return items.front(); }
    bool ends_paragraph() const { return lead().is<text::PageBreak, text::Newline>(); }

    /// The code point of a unit that is exactly one character.
    std::optional<char32_t> character() const {
        return items.size() == 1 ? lead().character() : std::nullopt;
    }

    /// Whether every item is a character.
    bool is_plain() const;
    /// Whether the first item is a white-space character.
    bool starts_blank() const;
    /// Whether it is made of characters that are not meant to be seen, which take no room. The
    /// markers of a literal span have been read by the parser before they could come here.
    bool is_invisible() const;
};

namespace units {

/// The units of the standard layout: each item, with the scripts that attach to it.
std::vector<Unit> layout_units(text::ItemSpan items);

/// Whether the unit is one CJK character, which fills a square.
bool is_wide_unit(const Unit& unit);

/// Whether the unit is a decimal point, or a comma, between two digits, which may end and start the
/// units beside it.
bool separates_digits(std::span<const Unit> units, std::size_t index);

/// Whether the unit is such a mark, or a digit beside one.
bool by_digit_separator(std::span<const Unit> units, std::size_t index);

/// The width of the unit's cell in monospaced layout; nothing when it is spaced proportionally.
std::optional<float> monospace_cell(const Unit& unit, const Parameters& config);

}  // namespace units
}  // namespace talvine::render
