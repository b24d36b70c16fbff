/*
 * Judges a printed line by its characters alone, with no regard to its place or type on the page.
 * The functions keep no state, so they may be called in any order; they read UTF-8 and decode it
 * where a test needs whole characters. Small character tests feed the larger ones: sentence ends
 * are sought backwards from the end of a text, markers and labels forwards from its start. Roman
 * numerals are recognised by writing out candidate numbers and comparing, which both the page
 * number test and `small_roman_value` rely on.
 */
#include "pdf/text/line_marks.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "pdf/text/segments.hpp"

namespace talvine::pdf::layout {
namespace {

// Colons and semicolons count here too; `ends_sentence` sorts them out again where its caller
// wants no clauses.
bool is_sentence_end(char32_t c) {
    constexpr std::u32string_view kEnds = U".!?:;\u2026\u3002\uFF01\uFF0E\uFF1F\uFF1A\uFF1B";
    return kEnds.find(c) != std::u32string_view::npos;
}

/// Guillemets, which close a quotation either way round: French sets « so », German »so«.
bool is_guillemet(char32_t c) {
    constexpr std::u32string_view kGuillemets = U"\u00AB\u00BB\u2039\u203A";
    return kGuillemets.find(c) != std::u32string_view::npos;
}

// Marks that `ends_sentence` steps back over to reach the stop before them. The straight quotes
// are here as well, though they also open quotations.
bool is_closing(char32_t c) {
    constexpr std::u32string_view kClosing = U"\"')]\u201D\u2019\u300D\u300F\uFF09";
    return kClosing.find(c) != std::u32string_view::npos || is_guillemet(c);
}

// Dashes, an asterisk and a plus sign are common in running text, so `starts_item` takes one of
// these only where it stands alone before a space.
bool is_bullet(char32_t c) {
    constexpr std::u32string_view kBullets =
        U"\u2022\u25E6\u25AA\u2023\u2219\u00B7\u25CF\u25CB\u25A0\u25A1\u25BA\u25B6\u2713\u2714"
        U"\u2013\u2014\u2212*+-\u30FB\uF0B7\uF0A7";
    return kBullets.find(c) != std::u32string_view::npos;
}

/// Whether a text is a number of a list: in figures up to 999, a letter, or a roman numeral. A
/// capital letter, or a capital roman numeral of one letter, before a full stop is an initial of
/// a name.
bool is_item_number(std::u32string_view text, bool before_full_stop) {
    const auto all_of = [&](std::u32string_view characters) {
        return text.find_first_not_of(characters) == std::u32string_view::npos;
    };
    // Must come first: `all_of` holds for an empty text, so "()" would otherwise pass as a number.
    if (text.empty()) return false;
    if (text.size() <= 3 && all_of(U"0123456789")) return true;
    if (text.size() == 1 && is_ascii_lower(text.front())) return true;
    // Only the letters are checked here, not their order, unlike in `is_page_numeral`.
    if (all_of(U"ivxlcdm")) return true;
    // So "J." and "I." are initials, while "IV.", "J)" and "(I)" are numbers.
    const bool initial = before_full_stop && text.size() == 1;
    return !initial && (all_of(U"IVXLCDM") || (text.size() == 1 && is_ascii_upper(text.front())));
}

/// The roman numeral of a number from 1 to 399, in small letters.
std::string roman_numeral(int number) {
    // The values must stay in falling order with the subtractive pairs among them, as the loop
    // below takes the largest that still fits: 14 gives "x", leaves 4, and ends as "xiv".
    constexpr std::pair<int, std::string_view> kDigits[] = {{100, "c"}, {90, "xc"}, {50, "l"},
                                                            {40, "xl"}, {10, "x"},  {9, "ix"},
                                                            {5, "v"},   {4, "iv"},  {1, "i"}};
    std::string numeral;
    for (const auto& [value, digits] : kDigits) {
        for (; number >= value; number -= value)
            numeral += digits;
    }
    return numeral;
}

/// Whether a text is the number of a page: up to three figures, or a roman numeral up to 399 in
/// one case, as front matter is numbered.
bool is_page_numeral(std::string_view text) {
    if (text.empty() || text.size() > 9) return false;
    if (text.size() <= 3 && text.find_first_not_of("0123456789") == std::string_view::npos)
        return true;
    // Only small letters are compared further down, so capitals are lowered here. The first letter
    // sets the case for the rest: "XIV" goes on as "xiv", "Xiv" is turned down.
    std::string lower(text);
    const bool capitals = is_ascii_upper(static_cast<unsigned char>(text.front()));
    for (char& c : lower) {
        if (capitals != is_ascii_upper(static_cast<unsigned char>(c))) return false;
        if (capitals) c = static_cast<char>(c - 'A' + 'a');
    }
    int value = 0;
    for (const char c : lower) {
        constexpr std::string_view kLetters = "ivxlc";
        constexpr int kValues[] = {1, 5, 10, 50, 100};
        const std::size_t letter = kLetters.find(c);
        if (letter == std::string_view::npos) return false;
        // "xiv" adds up to 16, so the candidates from 1 to 16 are tried and 14 matches. "iiii"
        // adds up to 4, and none of "i" to "iv" matches, so it is no numeral.
        value += kValues[letter];
    }
    // Counted as if every letter added, the value is never below the numeral's own.
    for (int number = 1; number <= std::min(value, 399); ++number) {
        if (roman_numeral(number) == lower) return true;
    }
    return false;
}

}  // namespace

std::optional<std::uint32_t> small_roman_value(std::string_view text) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("ivxlc") != std::string_view::npos) {
        return std::nullopt;
    }
    // Counted as if every letter added, the value is never below the numeral's own.
    int most = 0;
    for (const char c : text) {
        constexpr std::string_view kLetters = "ivxlc";
        constexpr int kValues[] = {1, 5, 10, 50, 100};
        // The lookup cannot fail, as the check at the top has turned away texts with other
        // letters; without that check the index would run past the table.
        most += kValues[kLetters.find(c)];
    }
    for (int number = 1; number <= std::min(most, 399); ++number) {
        if (roman_numeral(number) == text) return static_cast<std::uint32_t>(number);
    }
    return std::nullopt;
}

