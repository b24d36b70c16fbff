/*
 * Checks how drawn characters are put together into units, runs and structures such as fractions,
 * scripts and accents. The block font makes widths and heights exact, so most expected values are
 * sums of ink, gaps and overhangs that can be followed by hand. Glyph coordinates have the pen at
 * x = 0 and the baseline at row 0, with rows above it negative. Units also depend on the context's
 * random numbers and symbol counter, so tests that compare drawings either name the same unit
 * index or start from a fresh Writer.
 */
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/glyph/fixture.hpp"

namespace talvine::render::glyph {
namespace {

using namespace test;
using text::Char;
using text::ItemList;

/// At size 96: letters 40 × 48 and an i 2 × 48 on the baseline, each 8 from the pen.
fonts::FontRef block_font() {
    const TestFont::Outline letter = TestFont::box(8, 0, 48, 48);
    return parsed({.glyphs = {{U' ', {}},
                              {U'i', TestFont::box(8, 0, 10, 48)},
                              {U'x', letter},
                              {U'中', letter},
                              {U'㉑', letter}}});
}

// Nests in the numerators and leaves the denominators empty; a count of 0 gives the bare x. The
// new list copies the old one before the assignment replaces it.
ItemList nested_fractions(int count) {
    ItemList items = chars(U"x");
    for (int i = 0; i < count; ++i)
        items = {text::Fraction{items, {}}};
    return items;
}

TEST(Units, LettersAreSpacedByTheirInkAndCjkByTheFont) {
    Writer writer(block_font());
    // The x loses its 8 units of bearing and advances by its ink of 40 plus 4. 中 keeps both its
    // bearing and the font's advance of a full em. The ideographic space, which the font lacks,
    // still takes an em.
    for (const auto& [c, left, advance] : {std::tuple{U'x', 0, 44},
                                           {U'㉑', 0, 44},
                                           {U' ', 0, 24},
                                           {U'中', 8, 96},
                                           {U'\u3000', 0, 96}}) {
        const Glyph glyph = writer.unit({Char{c}}, 96);
        EXPECT_EQ(glyph.left, left);
        EXPECT_EQ(glyph.advance, advance);
    }
    EXPECT_EQ(writer.unit({text::PageBreak{}}), Glyph::blank(0));
}

TEST(Units, LookTheSameWhateverWasDrawnBefore) {
    Writer writer(handlee(), kLoose);
    const ItemList formula{text::Fraction{chars(U"Σ+1"), {text::Radical{chars(U"∫x")}}}};
    const Glyph first = writer.unit(formula, 48, 5);
    EXPECT_FALSE(writer.unit(formula, 48, 6) == first);
    EXPECT_TRUE(writer.unit(formula, 48, 5) == first);

    writer.context.start_unit(5);
    writer.context.next_glyph_rng();
    // The stream number holds the unit in its upper half and the glyph's place in the unit,
    // counted from 0, in the lower. This is the second generator of unit 5, hence the 1; the seed
    // is the Writer's default 0.
    EXPECT_EQ(writer.context.next_glyph_rng().next_u32(), Rng(0, 5ULL << 32 | 1).next_u32());
}

TEST(Units, AdvanceByCellsOnlyOnPagesThatHaveThem) {
    // Without a cell the advance is the ink width, word spacing and the fourth argument together:
    // 30 - 15 + 2 = 17. Monospaced cells are 40 for 中 and 20 for a. The grid gives 中 its font size
    // plus word spacing, 40 - 15 = 25.
    const Parameters plain{.font_size = 40, .word_spacing = -15};
    const auto with = [&](bool Parameters::*flag) {
        Parameters parameters = plain;
        parameters.*flag = true;
        return parameters;
    };
    const Parameters monospaced = with(&Parameters::monospaced);
    const Parameters grid = with(&Parameters::grid_layout);
    const Glyph glyph = block(30, 5);
    for (const auto& [text, parameters, expected] :
         {std::tuple{U"中", plain, 17},
          {U"\u3000", with(&Parameters::first_line_indent), 40},
          {U"a", monospaced, 20},
          {U"中", monospaced, 40},
          {U"㉑", monospaced, 17},
          {U"中中", monospaced, 17},
          {U"中", grid, 25},
          {U"a", grid, 17}}) {
        EXPECT_EQ(unit_advance(glyph, chars(text), parameters, 2, false), expected);
    }
    // With the last argument true, word spacing is left out and the glyph's 30 remain.
    EXPECT_EQ(unit_advance(glyph, chars(U"ab"), plain, 0, true), 30);
    // The sum would be 30 - 15 - 99 = -84; an advance is kept at 1 or more, so the pen still moves
    // forward.
    EXPECT_EQ(unit_advance(glyph, chars(U"a"), plain, -99, false), 1);
}

TEST(Scripts, SitAgainstTheInkOfTheirBase) {
    Writer writer(block_font());
    const text::Scripts scripts{chars(U"x"), chars(U"xx")};
    const GlyphRun run = must(layout_run(writer.context, ItemList{Char{U'中'}, scripts}, 96));
    const PlacedGlyph& placed = run.glyphs[1];
    // The ink of 中 ends at 8 + 40 = 48, and the scripts start 3 pixels after it. Script letters
    // are 31 high: the upper one ends 19 rows below the base's top, at -29, and the lower one
    // starts at row -6.
    EXPECT_EQ(placed.x + placed.glyph.left, 48 + 3);
    EXPECT_EQ(placed.glyph.top, -48 + 19 - 31);
    EXPECT_EQ(placed.glyph.bottom(), -6 + 31);
    EXPECT_EQ(count_pieces(placed.glyph), 3);
    // Without a base they sit as they would on an x, which is as high here.
    EXPECT_TRUE(writer.unit({scripts}, 96) == placed.glyph);
}

TEST(Runs, HyphenIsAMinusOnlyInLooseMathematics) {
    const auto draw = [](MathWritingStyle style, bool math, std::u32string_view text) {
        // A fresh Writer for each drawing starts the random numbers and the symbol counter anew;
        // otherwise equal signs could differ in form.
        Writer writer(handlee(), style);
        return must(layout_run(writer.context, chars(text), 48, 0, math)).glyphs[0].glyph;
    };
    EXPECT_TRUE(draw(kLoose, true, U"-") == draw(kLoose, true, U"−"));
    EXPECT_TRUE(draw(kLoose, false, U"-") == draw(kNeat, true, U"-"));
    EXPECT_FALSE(draw(kLoose, true, U"-") == draw(kNeat, true, U"-"));
}

TEST(Runs, AreLimitedInWidthMemoryAndDepth) {
    Writer writer(block_font());
    const auto draw = [&](const ItemList& items, float size) {
        return outcome(render_unit(writer.context, items, size, 0));
    };
    // 32 blank cells of 1024 make 32768 pixels, which is still accepted. Blanks have no ink, so
    // the memory limit plays no part.
    EXPECT_EQ(draw(ItemList(32, Char{0x3000}), 1024), "ok");
    EXPECT_EQ(draw(ItemList(33, Char{0x3000}), 1024), "invalid_layout: 数学结构过宽");
    // These advance by about 19 × 939, or 17800 pixels, well within the width accepted above, so
    // it is their bitmaps that are refused.
    EXPECT_EQ(draw(ItemList(19, Char{U'x'}), 2048), kChildBudget);
    EXPECT_EQ(draw(nested_fractions(32), 20), "ok");
    EXPECT_EQ(draw(nested_fractions(33), 20), "invalid_layout: 数学结构嵌套过深");
}

TEST(Fractions, PartsAreCentredAndClearOfTheBar) {
    Writer writer(block_font(),
                  {.perturb_x_sigma = 0, .perturb_y_sigma = 0, .perturb_theta_sigma = 0});
    const Glyph glyph = writer.unit({text::Fraction{chars(U"x"), chars(U"xx")}}, 96);
    // The bar lies on row -24 and is 7 thick; the parts are 31 and 65 wide, and 37 high.
    EXPECT_EQ(glyph.top, -24 - 12 - 37);
    EXPECT_EQ(glyph.bottom(), -24 + 13 + 37);
    // The bar reaches 12 past the wider part on both sides, 65 + 24 = 89, and another 12 follow
    // it. The 31-wide numerator is centred on the bar, so its ink starts at (89 - 31) / 2 = 29, as
    // the last two checks show.
    EXPECT_EQ(glyph.advance, 65 + 3 * 12);
    EXPECT_EQ(ink_at(glyph, 44, -24), 255);
    EXPECT_EQ(ink_at(glyph, 28, -50), 0);
    EXPECT_GT(ink_at(glyph, 29, -50), 0);
}

TEST(Fractions, BarTouchesNeitherPartAtAnyLevel) {
    for (const MathWritingStyle style : {kNeat, kLoose}) {
        for (const int level : {0, 9, 12, 13, 15, 19}) {
            // The level doubles as the seed, so the random shifts vary between the rounds as well.
            Writer writer(block_font(), style, level, level);
            writer.context.set_selected_level(level);
            // Four letters above, three below and the bar. Only in the loose style does the bar
            // count as a symbol.
            EXPECT_EQ(count_pieces(writer.unit({text::Fraction{chars(U"xxxx"), chars(U"xxx")}})),
                      8);
            EXPECT_EQ(writer.context.symbol_counter, style == kLoose ? 1U : 0U);
        }
    }
}

TEST(Fractions, LooseMainBarOfADoubleFractionIsLonger) {
    // Parts are drawn at 0.76 of the size, so the inner fraction of the double one is as large as
    // a single fraction at 76. The difference is what the outer bar adds: 12 after it and an
    // overhang on both sides, 12 in the neat style and 23 in the loose one.
    const auto growth = [](MathWritingStyle style) {
        Writer writer(block_font(), style);
        return writer.unit(nested_fractions(2), 100).advance -
               writer.unit(nested_fractions(1), 76).width();
    };
    EXPECT_EQ(growth(kNeat), 12 + 2 * 12);
    EXPECT_EQ(growth(kLoose), 12 + 2 * 23);
}

TEST(Accents, MarksStandClearOfTheBaseAndWidenOverANarrowOne) {
    struct Case {
        char32_t mark;
        int pieces;
        bool widened;
    };
    Writer writer(block_font());
    // The i is a plain bar without a dot and so one piece. A mark adds one more, the diaeresis
    // two. The hat, tilde and arrow are widened beyond the 2 pixels of ink below them; the macron
    // and the dots are not.
    for (const Case c : {Case{0x302, 2, true}, Case{0x303, 2, true}, Case{0x20D7, 2, true},
                         Case{0x304, 2, false}, Case{0x307, 2, false}, Case{0x308, 3, false}}) {
        const Glyph glyph = writer.unit({text::Accent{chars(U"i"), c.mark}}, 96);
        EXPECT_EQ(count_pieces(glyph), c.pieces) << int(c.mark);
        EXPECT_EQ(glyph.width() > 33, c.widened) << int(c.mark);
        EXPECT_EQ(glyph.bottom(), 0);
    }
    const Glyph underlined = writer.unit({text::Accent{chars(U"x"), 0x332}}, 96);
    // The line goes below the baseline and leaves the top of the letter where it was.
    EXPECT_EQ(underlined.top, -48);
    EXPECT_EQ(ink_at(underlined, 20, 10), 255);
}

}  // namespace
}  // namespace talvine::render::glyph
