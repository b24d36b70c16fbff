#pragma once

// Unicode properties, trimming and case mapping.

#include <string>
#include <string_view>

namespace talvine {

constexpr bool is_ascii_digit(char32_t c) {
    return c >= '0' && c <= '9';
}

constexpr bool is_ascii_lower(char32_t c) {
    return c >= 'a' && c <= 'z';
}

constexpr bool is_ascii_upper(char32_t c) {
    return c >= 'A' && c <= 'Z';
}

constexpr bool is_ascii_letter(char32_t c) {
    return is_ascii_lower(c) || is_ascii_upper(c);
}

constexpr bool is_ascii_alphanumeric(char32_t c) {
    return is_ascii_letter(c) || is_ascii_digit(c);
}

constexpr bool is_ascii_hex_digit(char32_t c) {
    return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

/// Space, tab, line feed, form feed or carriage return.
constexpr bool is_ascii_white_space(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

/// The property Alphabetic, which includes ideographs.
bool is_alphabetic(char32_t c);
/// The general categories Nd, Nl and No.
bool is_numeric(char32_t c);
bool is_alphanumeric(char32_t c);
/// The property White_Space.
bool is_white_space(char32_t c);
/// The general category Cc.
bool is_control(char32_t c);
/// The script Latin.
bool is_latin_script(char32_t c);
/// The script, by ICU's number for it: 0 for Common and 1 for Inherited, which the marks and
/// signs of every script take. Kana count as Han, as Japanese mixes them.
int script_of(char32_t c);
/// The property Ideographic: Chinese characters, and a few signs such as 〇.
bool is_ideographic(char32_t c);
/// The general category Sm: signs of relations and operations, as "=", "+" and "≤".
bool is_math_symbol(char32_t c);
/// The general category Nd.
bool is_decimal_digit(char32_t c);
/// The general categories Sk, Lm, Mn and Me: accents, and the letters and marks that modify the
/// letter they stand by, as "ˆ", "¨" and U+0308.
bool is_modifier(char32_t c);
/// The property Default_Ignorable_Code_Point: characters that are not meant to be seen, such as
/// U+2061 (function application), the bidirectional marks and U+FEFF.
bool is_default_ignorable(char32_t c);

/// The text without White_Space at its ends.
std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
std::u32string_view trim(std::u32string_view text);

/// Whether the text is empty or all White_Space.
bool is_blank(std::string_view text);

/// Full case mapping, independent of the locale.
std::string to_lower(std::string_view text);

std::string to_ascii_lower(std::string_view text);
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace talvine
