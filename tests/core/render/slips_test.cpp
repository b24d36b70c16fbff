/*
 * Checks how deliberate slips of the pen come out: which wrong character the composer picks for a
 * unit of text, and how broad, how long and how well centred the strike through a character is.
 * Writer builds the chain from job through canvas, page and glyph context to composer, along with
 * the units of the same text. The strike tests render a character with that glyph context, pass it
 * to strike_through, and compare the solid ink before and after, through strike_width or ink_box.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/unicode.hpp"
#include "core/fine_edit/level.hpp"
#include "core/render/composition.hpp"
#include "core/render/fixture.hpp"
#include "core/render/glyph/character.hpp"
#include "core/render/glyph/pen/sample.hpp"
#include "core/text/parse.hpp"

namespace talvine::render {
namespace {

using namespace test;
using glyph::Glyph;

constexpr std::array kHands{fonts::kDefaultFont, fonts::kHomeworkFont,
                            fonts::kBoldRegularScriptFont, fonts::kHurriedFont,
                            fonts::kWideCoverageFont};

/// A hand at work on a page of the desktop's size, that slips at every character it may.
struct Writer {
    // Members are built in the order of these declarations, so the job has to stay first: canvas,
    // page, glyphs, composer and items are made from it, the composer also needs page and glyphs,
    // and the units need the items.
    RenderJob job;
    CancelFlag cancel;
    Sink sink = CountingSink{};
    RenderOptions options;
    Canvas canvas;
    PageState page;
    glyph::GlyphContext glyphs;
    Composer composer;
    text::ItemList items;
    std::vector<Unit> units;

    Writer(std::string text, std::string_view font, std::uint64_t seed,
           float size = Parameters{}.font_size)
        : job(sample_job(std::move(text), slipping(seed, size), font)),
          canvas(RgbaImage(*job.params.width, *job.params.height), job, job.params, options, sink,
                 cancel),
          page(canvas, job.params, fine_edit::select_fine_level(job.text, job.params), kAllPages,
               cancel),
          glyphs(must(glyph::pen::sample::build_glyph_context(job.fonts, job.params))),
          composer(page, glyphs, job.text),
          items(text::parse_text(job.text, text::NotationMode::Original,
                                 text::ParseMode::ScriptsInDenominator)),
          units(units::layout_units(items)) {}

    static Parameters slipping(std::uint64_t seed, float size) {
        Parameters params;
        params.font_size = size;
        params.width = 2481;
        params.height = 3507;
        params.strikethrough_probability = 1;
        params.seed = seed;
        return params;
    }
};

TEST(Slips, InChineseAreChineseCharacters) {
    // A text in Chinese with Latin capitals, digits and signs among its characters.
    const std::string text = "经过A设计B产品，CPU的温度约为37℃（见图1）。";
    for (const std::uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        Writer writer(text, fonts::kDefaultFont, seed);
        int slips = 0;
        for (const Unit& unit : writer.units) {
            const auto wrong = writer.composer.choose_decoy(unit);
            if (!wrong) continue;
            ++slips;
            // A unit whose lead is no character reads as 0, which matches neither sign below, so
            // its slip is counted but not checked.
            const char32_t written = unit.lead().character().value_or(0);
            if (is_ideographic(written) || written == U'，' || written == U'（') {
                EXPECT_TRUE(is_ideographic(*wrong))
                    << "seed " << seed << ": " << std::string(1, static_cast<char>(*wrong));
            }
        }
        // Without this the test would pass when no slip was chosen at all. The text has 26
        // characters, so nearly all of them have to yield one.
        EXPECT_GT(slips, 20) << "seed " << seed;
    }
}

/// How wide the strike is: its longest run of pixels along a row that crosses no ink of the
/// character, at 45°.
float strike_width(const Glyph& struck, const Glyph& decoy) {
    // The zero gives the maximum below something to find when no strike shows, and the width is
    // then 0.
    std::vector<int> runs{0};
    for (int y = 0; y < struck.height(); ++y) {
        int run = 0;
        // Goes one column past the bitmap, where stroke is false, so that a run touching the right
        // edge is still closed and recorded.
        for (int x = 0; x <= struck.width(); ++x) {
            // The two bitmaps have their own origins, so a column is carried over through the left
            // offsets: with struck.left at -4 and decoy.left at 2, column 10 of the struck glyph
            // is column 4 of the decoy. Even faint decoy ink ends a run, which keeps the
            // character's own strokes out of the measure.
            const bool stroke =
                x < struck.width() && struck.bitmap.at(x, y) >= InkCoverage::kSolid &&
                decoy.bitmap.at_or(x + struck.left - decoy.left, y + struck.top - decoy.top) == 0;
            if (stroke) {
                ++run;
            } else if (run > 0) {
                runs.push_back(std::exchange(run, 0));
            }
        }
    }
    // A row cuts a band at 45° aslant, so the run is longer than the band is wide: 10 pixels along
    // the row make a width of about 7.1.
    return static_cast<float>(std::ranges::max(runs)) * std::sin(0.25f * std::numbers::pi_v<float>);
}

TEST(Slips, AreStruckAsBroadlyAsTheHandWrites) {
    for (const std::string_view hand : kHands) {
        Writer writer("国", hand, 1);
        for (const float size : {35.0f, 124.0f}) {
            Glyph decoy = must(glyph::render_char(writer.glyphs, U'国', size));
            const float hand_width = glyph::stroke_width(decoy.bitmap, InkCoverage::kSolid).value();
            const Glyph struck = must(writer.composer.strike_through(decoy, Glyph::blank(0)));
            EXPECT_GE(strike_width(struck, decoy), hand_width)
                << hand << " at size " << size << ", hand " << hand_width;
        }
    }
}

/// The box of the ink of a glyph, as (left, top, right, bottom) from the pen position.
std::array<int, 4> ink_box(const Glyph& glyph) {
    // Starts inside out, so that the first solid pixel sets all four sides. A glyph without solid
    // ink keeps a left beyond its right.
    std::array box{glyph.right(), glyph.bottom(), glyph.left - 1, glyph.top - 1};
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            if (glyph.bitmap.at(x, y) < InkCoverage::kSolid) continue;
            // The sides are the outermost solid pixels themselves, and the glyph's offsets are
            // added, so boxes of bitmaps of different sizes compare directly.
            box = {std::min(box[0], glyph.left + x), std::min(box[1], glyph.top + y),
                   std::max(box[2], glyph.left + x), std::max(box[3], glyph.top + y)};
        }
    }
    return box;
}

TEST(Slips, AreStruckPastTheInkOfADenseCharacter) {
    // A strike that ends inside the character runs along its strokes and reads as one of them.
    for (const std::string_view hand : kHands) {
        for (const std::uint64_t seed : {1, 2, 3}) {
            Writer writer("荷着层豪", hand, seed);
            for (const char32_t c : std::u32string_view(U"荷着层豪")) {
                const Glyph decoy = must(glyph::render_char(writer.glyphs, c, 124));
                const Glyph struck = must(writer.composer.strike_through(decoy, Glyph::blank(0)));
                const auto [left, top, right, bottom] = ink_box(decoy);
                const auto [struck_left, struck_top, struck_right, struck_bottom] = ink_box(struck);
                const std::string where = std::string(hand) + ", seed " + std::to_string(seed);
                // The strike may leave by the side or by the top, so the larger overhang counts: 7
                // pixels to the left and 1 above pass.
                EXPECT_GE(std::max(left - struck_left, top - struck_top), 6) << where;
                EXPECT_GE(std::max(struck_right - right, struck_bottom - bottom), 6) << where;
            }
        }
    }
}

TEST(Slips, AreStruckAcrossTheMiddleOfAShortCharacter) {
    // A strike drawn down from the top of 一 or 口 hangs below it, crossing the rule under the
    // line, and reads as a tail of the character rather than as a strike.
    for (const std::string_view hand : kHands) {
        for (const float size : {35.0f, 124.0f}) {
            Writer writer("一二口心", hand, 1, size);
            for (const char32_t c : std::u32string_view(U"一二口心")) {
                const Glyph decoy = must(glyph::render_char(writer.glyphs, c, size));
                const Glyph struck = must(writer.composer.strike_through(decoy, Glyph::blank(0)));
                const auto [left, top, right, bottom] = ink_box(decoy);
                const auto [struck_left, struck_top, struck_right, struck_bottom] = ink_box(struck);
                const float middle = 0.5F * static_cast<float>(top + bottom);
                const float struck_middle = 0.5F * static_cast<float>(struck_top + struck_bottom);
                // The middles differ by half of what the strike reaches further on one side than
                // on the other. At size 35 the bound is 2.75, so it may reach at most 5 rows
                // further below than above; at 124 the bound is 7.2, or 14 rows.
                EXPECT_LE(std::abs(struck_middle - middle), 0.05F * size + 1)
                    << hand << " at size " << size << ", U+" << std::hex
                    << static_cast<std::uint32_t>(c);
            }
        }
    }
}

}  // namespace
}  // namespace talvine::render
