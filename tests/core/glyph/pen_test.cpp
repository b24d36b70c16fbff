/*
 * Checks the two pens that turn lines into glyphs, the measurements of a font that set them up,
 * and the gestures that make a line uneven. Made-up outlines give the calibration tests known
 * proportions. Most pen tests draw one horizontal rule along y = 0, so the ink summed down a
 * column is the line's thickness and any other y is a deviation. The last test fixes the values
 * picked for given seeds and keys.
 */
#include "core/render/glyph/pen/pen.hpp"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "core/glyph/fixture.hpp"
#include "core/render/glyph/gesture.hpp"

namespace talvine::render::glyph {
namespace {

using namespace test;

const Polylines kRule{{{0, 0}, {100, 0}}};

/// The ink of one column, in pixels.
float thickness_at(const Glyph& glyph, int x) {
    float sum = 0;
    for (int y = glyph.top; y < glyph.bottom(); ++y)
        sum += ink_at(glyph, x, y) / 255.0F;
    return sum;
}

// The projection finds the point farthest from y = 0 on either side, but max returns the point
// itself, hence the second abs. The rule must hold at least one point.
float largest_stray(const Polyline& rule) {
    return std::abs(std::ranges::max(rule, {}, [](Point p) { return std::abs(p.y); }).y);
}

TEST(Calibration, FollowsTheShapesOfThePrimaryFont) {
    const Writer writer(
        parsed({.glyphs = {
                    {U'x', TestFont::box(0, 0, 4, 48)},
                    {U'n', TestFont::box(0, 0, 4, 36)},
                    {U'o', TestFont::box(0, 0, 4, 36)},
                    {U'1', {{0, 0}, {6, 72}, {10, 72}, {4, 0}}},
                    {U'<', {{0, 20}, {40, 40}, {40, 34}, {10, 20}, {40, 6}, {40, 0}}},
                    {U'>', TestFont::box(0, 0, 5, 40)},
                    {U'√', radical_outline(true)},
                }}));
    const GlyphContext& pen = writer.context;
    EXPECT_NEAR(pen.pen_factor * 96, 3.6, 0.2);
    // Heights are divided by 96: the 48 units of x give 0.5, the 36 of n give 0.375 and the 72 of
    // 1 give 0.75. The centre is minus half the x-height because y grows downwards.
    EXPECT_EQ(pen.x_height, 0.5F);
    EXPECT_EQ(pen.x_center, -0.25F);
    EXPECT_EQ(pen.body_height, 0.375F);
    EXPECT_EQ(pen.cap_height, 0.75F);
    EXPECT_NEAR(pen.slant, 6.0 / 72, 0.02);
    EXPECT_TRUE(pen.less_sample);
    EXPECT_FALSE(pen.greater_sample);
    // The top bar does not count towards the sign's width.
    EXPECT_NEAR(pen.radical_points[2].x, 22.0 / 50, 0.03);
    EXPECT_NEAR(pen.radical_points[1].y, 42.0 / 84, 0.03);
    EXPECT_NEAR(pen.radical_start_height, 53.0 / 84, 0.03);
}

TEST(Calibration, MissingProbesGiveDefaultsAndExtremesAreClamped) {
    const Writer bare(parsed({.missing_glyph = {}}));
    EXPECT_EQ(bare.context.pen_factor, 0.025F);
    EXPECT_EQ(bare.context.body_height, 0.48F);
    EXPECT_EQ(bare.context.radical_points, kDefaultRadical);

    // A box of 90 units would give an x-height of 90 / 96, about 0.94, so 0.7 shows the upper
    // clamp.
    const Writer heavy(parsed({.glyphs = {{U'x', TestFont::box(0, 0, 90, 90)}}}));
    EXPECT_EQ(heavy.context.pen_factor, 0.065F);
    EXPECT_EQ(heavy.context.x_height, 0.7F);
    EXPECT_EQ(heavy.context.cap_height, 0.7F);
}

TEST(Calibration, LinesBowAsMuchAsLettersArePerturbed) {
    const auto bow = [](float shift, float turn) {
        const Parameters parameters{
            .perturb_x_sigma = shift, .perturb_y_sigma = shift, .perturb_theta_sigma = turn};
        return Writer(handlee(), parameters).context.bow_factor;
    };
    EXPECT_EQ(bow(0, 0), 0);
    EXPECT_EQ(bow(3, 0), 0.5F);
    EXPECT_EQ(bow(3, 0.1F), 1);
}

TEST(Pens, BothDrawAtThePenWidth) {
    GlyphContext context;
    // The traced pen derives its width from the context, 0.025 × 120 = 3, while the direct pen is
    // given 3 outright.
    const Glyph traced = must(pen::trace_polylines(context, 120, 5, kRule, 0));
    const Glyph direct = must(pen::stroke_polylines(3, 5, kRule));
    for (const Glyph& glyph : {traced, direct}) {
        EXPECT_NEAR(thickness_at(glyph, 50), 3, 0.2);
        EXPECT_GE(glyph.advance, glyph.right());
    }
}

TEST(Pens, NothingToDrawIsBlankAndTooMuchIsRefused) {
    GlyphContext context;
    EXPECT_EQ(must(pen::trace_polylines(context, 40, 0, {{{3, 3}}}, 1)), Glyph::blank(1));
    EXPECT_EQ(must(pen::stroke_polylines(2, 7, {{}})), Glyph::blank(7));

    const Polylines endless{{{0, 0}, {1e9F, 0}}};
    EXPECT_EQ(outcome(pen::trace_polylines(context, 40, 0, endless, 1)), kRasterBudget);
    EXPECT_EQ(outcome(pen::stroke_polylines(2, 0, endless)), kRasterBudget);
    // Too long to supersample, but not too long to draw.
    EXPECT_GT(must(pen::trace_polylines(context, 40, 0, {{{0, 0}, {20000, 0}}}, 1)).width(), 20000);
}

TEST(TracedPen, BowsToAlternateSidesAndTheSeedFlipsThem) {
    GlyphContext context;
    for (const float side : {1.4F, -1.4F}) {
        // The two copies of the rule differ only in their place in the list, which decides the
        // side. Raising the seed by one swaps both.
        const Polylines bowed = pen::bow_polylines({kRule[0], kRule[0]}, context, 100, 1);
        EXPECT_FLOAT_EQ(bowed[0][100].y, side);
        EXPECT_FLOAT_EQ(bowed[1][100].y, -side);
        ++context.seed;
    }
}

TEST(TracedPen, TapersAsItLiftsButKeepsItsCentreLine) {
    const Glyph glyph = must(pen::trace_polylines({}, 120, 0, kRule, 0, /*taper=*/true));
    EXPECT_NEAR(thickness_at(glyph, 60), 3, 0.2);
    EXPECT_NEAR(thickness_at(glyph, 85), 1.5, 0.3);
    EXPECT_LT(thickness_at(glyph, 96), 1.2);
    // Row 0 keeps at least 160 of 255 in every column, so the thinning takes ink from the edges
    // and does not break the line.
    for (int x = 0; x <= 100; ++x)
        EXPECT_GE(ink_at(glyph, x, 0), 160) << x;
}

TEST(DirectPen, PressureSwellsAndThinsTheLine) {
    const Glyph glyph = must(pen::stroke_polylines(10, 0, kRule, Variant{0, 7, -7}));
    EXPECT_NEAR(thickness_at(glyph, 12), 11.4, 0.1);
    EXPECT_NEAR(thickness_at(glyph, 76), 8.7, 0.1);
}

TEST(DirectPen, FineDotLandsOnOnePixel) {
    // The dot's middle is (4.4, 2.4), between pixel centres. Unless it snaps to (4, 2), its ink
    // spreads over several grey pixels.
    const Glyph dot = must(pen::stroke_polylines(1, 0, {{{4.3F, 2.4F}, {4.5F, 2.4F}}}));
    EXPECT_EQ(ink_at(dot, 4, 2), 255);
}

TEST(Gesture, ShortOrWeakRulesStayStraight) {
    // The first case is long but has a weak variant, the second has a strong variant but is only
    // 29 long. Either is enough to keep the rule at its two end points.
    for (const auto& [variant, end] : {std::pair{Variant{0, 1, -1}, 300.0F}, {{0, 7, 7}, 29.0F}}) {
        Polyline rule{{0, 0}};
        gesture::extend_rule(variant, rule, end, 50, true);
        EXPECT_EQ(rule, (Polyline{{0, 0}, {end, 0}}));
    }
}

TEST(Gesture, OnlyAFreshRuleIsHeldNearItsLine) {
    for (const bool new_shape : {false, true}) {
        Polyline fresh{{0, 0}};
        Polyline continued{{-5, 0}, {0, 0}};
        for (Polyline* rule : {&fresh, &continued}) {
            gesture::extend_rule({0, 7, 7}, *rule, 300, 50, new_shape);
            EXPECT_EQ(rule->back().x, 300);
        }
        // Variant and end are the same for both rules, so the earlier point alone makes the
        // difference: the fresh rule strays by 2.5, a twentieth of the 50 passed in, and the
        // continued one by more than 3.
        EXPECT_FLOAT_EQ(largest_stray(fresh), 2.5F);
        EXPECT_GT(largest_stray(continued), 3);
    }
}

TEST(Gesture, ShadingMovesOnlyTheEdges) {
    GrayImage bitmap(3, 10);
    for (int y = 0; y < 10; ++y)
        std::ranges::copy(Bytes{0, 128, 255}, bitmap.row(y).begin());
    gesture::shade_glyph({0, 7, -7}, bitmap, 3);
    EXPECT_GT(bitmap.at(1, 1), 170);
    EXPECT_LT(bitmap.at(1, 7), 90);
    EXPECT_EQ(bitmap.crop(0, 0, 1, 10), GrayImage(1, 10, 0));
    EXPECT_EQ(bitmap.crop(2, 0, 1, 10), GrayImage(1, 10, 255));
}

// Stored fine edits fit only glyphs of the same variants.
TEST(Variants, ArePinned) {
    EXPECT_EQ(keyed_variant(0, U'√', 0), (Variant{3, 7, 7}));
    // The key packs two numbers, 3 in the upper 32 bits and 1 in the lower, since the shift binds
    // tighter than the or.
    EXPECT_EQ(keyed_variant(42, U'Σ', 3ULL << 32 | 1), (Variant{1, 3, -5}));
    EXPECT_EQ(cycling_index(0, 1), 2);
    EXPECT_EQ(gesture::neat_variant({}, U'√'), (Variant{1, -3, 2}));
}

}  // namespace
}  // namespace talvine::render::glyph
