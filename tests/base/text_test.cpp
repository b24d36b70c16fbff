/*
 * Checks text handling beyond ASCII: conversion between the UTF encodings, repair of malformed
 * bytes, character properties and splitting. Samples mix characters of different encoded lengths,
 * so that bytes, UTF-16 units and code points cannot be confused, and the ASCII answers are
 * compared with ICU's own.
 */
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"

namespace talvine {
namespace {

using Pieces = std::vector<std::string_view>;

TEST(Utf, TheThreeUnitsConvertAndCount) {
    // One, two, three and four bytes in UTF-8. The last character needs two UTF-16 units, hence
    // four code points but five units.
    const std::string text = "aé字𝔸";
    EXPECT_EQ(to_utf32(text), U"aé字𝔸");
    EXPECT_EQ(to_utf16(text), u"aé字𝔸");
    EXPECT_EQ(to_utf8(u"aé字𝔸"), text);
    EXPECT_EQ(count_code_points(text), 4u);
    EXPECT_EQ(utf16_length(text), 5u);
    EXPECT_EQ(take_code_points(text, 3), "aé字");
    EXPECT_EQ(skip_code_points(text, 9), "");
    EXPECT_EQ(decode_before(text, text.size()).code_point, U'𝔸');
    EXPECT_EQ(std::ranges::count(CodePoints(text), U'字'), 1);
}

TEST(Utf, MalformedInputBecomesReplacementCharacters) {
    // An overlong NUL, an encoded surrogate, a four-byte character cut short, and a byte that
    // UTF-8 never uses.
    for (std::string_view text : {"\xC0\x80", "\xED\xA0\x80", "\xF0\x9D\x94", "\xFF"}) {
        EXPECT_FALSE(is_valid_utf8(text));
        EXPECT_TRUE(to_valid_utf8(text).starts_with("\uFFFD"));
        EXPECT_TRUE(is_valid_utf8(to_valid_utf8(text)));
    }
    EXPECT_EQ(to_utf8(std::u16string{0xD835, u'x'}), "\uFFFDx");
}

TEST(Unicode, PropertiesReachBeyondAscii) {
    EXPECT_EQ(trim("\u3000\u00A0a b\n"), "a b");
    // A sigma that ends a word takes its final form.
    EXPECT_EQ(to_lower("ΑΣ É"), "ας é");
    EXPECT_TRUE(is_numeric(U'①'));
    // Unicode classes this character as a letter, although it means three.
    EXPECT_FALSE(is_numeric(U'三'));
}

TEST(Unicode, AsciiHasThePropertiesThatIcuGivesIt) {
    // ASCII is answered without asking ICU.
    for (char32_t c = 0; c < 0x80; ++c) {
        const auto code = static_cast<UChar32>(c);
        EXPECT_EQ(is_alphabetic(c), u_isUAlphabetic(code)) << code;
        EXPECT_EQ(is_numeric(c), (U_GET_GC_MASK(code) & U_GC_N_MASK) != 0) << code;
        EXPECT_EQ(is_white_space(c), u_isUWhiteSpace(code)) << code;
        EXPECT_EQ(is_control(c), u_charType(code) == U_CONTROL_CHAR) << code;
    }
}

TEST(Strings, SplittingKeepsOrDropsEmptyPiecesAsDocumented) {
    EXPECT_EQ(split(",a,,", ","), (Pieces{"", "a", "", ""}));
    EXPECT_EQ(split_lines("a\r\n\nb\n"), (Pieces{"a", "", "b"}));
    EXPECT_EQ(split_white_space(" a\u3000字  "), (Pieces{"a", "字"}));
    // Matches do not overlap, and the result is not searched again.
    EXPECT_EQ(replace_all("aaa", "aa", "a"), "aa");
}

}  // namespace
}  // namespace talvine