bool is_lowercase(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE) != 0;
}

bool is_uppercase(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE) != 0;
}

bool ends_in_open_initial(std::string_view text) {
    // The length check ensures that there is a character before the stop to decode.
    if (text.size() < 2 || !text.ends_with('.')) return false;
    const std::size_t stop = text.size() - 1;
    const Decoded letter = decode_before(text, stop);
    if (!is_uppercase(letter.code_point)) return false;
    const std::size_t start = stop - letter.length;
    // The letter must be a word of its own, so the "A." that ends "USA." is no initial.
    if (start > 0 && text[start - 1] != ' ' && text[start - 1] != '(') return false;
    return std::ranges::count(text, '(') > std::ranges::count(text, ')');
}

bool starts_with_label(std::string_view text) {
    std::size_t at = 0;
    bool capital = false;
    std::size_t letters = 0;
    while (at < text.size()) {
        const Decoded decoded = decode_at(text, at);
        if (!is_alphabetic(decoded.code_point)) break;
        // Only the first letter's case counts, so "TABLE 2:" is a label as "Table 2:" is.
        if (letters == 0) capital = is_uppercase(decoded.code_point);
        ++letters;
        at += decoded.length;
    }
    if (!capital || letters < 2 || at >= text.size() || text[at] != ' ') return false;
    const std::size_t number = ++at;
    // The run takes in the stops within and after the number, so that of "Figure 1.3." ends in a
    // stop, while that of "Table 2:" stops before the colon. "Table 2 shows" has neither and is
    // plain text.
    while (at < text.size() && (is_ascii_digit(text[at]) || text[at] == '.'))
        ++at;
    if (at == number || !is_ascii_digit(text[number])) return false;
    // "Table 2: …", "Figure 1.3 …": the number may end in its stop, or be followed by one.
    return text[at - 1] == '.' || (at < text.size() && (text[at] == ':' || text[at] == '.'));
}

bool ends_sentence(std::string_view text, bool clauses) {
    std::size_t end = text.size();
    bool after_guillemet = false;
    // Walks back over closing marks until a sentence end or another character decides: in
    // `left.")` it passes the bracket and the quotation mark and finds the stop. A text that is
    // empty or holds closing marks alone ends no sentence.
    while (end > 0) {
        const Decoded decoded = decode_before(text, end);
        if (is_sentence_end(decoded.code_point)) {
            constexpr std::u32string_view kClauseEnds = U":;\uFF1A\uFF1B";
            return clauses || kClauseEnds.find(decoded.code_point) == std::u32string_view::npos;
        }
        // French sets a space inside its guillemets, before the closing one.
        const bool space_inside = after_guillemet && is_white_space(decoded.code_point);
        if (!is_closing(decoded.code_point) && !space_inside) return false;
        // Reset by the space itself, so a single space is passed over for each guillemet; a space
        // at the end of the text is not passed over.
        after_guillemet = is_guillemet(decoded.code_point);
        end -= decoded.length;
    }
    return false;
}

