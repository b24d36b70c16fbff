/*
 * Checks how radical signs are fitted over what they cover, largely by counting connected pieces
 * of ink: a sign that falls apart raises the count, and one that touches its radicand or index
 * lowers it. The fonts are built here with a known pen and letter size, with or without a √ of
 * their own. Other tests go straight to the clearance, the pen width and the drawing of the sign.
 */
#include "core/render/glyph/radical/radical.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "core/glyph/fixture.hpp"
#include "core/render/glyph/radical/native_sign.hpp"
#include "core/render/glyph/radical/pen_width.hpp"

namespace talvine::render::glyph::radical {
namespace {

using namespace test;
using text::ItemList;

/// A font with a thin pen, a solid letter m, and the given glyphs.
fonts::FontRef font_with(std::map<char32_t, TestFont::Outline> glyphs) {
    // Set after the caller's glyphs, so an m or a 1 passed in is replaced.
    glyphs[U'm'] = TestFont::box(0, 0, 40, 60);
    glyphs[U'1'] = TestFont::box(0, 0, 4, 66);
    return parsed({.glyphs = std::move(glyphs)});
}

const TestFont::Outline kHyphen = TestFont::box(0, 20, 30, 24);

TEST(Radicals, SignIsOnePieceOverTheWholeRadicandAtEveryLevel) {
    const std::vector<fonts::FontRef> fonts{
        font_with({}),
        font_with({{U'√', radical_outline(false)}}),
        font_with({{U'√', radical_outline(true)}, {U'-', kHyphen}}),
    };
    for (std::size_t font = 0; font < fonts.size(); ++font) {
        for (const MathWritingStyle style : {kNeat, kLoose}) {
            for (int level = 0; level <= 19; ++level) {
                SCOPED_TRACE(testing::Message() << "font " << font << ", level " << level
                                                << (style == kLoose ? ", loose" : ", neat"));
                Writer writer(fonts[font], style, level, level);
                writer.context.set_selected_level(level);
                const Glyph glyph = writer.unit({text::Radical{chars(U"mmm")}}, 96);
                // Three letters and one sign: hook and roof must join, and the roof must not touch
                // a letter. The letters are 60 pixels high at this size, so the top has to lie
                // beyond row -62 to leave a gap under the roof.
                EXPECT_EQ(count_pieces(glyph), 4);
                EXPECT_LT(glyph.top, -62);
                EXPECT_GT(glyph.width(), 3 * 44 + 30);
            }
        }
    }
}

TEST(Radicals, IndexAndInnerSignKeepClear) {
    const ItemList formula{text::Radical{{text::Radical{chars(U"m")}}},
                           text::Radical{chars(U"m"), chars(U"m")}};
    for (const MathWritingStyle style : {kNeat, kLoose}) {
        for (int seed = 0; seed < 8; ++seed) {
            Writer writer(font_with({}), style, 17, seed);
            // The nested formula has three pieces, two signs and a letter, and the indexed one
            // adds three more: sign, letter and index.
            EXPECT_EQ(count_pieces(writer.unit(formula)), 6) << seed;
            EXPECT_EQ(count_pieces(writer.character(U'∛')), 2) << seed;
        }
    }
}

TEST(Radicals, InkClearanceLeavesOneEmptyRowAlsoDiagonally) {
    const PlacedGlyph roof{block(10, 2, 0, -12)};
    const auto rise = [&](int x, int height, int ink = 255) {
        Glyph below = block(1, height, 0, -height);
        std::ranges::fill(below.bitmap.pixels, ink);
        return ink_clearance(roof, {below, x});
    };
    EXPECT_EQ(rise(5, 9), 0);
    // The roof fills rows -12 and -11 in columns 0 to 9. A block 10 high reaches row -10, right
    // under it, so the roof must rise by 1. At x = 10 a height of 15 would meet it by a corner;
    // rising by 6 puts its lower row at -17 and leaves row -16 empty.
    EXPECT_EQ(rise(5, 10), 1);
    EXPECT_EQ(rise(10, 15), 6);
    EXPECT_EQ(rise(11, 15), 0);
    EXPECT_EQ(rise(5, 15, 95), 0);
}

TEST(Radicals, PenMatchesTheLettersOfTheRadicand) {
    Writer writer(font_with({}), {.latin_font_scale = 150});
    const auto width = [&](const ItemList& radicand) {
        return pen_width(writer.context, radicand, 96);
    };
    // The 1 is 4 pixels wide at size 96, and the Latin scale of 150 percent makes that 6 for
    // letters. The fraction comes to three quarters of the letter width, 4.5.
    EXPECT_FLOAT_EQ(width(chars(U"1+中")), 4);
    EXPECT_FLOAT_EQ(width({text::Char{U'a'}, text::Scripts{chars(U"22")}}), 6);
    EXPECT_FLOAT_EQ(width({text::Fraction{chars(U"a"), chars(U"123")}}), 4.5F);
    EXPECT_FLOAT_EQ(width(chars(std::u32string(32, U'a') + U"111")), 6);
}

TEST(NativeSign, RoofIsAsThickAsTheUpstrokeAndWithinTheBudget) {
    for (const bool top_bar : {false, true}) {
        const Writer writer(font_with({{U'√', radical_outline(top_bar)}}), kNeat, 11);
        SignFrame frame{.hook_width = top_bar ? 83 : 55, .top = -80, .bottom = 4, .right = 200};
        const Glyph sign = must(native_sign(writer.context, 96, frame));
        int roof_ink = 0;
        for (int y = sign.top; y < sign.bottom(); ++y)
            roof_ink += ink_at(sign, 150, y);
        EXPECT_NEAR(roof_ink / 255.0, top_bar ? 4.8 : 3.9, 0.2);
        EXPECT_EQ(sign.right(), 201);

        frame.right = 40000;
        EXPECT_EQ(outcome(native_sign(writer.context, 96, frame)), kRasterBudget);
    }
}

TEST(NativeSign, PlaceholderForTheSignIsNotStretched) {
    const SignFrame frame{.hook_width = 40, .top = -60, .right = 120};
    // The second outline is the same as the missing glyph of the font built from it, so neither
    // case offers a real sign to stretch.
    for (const TestFont::Outline& outline : {TestFont::Outline{}, TestFont{}.missing_glyph}) {
        const Writer writer(font_with({{U'√', outline}}), kNeat, 9);
        EXPECT_EQ(ink_at(must(native_sign(writer.context, 96, frame)), 5, -50), 0);
    }
}

}  // namespace
}  // namespace talvine::render::glyph::radical
