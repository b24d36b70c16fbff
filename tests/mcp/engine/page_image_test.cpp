/*
 * Renders draft pages to PNG and checks when the cache may answer, which page numbers are
 * accepted, how writing follows a photographed sheet, and where fonts may come from. Cache tests
 * compare the cached flag or the encoded image, while the photograph test decodes the page and
 * compares it with the bare photo pixel by pixel.
 */
#include "base/base64.hpp"
#include "core/export/png.hpp"
#include "core/imaging/decode.hpp"
#include "mcp/engine/draft_fonts.hpp"
#include "mcp/engine/engine_fixture.hpp"
#include "mcp/limits.hpp"
#include "mcp/paper/guides.hpp"
#include "support/ruled_sheet.hpp"

namespace talvine::mcp::engine {
namespace {

using PageImage = EngineTest;

constexpr const char* kFivePages = "一\n---\n二\n---\n三\n---\n四\n---\n五";

TEST_F(PageImage, TheCacheIsFirstInFirstOut) {
    create(kFivePages);
    const RenderedPage first = must(page(1));
    // Pages 1 to 4 fill the cache. The later hit on page 1 must not renew its place, or page 5
    // would push out page 2 instead.
    for (const int number : {2, 3, 4})
        EXPECT_FALSE(must(page(number)).cached);
    EXPECT_TRUE(must(page(1)).cached);

    // A fresh request draws again despite the cached copy, and page 1 still remains the oldest
    // entry.
    const RenderedPage fresh = must(page(1, true));
    EXPECT_FALSE(fresh.cached);
    EXPECT_EQ(fresh.png_base64, first.png_base64);

    must(page(5));
    // Page 2 is asked for first because a miss on page 1 stores it again, which would push page 2
    // out.
    EXPECT_TRUE(must(page(2)).cached);
    EXPECT_FALSE(must(page(1)).cached);
}

TEST_F(PageImage, EveryChangeToThePixelsMissesTheCache) {
    create("天地");
    std::string before = must(page(1)).png_base64;
    const std::function<void()> changes[] = {
        [&] {
            must(drafts::commit_settings(at(), {.controls = {{"ink", "#ff0000"}}}));
        },
        [&] {
            must(adjust({{"ids", {0}}, {"dx", 40}}));
        },
        [&] { must(save("玄黄", 1)); },
    };
    for (const auto& change : changes) {
        change();
        const std::string after = must(page(1)).png_base64;
        // The exchange yields the previous image and stores the new one, so each change is
        // compared with the state just before it.
        EXPECT_NE(after, std::exchange(before, after));
    }
    // A new section raises the draft's revision but leaves the pixels of section 1 alone, so its
    // page must still be found.
    must(save("another section"));
    EXPECT_TRUE(must(page(1)).cached);
}

TEST_F(PageImage, AMissingPageSaysWhereThePagesGoOn) {
    create(kFivePages);
    must(save("六"));
    EXPECT_EQ(must(count_pages(state, at(), section(), {})), 5u);
    EXPECT_EQ(refusal(page(0)), "Invalid page number");
    // 201 is refused as a number before the pages are counted, whereas 6 is a valid number that
    // lies past the end.
    EXPECT_EQ(refusal(page(201)), "Invalid page number");
    EXPECT_EQ(refusal(page(6)),
              "Section has 5 pages; requested 6 (revision 2, section 1). Pages start at 1 within "
              "each section. To continue after this section, use section=2, page=1.");
}

TEST_F(PageImage, WritingOnAPhotographFollowsItsGuides) {
    const test::RuledSheet sheet{.spacing = 50, .line_count = 12, .skew_degrees = 6, .shadow = 40};
    // Gives a ruled line by its row and two points on it, at x = 60 and x = 540, with y cut to
    // whole pixels.
    const auto guide = [&](std::uint16_t row) {
        const auto at_x = [&](std::uint32_t x) {
            return inputs::Point{x, static_cast<std::uint32_t>(sheet.line_y(row, x))};
        };
        return inputs::Guide{row, at_x(60), at_x(540)};
    };
    const RgbaImage photo = sheet.draw();
    const PaperLayout layout =
        must(paper::validate_guides(sheet.width, sheet.height, std::array{guide(0), guide(11)}));
    create("天地玄黄宇宙洪荒日月盈",
           {.paper = drafts::StoredPaper{layout, must(exporting::encode_png(photo))}});
    const RgbaImage written = must(
        imaging::decode_image_limited(base64_decode(must(page(1)).png_base64).value(), kLimits));

    // Equal sizes let the loop compare both images at the same coordinates.
    ASSERT_EQ(written.pixels.size(), photo.pixels.size());
    std::uint32_t rightmost_ink = 0;
    for (std::uint32_t y = 0; y < photo.height; ++y) {
        for (std::uint32_t x = 0; x < photo.width; ++x) {
            if (written.at(x, y) == photo.at(x, y)) continue;
            // Ink must stay within 35 pixels of a point 25 above the first line, measured at its
            // own column, so the band slopes with the line.
            ASSERT_NEAR(y, sheet.line_y(0, x) - sheet.spacing / 2, sheet.spacing * 0.7) << x;
            rightmost_ink = std::max(rightmost_ink, x);
        }
    }
    // Without this, a page with no ink or with ink only at the left would pass the loop.
    EXPECT_GT(rightmost_ink, 350u);
}

TEST_F(PageImage, FontsComeOnlyFromTheListMadeAtStartUp) {
    create("天地");
    EXPECT_EQ(refusal(load_draft_font(state, at(), "../x.ttf")),
              "Font no longer available: ../x.ttf");
    state.font_dir = home.path();
    EXPECT_EQ(page(1).error().code, "invalid_font");
}

}  // namespace
}  // namespace talvine::mcp::engine
