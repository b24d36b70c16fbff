#include "core/render/line_breaking.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/lookup.hpp"
#include "base/numeric.hpp"
#include "base/unicode.hpp"
#include "core/render/line.hpp"
#include "core/text/quotes.hpp"

namespace talvine::render::paragraph {
namespace {

constexpr std::u32string_view kClosingPunctuation = U"，。；：！？、,.!?;:)]}）】〕〉》」』”’…";
constexpr std::u32string_view kWordJoiners = U"'-’";
/// The brackets that open what the closing punctuation closes.
constexpr std::u32string_view kOpeningBrackets = U"([{（【〔〈《";
constexpr float kMinHomeworkLineShare = 0.4f;

/// A Latin letter or a digit, accented or not.
bool is_latin_letter(const Unit& unit) {
    if (unit.items.size() != 1) return false;
    const text::TextItem* item = &unit.lead();
    while (const auto* accent = item->as<text::Accent>()) {
        if (accent->base.size() != 1) return false;
        item = &accent->base.front();
    }
    const char32_t c = item->character().value_or(0);
    return is_ascii_alphanumeric(c) || (is_latin_script(c) && is_alphabetic(c));
}

bool is_latin_word_part(std::span<const Unit> units, std::size_t index) {
    if (is_latin_letter(units[index]) || units::separates_digits(units, index)) return true;
    return is_among(units[index].character().value_or(0), kWordJoiners) && index > 0 &&
           index + 1 < units.size() && is_latin_letter(units[index - 1]) &&
           is_latin_letter(units[index + 1]);
}

std::optional<char32_t> character_before(std::span<const Unit> units, std::size_t index) {
    return index > 0 ? units[index - 1].items.back().character() : std::nullopt;
}

std::optional<char32_t> character_before(text::ItemSpan items, std::size_t index) {
    return index > 0 ? items[index - 1].character() : std::nullopt;
}

/// An opening bracket or quotation mark, which goes on the line of what it opens.
bool is_opening(const text::TextItem& item, std::optional<char32_t> before) {
    const auto c = item.character();
    return c && (is_among(*c, kOpeningBrackets) ||
                 text::quote_side(*c, before) == text::QuoteSide::opening);
}

/// Whether a line may start at the item: not with a closing mark, nor after an opening bracket or
/// quotation mark.
bool may_start_line(text::ItemSpan items, std::size_t index) {
    if (is_closing(items[index], character_before(items, index))) return false;
    return index == 0 || !is_opening(items[index - 1], character_before(items, index - 1));
}

/// Whether carrying the glyphs from `index` on gains room, and enough of it to reach `need`.
bool can_carry(const PageState& page, std::size_t index, float need) {
    const PlacedGlyph& first = page.line[index];
    const auto x = static_cast<float>(first.x);
    const auto overhang = static_cast<float>(std::min(0, first.glyph.left));
    const float margin = page.config.left_margin;
    if (index == 0 && x <= std::round(margin - overhang)) return false;
    return page.right_limit() - margin >= need - x - overhang;
}

}  // namespace

bool is_closing_punctuation(const text::TextItem& item) {
    return is_among(item.character().value_or(0), kClosingPunctuation);
}

bool is_closing(const text::TextItem& item, std::optional<char32_t> before) {
    const auto c = item.character();
    return c && (is_closing_punctuation(item) ||
                 text::quote_side(*c, before) == text::QuoteSide::closing);
}

bool can_break_before(std::span<const Unit> units, std::size_t index) {
    const Unit& unit = units[index];
    if (unit.character() &&
        (unit.starts_blank() || is_closing(unit.lead(), character_before(units, index)))) {
        return false;
    }
    if (index == 0) return true;
    const Unit& before = units[index - 1];
    if (before.character() && is_opening(before.lead(), character_before(units, index - 1))) {
        return false;
    }
    return !is_latin_word_part(units, index - 1) || !is_latin_word_part(units, index);
}

std::optional<std::size_t> find_break(const PageState& page, text::ItemSpan items,
                                      const Overflow& overflow) {
    const Line& line = page.line;
    if (overflow.opportunity < line.size() &&
        can_carry(page, overflow.opportunity, overflow.need)) {
        return overflow.opportunity;
    }
    if (!overflow.closing_punctuation) return std::nullopt;

    // Even out of an overlong word, the mark takes one character with it.
    for (std::size_t index = line.size(); index-- > 0;) {
        const PlacedGlyph& placed = line[index];
        const std::size_t item = placed.text_index;
        if (!placed.glyph.inked || is_closing(items[item], character_before(items, item))) continue;
        return can_carry(page, index, overflow.need) ? std::optional(index) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::size_t> find_homework_break(const PageState& page, std::span<const Unit> groups,
                                               text::ItemSpan items, bool closing) {
    const Line& line = page.line;
    const float margin = page.config.left_margin;
    const float earliest = margin + kMinHomeworkLineShare * (page.right_limit() - margin);
    for (std::size_t index = line.size(); index-- > 1;) {
        const PlacedGlyph& before = line[index - 1];
        if (before.break_after && static_cast<float>(before.x) >= earliest &&
            may_start_line(items, line[index].text_index)) {
            return index;
        }
    }
    // Rather than start a line, a closing mark takes the group before it along; an opening bracket
    // or quotation mark at the end of the line goes along with what it opens.
    if (line.size() < 2) return std::nullopt;
    // A bracketed group such as "(1)" holds what it opens.
    const auto opens = [&](std::size_t index) {
        const std::size_t item = line[index].text_index;
        const auto group = std::ranges::lower_bound(groups, item, {}, &Unit::first);
        return group != groups.end() && group->first == item && group->items.size() == 1 &&
               is_opening(items[item], character_before(items, item));
    };
    if (!closing && !opens(line.size() - 1)) return std::nullopt;
    std::size_t carried = line.size() - 1;
    while (carried > 0 && opens(carried - 1)) {
        --carried;
    }
    // A quotation or an aside whose opening mark starts the line is longer than a line: it is
    // written whole, rather than leave the mark alone on a line.
    return carried > 0 ? std::optional(carried) : std::nullopt;
}

Result<> break_line(PageState& page, std::optional<std::size_t> carried, float x) {
    const auto split = page.line.begin() + std::ptrdiff_t(carried.value_or(page.line.size()));
    Line rest(std::make_move_iterator(split), std::make_move_iterator(page.line.end()));
    page.line.erase(split, page.line.end());
    const float pen = page.x;
    TRY(draw_line(page));

    page.x = x;
    if (rest.empty()) return {};
    const float shift = x - static_cast<float>(rest.front().x);
    for (PlacedGlyph& placed : rest) {
        placed.x = saturating_add(placed.x, round_to<int>(shift));
    }
    page.x = pen + shift;
    page.line = std::move(rest);
    return {};
}

}  // namespace talvine::render::paragraph
