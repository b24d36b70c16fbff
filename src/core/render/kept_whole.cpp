#include "core/render/kept_whole.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "base/lookup.hpp"
#include "base/unicode.hpp"
#include "core/render/glyph/char_class.hpp"

namespace talvine::render::paragraph {
namespace {

constexpr std::u32string_view kOpeners = U"([{<\"'“‘《（【";
constexpr std::u32string_view kClosers = U".,;:!?)]}>\"'”’…，。；：！？）】》、";
constexpr std::u32string_view kSigns = U"+-−±";
constexpr std::u32string_view kUnits = U"%‰℃℉°";
constexpr std::u32string_view kFormulaSigns = U"=＝<>≤≥≠≈≡±∓×÷+−";
constexpr std::u32string_view kDigitSeparators = U".,";
constexpr std::u32string_view kAddressStarts[] = {U"http://", U"https://", U"ftp://", U"www."};
/// A line may break beside these inside a run: after "well—" or "input/".
constexpr std::u32string_view kBreaksBeside = U"-‐‒–—―/⁄∕";

/// Whether the item may belong to a token: a character that is neither a blank nor wide, or a
/// piece of a formula written in the line.
bool in_token(const text::TextItem& item) {
    using namespace text;
    if (const auto c = item.character()) {
        return !is_white_space(*c) && !is_default_ignorable(*c) && glyph::is_letter_spaced(*c);
    }
    return item.is<Fraction, Radical, Scripts, Accent>();
}

/// A letter for an accented one, and 0 for a piece of a formula such as a fraction or scripts.
char32_t token_char(const text::TextItem& item) {
    if (item.is<text::Accent>()) return U'a';
    return item.character().value_or(U'\0');
}

char32_t lower(char32_t c) {
    return is_ascii_upper(c) ? c - U'A' + U'a' : c;
}

bool is_email(std::u32string_view text) {
    const std::size_t at = text.find(U'@');
    if (at == 0 || at == std::u32string_view::npos) return false;
    const std::u32string_view domain = text.substr(at + 1);
    const std::size_t dot = domain.find(U'.');
    return dot != std::u32string_view::npos && dot > 0 && dot + 1 < domain.size();
}

bool is_web_address(std::u32string_view text) {
    return std::ranges::any_of(kAddressStarts, [&](std::u32string_view start) {
        return text.size() > start.size() &&
               std::ranges::equal(text.substr(0, start.size()), start, {}, lower);
    });
}

/// Digits with decimal points or thousands' commas between them, a sign before them or a unit
/// symbol after them, and at least one of the two.
bool is_signed_or_unit_number(std::u32string_view text) {
    const bool signed_ = !text.empty() && is_among(text.front(), kSigns);
    if (signed_) text.remove_prefix(1);
    std::size_t unit = text.size();
    while (unit > 0 && is_among(text[unit - 1], kUnits)) {
        --unit;
    }
    // A degree sign may stand before the letter of its scale.
    if (unit == text.size() && text.size() >= 2 && is_among(text.back(), U"CF") &&
        text[text.size() - 2] == U'°') {
        unit = text.size() - 2;
    }
    const std::u32string_view number = text.substr(0, unit);
    if (number.empty() || !is_ascii_digit(number.front()) || !is_ascii_digit(number.back())) {
        return false;
    }
    for (std::size_t i = 0; i < number.size(); ++i) {
        if (is_ascii_digit(number[i])) continue;
        if (!is_among(number[i], kDigitSeparators) || !is_ascii_digit(number[i + 1])) return false;
    }
    return signed_ || unit < text.size();
}

/// A relation or an operation between letters or digits, or a piece of a formula.
bool is_formula(std::u32string_view text) {
    if (text.find(U'\0') != std::u32string_view::npos) return true;
    const bool sign =
        std::ranges::any_of(text, [](char32_t c) { return is_among(c, kFormulaSigns); });
    const bool operand = std::ranges::any_of(text, is_ascii_alphanumeric);
    return sign && operand && text.size() >= 2;
}

/// A Latin letter or a digit, accented or not.
bool is_latin_alphanumeric(char32_t c) {
    return is_ascii_alphanumeric(c) || (is_latin_script(c) && is_alphabetic(c));
}

/// A character of Latin text: a Latin letter or digit, or one that is no letter, such as a sign or
/// a mark.
bool is_latin_text(char32_t c) {
    return c != U'\0' && (is_latin_alphanumeric(c) || !is_alphabetic(c));
}

/// Whether a line must not break between these two characters of a run: a sign or a mark joined
/// to a letter or a digit, as in "$100", "10:30", "#42", "@user" or "e.g.". Between two letters or
/// digits the words stay whole by the word rule, and break where a word is longer than a line.
bool joins(char32_t before, char32_t after) {
    if (!is_latin_text(before) || !is_latin_text(after)) return false;
    if (is_among(before, kBreaksBeside) || is_among(after, kBreaksBeside)) return false;
    return is_latin_alphanumeric(before) != is_latin_alphanumeric(after);
}

bool is_kept_whole(std::u32string_view text) {
    return text.size() >= 2 && (is_email(text) || is_web_address(text) ||
                                is_signed_or_unit_number(text) || is_formula(text));
}

/// Without the marks that open or close it, which are not part of it.
std::pair<std::size_t, std::size_t> core(std::u32string_view text) {
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first < end && is_among(text[first], kOpeners)) {
        ++first;
    }
    while (end > first && is_among(text[end - 1], kClosers)) {
        --end;
    }
    return {first, end};
}

}  // namespace

std::vector<bool> kept_whole(text::ItemSpan items) {
    std::vector<bool> kept(items.size(), false);
    for (std::size_t first = 0; first < items.size();) {
        if (!in_token(items[first])) {
            ++first;
            continue;
        }
        // A run without blanks and without Chinese, which the reader takes as one word.
        std::u32string token;
        std::size_t end = first;
        for (; end < items.size() && in_token(items[end]); ++end) {
            token.push_back(token_char(items[end]));
        }
        const auto [start, stop] = core(token);
        if (is_kept_whole(std::u32string_view(token).substr(start, stop - start))) {
            std::fill(kept.begin() + std::ptrdiff_t(first + start + 1),
                      kept.begin() + std::ptrdiff_t(first + stop), true);
        }
        // A mark that closes what stands before the blank, such as a "!" set apart, does not join
        // what follows it: it may not start a line.
        std::size_t joined = 0;
        while (joined < token.size() && is_among(token[joined], kClosers) &&
               !is_among(token[joined], kOpeners)) {
            ++joined;
        }
        for (std::size_t i = joined + 1; i < token.size(); ++i) {
            if (joins(token[i - 1], token[i])) kept[first + i] = true;
        }
        first = end;
    }
    return kept;
}

}  // namespace talvine::render::paragraph
