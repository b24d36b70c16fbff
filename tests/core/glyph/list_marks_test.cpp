/*
 * Draws bullets and similar marks in five shipped fonts and checks that they look as if the pen of
 * that font had made them. For every font a Writer first writes a few Chinese characters, whose
 * mean stroke width, greatest height and mean solid area become the measure. The same Writer then
 * draws each mark, which is held against those figures, so the bounds scale with the font.
 */
#include <algorithm>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "base/utf.hpp"
#include "core/fonts/shipped_fonts.hpp"
#include "core/glyph/fixture.hpp"
#include "support/paths.hpp"
#include "support/temp_dir.hpp"

namespace talvine::render::glyph {
namespace {

using namespace test;

constexpr std::u32string_view kListMarks = U"•●⬤▪■◼◾◆";

// A glyph without a measurable stroke counts as 0, which then fails the lower weight bound as long
// as the hand itself has weight.
float solid_stroke_width(const Glyph& glyph) {
    return stroke_width(glyph.bitmap, InkCoverage::kSolid).value_or(0);
}

int solid_area(const Glyph& glyph) {
    return static_cast<int>(std::ranges::count_if(
        glyph.bitmap.pixels, [](std::uint8_t v) { return v >= InkCoverage::kSolid; }));
}

TEST(ListMarks, AreSmallMarksInTheWeightOfEveryHand) {
    for (const std::string_view file :
         {fonts::kDefaultFont, fonts::kHomeworkFont, fonts::kBoldRegularScriptFont,
          fonts::kHurriedFont, fonts::kWideCoverageFont}) {
        Writer writer(must(fonts::parse_font(as_bytes(slurp(font_assets_dir() / file)))), {});
        // The hand's weight and size, from the characters it writes.
        float weight = 0;
        int height = 0;
        int area = 0;
        constexpr std::u32string_view kHand = U"时以书写";
        for (const char32_t c : kHand) {
            const Glyph character = writer.character(c);
            weight += solid_stroke_width(character) / kHand.size();
            height = std::max(height, character.height());
            // Integer division drops the remainder for each of the four characters, so the mean
            // can come out up to four pixels low.
            area += solid_area(character) / static_cast<int>(kHand.size());
        }
        for (const char32_t c : kListMarks) {
            const Glyph mark = writer.character(c);
            std::string name(file);
            append_utf8(name += ' ', c);
            const float mark_weight = solid_stroke_width(mark);
            EXPECT_GT(mark_weight, 0.75F * weight) << name;
            EXPECT_LT(mark_weight, 1.75F * weight) << name;
            EXPECT_LT(std::max(mark.width(), mark.height()), 0.3F * height) << name;
            EXPECT_LT(solid_area(mark), 0.25F * area) << name;
            // In the middle of the lowercase band, as a dot of a list is written.
            const float middle = mark.top + 0.5F * mark.height();
            // x_center is a fraction of the font size and negative above the baseline: -0.25 would
            // put the middle at row -12.
            EXPECT_NEAR(middle, writer.context.x_center * 48, writer.context.pen_width(48)) << name;
        }
    }
}

}  // namespace
}  // namespace talvine::render::glyph
