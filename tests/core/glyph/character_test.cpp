/*
 * Checks where the drawing of a single character comes from: the font's outline, a hand-drawn
 * form, or the cache. Most tests build a Writer from a small made-up font, ask it for a character
 * and compare the bitmap with the raw font glyph or count its pieces of ink. Style and level are
 * varied because both move the border between font and pen. The last tests cover state that
 * outlives one character: the symbol counter, the cache and the random numbers, which must depend
 * on the seed and not on the thread.
 */
#include <array>
#include <set>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/utf.hpp"
#include "core/glyph/fixture.hpp"
#include "core/render/glyph/font_glyph.hpp"
#include "core/render/glyph/symbols/greek.hpp"
#include "core/render/glyph/symbols/loose.hpp"
#include "core/text/parse.hpp"

namespace talvine::render::glyph {
namespace {

using namespace test;

constexpr std::u32string_view kSkeletonLetters = U"ΩμΔαβπθϑφϕλεϵρϱσΣωτζψΦ";
constexpr std::u32string_view kSetSymbols = U"∁∅∈∉∋∌∖∩∪⊂⊃⊄⊅⊆⊇⊈⊉⊊⊋⊎⊏⊐⊑⊒⊓⊔⋂⋃⋐⋑⋒⋓⋢⋣⨄⨅⨆⫅⫆⫋⫌{}";
constexpr std::u32string_view kSigns = U"¬→←↔⇒⇐⇔≤≥≠√∛∜⓪①⑮㉑㊿";
constexpr std::u32string_view kLooseSymbols =
    U"ΓΘΛΞΠΣΥΨαβγδζηθικλμνξπςσυχωϐϖϰϱϴ+<>=±÷∓≈≠≡×∀∃∄∇∏∐∑−∞∧∨∫∬∭∮≤≥⊢⊤⊥⊨";

/// Draws each of its characters as the same square.
fonts::FontRef square_font(std::u32string_view characters) {
    TestFont font;
    for (const char32_t c : characters)
        font.glyphs[c] = TestFont::box(0, 0, 48, 48);
    return parsed(font);
}

// Compares with the untouched font glyph at 48, which has to stay the default size of
// Writer::character. When the font lacks the character, true means that its missing-glyph shape
// was used.
bool comes_from_font(Writer& writer, char32_t c) {
    return writer.character(c) == must(source::font_glyph(writer.fonts.primary(), c, 48));
}

TEST(Characters, EverySymbolThatTheFontLacksHasADrawingOfItsOwn) {
    for (const MathWritingStyle style : {kNeat, kLoose}) {
        Writer writer(handlee(), style, 12);
        const Glyph missing = writer.character(U'龘');
        // Starting with the missing glyph makes a character that falls back to it fail the insert
        // below. The set spans the three groups, so two characters with the same drawing fail too,
        // as would one listed twice and drawn alike.
        std::set<Bytes> drawings{missing.bitmap.pixels};
        for (const std::u32string_view group : {kSkeletonLetters, kSetSymbols, kSigns}) {
            for (const char32_t c : group) {
                const Glyph glyph = writer.character(c);
                EXPECT_TRUE(glyph.inked && drawings.insert(glyph.bitmap.pixels).second)
                    << to_utf8(c);
            }
        }
    }
}

TEST(Characters, StyleAndLevelDecideBetweenFontAndPen) {
    struct Case {
        char32_t c;
        MathWritingStyle style;
        int level;
        bool in_font;
        bool from_font;
    };
    // ∈ shows both borders. At level 4 a font without it yields the missing glyph, at 5 the pen
    // takes over, and the loose style uses the pen even if the font has the character. √ leaves
    // the font at level 12 in the neat style.
    const std::vector<Case> cases{
        {U'∈', kNeat, 17, true, true},  {U'∈', kNeat, 4, false, true},
        {U'∈', kNeat, 5, false, false}, {U'∈', kLoose, 5, true, false},
        {U'→', kNeat, 0, true, false},  {U'√', kNeat, 11, true, true},
        {U'√', kNeat, 12, true, false}, {U'√', kLoose, 0, true, false},
        {U'⑤', kNeat, 17, true, true},  {U'+', kNeat, 17, true, true},
        {U'+', kLoose, 0, true, false}, {U'ζ', kLoose, 3, true, true},
    };
    for (const Case& c : cases) {
        // The temporary string lives until the end of this full expression, and square_font has
        // read it by then.
        Writer writer(square_font(c.in_font ? std::u32string{c.c} : U""), c.style, c.level);
        EXPECT_EQ(comes_from_font(writer, c.c), c.from_font) << to_utf8(c.c) << " at " << c.level;
    }
}

TEST(Characters, EnclosedNumberThatIsOnlyThePlaceholderIsDrawnByHand) {
    TestFont font;
    // The font maps ⑤, but to the same outline as its missing glyph, so a lookup in the character
    // map alone would be fooled. The two pieces are the ring and the digit.
    font.glyphs = {{U'⑤', font.missing_glyph}, {U'5', TestFont::box(0, 0, 30, 60)}};
    EXPECT_EQ(count_pieces(Writer(parsed(font)).character(U'⑤')), 2);
}

TEST(Characters, ComparisonSignsReuseTheFontsOwnAngle) {
    Writer writer;
    const Glyph angle = writer.character(U'<', 96);
    const Glyph sign = writer.character(U'≤', 96);
    // Column -sign.left of the bitmap is x = 0 in glyph coordinates. The font's angle must lie
    // there pixel for pixel, from the top row down; the bar is the second piece.
    EXPECT_EQ(sign.bitmap.crop(-sign.left, 0, angle.width(), angle.height()), angle.bitmap);
    EXPECT_EQ(count_pieces(sign), 2);
}

TEST(Characters, GreekChoiceWeighsFontLevelAndStyle) {
    struct Case {
        char32_t c;
        int level;
        bool loose;
        symbols::GreekChoice expected;
    };
    constexpr char32_t kMicro = 0xB5;
    // The A is Latin, and so is the one expected for level 0 below; the other Α and Β are Greek
    // capitals that look the same. Likewise the micro sign is a different character from μ: at
    // level 2 it stays itself, at level 4 it becomes the μ that the font has.
    const fonts::FontRef font = square_font(U"Aσμ");
    for (const Case& c : std::vector<Case>{
             {U'σ', 17, false, {false, U'σ'}},
             {U'σ', 4, true, {true, U'σ'}},
             {U'φ', 3, false, {false, U'φ'}},
             {U'φ', 4, false, {true, U'φ'}},
             {U'γ', 17, false, {false, U'γ'}},
             {kMicro, 2, false, {false, kMicro}},
             {U'μ', 3, false, {true, U'μ'}},
             {kMicro, 4, false, {false, U'μ'}},
             {U'Ω', 4, false, {true, U'Ω'}},
             {U'Α', 0, true, {false, U'A'}},
             {U'Α', 17, false, {false, U'Α'}},
             {U'Β', 17, true, {false, U'Β'}},
         }) {
        EXPECT_EQ(symbols::greek_choice(*font, c.c, c.level, c.loose), c.expected)
            << to_utf8(c.c) << " at " << c.level;
    }
}

TEST(Characters, LatinLettersFollowTheLatinFontAndScale) {
    const fonts::FontRef primary = square_font(U"A1");
    Parameters parameters{.latin_font = LatinFont::handlee, .latin_font_scale = 150};
    Writer writer(primary, parameters);
    // 150 percent of 32 is 48, and the letter comes from the Latin font although the primary one
    // has an A too. Digits stay with the primary font, unscaled, until latin_digits is set.
    EXPECT_EQ(writer.character(U'A', 32), must(source::font_glyph(*handlee(), U'A', 48)));
    EXPECT_TRUE(comes_from_font(writer, U'1'));

    parameters.latin_digits = true;
    EXPECT_EQ(Writer(primary, parameters).character(U'1', 32),
              must(source::font_glyph(*handlee(), U'1', 48)));
    // The box is 48 units high on an em of 96, so 1024 pixels belong to size 2048: the requested
    // 5000 was cut down to that.
    EXPECT_EQ(writer.character(U'1', 5000).height(), 1024);
}

TEST(LooseSymbols, EveryVariantIsDrawnAroundTheLine) {
    Writer writer(handlee(), kLoose);
    for (const char32_t c : kLooseSymbols) {
        for (std::uint8_t index = 0; index < 4; ++index) {
            SCOPED_TRACE(to_utf8(c) + " in variant " + std::to_string(index));
            const auto glyph =
                must(symbols::draw_loose_symbol(writer.context, c, 50, {index, 7, -7}));
            // These three have their skeleton for a second form.
            ASSERT_EQ(!glyph, index % 2 == 1 && (c == U'α' || c == U'λ' || c == U'μ'));
            if (!glyph) continue;
            // Rows grow downwards from the baseline at 0, so at size 50 a symbol has to start less
            // than one em above the line and end within 20 rows of it.
            EXPECT_TRUE(glyph->top > -50 && glyph->top < -10 && glyph->bottom() > -20 &&
                        glyph->bottom() < 20);
            // Otherwise the next glyph would start inside this one's ink.
            EXPECT_GE(glyph->advance, glyph->right());
        }
    }
}

TEST(LooseSymbols, StrokesStayApartAtSmallSizes) {
    Writer writer(handlee(), kLoose);
    // At 16 pixels a gap can shrink to a blurred row, which count_pieces would no longer see as a
    // gap. The first pair names its type because the element type cannot be deduced from bare
    // braces.
    for (const auto& [c, pieces] :
         {std::pair{U'=', 2}, {U'≈', 2}, {U'≡', 3}, {U'÷', 3}, {U'±', 2}, {U'≥', 2}, {U'∭', 3}}) {
        for (std::uint8_t index = 0; index < 4; ++index) {
            const auto glyph = must(symbols::draw_loose_symbol(writer.context, c, 16, {index}));
            EXPECT_EQ(count_pieces(*glyph), pieces) << to_utf8(c);
        }
    }
}

TEST(LooseSymbols, AreCountedAlsoWhenTheyComeFromTheCache) {
    Writer writer(handlee(), kLoose);
    std::set<Bytes> forms;
    for (int i = 0; i < 12; ++i)
        forms.insert(writer.character(U'+').bitmap.pixels);
    // The letter adds a cache entry but leaves the symbol counter at 12. The cache then holds the
    // four forms of + and this letter. Were cached symbols not counted, the choice of form would
    // depend on what the cache happens to hold.
    writer.character(U'a');
    EXPECT_EQ(writer.context.symbol_counter, 12U);
    EXPECT_EQ(forms.size(), 4U);
    EXPECT_EQ(writer.context.cache.size(), 5U);
}

TEST(LooseSymbols, FontGlyphsOfGreekLettersAreShadedFromLevel15) {
    const fonts::FontRef font = parsed({.glyphs = {{U'ϡ', {{0, 0}, {30, 70}, {45, 0}}}}});
    for (const int level : {14, 15}) {
        Writer writer(font, kLoose, level);
        EXPECT_EQ(comes_from_font(writer, U'ϡ'), level == 14);
    }
}

TEST(Cache, IsEmptiedWhenFullOrWhenTheLevelChanges) {
    GlyphContext context;
    GlyphCache& cache = context.cache;
    // Fills the cache to its last entry. Setting the level it already has must then keep
    // everything.
    for (char32_t c = 0; c < GlyphCache::kMaxEntries; ++c)
        cache.insert({c}, {});
    context.set_fine_level(context.fine_level());
    EXPECT_EQ(cache.size(), GlyphCache::kMaxEntries);

    // The full cache is emptied to take this glyph, so only the two blocks are left after the next
    // insert. They hold 2 × 2048 × 2048 bytes, 8 MiB, and with that much held even a glyph without
    // pixels makes the cache start over.
    cache.insert({U'满'}, block(2048, 2048));
    cache.insert({U'中'}, block(2048, 2048));
    EXPECT_EQ(cache.size(), 2U);
    cache.insert({U'外'}, {});
    EXPECT_EQ(cache.size(), 1U);
    context.set_fine_level(9);
    EXPECT_EQ(cache.size(), 0U);
}

// Builds its own context, so counters, cache and random numbers are private to the call and only
// the fonts are shared. The items mix a diagram, plain text, symbols, nested mathematics and a
// box, to reach many drawing paths.
std::vector<Glyph> write_sample(const fonts::FontSet& fonts, std::uint64_t seed) {
    GlyphContext context =
        must(pen::sample::build_glyph_context(fonts, {.math_writing_style = kLoose, .seed = seed}));
    text::ItemList items = text::parse_with_literals(
        R"(\begin{circuitikz}[flowchart]\draw (0,0) node[circle]{a} -- (3,0);\end{circuitikz})");
    std::ranges::move(chars(U"The quick brown fox ℝ Σ ξ ∫ + ⑮"), std::back_inserter(items));
    items.emplace_back(text::Radical{{text::Fraction{chars(U"a+b"), chars(U"2π")}}});
    items.emplace_back(text::Box{chars(U"x")});
    std::vector<Glyph> glyphs;
    for (const text::TextItem& item : items) {
        // The number of glyphs so far serves as the unit's index, so each item has its own index.
        glyphs.push_back(must(render_unit(context, {&item, 1}, 40, glyphs.size())));
    }
    return glyphs;
}

TEST(Reproducibility, OneSeedGivesTheSameInkOnThreadsThatShareTheFonts) {
    const fonts::FontSet fonts(handlee(), {must(fonts::math_symbol_font())});
    std::array<std::vector<Glyph>, 8> results;
    {
        std::vector<std::jthread> threads;
        for (auto& result : results)
            threads.emplace_back([&] { result = write_sample(fonts, 7); });
    }
    const std::vector<Glyph> alone = write_sample(fonts, 7);
    for (const auto& result : results)
        EXPECT_TRUE(result == alone);
    EXPECT_FALSE(write_sample(fonts, 8) == alone);
}

}  // namespace
}  // namespace talvine::render::glyph
