/*
 * Widens the page margins, regroups layout units into pieces that a line break should not split,
 * and reads the label at a paragraph's start. Regrouping walks the units once from the front: at
 * each position nested length functions count how many belong together, from a word or bracket,
 * through the punctuation after it, to the right-hand side of a relation sign. Every such count is
 * at least 1, so the walk advances. The functions share only constant tables, no state.
 */
#include "core/render/homework.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "base/lookup.hpp"
#include "base/unicode.hpp"

namespace talvine::render::homework {
namespace {

using Units = std::span<const Unit>;

constexpr std::u32string_view kTrailingPunctuation = U"，。；：！？、,.!?;:)]）】";
constexpr std::u32string_view kRelationSigns = U"=＝≤≥≠≈∈⇒→+";
constexpr std::u32string_view kSentenceBreaks = U"，。；：！？、,.!?;:";
constexpr std::u32string_view kQuestionNumerals = U"0123456789一二三四五六七八九十百";
constexpr std::u32string_view kLabelOperators = U"=＝+-*/∈≤≥≠≈⇒→↔⇔∧∨";
constexpr std::pair<char32_t, char32_t> kBrackets[] = {{U'(', U')'}, {U'[', U']'}, {U'（', U'）'}};

// A group cannot be broken, so each rule that grows one has a bound.
constexpr std::size_t kMaxWordUnits = 24;
constexpr std::size_t kMaxBracketUnits = 25;
constexpr std::size_t kMaxPunctuatedItems = 64;

constexpr std::size_t kLabelWindowChars = 80;
constexpr std::size_t kQuestionWordChars = 12;
constexpr std::size_t kParenthesisedLabelChars = 8;

constexpr float kSideMarginShare = 0.06f;
constexpr float kMinCharsPerLine = 4;
/// The two sides share the width beyond `kMinCharsPerLine` characters, so that the margins they
/// gain leave a line room for that many.
constexpr float kSpareWidthPerSide = 0.5f;
constexpr float kMinLinesForTallMargins = 6;

/// Items that the page loop acts on by themselves, which no group may swallow or extend.
bool stands_alone(const Unit& unit) {
    using namespace text;
    return unit.lead().is<Table, Circuit, Image, PageBreak, Newline, RightAlign>();
}

char32_t lead_char(const Unit& unit) {
    return unit.lead().character().value_or(0);
}

// Needs at least one unit, and units whose items lie next to each other in one array, since the
// result spans from the start of the first to the end of the last without copying.
Unit joined(Units units) {
    const text::ItemSpan last = units.back().items;
    return {units.front().first, {units.front().items.data(), last.data() + last.size()}};
}

// The functions below take the units from some position on and count those that belong together.

std::size_t bracket_length(Units units, char32_t opener, char32_t closer) {
    // The first unit is the opener itself, so the depth is 1 before a closer is met and cannot
    // wrap below 0. A bracket that runs into a stand-alone item, or is not closed within the
    // bound, counts as its opener alone.
    std::size_t depth = 0;
    for (std::size_t i = 0; i < std::min(units.size(), kMaxBracketUnits); ++i) {
        if (stands_alone(units[i])) break;
        if (lead_char(units[i]) == opener) ++depth;
        if (lead_char(units[i]) == closer && --depth == 0) return i + 1;
    }
    return 1;
}

std::size_t raw_length(Units units) {
    const char32_t first = lead_char(units.front());
    if (const auto closer = look_up(kBrackets, first)) return bracket_length(units, first, *closer);
    const Units window = units.first(std::min(units.size(), kMaxWordUnits));
    // A unit without a character reads as 0, which ends the word; a lone sign that is not
    // alphanumeric still counts as 1.
    const auto word_end = std::ranges::find_if_not(window, is_ascii_alphanumeric, lead_char);
    return std::max<std::size_t>(word_end - window.begin(), 1);
}

/// In squares, a full-width mark takes a square of its own, and stays out of the group before it.
std::size_t punctuated_length(Units units, bool in_squares) {
    if (stands_alone(units.front())) return 1;
    std::size_t length = raw_length(units);
    // The bound is on text items, not units, as a unit may hold several.
    while (length < units.size() &&
           joined(units.first(length)).items.size() < kMaxPunctuatedItems &&
           is_among(units[length].character().value_or(0), kTrailingPunctuation) &&
           !units::separates_digits(units, length) &&
           !(in_squares && units::is_wide_unit(units[length]))) {
        ++length;
    }
    return length;
}

/// A relation sign takes the blanks after it and then its right-hand side.
std::size_t group_length(Units units, bool in_squares) {
    std::size_t length = punctuated_length(units, in_squares);
    if (!relation_start(units.front())) return length;
    while (length < units.size() && !stands_alone(units[length])) {
        // With a unit for each character of "= 5,", the sign counts 1, the blank adds 1 and lets
        // the loop go on, and "5," adds 2 and ends the group at 4.
        const Units next =
            units.subspan(length, punctuated_length(units.subspan(length), in_squares));
        length += next.size();
        if (!std::ranges::all_of(next, &Unit::starts_blank)) break;
    }
    return length;
}

std::size_t leading_blanks(std::u32string_view text) {
    return static_cast<std::size_t>(std::ranges::find_if_not(text, is_white_space) - text.begin());
}

char32_t char_at(std::u32string_view text, std::size_t index) {
    return index < text.size() ? text[index] : U'\0';
}

// Each of these gives the length of its kind of label at the start of `text`, or 0.

/// "1.", "二、", but not the start of "3.14".
std::size_t numbered_label(std::u32string_view text) {
    // Text of numerals alone runs to its end, where `char_at` gives 0 and so no label. "12. x"
    // gives 3, while "3.14" has a digit after its stop and gives 0.
    const std::size_t numerals = std::min(text.find_first_not_of(kQuestionNumerals), text.size());
    const char32_t mark = char_at(text, numerals);
    const bool full_stop = is_among(mark, U".．") && !is_ascii_digit(char_at(text, numerals + 1));
    return numerals > 0 && (full_stop || mark == U'、') ? numerals + 1 : 0;
}

/// "(1)", "（a）", but not the start of "(1)+(2)".
std::size_t parenthesised_label(std::u32string_view text) {
    if (!is_among(char_at(text, 0), U"(（")) return 0;
    // The window leaves room for six characters between the brackets, and `close < 2` drops an
    // empty pair.
    const std::size_t close = text.substr(0, kParenthesisedLabelChars).find_first_of(U")）");
    if (close == std::u32string_view::npos || close < 2) return 0;
    // The closing bracket is no numeral itself, so finding the first non-numeral at `close` means
    // that all before it are numerals.
    const bool numerals = text.find_first_not_of(kQuestionNumerals, 1) == close;
    const bool letter = close == 2 && is_ascii_letter(text[1]);
    const std::u32string_view after = text.substr(close + 1);
    // An operator after the bracket, even past blanks, shows a calculation and not a label.
    const bool operand = is_among(char_at(after, leading_blanks(after)), kLabelOperators);
    return (numerals || letter) && !operand ? close + 1 : 0;
}

/// "a)" or a bullet.
std::size_t short_label(std::u32string_view text) {
    if (is_ascii_letter(char_at(text, 0)) && char_at(text, 1) == U')') return 2;
    // The blank after the mark is required, so "-5" is no bullet. It is left out of the length
    // here, and `question_number` adds it to the prefix.
    return is_among(char_at(text, 0), U"*-·•") && is_white_space(char_at(text, 1)) ? 1 : 0;
}

}  // namespace

Parameters layout_config(Parameters parameters, std::uint32_t page_width,
                         std::uint32_t page_height) {
    Parameters& p = parameters;
    if (p.guided_rows) return parameters;

    const float width =
        static_cast<float>(page_width) - p.left_margin - p.right_margin + 2 * p.word_spacing;
    const float spare =
        std::max(0.0f, (width - kMinCharsPerLine * p.font_size) * kSpareWidthPerSide);
    // With a width of 1000 and a font size of 40, each side gets min(60, 420) = 60. With a width
    // of 180 it gets min(10.8, 10) = 10, which leaves 160, just four characters.
    const float side = std::min(kSideMarginShare * width, spare);
    p.left_margin += side;
    p.right_margin += side;

    const float height = static_cast<float>(page_height) - p.top_margin - p.bottom_margin;
    // At the threshold of six lines, the two added margins still leave four.
    if (height >= kMinLinesForTallMargins * p.line_spacing) {
        p.top_margin += p.line_spacing;
        p.bottom_margin += p.line_spacing;
    }
    return parameters;
}

std::vector<Unit> split_units(text::ItemSpan items, bool in_squares) {
    const std::vector<Unit> units = units::layout_units(items);
    std::vector<Unit> groups;
    // The groups hold spans, not copies, so the caller's items must outlive them.
    for (Units rest = units; !rest.empty();) {
        const std::size_t length = group_length(rest, in_squares);
        groups.push_back(joined(rest.first(length)));
        rest = rest.subspan(length);
    }
    return groups;
}

bool breaks_after(const Unit& group) {
    // Reads the last item, so the group must not be empty; a group that ends in something other
    // than a character gives false.
    const auto last = group.items.back().character();
    return last && (is_white_space(*last) || is_among(*last, kSentenceBreaks));
}

bool relation_start(const Unit& group) {
    return is_among(lead_char(group), kRelationSigns);
}

QuestionLabel question_number(text::ItemSpan paragraph, float font_size) {
    std::u32string characters;
    for (const text::TextItem& item : paragraph) {
        // The first item that is not a character, such as a newline, ends the window, which keeps
        // the next paragraph out of it.
        if (!item.is<text::Char>() || characters.size() == kLabelWindowChars) break;
        characters += *item.character();
    }
    const std::size_t blanks = leading_blanks(characters);
    const std::u32string_view rest = std::u32string_view(characters).substr(blanks);

    // No text starts with two kinds of label.
    const std::size_t numbered = numbered_label(rest);
    const std::size_t minor = std::max(parenthesised_label(rest), short_label(rest));
    const std::size_t length = std::max(numbered, minor);
    const bool question_word =
        rest.starts_with(U'第') && is_among(U'题', rest.substr(0, kQuestionWordChars));
    // "(1) x" gives a prefix of 3 + 1 = 4 and an indent of one font size; with two blanks in front
    // it gives 6 and no indent, as the blanks already set it in. A "第…题" heading matches no kind
    // of label, so it starts a question with a prefix of 0.
    return {
        .prefix_chars = length > 0 ? blanks + length + leading_blanks(rest.substr(length)) : 0,
        .label_indent = minor > 0 && blanks == 0 ? font_size : 0,
        .starts_question = numbered > 0 || question_word,
        .question_word = question_word,
    };
}

}  // namespace talvine::render::homework
