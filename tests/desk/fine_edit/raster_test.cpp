/*
 * Tests how a fine page is drawn from its paper and glyph atlas. decode() rejects glyphs that
 * don't fit the atlas, compose() yields the full page, and render() makes the committed picture
 * that paint() puts on screen, with patches where the shown state differs from it. The glyphs are
 * solid, so expected colours can be worked out by hand. FinePatchGrid, which plans the rectangles
 * to redraw, is tested by itself at the end.
 */
#include <gtest/gtest.h>

#include "desk/fine_edit/model/fine_raster.hpp"
#include "desk/fine_edit/model/patch_grid.hpp"
#include "support/desk/preview/preview_desk.hpp"
#include "support/images.hpp"

namespace talvine::desk {
namespace {

using test::must;

// Transparent paper: composed pixels then show the ink's own colour and alpha, not a mix with the
// paper.
constexpr Rgba kClear{};

/// Solid glyphs, all from one atlas of 40 × 40.
InkPage pageOf(std::vector<FineGlyph> glyphs, Rgba paper = kOpaqueWhite) {
    return {
        .paper = test::pngOf(RgbaImage(601, 403, paper)),
        .fine = std::make_shared<FinePage>(FinePage{
            .atlas = test::pngOf(RgbaImage(40, 40, kOpaqueWhite)), .glyphs = std::move(glyphs)})};
}

TEST(FineRaster, EachGlyphTakesItsOwnColourAndStrength) {
    FineRaster raster = must(FineRaster::decode(pageOf(
        {{.id = 0, .x = 0}, {.id = 1, .x = 1, .illustration = 1}, {.id = 2, .x = 2}}, kClear)));
    FineAdjustments adjustments;
    adjustments.set({.id = 2, .opacity = 50, .color = 0x0000FF00});
    // Masks prepared for another state must not leak into this one.
    raster.prepare({}, {});

    // Glyph 0 takes the general look: half of 255 rounds to 128. Glyph 1, an illustration, keeps
    // its colour and full alpha. Glyph 2 uses its own green, even though that value has a zero
    // alpha byte, and both opacities multiply: 50% of 50% of 255 is about 64.
    const RgbaImage page = raster.compose(adjustments, {.color = 0xFFFF0000, .opacity = 50});
    EXPECT_EQ(page.at(0, 0), (Rgba{255, 0, 0, 128}));
    EXPECT_EQ(page.at(1, 0), (Rgba{0x14, 0x14, 0x19, 255}));
    EXPECT_EQ(page.at(2, 0), (Rgba{0, 255, 0, 64}));
}

TEST(FineRaster, UncheckedGlyphNumbersCannotReachOutsideTheImages) {
    constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
    // The atlas is 40 wide. A width of 41 is just too large, kHuge plus 2 would overflow if simply
    // added, and a height of 2^32 + 1 would turn into 1 if cut to 32 bits.
    for (const FineGlyph& glyph : {FineGlyph{.width = 41}, FineGlyph{.width = 2, .atlasX = kHuge},
                                   FineGlyph{.height = (1LL << 32) + 1}}) {
        EXPECT_EQ(test::messageOf(FineRaster::decode(pageOf({glyph}))),
                  "Glyph outside fine edit atlas");
    }
    // These glyphs fit the atlas, so decoding succeeds, but they lie far off the page. An x of
    // 2^32 cut to 32 bits would be 0 and leave ink on it; the page must stay white.
    const FineRaster faraway = must(FineRaster::decode(
        pageOf({{.id = 0, .x = 1LL << 32, .y = 5}, {.id = 1, .x = 5, .y = -kHuge}})));
    EXPECT_TRUE(faraway.compose({}, {}) == RgbaImage(601, 403, kOpaqueWhite));
}

RgbaImage screenOf(const FineRaster& raster, const FineAdjustments& shown, const InkLook& look,
                   const FineCommitted& committed, double scale) {
    RgbaImage pixels(700, 500);
    // The image draws straight into the memory of pixels without owning it, so pixels must outlive
    // it, and painting ends before pixels is returned.
    QImage screen(pixels.bytes().data(), 700, 500, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&screen);
    painter.setClipRect(screen.rect());
    painter.translate(7, 3);
    painter.scale(scale, scale);
    raster.paint(painter, shown, look, committed);
    painter.end();
    return pixels;
}

TEST(FineRaster, PatchesLookLikeAFullRenderAtEveryZoomAndInANewLook) {
    FineAdjustments draft;
    // Glyph 0 spans x 30 to 70 and overlaps glyph 1, which starts at 65. The move takes it to
    // about (255, 240), where it overlaps glyph 2. Patches thus have to restore a neighbour at the
    // old place and blend with another at the new one.
    draft.set({.id = 0, .dx = 225, .dy = 30, .scale = 150, .angle = 20, .color = 0xFFB40000});
    // A new look shows on every glyph, the unmoved ones too, before the page is rendered again.
    const InkLook recoloured{.color = 0xFF1E50C8, .opacity = 60};
    for (const auto& [paper, look] :
         {std::pair{kOpaqueWhite, InkLook{}}, std::pair{kClear, InkLook{}},
          std::pair{kOpaqueWhite, recoloured}}) {
        const FineRaster raster = must(
            FineRaster::decode(pageOf({{.id = 0, .x = 30, .y = 210, .width = 40, .height = 40},
                                       {.id = 1, .x = 65, .y = 215, .width = 40, .height = 40},
                                       {.id = 2, .x = 270, .y = 250, .width = 40, .height = 40}},
                                      paper)));
        // Shrunk, patches and page are averaged on one grid, and match to the last bit; Qt's own
        // smoothing of an enlarged page rounds a shifted copy a level apart at most.
        for (const auto& [scale, tolerance] :
             {std::pair{0.11, 0}, std::pair{0.23, 0}, std::pair{0.3, 0}, std::pair{0.45, 0},
              std::pair{0.7, 0}, std::pair{1.0, 0}, std::pair{1.7, 1}}) {
            // The first picture starts from an unadjusted render and needs patches for everything
            // in the draft and the look; the second starts from a render that already holds them.
            EXPECT_LE(test::max_difference(
                          screenOf(raster, draft, look, raster.render({}, {}), scale),
                          screenOf(raster, draft, look, raster.render(draft, look), scale)),
                      tolerance)
                << scale;
        }
    }
}

TEST(FinePatchGrid, MergesNeighboursAndIgnoresWhatCannotBeSeen) {
    const auto plan = [](std::initializer_list<QRectF> changed) {
        // The second argument limits the plan to the visible part, the top 3000 rows of the page.
        FinePatchGrid grid({2481, 3507}, {0, 0, 2481, 3000});
        for (const QRectF& rect : changed) {
            grid.mark(rect);
        }
        return grid.plan();
    };
    // The patch is one pixel larger than the marked rectangle on each side.
    EXPECT_EQ(plan({{230, 10, 50, 50}}), std::vector{QRect(229, 9, 52, 52)});
    EXPECT_EQ(plan({{10, 10, 50, 50}, {2400, 2900, 50, 50}}).size(), 2U);
    // The first rectangle starts below the visible part; the second is off the page, at an x no
    // int can hold.
    EXPECT_TRUE(plan({{10, 3100, 50, 50}, {1e18, 0, 5, 5}}).empty());
    EXPECT_EQ(FinePatchGrid({300, 200}, {}).cellSize(), 150);
    EXPECT_EQ(FinePatchGrid({6000, 200}, {}).cellSize(), 375);
}

}  // namespace
}  // namespace talvine::desk
