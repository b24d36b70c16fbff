#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "pdf/text/line_marks.hpp"
#include "pdf/text/segments_steps.hpp"

namespace talvine::test {

/// What the PDF reader asks of ICU, over every code point: a line a question, with how many code
/// points it holds for and a digest of which. A question that the reader comes to ask belongs here.
inline std::string icu_answers() {
    constexpr char32_t kLastCodePoint = 0x10FFFF;
    constexpr char32_t kFirstSurrogate = 0xD800;
    constexpr char32_t kLastSurrogate = 0xDFFF;
    constexpr std::uint64_t kFnvOffset = 0xCBF29CE484222325;
    constexpr std::uint64_t kFnvPrime = 0x100000001B3;
    constexpr std::pair<const char*, bool (*)(char32_t)> kQuestions[] = {
        {"alphabetic", is_alphabetic},
        {"numeric", is_numeric},
        {"white space", is_white_space},
        {"control", is_control},
        {"latin script", is_latin_script},
        {"ideographic", is_ideographic},
        {"decimal digit", is_decimal_digit},
        {"default ignorable", is_default_ignorable},
        {"lowercase", pdf::layout::is_lowercase},
    };
    const auto digest = [&](std::uint64_t hash, std::uint64_t value) {
        return (hash ^ value) * kFnvPrime;
    };
    std::string answers;
    for (const auto& [name, question] : kQuestions) {
        std::uint64_t hash = kFnvOffset;
        std::uint64_t count = 0;
        for (char32_t c = 0; c <= kLastCodePoint; ++c) {
            if (!question(c)) continue;
            hash = digest(hash, c);
            ++count;
        }
        answers += fmt::format("{}: {} {:016x}\n", name, count, hash);
    }
    std::string every;
    for (char32_t c = 1; c <= kLastCodePoint; ++c) {
        if (c < kFirstSurrogate || c > kLastSurrogate) append_utf8(every, c);
    }
    std::uint64_t hash = kFnvOffset;
    for (const char byte : to_lower(every))
        hash = digest(hash, static_cast<unsigned char>(byte));
    answers += fmt::format("lower case: {:016x}\n", hash);
    // Each letter that may take an accent, of the Latin, Greek and Cyrillic alphabets and of
    // mathematics, with each combining mark that an accent of a page may stand for.
    constexpr std::u32string_view kMarks =
        U"\u0300\u0301\u0302\u0303\u0304\u0306\u0307\u0308\u030A\u030B\u030C\u0327\u0328";
    constexpr std::pair<char32_t, char32_t> kAlphabets[] = {
        {0x41, 0x52F}, {0x1E00, 0x1FFF}, {0x2C60, 0x2C7F}, {0xA720, 0xA7FF}, {0x1D400, 0x1D7FF}};
    hash = kFnvOffset;
    for (const auto& [first, last] : kAlphabets) {
        for (char32_t c = first; c <= last; ++c) {
            std::string letter;
            append_utf8(letter, c);
            for (const char32_t mark : kMarks) {
                for (const char byte : pdf::segment_steps::with_marks(letter, {&mark, 1}))
                    hash = digest(hash, static_cast<unsigned char>(byte));
            }
        }
    }
    answers += fmt::format("with marks: {:016x}\n", hash);
    return answers;
}

}  // namespace talvine::test
