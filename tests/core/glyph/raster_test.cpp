/*
 * Checks the steps from line segments to finished bitmaps: the coverage of single segments,
 * scaling, fitting into a box, and joining placed parts into one glyph. The images are mostly a
 * few pixels wide, so that expected values can be worked out by hand and compared exactly. Work
 * beyond the size limits must come back as an error code and not as a glyph.
 */
#include <array>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/glyph/fixture.hpp"
#include "core/render/glyph/compose.hpp"
#include "core/render/glyph/stroke.hpp"

namespace talvine::render::glyph {
namespace {

using namespace test;
using Pixels = std::vector<std::uint8_t>;

TEST(Segment, CoversByDistanceAlongEitherAxis) {
    struct Case {
        float width;
        float shift;
        bool keep_thin;
        Pixels across;
    };
    // A pixel at distance d from a line of width w gets about w / 2 + 0.5 - d, held between 0 and
    // 1: width 2 gives 255 at d = 0 and 128 at d = 1. A line thinner than a pixel gets no more
    // than its width, 0.4 × 255 = 102, unless keep_thin raises it to 128.
    for (const Case& c :
         {Case{1, 0, false, {0, 0, 255, 0, 0}}, Case{2, 0, false, {0, 128, 255, 128, 0}},
          Case{2, 0.5F, false, {0, 0, 255, 255, 0}}, Case{0.4F, 0, false, {0, 0, 102, 0, 0}},
          Case{0.4F, 0, true, {0, 0, 128, 0, 0}}}) {
        // Both run beyond the mask at either end.
        GrayImage flat(3, 5);
        stroke::draw_segment(flat, {{-9, 2}, {9, 2}, c.width, c.width, c.shift, c.keep_thin});
        EXPECT_EQ(flat.crop(1, 0, 1, 5).pixels, c.across);
        GrayImage steep(5, 3);
        stroke::draw_segment(steep, {{2, 9}, {2, -9}, c.width, c.width, c.shift, c.keep_thin});
        EXPECT_EQ(steep.crop(0, 1, 5, 1).pixels, c.across);
    }
}

TEST(Segment, WithoutLengthIsARoundDot) {
    GrayImage mask(3, 3);
    stroke::draw_segment(mask, {{1, 1}, {1, 1}, 2, 2});
    EXPECT_EQ(mask.pixels, (Pixels{22, 128, 22, 128, 255, 128, 22, 128, 22}));
}

TEST(RasterizePolylines, ThinLinesIgnoreWidthAndShift) {
    using stroke::PixelPolyline;
    const auto draw = [](PixelPolyline line) {
        return stroke::rasterize_polylines(std::array{line}, 4, 0.5F);
    };
    Glyph hairline = block(11, 1, -5, 3);
    hairline.advance = 0;
    EXPECT_EQ(must(draw({{{-5, 3}, {5, 3}}, true})), hairline);
    EXPECT_EQ(must(draw({{{-5, 3}, {5, 3}}}))->height(), 4);
    EXPECT_EQ(must(draw({})), std::nullopt);
    EXPECT_EQ(outcome(draw({{{0, 0}, {40000, 0}}})), kRasterBudget);
}

TEST(Resample, AveragesAreasButNeverLosesInk) {
    GrayImage ramp(3, 1);
    ramp.pixels = {30, 60, 90};
    // Each new pixel spans 1.5 old ones: (30 + 60 / 2) / 1.5 = 40 and (60 / 2 + 90) / 1.5 = 80.
    EXPECT_EQ(stroke::area_average(ramp, 2, 1).pixels, (Pixels{40, 80}));
    EXPECT_EQ(stroke::resample_mask(ramp, 3, 1), ramp);

    Glyph speck{InkCoverage(10, 10)};
    const auto shrunk = [&](int ink, bool legacy) {
        Glyph glyph = speck;
        glyph.bitmap.at(7, 7) = ink;
        glyph.resample(1, 1, legacy);
        return glyph.bitmap.at(0, 0);
    };
    // One pixel of 5 among 100 averages 0.05 and a full one 2.55, yet they must stay at 1 and 128.
    // The legacy way keeps the darkest value.
    EXPECT_EQ(shrunk(5, false), 1);
    EXPECT_EQ(shrunk(255, false), 128);
    EXPECT_EQ(shrunk(200, true), 200);
}

TEST(GlyphFit, ScalesDownOnlyAndCountsTheOverhang) {
    const auto fitted = [](Glyph glyph, float width, float height) {
        glyph.fit_within(width, height, false);
        return glyph;
    };
    EXPECT_EQ(fitted(block(10, 10), 100, 100), block(10, 10));
    EXPECT_EQ(fitted(block(10, 10, 0, -9), 100, 5), block(5, 5, 0, -5));
    // The 4 columns left of the origin count on top of the width, so 24 must fit into 12 and the
    // scale is 0.5. Going by 20 alone would give 0.6.
    EXPECT_EQ(fitted(block(20, 8, -4, -8), 12, 100), block(10, 4, -2, -4));

    Glyph cell = block(30, 5, 1);
    cell.fit_cell(40, false);
    EXPECT_EQ(std::tuple(cell.left, cell.width(), cell.advance), std::tuple(5, 30, 40.0F));
}

TEST(Compose, KeepsTheDarkerInkAndRaisesTheAdvanceOverIt) {
    Glyph faint = block(4, 1);
    faint.bitmap.pixels = {0, 100, 100, 100};
    const std::array parts{PlacedGlyph{block(1, 1, 1, -2), 6, 0}, PlacedGlyph{faint, 5, -2},
                           PlacedGlyph{Glyph::blank(3), 500, 500}};
    const Glyph whole = must(rasterize(2, parts));
    // The faint part covers columns 5 to 8, and its empty column 5 is trimmed. In column 7 the
    // parts overlap and 255 wins over 100. The advance grows from 2 to the right edge at 9, and
    // the blank at 500 adds nothing.
    EXPECT_EQ(whole.bitmap.pixels, (Pixels{100, 255, 100}));
    EXPECT_EQ(std::tuple(whole.left, whole.top, whole.advance), std::tuple(6, -2, 9.0F));
    EXPECT_EQ(must(rasterize(7, std::span(parts).last(1))), Glyph::blank(7));
}

TEST(Compose, RoundPenIsHardEdgedAndConnectedByEdges) {
    const auto draw = [](PenStroke stroke) {
        return must(rasterize(0, {}, std::array{stroke}, true)).bitmap.pixels;
    };
    EXPECT_EQ(draw({{{0, 0}, {1, 1}}, 1}), (Pixels{255, 255, 0, 255}));
    EXPECT_EQ(draw({{{0, 0}, {0, 0}}, 2}), (Pixels{0, 255, 0, 255, 255, 255, 0, 255, 0}));
}

TEST(Compose, BudgetsHoldToThePixel) {
    const auto spanning = [](int width, int height) {
        return outcome(rasterize(0, std::array{PlacedGlyph{block(1, 1)},
                                               PlacedGlyph{block(1, 1), width - 1, height - 1}}));
    };
    // 32768 × 488 is 15990784 pixels, and one more row makes 16023552. The last two cases are
    // small in area and fail on a single side.
    EXPECT_EQ(spanning(32768, 488), "ok");
    EXPECT_EQ(spanning(32768, 489), kRasterBudget);
    EXPECT_EQ(spanning(32769, 1), kRasterBudget);
    EXPECT_EQ(spanning(1, 8193), kRasterBudget);

    // The children lie on top of each other, so the result stays 1000 pixels square and only the
    // sum of their areas, 16 million, reaches a limit.
    std::vector<PlacedGlyph> children(16, PlacedGlyph{block(1000, 1000)});
    EXPECT_EQ(outcome(compose_placed(0, children)), "ok");
    children.push_back({block(1, 1)});
    EXPECT_EQ(outcome(compose_placed(0, children)), kChildBudget);
}

TEST(Compose, LabelsAreCentredOnTheWidestPart) {
    const Glyph stack =
        must(stack_labels(block(10, 4, 3, -4), block(20, 2), block(4, 3, -1, 9), 50));
    EXPECT_EQ(std::tuple(stack.left, stack.top, stack.bottom(), stack.advance),
              std::tuple(4, -11, 8, 28.0F));
    // The widest part starts at column 4, so the others start at 4 + (20 - 10) / 2 = 9 and 4 + (20
    // - 4) / 2 = 12.
    for (const auto& [first_column, row] : {std::pair{9, -1}, {12, 5}}) {
        EXPECT_EQ(ink_at(stack, first_column - 1, row), 0);
        EXPECT_EQ(ink_at(stack, first_column, row), 255);
    }
}

}  // namespace
}  // namespace talvine::render::glyph
