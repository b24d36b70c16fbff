/*
 * Classifies code points, mainly through ICU's property tables, and builds the trimming and case
 * mapping of text on top. The commonest tests settle ASCII before they turn to ICU. Trimming UTF-8
 * decodes a code point at one end, asks `is_white_space` and shortens the view, until another
 * character or the end stops it. No state is kept between calls.
 */
#include "base/unicode.hpp"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cstdint>

#include "base/numeric.hpp"
#include "base/utf.hpp"

namespace talvine {
namespace {

// Bytes of a multi-byte UTF-8 sequence lie outside 'A' to 'Z' whether `char` is signed or not, so
// they pass unchanged.
char ascii_lower(char c) {
    return is_ascii_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// ASCII is answered here, as most text is, and as ICU would answer it.
constexpr char32_t kFirstNonAscii = 0x80;
constexpr char32_t kDelete = 0x7F;

bool is_alphabetic(char32_t c) {
    if (c < kFirstNonAscii) return is_ascii_letter(c);
    return u_isUAlphabetic(c);
}

bool is_numeric(char32_t c) {
    if (c < kFirstNonAscii) return is_ascii_digit(c);
    // The macro turns the category into a single bit, so one AND tests Nd, Nl and No together.
    return (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0;
}

bool is_alphanumeric(char32_t c) {
    return is_alphabetic(c) || is_numeric(c);
}

bool is_white_space(char32_t c) {
    // The range from tab to carriage return takes in the vertical tab, U+000B, which
    // `is_ascii_white_space` leaves out.
    if (c < kFirstNonAscii) return c == U' ' || (c >= U'\t' && c <= U'\r');
    return u_isUWhiteSpace(c);
}

bool is_control(char32_t c) {
    // U+007F is the one ASCII control that stands above the space.
    if (c < kFirstNonAscii) return c < U' ' || c == kDelete;
    return u_charType(c) == U_CONTROL_CHAR;
}

bool is_latin_script(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(c, &status) == USCRIPT_LATIN;
}

int script_of(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    // ICU reports an error for a value above U+10FFFF, which then counts as Common.
    if (!U_SUCCESS(status)) return USCRIPT_COMMON;
    // Japanese writes its kana and its Chinese characters in every sentence.
    if (script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA) return USCRIPT_HAN;
    return static_cast<int>(script);
}

bool is_ideographic(char32_t c) {
    return u_hasBinaryProperty(c, UCHAR_IDEOGRAPHIC);
}

bool is_math_symbol(char32_t c) {
    return (U_GET_GC_MASK(c) & U_GC_SM_MASK) != 0;
}

bool is_decimal_digit(char32_t c) {
    return (U_GET_GC_MASK(c) & U_GC_ND_MASK) != 0;
}

bool is_modifier(char32_t c) {
    // Spacing marks, the category Mc, are not in the mask and give false.
    return (U_GET_GC_MASK(c) & (U_GC_SK_MASK | U_GC_LM_MASK | U_GC_MN_MASK | U_GC_ME_MASK)) != 0;
}

bool is_default_ignorable(char32_t c) {
    return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

std::string_view trim(std::string_view text) {
    return trim_end(trim_start(text));
}

// A malformed byte decodes as U+FFFD, which is not white space, so trimming stops there and keeps
// it.
std::string_view trim_start(std::string_view text) {
    while (!text.empty()) {
        const Decoded first = decode_at(text, 0);
        if (!is_white_space(first.code_point)) break;
        text.remove_prefix(first.length);
    }
    return text;
}

std::string_view trim_end(std::string_view text) {
    while (!text.empty()) {
        // Decoding backwards finds the whole sequence: U+3000 at the end is removed as three
        // bytes, not one.
        const Decoded last = decode_before(text, text.size());
        if (!is_white_space(last.code_point)) break;
        text.remove_suffix(last.length);
    }
    return text;
}

// Each unit is a code point here, so one unit is removed at a time without decoding.
std::u32string_view trim(std::u32string_view text) {
    while (!text.empty() && is_white_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_white_space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool is_blank(std::string_view text) {
    return trim_start(text).empty();
}

// The result can differ in length from the input: U+0130 takes two bytes, its lower case "i" with
// U+0307 three. If ICU fails, the text comes back unchanged.
std::string to_lower(std::string_view text) {
    std::string result;
    icu::StringByteSink<std::string> sink(&result);
    UErrorCode status = U_ZERO_ERROR;
    // NOLINTNEXTLINE(bugprone-suspicious-stringview-data-usage): the size goes with it.
    const icu::StringPiece source(text.data(), saturate_cast<std::int32_t>(text.size()));
    // The empty locale name selects ICU's root rules, so "I" becomes "i" whatever the system's
    // language. The null pointer means that no record of the edits is wanted.
    icu::CaseMap::utf8ToLower("", 0, source, sink, nullptr, status);
    return U_SUCCESS(status) ? result : std::string(text);
}

std::string to_ascii_lower(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), ascii_lower);
    return result;
}

// Both sides are lowered byte by byte as they are compared, without a copy. Letters beyond ASCII
// must match exactly: "É" and "é" differ.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, ascii_lower, ascii_lower);
}

}  // namespace talvine
