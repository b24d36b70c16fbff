/*
 * Checks the way from font bytes to a chosen, drawn glyph: parsing and its errors, drawing and the
 * glyphs kept between jobs, the bounded cache of whole fonts, and the chain of fallback fonts.
 * Made-up fonts of plain boxes give sizes that can be worked out by hand: an em has 96 units, so
 * at size 96 a unit is a pixel. Identity matters as much as shape here, and several tests compare
 * pointers or ids to show that a font is shared, or that it is not. The store of drawn glyphs is
 * global, so tests compare against its state and not against fixed counts.
 */
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/utf.hpp"
#include "core/fonts/fallback_chain.hpp"
#include "core/fonts/font_cache.hpp"
#include "core/fonts/name_table.hpp"
#include "core/fonts/sfnt.hpp"
#include "core/fonts/shipped_fonts.hpp"
#include "core/fonts/stem_width.hpp"
#include "core/glyph/fixture.hpp"
#include "core/render/glyph/font_glyph.hpp"
#include "core/text/queries.hpp"

namespace talvine::fonts {
namespace {

using namespace test;
using render::glyph::source::font_glyph;

const TestFont::Outline kSquare = TestFont::box(8, 0, 56, 48);

FontRef font_with(std::u32string_view characters) {
    TestFont font;
    for (const char32_t c : characters)
        font.glyphs[c] = kSquare;
    return parsed(font);
}

/// The file as the only face of a collection, whose header goes before it.
Bytes as_collection(Bytes face) {
    constexpr std::uint8_t kHeaderBytes = 16;
    // The table records start at byte 12 and take 16 bytes each, with the offset in bytes 8 to 11.
    // Offsets count from the start of the file, so each grows by the length of the new header.
    // Only the low byte of the table count and the low half of each offset are handled, which is
    // enough for a test font below 64 kB.
    for (std::size_t record = 12; record < 12U + 16 * face[5]; record += 16) {
        // Works on the joined value so that the carry is kept: 0x00FC becomes 0x010C, which
        // changes both bytes.
        const int offset = (face[record + 10] << 8 | face[record + 11]) + kHeaderBytes;
        face[record + 10] = offset >> 8;
        face[record + 11] = offset;
    }
    // Goes in last, because the loop above indexes from the start of the bare face. The header
    // names one face, at offset 16.
    face.insert(face.begin(), {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, kHeaderBytes});
    return face;
}

TEST(ParseFont, NamesWhatIsWrongWithTheBytes) {
    const TestFont font{.glyphs = {{U'a', kSquare}}};
    const Bytes file = font.file();
    // The order of the checks shows in the messages. Unknown first bytes are refused even for a
    // format the library could open, and a collection of zero faces gets as far as the choice of a
    // face. An em of zero units counts as a malformed head table, since sizes are divided by it.
    const std::vector<std::pair<Bytes, std::string>> cases{
        {{}, "unknown magic"},
        {to_bytes("%!PS-AdobeFont-1.0: a format that FreeType would open"), "unknown magic"},
        {Bytes(file.begin(), file.begin() + 40), "malformed font"},
        {to_bytes("ttcf"), "malformed font"},
        {{'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 0}, "face index is out of bounds"},
        {font.file("head"), "the head table is missing or malformed"},
        {TestFont{.units_per_em = 0}.file(), "the head table is missing or malformed"},
        {font.file("hhea"), "the hhea table is missing or malformed"},
        {font.file("maxp"), "the maxp table is missing or malformed"},
    };
    for (const auto& [bytes, message] : cases) {
        EXPECT_EQ(outcome(parse_font(bytes)), "invalid_font: " + message);
    }
    // Only the code is compared here, not the wording that follows it.
    EXPECT_THAT(outcome(parse_font(font.file("hmtx"))), testing::StartsWith("invalid_font: "));
    EXPECT_TRUE(has_visible_glyph(*must(parse_font(as_collection(file))), U'a'));
}

TEST(ParseFont, SurvivesDamageToAnyByte) {
    const Bytes file = TestFont{.glyphs = {{U'x', kSquare}, {U'√', radical_outline(true)}}}.file();
    for (std::size_t i = 0; i < file.size(); ++i) {
        Bytes damaged = file;
        // Flips the highest and the lowest bit of one byte in a fresh copy. There is no
        // expectation to fail: either a parse error or a font is fine, as long as neither parsing
        // nor drawing crashes. The √ is drawn because a damaged outline may still parse.
        damaged[i] ^= 0x81;
        if (const auto font = parse_font(damaged)) has_visible_glyph(**font, U'√');
    }
}

TEST(FontFace, DrawsOutlinesToScaleAroundTheBaseline) {
    const FontRef font = parsed({.glyphs = {{U'p', TestFont::box(8, -24, 56, 49)}}});
    // At size 48 a unit is half a pixel, so x runs from 4 to 28 and the bottom, 24 units below the
    // baseline, lies at row 12. The top at 49 units is 24.5 pixels, so row -25 is half covered,
    // hence the 128 below.
    const auto glyph = must(font_glyph(*font, U'p', 48));
    EXPECT_EQ(std::tuple(glyph.left, glyph.top, glyph.right(), glyph.bottom()),
              std::tuple(4, -25, 28, 12));
    EXPECT_EQ(glyph.advance, 48);
    EXPECT_NEAR(ink_at(glyph, 10, -25), 128, 1);
    EXPECT_EQ(ink_at(glyph, 10, 11), 255);
}

// Glyphs drawn once are kept for later jobs: each font, even one parsed after another of the same
// size and character is gone, must still get its own shape.
TEST(FontFace, AGlyphKeptForLaterJobsStaysWithItsOwnFont) {
    // The font is gone when the lambda returns, so the next one may be placed at the same address.
    // Glyphs kept under an address would then come back with the wrong shape.
    const auto height_in = [](const TestFont::Outline& outline) {
        const FontRef font = parsed({.glyphs = {{U'a', outline}}});
        return must(font_glyph(*font, U'a', 48)).height();
    };
    const auto square = height_in(kSquare);
    const auto tall = height_in(TestFont::box(8, 0, 56, 60));
    EXPECT_NE(square, tall);
    EXPECT_EQ(height_in(kSquare), square);

    // Same bytes, different ids: the id belongs to the parsed object and not to its content.
    const FontRef first = font_with(U"a");
    const FontRef again = font_with(U"a");
    EXPECT_NE(first->id(), again->id());
    EXPECT_EQ(must(font_glyph(*first, U'a', 48)), must(font_glyph(*again, U'a', 48)));

    // Twice as many bytes as are kept: the oldest make room, and each is drawn again as it was.
    std::vector<render::glyph::Glyph> large;
    for (int size = 1200; size < 1240; ++size)
        large.push_back(must(font_glyph(*first, U'a', static_cast<float>(size))));
    for (int size = 1200; size < 1240; ++size)
        EXPECT_EQ(must(font_glyph(*first, U'a', static_cast<float>(size))), large[size - 1200]);
}

// A glyph of a size that few pages ask for is drawn each time, so that the cache keeps the many of
// a page's size that it would push out.
TEST(FontFace, AVeryLargeGlyphPushesNoKeptGlyphOut) {
    const FontRef font = font_with(U"a");
    const auto draw = [&](float size) { return must(font_glyph(*font, U'a', size)); };
    // More than the cache holds, each of about 11 kB.
    for (int step = 0; step < 1800; ++step)
        draw(200 + step / 100.0f);
    // A snapshot, since earlier tests may have left glyphs in the store too.
    const render::glyph::source::KeptGlyphs full = render::glyph::source::kept_glyphs();
    EXPECT_GT(full.bytes, std::uint64_t{15} << 20);

    // 1024 × 1024 pixels, or 1 MiB. The count must not change, either by keeping this glyph or by
    // dropping others for it.
    const render::glyph::Glyph large = draw(2048);
    EXPECT_GT(large.bitmap.pixels.size(), std::size_t{1} << 19);
    EXPECT_EQ(render::glyph::source::kept_glyphs().count, full.count);
    EXPECT_EQ(draw(2048), large);
}

TEST(FontFace, PlaceholdersCountAsMissingButWhiteSpaceDoesNot) {
    // Four ways to be in the character map: a blank space, a real shape, a sliver one unit wide,
    // and a zero-width space without outline. The space counts as present and the sliver and the
    // zero-width space do not.
    const FontRef font = parsed(
        {.glyphs = {
             {U' ', {}}, {U'a', kSquare}, {U'f', TestFont::box(0, 0, 1, 50)}, {0x200B, {}}}});
    for (const char32_t c : {U' ', U'a'})
        EXPECT_TRUE(has_visible_glyph(*font, c));
    for (const char32_t c : {U'b', U'f', U'\t', U'\u200B'})
        EXPECT_FALSE(has_visible_glyph(*font, c));
    // A space that the font does not map is missing, so being white space is not enough.
    EXPECT_FALSE(has_visible_glyph(*font_with(U""), U' '));
}

TEST(FontFace, UnmappedWhiteSpaceIsBlankWhereALetterShowsTheMissingGlyph) {
    const FontRef font = font_with(U"a");
    for (const char32_t c : {U'\t', U'\u2003', U'\u0001'}) {
        EXPECT_FALSE(must(font_glyph(*font, c, 48)).inked);
    }
    // The missing-glyph shape is 60 units high, which is 60 pixels at this size.
    EXPECT_EQ(must(font_glyph(*font, U'b', 96)).height(), 60);
}

TEST(FontFace, GiantGlyphsAreRefusedBeforeTheyAreDrawn) {
    // 30000 units on an em of 16 make 90000 pixels a side at size 48. The missing glyph is as
    // large, so falling back to it is no way out.
    const TestFont::Outline giant = TestFont::box(0, 0, 30000, 30000);
    TestFont font{.missing_glyph = giant, .units_per_em = 16};
    for (const char32_t c : std::u32string_view(U"x1n<√-①"))
        font.glyphs[c] = giant;

    // The context takes samples from the font, so building it must already cope with the refused
    // glyphs.
    Writer writer(parsed(font), kNeat, 9);
    EXPECT_FALSE(has_visible_glyph(writer.fonts.primary(), U'x'));
    EXPECT_EQ(outcome(font_glyph(writer.fonts.primary(), U'x', 48)), kRasterBudget);
    // The x cannot be measured, which leaves the default height.
    EXPECT_EQ(writer.context.x_height, 0.48F);
    EXPECT_TRUE(writer.unit({text::Radical{}}).inked);
}

TEST(FontFace, AGiantAngleIsNotEnlargedIntoAComparisonSign) {
    const TestFont::Outline angle{{0, 1000},   {2000, 2000}, {2000, 1900},
                                  {200, 1000}, {2000, 100},  {2000, 0}};
    Writer writer(parsed({.glyphs = {{U'<', angle}}}));
    // The sample exists, so the error below must come from enlarging it: 2000 units at size 2048
    // are over 42000 pixels.
    ASSERT_TRUE(writer.context.less_sample);
    EXPECT_EQ(outcome(render_char(writer.context, U'≤', 2048)), kRasterBudget);
}

TEST(StemWidth, IsTheMedianThicknessScaledToTheSize) {
    // The thicknesses are 6 for the 1, 4 for the n and 9 for 十, whose median is 6. The B, a solid
    // block of 400 units, must be left out; counting it would move the middle of the row.
    const FontRef font = parsed({.glyphs = {{U'1', TestFont::box(0, 0, 6, 70)},
                                            {U'B', TestFont::box(0, 0, 400, 400)},
                                            {U'n', TestFont::box(0, 0, 50, 4)},
                                            {U'十', TestFont::box(0, 0, 80, 9)}}});
    EXPECT_FLOAT_EQ(stem_width(*font, 96, 2), 6);
    EXPECT_FLOAT_EQ(stem_width(*font, 192, 2), 12);
    // None of the sampled characters is in this font, so the given fallback is returned, raised to
    // 1 if it is smaller.
    EXPECT_EQ(stem_width(*font_with(U"a"), 96, 2.5F), 2.5F);
    EXPECT_EQ(stem_width(*font_with(U"a"), 96, 0.2F), 1);
}

TEST(FontSet, TakesTheFirstFontThatDrawsACharacter) {
    // The b is mapped but has no outline, so the second font must supply it. For z, which none of
    // the fonts has, the first font answers and shows its missing glyph.
    const FontRef first = parsed({.glyphs = {{U'a', kSquare}, {U'b', {}}}});
    const FontRef second = font_with(U"ab");
    const FontSet fonts(first, {second, font_with(U"b")});
    EXPECT_EQ(&fonts.font_for_char(U'a'), first.get());
    EXPECT_EQ(&fonts.font_for_char(U'b'), second.get());
    EXPECT_EQ(&fonts.font_for_char(U'z'), first.get());
}

TEST(FontCache, LetsGoOfTheLeastRecentlyUsedUntilTheRestFit) {
    const FontRef a = font_with(U"a");
    const FontRef b = font_with(U"ab");
    const FontRef c = font_with(U"abc");
    // One byte too few for the three together, so the third insert has to push exactly one out.
    FontCache cache(a->held_bytes() + b->held_bytes() + c->held_bytes() - 1);
    cache.insert("a", a);
    cache.insert("b", b);
    EXPECT_EQ(cache.find("a"), a);  // Now b is the oldest.
    cache.insert("c", c);
    EXPECT_EQ(cache.find("b"), nullptr);
    EXPECT_EQ(cache.find("a"), a);
    EXPECT_EQ(cache.find("c"), c);
    EXPECT_EQ(cache.bytes(), a->held_bytes() + c->held_bytes());

    // The same name again takes the place of the font it had.
    cache.insert("a", b);
    EXPECT_EQ(cache.find("a"), b);
    EXPECT_EQ(cache.size(), 2U);
    EXPECT_EQ(cache.bytes(), b->held_bytes() + c->held_bytes());

    // A font over the bound alone is still kept, in place of all the others.
    FontCache small(1);
    small.insert("a", a);
    small.insert("b", b);
    EXPECT_EQ(small.find("a"), nullptr);
    EXPECT_EQ(small.find("b"), b);
    EXPECT_EQ(small.size(), 1U);
}

TEST(BuiltinFonts, EachLatinFontIsShownByTheNameItsFileGivesIt) {
    for (const LatinFontName& row : latin_font_names) {
        EXPECT_EQ(latin_font_of(row.key), row.font);
        const ByteSpan file = builtin_latin_font_file(row.font);
        const auto names = sfnt::locate_table(file, "name");
        ASSERT_TRUE(names) << row.key;
        // A name table can hold several family names, so one match among them is enough.
        EXPECT_THAT(NameTable(file.subspan(names->offset, names->length)).family_names(),
                    testing::Contains(std::string(row.display_name)));
    }
    EXPECT_EQ(latin_font_of("comic_sans"), std::nullopt);
}

TEST(BuiltinFonts, LatinFontsAreDistinctAndParsedOnce) {
    std::set<std::uint64_t> hashes;
    for (int value = 0; value < 5; ++value) {
        const FontRef font = must(builtin_latin_font(static_cast<LatinFont>(value)));
        // Compares the pointers: the second call must return the font that the first one parsed.
        EXPECT_EQ(font, must(builtin_latin_font(static_cast<LatinFont>(value))));
        EXPECT_TRUE(has_visible_glyph(*font, U'g'));
        hashes.insert(font->file_hash());
    }
    EXPECT_EQ(hashes.size(), 5U);
}

class FallbackChain : public testing::Test {
protected:
    // Resolves a text for a primary font that has only the a. The loader notes each name it is
    // asked for, so tests can tell which files were touched and in what order.
    Result<FontSet> resolve(std::u32string_view text) {
        loaded.clear();
        return resolve_font_set(font_with(U"a"), text, files, [&](const std::string& name) {
            loaded.push_back(name);
            return name == kHurriedFont ? other_font
                                        : font_with(name == kDefaultFont ? U"天" : U"地");
        });
    }

    const std::vector<std::string> files{std::string(kDefaultFont), std::string(kHurriedFont),
                                         std::string(kWideCoverageFont)};
    // Holds a result and not a font, so that a test can put a failure in its place.
    Result<FontRef> other_font = font_with(U"人");
    std::vector<std::string> loaded;
};

TEST_F(FallbackChain, LoadsPresentFontsOnlyWhileCharactersAreMissing) {
    // Loaded fonts stay in the set even if they did not help: 人 is in the second file, but the
    // first had to be tried and is counted. For 龘 all three are loaded in vain, and that is not an
    // error.
    for (const auto& [text, count] : {std::pair{U"a", 0}, {U"a天", 1}, {U"人", 2}, {U"龘", 3}}) {
        EXPECT_EQ(must(resolve(text)).fonts().size(), 1U + count);
        EXPECT_EQ(loaded, std::vector(files.begin(), files.begin() + count));
    }
    EXPECT_EQ(&must(resolve(U"a天人地")).font_for_char(U'人'), other_font->get());

    // 地 is in the third file, but the second fails on the way there. The error is passed on and
    // the font is not skipped.
    other_font = fail("storage_failed", "unreadable");
    EXPECT_EQ(outcome(resolve(U"地")), "storage_failed: unreadable");
}

TEST_F(FallbackChain, MathAlphabetsComeFromTheBuiltinFontsLetterlikeFormsIncluded) {
    // Unicode keeps some of these letters, such as ℬ and ℝ, in the Letterlike Symbols block, apart
    // from the rest of their alphabet. A check of the alphabets' range alone would miss them.
    for (const auto& [letters, font] : {std::pair{std::u32string_view(U"𝒜ℬℳ𝒵"), &math_script_font},
                                        {U"𝔸ℂℍℕℙℚℝℤ𝕐", &math_symbol_font}}) {
        for (const char32_t c : letters) {
            EXPECT_EQ(&must(resolve({&c, 1})).font_for_char(c), must(font()).get());
            EXPECT_TRUE(loaded.empty());
        }
    }
}

TEST_F(FallbackChain, ATextGetsTheFontsOfTheCharactersItsDrawingNeeds) {
    // Draws all that the notation makes of other characters, so that only the text decides.
    // And the marks of a box whose label is a JSON string, which may name a character by its code.
    const FontRef primary = font_with(U" ()+-=0123456789aehijklmnoprstuvxy天⟦⟧:\"\\bo");
    // Made once, outside the loader: the two font sets below are compared by their fonts, and a
    // font parsed anew for each call would differ.
    const FontRef people = font_with(U"人");
    const FontRef earth = font_with(U"地");
    const auto load = [&](const std::string& name) -> Result<FontRef> {
        loaded.push_back(name);
        return name == kHurriedFont ? other_font : name == kDefaultFont ? people : earth;
    };
    for (const std::string_view text :
         {"天 x² ½", "天人", "x^{地}", "⟦box: 天⟧ 𝒜", "天\n\t", "⟦box: \"\\u5730\"⟧"}) {
        loaded.clear();
        const FontSet parsed =
            must(resolve_font_set(primary, text::required_chars(text), files, load));
        // Empties the list as well, so that the second way of resolving is recorded from the
        // start.
        const std::vector<std::string> loaded_for_parsed = std::exchange(loaded, {});
        const FontSet found = must(resolve_text_font_set(primary, text, files, load));
        EXPECT_EQ(found.fonts(), parsed.fonts()) << text;
        EXPECT_EQ(loaded, loaded_for_parsed) << text;
        for (const char32_t c : to_utf32(text)) {
            EXPECT_EQ(&found.font_for_char(c), &parsed.font_for_char(c)) << text;
        }
    }
}

}  // namespace
}  // namespace talvine::fonts
