/*
 * Groups page items into units and answers what a line layout asks about them, such as whether
 * they are blank, wide or part of a number. layout_units cuts the item span into consecutive runs
 * without copying an item, so the units are valid only while those items are. The digit tests look
 * at a unit's neighbours in that sequence, while the other tests need just the unit itself.
 */
#include "core/render/units.hpp"

#include <algorithm>

#include "base/lookup.hpp"
#include "base/unicode.hpp"
#include "core/render/glyph/char_class.hpp"

namespace talvine::render {

bool Unit::is_plain() const {
    return std::ranges::all_of(items, &text::TextItem::is<text::Char>);
}

bool Unit::starts_blank() const {
    const auto c = lead().character();
    return c && is_white_space(*c);
}

bool Unit::is_invisible() const {
    return std::ranges::all_of(items, [](const text::TextItem& item) {
        const auto c = item.character();
        return c && is_default_ignorable(*c);
    });
}

namespace units {
namespace {

bool is_digit(const text::TextItem& item) {
    return is_ascii_digit(item.character().value_or(0));
}

bool takes_scripts(const text::TextItem& item) {
    using namespace text;
    if (const auto c = item.character()) return !is_white_space(*c);
    return item.is<Fraction, Radical, Accent, Arrow, Box, Stack>();
}

}  // namespace

std::vector<Unit> layout_units(text::ItemSpan items) {
    std::vector<Unit> units;
    for (std::size_t first = 0, end = 0; first < items.size(); first = end) {
        end = first + 1;
        // Several scripts in a row all join the same base. After a base that takes none, such as a
        // space, each script becomes a unit of its own.
        while (end < items.size() && items[end].is<text::Scripts>() &&
               takes_scripts(items[first])) {
            ++end;
        }
        units.push_back({first, items.subspan(first, end - first)});
    }
    return units;
}

bool separates_digits(std::span<const Unit> units, std::size_t index) {
    // On the left the last item must be a digit, so a digit with scripts does not count; on the
    // right the first item decides, so a 5 with an exponent does.
    return is_among(units[index].character().value_or(0), U".,") && index > 0 &&
           index + 1 < units.size() && is_digit(units[index - 1].items.back()) &&
           is_digit(units[index + 1].lead());
}

bool by_digit_separator(std::span<const Unit> units, std::size_t index) {
    return separates_digits(units, index) || (index > 0 && separates_digits(units, index - 1)) ||
           (index + 1 < units.size() && separates_digits(units, index + 1));
}

bool is_wide_unit(const Unit& unit) {
    const auto c = unit.character();
    return c && !glyph::is_letter_spaced(*c);
}

std::optional<float> monospace_cell(const Unit& unit, const Parameters& config) {
    const auto c = unit.character();
    if (!config.monospaced || !c) return std::nullopt;
    // At a font size of 24 an ASCII character gets a cell of 12; sizes below 2 still get a cell of
    // 1.
    if (*c < 0x80) return std::max(config.font_size * 0.5f, 1.0f);
    return is_wide_unit(unit) ? std::optional(config.font_size) : std::nullopt;
}

}  // namespace units
}  // namespace talvine::render