bool is_wide(char32_t c) {
    // Below the CJK radicals, as all Latin text is, none is wide.
    if (c < 0x2E80) return false;
    const bool full_width = c >= 0xFF01 && c <= 0xFF60;
    const bool punctuation = c >= 0x3000 && c <= 0x303F;
    return full_width || punctuation || is_unspaced_cjk(c);
}

bool starts_item(std::string_view line) {
    std::u32string marker;
    for (const char32_t c : CodePoints(line)) {
        if (is_white_space(c)) break;
        marker += c;
    }
    // Empty for an empty line, but also for one that starts with white space, so callers need to
    // pass lines without an indent.
    if (marker.empty()) return false;
    const bool word_follows = marker.size() < count_code_points(line);
    // Tested on the first character alone, so the item's text may follow without a space.
    if (marker.front() >= 0x2460 && marker.front() <= 0x24FF) return true;
    // Returns either way, so "-5" or a lone dash never reaches the tests for numbers below.
    if (is_bullet(marker.front())) return marker.size() == 1 && word_follows;
    constexpr std::u32string_view kChineseNumerals = U"一二三四五六七八九十〇0123456789";
    const auto chinese_number = [&](std::u32string_view text) {
        return !text.empty() &&
               text.find_first_not_of(kChineseNumerals) == std::u32string_view::npos;
    };
    const std::u32string_view text = marker;
    const std::size_t comma = text.find(U'\u3001');
    // Chinese markers are tested before `word_follows` is required, since their text usually
    // follows with no space.
    if (comma != std::u32string_view::npos && chinese_number(text.substr(0, comma))) return true;
    if (text.front() == U'\uFF08') {
        const std::size_t close = text.find(U'\uFF09');
        return close != std::u32string_view::npos && chinese_number(text.substr(1, close - 1));
    }
    // With two characters at least, the subtraction below cannot wrap around.
    if (!word_follows || text.size() < 2) return false;
    const std::u32string_view inner = text.substr(1, text.size() - 2);
    if (text.front() == '[' && text.back() == ']') return is_item_number(inner, false);
    if (text.front() == '(' && text.back() == ')') return is_item_number(inner, false);
    const std::u32string_view number = text.substr(0, text.size() - 1);
    if (text.back() == ')') return is_item_number(number, false);
    return text.back() == '.' && is_item_number(number, true);
}

bool starts_comment(std::string_view text) {
    constexpr std::string_view kCommentMarks[] = {"%", "#", ";", "//", "/*"};
    return std::ranges::any_of(kCommentMarks,
                               [&](std::string_view mark) { return text.starts_with(mark); });
}

bool is_page_number(std::string_view line) {
    std::vector<std::string_view> words;
    for (std::string_view rest = trim(line); !rest.empty();) {
        const std::size_t end = std::min(rest.find(' '), rest.size());
        // Spaces in a row give empty pieces, which are dropped.
        if (end > 0) words.push_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    // Dashes around the number, apart or set close to it.
    constexpr std::string_view kDashes[] = {"-", "\u2013", "\u2014"};
    for (const std::string_view dash : kDashes) {
        // A line of two dashes alone leaves no words, which is why the steps below check for an
        // empty list.
        if (words.size() >= 2 && words.front() == dash && words.back() == dash) {
            words.erase(words.begin());
            words.pop_back();
        }
        // Sizes are in bytes, three for the longer dashes. Something must remain between the two,
        // so "--" stays as it is.
        if (words.size() == 1 && words.front().size() > 2 * dash.size() &&
            words.front().starts_with(dash) && words.front().ends_with(dash)) {
            words.front() =
                words.front().substr(dash.size(), words.front().size() - 2 * dash.size());
        }
    }
    if (!words.empty() && (words.front() == "Page" || words.front() == "page"))
        words.erase(words.begin());
    // "Page 3 of 48" has become "3 of 48" by now and is cut to "3"; the total must look like a
    // page number too.
    if (words.size() == 3 && words[1] == "of" && is_page_numeral(words[2])) words.resize(1);
    return words.size() == 1 && is_page_numeral(words.front());
}

std::string running_key(std::string_view line) {
    std::string key;
    for (const char32_t c : CodePoints(trim(line))) {
        if (is_ascii_digit(c)) {
            // A run of figures gives one mark whatever its length, so "Page 9" and "Page 10" both
            // become "page #", while "1.3" becomes "#.#".
            if (!key.ends_with('#')) key += '#';
        } else if (is_white_space(c)) {
            if (!key.ends_with(' ')) key += ' ';
        } else {
            // Only ASCII capitals are lowered; other letters keep their case.
            key += to_utf8(is_ascii_upper(c) ? c - 'A' + 'a' : c);
        }
    }
    return key;
}

}  // namespace talvine::pdf::layout
