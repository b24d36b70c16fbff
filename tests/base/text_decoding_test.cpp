#include <gtest/gtest.h>

#include "base/text_decoding.hpp"

namespace talvine {
namespace {

using namespace std::string_view_literals;

TEST(TextFile, IsReadInTheEncodingThatItsBytesShow) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        // UTF-8 stays as it is, a byte-order mark and line ends included.
        {"\uFEFFaé字\r\n", "\uFEFFaé字\r\n"},
        {"\xFF\xFE\x60\x4F\x7D\x59\x0A\x00"sv, "你好\n"},
        {"\xFE\xFF\x4F\x60\x59\x7D"sv, "你好"},
        {"\xFF\xFE\x00\x00\x60\x4F\x00\x00\x7D\x59\x00\x00"sv, "你好"},
        {"\x00\x00\xFE\xFF\x00\x00\x4F\x60\x00\x11\x00\x00"sv, "你\uFFFD"},
        // A unit without its pair, and a last unit cut short.
        {"\xFF\xFE\x35\xD8\x78\x00\x60"sv, "\uFFFDx\uFFFD"},
        // GB18030, which takes in GBK, in one, two and four bytes.
        {"\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7\xA1\xA3 ok \x94\x39\xFC\x36\xA8\xA6"sv,
         "你好，世界。 ok 😀é"},
        // UTF-8 with a damaged byte is not read as GB18030, though it would read so.
        {"\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xFF"sv, "中文中文\uFFFD"},
        // A rarer character whose second byte is ASCII among common ones is still Chinese.
        {"\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7\xA1\xA3\x81\x40"sv, "你好，世界。丂"},
        // Neither: each bad byte as U+FFFD, as before.
        {"caf\xE9 au lait"sv, "caf\uFFFD au lait"},
        // Latin-1 whose letters all read as GB18030 pairs, each with the ASCII letter after it:
        // read as Chinese, the letters after them would be lost.
        {"Stra\xDF"
         "e M\xFCller, \xC4pfel"sv,
         "Stra\uFFFDe M\uFFFDller, \uFFFDpfel"},
        // Big5, which a GB18030 reader takes for other characters.
        {"\xA7\x41\xA6\x6E"sv, "\uFFFDA\uFFFDn"},
        {"a\0b"sv, "ab"},
        {"\xFF\xFE\x61\x00\x00\x00\x62\x00"sv, "ab"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(decode_text_file(bytes), text) << bytes;
    }
}

TEST(CodePage, DecodesTheBytesOfEachCodePage) {
    const struct {
        std::string_view bytes;
        std::uint32_t code_page;
        std::string_view text;
    } cases[] = {
        {"\xD6\xD0\xCE\xC4 a", 936, "中文 a"},
        {"caf\xE9 \x80", 1252, "café €"},
        {"\xE0\xE1", 1251, "аб"},
        // A code page that has no converter reads as 1252.
        {"caf\xE9", 4'000'000'000, "café"},
    };
    CodePageDecoder decoder;
    for (const auto& [bytes, code_page, text] : cases) {
        std::string decoded = "> ";
        decoder.append(bytes, code_page, decoded);
        EXPECT_EQ(decoded, "> " + std::string(text)) << code_page;
    }
    // A character cut short is a fault of the file, not of its code page.
    std::string cut;
    decoder.append("a\xD6", 936, cut);
    EXPECT_EQ(cut.substr(0, 1), "a");
    EXPECT_GT(cut.size(), 1u);
}

}  // namespace
}  // namespace talvine
