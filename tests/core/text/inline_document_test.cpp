/*
 * Checks how pictures written into the text as base64 PNG links are found, measured against the
 * limits and parsed. A picture that is found has its payload charged to the byte limits, and the
 * rest of the text to the character limit. One that is not found, or that is lost once the text is
 * prepared, is ordinary text and counts in full.
 */
#include "core/text/inline_document.hpp"

#include <gtest/gtest.h>

#include "core/text/outline.hpp"
#include "support/results.hpp"

namespace talvine::inline_document {
namespace {

using namespace test;

constexpr std::string_view kHeader = "data:image/png;base64,";

std::string picture(const std::string& payload, const std::string& alt = "") {
    return "![" + alt + "](" + std::string(kHeader) + payload + ")";
}

TEST(InlineDocument, FindsOnlyWellFormedPicturesInProse) {
    // A space inside the payload is allowed, the description may have 1023 characters, and a
    // backtick in a literal span opens no code.
    for (const std::string& found :
         {picture("AA AA"), picture("AQ=="), picture("AAE=", "[a"),
          picture("AAAA", repeated("a", 1023)), literal_span("`") + "\n中" + picture("AAAA")}) {
        const auto spans = text::literal::find_inline_spans(found);
        ASSERT_EQ(spans.size(), 1U) << found;
        // The range runs from the scheme up to, but not including, the closing bracket.
        EXPECT_EQ(spans[0], (text::ByteRange{found.find("data:"), found.size() - 1}));
    }
    // AB== is refused because the bits of B that padding should leave at zero are not. Others fail
    // on length, or lie inside code, a web address or a literal span.
    for (const std::string& hidden :
         {picture(""), picture("AAA"), picture("AB=="), picture("AA=A"), picture("A==="),
          picture("AAAA", repeated("a", 1024)), "`" + picture("AAAA"), "```\n" + picture("AAAA"),
          "www.a.b/" + picture("AAAA"), literal_span(picture("AAAA")),
          std::string("![](data:image/;base64,AAAA)")}) {
        EXPECT_TRUE(text::literal::find_inline_spans(hidden).empty()) << hidden;
    }
}

TEST(InlineDocument, EachLimitFiresOnePastItsValue) {
    // The payloads decode to 5 and 3 bytes, 8 together, which are the exact values that the first
    // check allows.
    const std::string source = "中" + picture("AAAAAAA=") + picture("AAAA");
    // The Chinese character counts as one, not as its three bytes, and the payloads do not count.
    const std::uint64_t chars = 1 + 2 * picture("").size();
    const auto check = [&](std::uint64_t text, std::uint64_t file, std::uint64_t all) {
        return outcome(validate_text(
            source, {.max_text_chars = text, .max_file_bytes = file, .max_archive_bytes = all}));
    };
    EXPECT_EQ(check(chars, 5, 8), "ok");
    // The largest possible limits must not wrap around and turn into small ones.
    EXPECT_EQ(check(UINT64_MAX, UINT64_MAX, UINT64_MAX), "ok");
    EXPECT_EQ(check(chars - 1, 5, 8), "text_limit: 文本过长");
    EXPECT_EQ(check(chars, 4, 8), "upload_limit: 单张插图超过限制");
    EXPECT_EQ(check(chars, 5, 7), "upload_limit: 插图总数据超过限制");
    EXPECT_EQ(check(1, 5, 8), "upload_limit: 插图总数据超过限制");
}

TEST(InlineDocument, PayloadsNeverBecomeCharacters) {
    const std::string payload(10'000'000, 'A');
    const text::ItemList items = text::parse_with_literals(picture(payload, "图"));
    // Ten million characters become a single item.
    EXPECT_TRUE(items == (text::ItemList{text::Image{"图", std::string(kHeader) + payload}}));
    // The block is never closed and stays text, yet the picture in it must not spill its payload
    // into items.
    EXPECT_LT(text::parse_with_literals("\\begin{circuitikz}" + picture(payload)).size(), 100U);
}

TEST(InlineDocument, PayloadsThatPreparationExposesCountAsText) {
    const ResourceLimits limits{
        .max_text_chars = 100, .max_file_bytes = 1000, .max_archive_bytes = 1000};
    // The payload alone is four times the character limit, so it passes only while it counts as a
    // picture.
    const std::string image = picture(repeated("A", 400));
    // The count is 70 + 1 + 27 = 98. It is taken before preparation, which would turn each of the
    // 70 characters into two.
    EXPECT_EQ(outcome(validate_text(repeated("\u2225", 70) + "\r" + image, limits)), "ok");
    // Preparation turns a carriage return into a line end and drops U+200B. That opens a code
    // fence in the first two cases and breaks the payload in the last, so the picture becomes
    // text.
    for (const std::string& source :
         {"a\r~~~\r" + image, "\u200B~~~\n" + image, "`" + literal_span("\n") + image,
          picture("\r" + repeated("A", 400))}) {
        EXPECT_EQ(outcome(validate_text(source, limits)), "text_limit: 文本过长") << source;
    }
}

TEST(InlineDocument, PlaceholdersDoNotCaptureLookalikes) {
    // A link that the user typed must come out as typed and not turn into the picture in the box.
    const std::string lookalike = "data:image/handwriting-inline;base64,0";
    EXPECT_EQ(parsed("⟦box: " + picture("AAAA") + "⟧![](" + lookalike + ")"),
              "<box <image data:image/png;base64,AAAA>><image " + lookalike + ">");
}

}  // namespace
}  // namespace talvine::inline_document
