/*
 * Converts text between UTF-8, UTF-16 and code points, and measures or cuts it by them. UTF-8 and
 * UTF-16 input is read by `decode_at`, which tells how many units it took, and
 * `for_each_code_point` repeats this to the end of the text. UTF-32 input needs no such step and
 * goes straight to `append_utf8` or `append_utf16`. Faults become U+FFFD on the way, so a
 * conversion has no error to return.
 */
#include "base/utf.hpp"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "base/bytes.hpp"

namespace talvine {
namespace {

// Surrogates, U+D800 to U+DFFF, and values above U+10FFFF have no valid encoding. The unchecked
// ICU macros in the append functions rely on this filter.
char32_t scalar_or_replacement(char32_t c) {
    return c > 0x10FFFF || U_IS_SURROGATE(c) ? kReplacementCharacter : c;
}

// The type of `View` picks the overload of `decode_at`. Each decoded length is at least 1, so the
// loop ends.
template <typename View, typename Visit>
void for_each_code_point(View text, Visit visit) {
    for (std::size_t offset = 0; offset < text.size();) {
        const Decoded decoded = decode_at(text, offset);
        visit(decoded.code_point);
        offset += decoded.length;
    }
}

}  // namespace

Decoded decode_sequence_at(std::string_view text, std::size_t offset) {
    const std::uint8_t* bytes = as_bytes(text).data() + offset;
    // No sequence is longer than four bytes, so the limit loses nothing, fits an `int` for a text
    // of any size, and keeps the macro from reading past the end.
    const auto available = static_cast<int>(std::min<std::size_t>(text.size() - offset, 4));
    int length = 0;
    UChar32 c = 0;
    U8_NEXT_OR_FFFD(bytes, length, available, c);
    return {static_cast<char32_t>(c), static_cast<std::size_t>(length)};
}

Decoded decode_at(std::u16string_view text, std::size_t offset) {
    const char16_t unit = text[offset];
    // The bounds check must come before the second unit is read. D83D DE00 gives U+1F600 with
    // length 2; D83D alone gives U+FFFD with length 1, and the next unit is then decoded by
    // itself.
    if (U16_IS_LEAD(unit) && offset + 1 < text.size() && U16_IS_TRAIL(text[offset + 1])) {
        return {static_cast<char32_t>(U16_GET_SUPPLEMENTARY(unit, text[offset + 1])), 2};
    }
    return {scalar_or_replacement(unit), 1};
}

Decoded decode_before(std::string_view text, std::size_t offset) {
    const auto available = static_cast<int>(std::min<std::size_t>(offset, 4));
    // The window of up to four bytes ends at `offset`. The macro moves `start` back from there:
    // after "€" `available` is 3 and `start` becomes 0, so the length is 3.
    const std::uint8_t* bytes = as_bytes(text).data() + offset - available;
    int start = available;
    UChar32 c = 0;
    U8_PREV_OR_FFFD(bytes, 0, start, c);
    return {static_cast<char32_t>(c), static_cast<std::size_t>(available - start)};
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        const auto [c, length] = decode_at(text, offset);
        // A text may hold a real U+FFFD, encoded as EF BF BD. Comparing the bytes tells it from a
        // fault: a stray 0x80 decodes to the same code point but is one other byte.
        if (c == kReplacementCharacter && text.substr(offset, length) != "\uFFFD") return false;
        offset += length;
    }
    return true;
}

std::string to_valid_utf8(std::string_view text) {
    std::string result;
    // Only a first guess: a bad byte grows to the three bytes of U+FFFD.
    result.reserve(text.size());
    for_each_code_point(text, [&](char32_t c) { append_utf8(result, c); });
    return result;
}

void append_utf8(std::string& text, char32_t code_point) {
    char bytes[4];
    std::size_t length = 0;
    // The macro checks neither range nor room; four bytes are enough for U+10FFFF, the highest
    // value the filter lets through.
    U8_APPEND_UNSAFE(bytes, length, scalar_or_replacement(code_point));
    text.append(bytes, length);
}

void append_utf16(std::u16string& text, char32_t code_point) {
    char16_t units[2];
    std::size_t length = 0;
    // Code points from U+10000 take both units, as a surrogate pair.
    U16_APPEND_UNSAFE(units, length, scalar_or_replacement(code_point));
    text.append(units, length);
}

std::string to_utf8(char32_t code_point) {
    std::string result;
    append_utf8(result, code_point);
    return result;
}

std::string to_utf8(std::u16string_view text) {
    std::string result;
    result.reserve(text.size());
    for_each_code_point(text, [&](char32_t c) { append_utf8(result, c); });
    return result;
}

std::string to_utf8(std::u32string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char32_t c : text) {
        append_utf8(result, c);
    }
    return result;
}

std::u16string to_utf16(std::string_view text) {
    std::u16string result;
    // Enough without growing: one to three bytes give one unit, four bytes give two.
    result.reserve(text.size());
    for_each_code_point(text, [&](char32_t c) { append_utf16(result, c); });
    return result;
}

std::u16string to_utf16(std::u32string_view text) {
    std::u16string result;
    result.reserve(text.size());
    for (char32_t c : text) {
        append_utf16(result, c);
    }
    return result;
}

std::u32string to_utf32(std::string_view text) {
    std::u32string result;
    for_each_code_point(text, [&](char32_t c) { result.push_back(c); });
    return result;
}

std::u32string to_utf32(std::u16string_view text) {
    std::u32string result;
    for_each_code_point(text, [&](char32_t c) { result.push_back(c); });
    return result;
}

// Equals the size of `to_utf16(text)` without building it: "a😀" gives 1 + 2 = 3, and a malformed
// sequence counts as 1.
std::size_t utf16_length(std::string_view text) {
    std::size_t units = 0;
    for_each_code_point(text, [&](char32_t c) { units += utf16_length(c); });
    return units;
}

std::size_t count_code_points(std::string_view text) {
    std::size_t count = 0;
    for_each_code_point(text, [&](char32_t) { ++count; });
    return count;
}

std::string_view take_code_points(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (; count > 0 && end < text.size(); --count) {
        // `end` moves by whole sequences, so no character is cut: two code points of "aéb" take it
        // to 1, then 3.
        end += decode_at(text, end).length;
    }
    return text.substr(0, end);
}

std::string_view skip_code_points(std::string_view text, std::size_t count) {
    // The size taken is in bytes and at most that of the text, so `substr` cannot throw; skipping
    // too many leaves an empty view.
    return text.substr(take_code_points(text, count).size());
}

}  // namespace talvine
