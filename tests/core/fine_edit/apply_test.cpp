/*
 * Draws single glyphs on small canvases and compares pixels, then packs glyphs into the atlas of a
 * fine page. apply_fine_edits takes a coverage map, the job's parameters and an optional
 * adjustment for the one glyph, and paints into the canvas it is given. drawn() runs it on a fresh
 * transparent canvas, and black_box() builds the expected picture. The page tests decode the atlas
 * and compare the JSON as exact text.
 */
#include "core/fine_edit/apply.hpp"

#include <gtest/gtest.h>

#include "base/base64.hpp"
#include "core/fine_edit/fine_page.hpp"
#include "core/imaging/blend.hpp"
#include "core/imaging/decode.hpp"
#include "support/images.hpp"
#include "support/results.hpp"

namespace talvine::fine_edit {
namespace {

using test::must;

/// A solid bar whose centre is (20, 20).
const FineGlyphImage kBar{.coverage = {20, 4, 255}, .x = 10, .y = 18};

RgbaImage drawn(const Adjustment& adjustment, const Parameters& parameters = {},
                const FineGlyphImage& glyph = kBar) {
    RgbaImage canvas(40, 40);
    must(apply_fine_edits(canvas, glyph, parameters, &adjustment, {}));
    return canvas;
}

RgbaImage black_box(std::size_t left, std::size_t top, std::size_t width, std::size_t height) {
    RgbaImage canvas(40, 40);
    for (std::size_t y = top; y < top + height; ++y)
        std::fill_n(&canvas.at(left, y), width, kOpaqueBlack);
    return canvas;
}

TEST(FineEdit, AMovedGlyphIsCopiedExactlyAndClipped) {
    RgbaImage unedited(40, 40);
    // A null adjustment leaves the bar where it is, in columns 10 to 29 and rows 18 to 21.
    must(apply_fine_edits(unedited, kBar, {}, nullptr, {}));
    EXPECT_EQ(unedited, black_box(10, 18, 20, 4));
    EXPECT_EQ(drawn({.dx = 3, .dy = -5}), black_box(13, 13, 20, 4));
    // The bar now starts at column -15 and row 38, so only columns 0 to 4 and rows 38 and 39 are
    // on the canvas.
    EXPECT_EQ(drawn({.dx = -25, .dy = 20}), black_box(0, 38, 5, 2));
    EXPECT_EQ(drawn({.dx = 65535, .dy = -65535, .angle = 9}), RgbaImage(40, 40));
    EXPECT_FALSE(apply_fine_edits(unedited, kBar, {}, nullptr, test::cancelled_flag()));
}

TEST(FineEdit, AnUneditedGlyphBlendsIntoWhatLiesUnderItPixelByPixel) {
    // Every coverage level over white paper, a grid line, ink and a transparent page, in one
    // colour and then another.
    FineGlyphImage ramp{.coverage = {256, 4}};
    for (std::uint32_t x = 0; x < 256; ++x)
        for (std::uint32_t y = 0; y < 4; ++y)
            ramp.coverage.at(x, y) = static_cast<std::uint8_t>(x);
    const Rgba under[] = {kOpaqueWhite, {190, 195, 201, 255}, {20, 20, 30, 200}, {}};
    for (const Rgba ink : {Rgba{0, 0, 0, 255}, Rgba{30, 60, 200, 255}}) {
        RgbaImage canvas(256, 4);
        for (std::uint32_t y = 0; y < 4; ++y)
            std::ranges::fill(canvas.row(y), under[y]);
        RgbaImage expected = canvas;
        for (std::uint32_t y = 0; y < 4; ++y) {
            // Column 0 has no coverage and is left out, since the pixel there must stay untouched.
            // Elsewhere the ink is opaque and coverage serves as alpha.
            for (std::uint32_t x = 1; x < 256; ++x)
                imaging::blend_pixel(expected.at(x, y),
                                     {ink.r, ink.g, ink.b, static_cast<std::uint8_t>(x)});
        }
        Parameters parameters;
        parameters.fill = {ink.r, ink.g, ink.b, ink.a};
        must(apply_fine_edits(canvas, ramp, parameters, nullptr, {}));
        EXPECT_EQ(canvas, expected) << +ink.b;
    }
}

TEST(FineEdit, ScalingIsAboutTheCentreAndPositiveAnglesTurnClockwise) {
    EXPECT_EQ(drawn({.scale = 50}), black_box(15, 19, 10, 2));
    const RgbaImage turned = drawn({.angle = 45});
    // Rows grow downwards, so a clockwise turn brings the right end down over (25, 25). A turn the
    // other way would cover (25, 14).
    EXPECT_EQ(turned.at(25, 25).a, 255);
    EXPECT_EQ(turned.at(25, 14).a, 0);
}

TEST(FineEdit, WarpsApplyUnlessTheyAreDegenerate) {
    // The eight numbers are a 3 by 3 matrix read by rows, with 1 as the ninth. The third and sixth
    // shift the bar by (4, -7).
    EXPECT_EQ(drawn({.warp = Warp{1, 0, 4, 0, 1, -7, 0, 0}}), black_box(14, 11, 20, 4));
    // Measured from the bar's centre, x becomes x / (1 + 0.04x). The left end moves from -10 to
    // -10 / 0.6, about -16.7, and the right end from 10 to 10 / 1.4, about 7.1.
    const RgbaImage receding = drawn({.warp = Warp{1, 0, 0, 0, 1, 0, 0.04, 0}});
    EXPECT_EQ(receding.at(6, 21).a, 255) << "the near end grows";
    EXPECT_EQ(receding.at(28, 20).a, 0) << "the far end shrinks";

    const Warp without_effect[] = {
        {1, 0, 0, 0, 1, 0, 0, 0},      // The identity.
        {1, 2, 0, 2, 4, 0, 0, 0},      // Singular.
        {1, 0, 0, 0, 1, 0, 0.09, 0},   // A corner near the horizon.
        {6, 0, 0, 0, 6, 0, 0, 0},      // 36 times the area.
        {1, 0, 65535, 0, 1, 0, 0, 0},  // Out of range.
    };
    for (const Warp& warp : without_effect)
        EXPECT_EQ(drawn({.angle = 10, .warp = warp}), drawn({.angle = 10}));
}

TEST(FineEdit, OpacitiesMultiplyAndTheRampRunsDownTheGlyph) {
    EXPECT_EQ(drawn({.opacity = 50}).at(20, 20).a, 128);
    // The two opacities give 0.5 × 0.5 × 255 = 63.75, rounded to 64.
    EXPECT_EQ(drawn({.opacity = 50, .color = {{1, 2, 3}}}, {.ink_opacity = 50}).at(20, 20),
              (Rgba{1, 2, 3, 64}));
    const RgbaImage faded = drawn({.opacity_ramp = OpacityRamp{{{0, 100}, {100, 0}}}});
    for (const auto& [y, alpha] : {std::pair{18, 224}, {19, 161}, {20, 97}, {21, 33}})
        EXPECT_EQ(faded.at(20, y).a, alpha);
}

TEST(FineEdit, IllustrationsKeepTheirPencilUnlessTheyTakeThePen) {
    FineGlyphImage sketch = kBar;
    sketch.illustration = 1;
    Parameters parameters{.ink_opacity = 50, .fill = {255, 0, 0, 255}};
    // A nonzero illustration number makes the glyph a drawing, which ignores the job's red fill
    // and half opacity until illustration_uses_pen is set.
    EXPECT_EQ(drawn({}, parameters, sketch).at(20, 20), (Rgba{20, 20, 25, 255}));
    parameters.illustration_uses_pen = true;
    EXPECT_EQ(drawn({}, parameters, sketch).at(20, 20), (Rgba{255, 0, 0, 128}));
}

TEST(FineEdit, ThicknessAddsToTheJobsUpToItsLimit) {
    FineGlyphImage dot{.coverage = {11, 11}};
    dot.coverage.at(5, 5) = 255;
    // However large the summed thickness, the dot at (5, 5) grows by only two pixels on each side,
    // to 3 through 7. The negative softness outweighs the job's 1, so the edges stay hard.
    EXPECT_EQ(
        drawn({.thickness = 20, .softness = -20}, {.ink_thickness = 1.5, .ink_softness = 1}, dot),
        black_box(3, 3, 5, 5));
}

TEST(FinePage, GlyphsArePackedOnShelvesAndListedInOrder) {
    const FineGlyphImage images[] = {
        {.coverage = {30, 10, 7},
         .source_range = {{0, 2}},
         .id = 4,
         .x = -1,
         .y = 2,
         .baseline = 9},
        {.coverage = {40, 20, 8}, .illustration = 10, .id = 5},
        {.coverage = {1, 1, 9}, .illustration = 9, .id = 4'000'000'000},
    };
    FinePage page = must(render_fine_pages({"new", "old"}, images, {}));
    const RgbaImage atlas =
        must(imaging::decode_image_limited(base64_decode(page.atlas).value(), test::kImageLimits));
    // The glyph 40 wide does not fit beside the first and starts a new shelf, and the single pixel
    // starts a third: 10 + 20 + 1 = 31 rows.
    EXPECT_EQ(std::pair(atlas.width, atlas.height), std::pair(40u, 31u));
    // Coverage is stored in the red channel. This is the first glyph's last pixel, and (30, 9) is
    // the unused one beside it.
    EXPECT_EQ(atlas.at(29, 9), (Rgba{7, 0, 0, 255}));
    EXPECT_EQ(atlas.at(30, 9), kOpaqueBlack);
    EXPECT_EQ(atlas.at(39, 29).r, 8);

    page.atlas = "png";
    // A glyph is listed as id, x, y, width, height, atlas x, atlas y and baseline. Illustrations
    // are sorted as numbers, so 9 precedes 10.
    EXPECT_EQ(fine_page_json(page),
              R"({"key":"new","rollback_key":"old","atlas":"png",)"
              R"("glyphs":[[4,-1,2,30,10,0,0,9],[5,0,0,40,20,0,10,0],[4000000000,0,0,1,1,0,30,0]],)"
              R"("source_ranges":[[0,2],null,null],"illustrations":{"9":[4000000000],"10":[5]}})");
}

TEST(FinePage, AnEmptyPageStillHasAnAtlasAndAHugeOneIsRefused) {
    FinePage page = must(render_fine_pages({"key"}, {}, {}));
    // The exchange checks the atlas and empties it in one step. An absent rollback key or
    // illustration leaves no field in the JSON.
    EXPECT_NE(std::exchange(page.atlas, ""), "");
    EXPECT_EQ(fine_page_json(page), R"({"key":"key","atlas":"","glyphs":[],"source_ranges":[]})");

    // Each glyph is small, but an atlas wide enough for one and high enough for the other has
    // about 8000 × 6000 = 48 million pixels.
    const FineGlyphImage cross[] = {{.coverage = {8000, 1}}, {.coverage = {1, 6000}}};
    EXPECT_EQ(test::outcome(render_fine_pages({}, cross, {})),
              "invalid_layout: 字形图集超过内存预算");
}

}  // namespace
}  // namespace talvine::fine_edit
