/*
 * Checks that entering fine edit leaves the ink where the preview drew it. A long mixed text is
 * first generated as a plain preview and decoded to an ink mask; then the workspace enters fine
 * edit, and glyphInk() rebuilds the same mask from the separate glyphs. The two must agree in
 * every pixel, on blank and on ruled paper.
 */
#include <gtest/gtest.h>

#include "core/imaging/blend.hpp"
#include "desk/preview/page/ink_compositing.hpp"
#include "support/desk/test_desk.hpp"

namespace talvine::desk {
namespace {

using namespace test;

/// A formula, a table and twelve lines of Chinese, whose breaks depend on every draw before them.
QString mixedText() {
    QString text =
        "已知 x² + 1/(x+1) = √(y+3)，求 y。\n"
        "⟦ ── ; | t | 1 | 2 | ; ── ; | s | 5 | 20 | ; ── ⟧\n";
    for (int line = 0; line < 12; ++line) {
        text += "曲曲折折的荷塘上面，弥望的是田田的叶子。叶子出水很高，像亭亭的舞女的裙。\n";
    }
    return text;
}

/// The glyphs of a fine page laid over one another in black, as coverage.
InkMask glyphInk(const FinePage& page, std::uint32_t width, std::uint32_t height) {
    // The atlas carries coverage in its red channel.
    const InkMask atlas = must(decodeInkMask(page.atlas, &Rgba::r));
    RgbaImage layer(width, height);
    for (const FineGlyph& glyph : page.glyphs) {
        for (std::int64_t row = 0; row < glyph.height; ++row) {
            for (std::int64_t column = 0; column < glyph.width; ++column) {
                const std::uint8_t ink = atlas.at(glyph.atlasX + column, glyph.atlasY + row);
                const std::int64_t x = glyph.x + column;
                const std::int64_t y = glyph.y + row;
                // A glyph's box may reach over the edge of the page, so each target pixel is
                // checked. Blending, instead of overwriting, lets overlapping glyphs build up
                // their coverage in the layer's alpha, which becomes the mask.
                if (ink != 0 && layer.contains(x, y))
                    imaging::blend_pixel(layer.at(x, y), {0, 0, 0, ink});
            }
        }
    }
    InkMask mask(width, height);
    std::ranges::transform(layer.pixels, mask.pixels.begin(), &Rgba::a);
    return mask;
}

TEST(FinePageOfPreview, HasItsGlyphsWhereThePreviewHasItsInk) {
    for (const PaperStyle paper : {PaperStyle::blank, PaperStyle::ruled}) {
        SCOPED_TRACE(paper == PaperStyle::ruled ? "ruled" : "blank");
        // Created inside the loop, so the second paper style starts with a fresh workspace.
        const TestDesk desk(TestDesk::Engine::Real);
        Workspace& workspace = *desk.workspace;
        workspace.settings().setPaperStyle(paper);
        desk.type(mixedText());
        ASSERT_TRUE(finish(workspace.generate())) << qPrintable(workspace.generation().message());
        const InkPagePtr preview = workspace.generation().currentInkPage();
        // A plain preview has an ink layer but no fine page yet; otherwise the comparison would
        // not be between two separate results.
        ASSERT_TRUE(preview && preview->ink && !preview->fine);
        const InkMask ink = must(decodeInkMask(*preview));

        ASSERT_TRUE(finish(workspace.enterFineEdit()));
        const FinePagePtr fine = workspace.generation().currentInkPage()->fine;
        ASSERT_TRUE(fine);
        // Guards against a page with too few glyphs to prove anything.
        ASSERT_GT(fine->glyphs.size(), 200u);
        const InkMask glyphs = glyphInk(*fine, ink.width, ink.height);

        std::int64_t inked = 0;
        std::int64_t outside = 0;
        for (std::size_t index = 0; index < ink.pixels.size(); ++index) {
            inked += ink.pixels[index] != 0;
            // Counts a difference in either direction and in strength too, not only ink in the
            // wrong place.
            outside += ink.pixels[index] != glyphs.pixels[index];
        }
        // Two empty masks would also agree, so a fair amount of ink is required.
        EXPECT_GT(inked, 10'000);
        EXPECT_EQ(outside, 0) << "pixels where the fine page differs from the preview's ink";
    }
}

}  // namespace
}  // namespace talvine::desk
