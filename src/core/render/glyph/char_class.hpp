#pragma once

#include <optional>

#include "base/unicode.hpp"

namespace talvine::render::glyph {

/// The number in ⓪, ① to ⑳ and ㉑ to ㊿.
constexpr std::optional<int> enclosed_number_value(char32_t c) {
    if (c == U'⓪') return 0;
    if (c >= U'①' && c <= U'⑳') return 1 + static_cast<int>(c - U'①');
    if (c >= U'㉑' && c <= U'㉟') return 21 + static_cast<int>(c - U'㉑');
    if (c >= U'㊱' && c <= U'㊿') return 36 + static_cast<int>(c - U'㊱');
    return std::nullopt;
}

constexpr bool is_enclosed_number(char32_t c) {
    return enclosed_number_value(c).has_value();
}

/// Ideographs, kana, Hangul and the full-width forms.
constexpr bool is_cjk_range(char32_t c) {
    return (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x323AF);
}

/// Spaced by the width of its ink, where a CJK character keeps the advance of its font.
constexpr bool is_letter_spaced(char32_t c) {
    return is_enclosed_number(c) || !is_cjk_range(c);
}

/// Written with the Latin font, at the Latin scale.
constexpr bool is_latin(char32_t c, bool digits_latin) {
    return is_ascii_letter(c) || (digits_latin && is_ascii_digit(c));
}

// Two pairs that look alike in source code.
inline constexpr char32_t kMicroSign = 0x00B5;
inline constexpr char32_t kGreekMu = 0x03BC;
inline constexpr char32_t kOhmSign = 0x2126;
inline constexpr char32_t kGreekOmega = 0x03A9;

inline constexpr char32_t kIdeographicSpace = 0x3000;

/// The Greek and Coptic block, and the two unit signs taken from it.
constexpr bool is_greek(char32_t c) {
    return (c >= 0x0370 && c <= 0x03FF) || c == kMicroSign || c == kOhmSign;
}

constexpr bool is_integral(char32_t c) {
    return c >= U'∫' && c <= U'∮';
}

constexpr bool is_big_operator(char32_t c) {
    return c == U'∏' || c == U'∑' || is_integral(c);
}

constexpr bool is_radical_sign(char32_t c) {
    return c >= U'√' && c <= U'∜';
}

}  // namespace talvine::render::glyph
