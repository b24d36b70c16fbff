/*
 * Checks how guides marked on a 1200 by 1000 photo become a paper layout. They pass through
 * validate_guides, and the resulting layout is read back as an alignment report or as rulings that
 * project page points into the photo. Refusals are matched by the start of their text, with
 * success reading as "ok".
 */
#include "mcp/paper/guides.hpp"

#include <gtest/gtest.h>

#include "base/json/value.hpp"
#include "mcp/paper/alignment.hpp"
#include "mcp/refusal.hpp"
#include "support/results.hpp"

namespace talvine::mcp::paper {
namespace {

using Guides = std::vector<inputs::Guide>;

Result<PaperLayout> layout_of(const Guides& guides) {
    return validate_guides(1200, 1000, guides);
}

inputs::Guide level(std::uint16_t row, std::uint32_t y) {
    return {row, {100, y}, {1100, y}};
}

TEST(Guides, FaultsAreRefusedInOrder) {
    // The near misses pin the limits: y must stay below the height of 1000, row 512 passes where
    // 513 fails, and a curve point may not share the x of the guide's left end. Extending (500,
    // 120)-(700, 140) back to x=0 gives y=70, above row 0 at 100.
    const std::pair<Guides, std::string_view> cases[] = {
        {{level(0, 100)}, "Supply 2..32 guides"},
        {{level(1, 100), level(2, 200)}, "Supply 2..32 guides"},
        {{level(0, 100), level(513, 900)}, "Invalid guide coordinates"},
        {{level(0, 100), level(1, 1000)}, "Invalid guide coordinates"},
        {{level(0, 100), {1, {100, 200}, {900, 200}, {{100, 200}}}}, "Invalid guide coordinates"},
        {{level(0, 100), level(0, 200)}, "Supply ordered baseline rows"},
        {{level(0, 100), level(101, 200)}, "Supply ordered baseline rows"},
        {{level(0, 30), level(5, 230)},
         "Row 0 has 30.0px above it at image center; it needs one row interval (40.0px)."},
        {{level(0, 100), level(3, 150), level(2, 200)}, "Guides must be ordered"},
        // These two meet only once extended to the photo's edge.
        {{level(0, 100), {1, {500, 120}, {700, 140}}}, "Guides must be ordered"},
        {{level(0, 100), level(512, 900)}, "ok"},
    };
    for (const auto& [guides, start] : cases) {
        const std::string text = test::refusal(layout_of(guides));
        EXPECT_TRUE(text.starts_with(start)) << text;
    }
}

TEST(Guides, TheLayoutTakesItsMarginsFromThem) {
    const PaperLayout layout = test::must(layout_of({level(0, 100), level(5, 300)}));
    // Five rows over 200 px give a spacing of 40. The top margin ends one interval above row 0
    // (100 - 40), the bottom one 10 px below the last guide (1000 - 690 = 310).
    EXPECT_EQ(json::dump(alignment_report(layout)),
              R"({"alignment":"manual_guides","bottom":690,"height":1000,"left":100,)"
              R"("line_spacing":40.0,"photo_size":[1200,1000],"right":100,"ruled":true,)"
              R"("scene":"photographed","scene_source":"requested","top":60,"width":1200})");
}

TEST(Guides, RowsFollowPerspectiveAndCurves) {
    const PaperLayout layout = test::must(
        layout_of({{0, {200, 300}, {1000, 300}}, {2, {100, 480}, {1100, 480}, {{600, 660}}}}));
    const auto& rulings = std::get<imaging::Rulings>(*layout.projection);
    ASSERT_EQ(rulings.rows.size(), 3);
    // Between spans of 800 and 1000, the middle row lies at 4/9 of the way.
    EXPECT_NEAR(rulings.rows[1].edges[0], 200 - 100 * 4 / 9.0, 0.01);
    // At x=600 row 0 lies at 300 and the curved row 2 at 660, so 4/9 of the way is 460; the
    // straight ends alone would give 380.
    const auto middle = imaging::project_to_photo(rulings, {600, rulings.first + rulings.step});
    EXPECT_NEAR(middle[1], 460, 0.01);
    const auto corner = imaging::project_to_photo(rulings, {200, rulings.first + 2 * rulings.step});
    EXPECT_NEAR(corner[0], 100, 0.01);
    EXPECT_NEAR(corner[1], 480, 0.01);
}

}  // namespace
}  // namespace talvine::mcp::paper
