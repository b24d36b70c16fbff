#include <gtest/gtest.h>

#include "base/unicode.hpp"
#include "core/render/fixture.hpp"
#include "core/text/parse.hpp"
#include "core/text/prepare.hpp"

namespace talvine::render {
namespace {

using namespace test;
using fine_edit::FineGlyphImage;

// Each text, and the same text with its invisible characters taken out.
const std::pair<std::string, std::string> kInvisibles[] = {
    {"sin\u2061x + cos\u2061y", "sinx + cosy"},
    {"a\u200Bb \u200Eleft\u200F \uFEFFend", "ab left end"},
    {"\u2066abc\u2069 \u2067def\u2069 \u2068ghi\u2069", "abc def ghi"},
    {"中\u200B文\u2061字", "中文字"},
    {"1/(2\u2061x) + x^(2\u2062)", "1/(2x) + x^(2)"},
};

TEST(InvisibleCharacters, LeaveNeitherInkNorGap) {
    // A steady hand writes the same page from the same glyphs at the same places.
    for (const auto& [written, seen] : kInvisibles) {
        EXPECT_EQ(page_images(sample_job(written, steady_page())),
                  page_images(sample_job(seen, steady_page())))
            << written;
    }
    // A wavering one, whose glyphs waver by their place in the text, still draws none for them.
    for (const auto& [written, seen] : kInvisibles) {
        const text::ItemList items =
            text::parse_with_literals(text::prepare_with_literals(written, {}));
        const Glyphs glyphs = page_glyphs(written, small_page()).at(0);
        for (const FineGlyphImage& glyph : glyphs) {
            const auto c = items.at(glyph.id).character();
            EXPECT_FALSE(c && is_default_ignorable(*c)) << written;
        }
        EXPECT_EQ(glyphs.size(), page_glyphs(seen, small_page()).at(0).size()) << written;
    }
}

TEST(InvisibleCharacters, TheMarkersOfALiteralSpanKeepTheirMeaning) {
    // The span keeps "1/2" as three characters; without it, they make one fraction.
    EXPECT_EQ(page_glyphs("\u2063\u20601/2\u2063\u2064", steady_page()).at(0).size(), 3U);
    EXPECT_EQ(page_glyphs("1/2", steady_page()).at(0).size(), 1U);
}

}  // namespace
}  // namespace talvine::render
