#include <algorithm>

#include "base/base64.hpp"
#include "core/export/png.hpp"
#include "core/imaging/decode.hpp"
#include "mcp/engine/engine_fixture.hpp"
#include "mcp/engine/page_layout.hpp"
#include "mcp/limits.hpp"

namespace talvine::mcp::engine {
namespace {

using GlyphEditPixels = EngineTest;

/// A formula, a table and twelve lines of Chinese: the strokes of the formula and the table draw
/// randomness of their own, and the Chinese lines wrap wherever the draws before them leave room.
std::string mixed_section() {
    std::string text =
        "已知 x² + 1/(x+1) = √(y+3)，求 y。\n"
        "⟦ ── ; | t | 1 | 2 | ; ── ; | s | 5 | 20 | ; ── ⟧\n";
    for (int line = 0; line < 12; ++line) {
        text += "曲曲折折的荷塘上面，弥望的是田田的叶子。叶子出水很高，像亭亭的舞女的裙。\n";
    }
    return text;
}

RgbaImage decoded(const RenderedPage& page) {
    return must(imaging::decode_image_limited(base64_decode(page.png_base64).value(), kLimits));
}

struct Rect {
    std::int64_t left, top, right, bottom;

    bool contains(std::int64_t x, std::int64_t y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
};

Rect box_of(const LayoutGlyph& glyph, std::int32_t dx = 0) {
    return {glyph.x + dx, glyph.y, glyph.x + dx + glyph.width, glyph.y + glyph.height};
}

TEST_F(GlyphEditPixels, AnEditChangesOnlyTheGlyphsThatItNames) {
    // A sheet that lets the page show through, which a page drawn for its glyphs lays on white.
    const drafts::StoredPaper translucent{
        {.scene = inputs::PaperScene::Artwork,
         .width = 800,
         .height = 1000,
         .line_spacing = 60,
         .left = 80,
         .right = 80,
         .top = 80,
         .bottom = 80},
        must(exporting::encode_png(RgbaImage(800, 1000, {250, 245, 230, 128})))};
    const struct {
        const char* name;
        inputs::Style style;
        std::optional<drafts::StoredPaper> paper;
    } papers[] = {
        {"plain", {.seed = 11}, {}},
        {"ruled", {.paper = inputs::Paper::Ruled, .seed = 11}, {}},
        {"homework", {.homework = true, .seed = 11}, {}},
        {"translucent sheet", {.seed = 11}, translucent},
    };
    for (const auto& [name, style, paper] : papers) {
        SCOPED_TRACE(name);
        state.render_cache.clear();
        id = must(
            save_with({.markdown = mixed_section()}, {.style = style, .paper = paper}))["draft_id"];
        const RgbaImage before = decoded(must(page(1)));

        must(adjust({{"ids", {0}}, {"dx", 0}}));
        const RgbaImage unmoved = decoded(must(page(1)));
        ASSERT_EQ(unmoved.width, before.width);
        EXPECT_TRUE(unmoved.pixels == before.pixels) << "a zero move changed the page";

        // A glyph in the middle of the Chinese lines, well away from the formula and the table.
        const FineLayout layout =
            must(render_fine_page(must(page_inputs(state, at(), section())), 1, {}));
        ASSERT_GT(layout.glyphs.size(), 100u);
        const LayoutGlyph& moved = layout.glyphs[layout.glyphs.size() / 2];
        constexpr std::int32_t kMove = 6;
        must(adjust({{"ids", {moved.id}}, {"dx", kMove}}));
        const RgbaImage after = decoded(must(page(1)));

        const Rect from = box_of(moved);
        const Rect to = box_of(moved, kMove);
        std::int64_t changed = 0;
        for (std::uint32_t y = 0; y < after.height; ++y) {
            for (std::uint32_t x = 0; x < after.width; ++x) {
                if (after.at(x, y) == before.at(x, y)) continue;
                ++changed;
                EXPECT_TRUE(from.contains(x, y) || to.contains(x, y))
                    << "pixel " << x << "," << y << " changed outside glyph " << moved.id;
                if (HasFailure()) return;
            }
        }
        EXPECT_GT(changed, 0);
    }
}

}  // namespace
}  // namespace talvine::mcp::engine
