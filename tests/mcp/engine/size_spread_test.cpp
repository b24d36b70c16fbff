/*
 * Measures how much character sizes vary in the page inputs built from a saved draft, first for
 * sizes set in the style, then for a size that ruled paper imposes. The helper saves a draft and
 * leaves its id in the fixture, so a later at() reads the settings of that draft. Tests that need
 * other settings change that copy and pass it on.
 */
#include "core/parameters.hpp"
#include "mcp/engine/engine_fixture.hpp"
#include "mcp/engine/render_job.hpp"

namespace talvine::mcp::engine {
namespace {

class SizeSpread : public EngineTest {
protected:
    /// How much the size of the characters of a new draft in this style varies, in pixels.
    float spread(const inputs::Style& style) {
        id = must(save_with({.markdown = "口田"}, {.style = style}))["draft_id"];
        return size_jitter(must(page_inputs(state, at(), section())).params);
    }
};

TEST_F(SizeSpread, IsTheDraftsSettingInPixelsAtTheSizeThatTheDraftWasGiven) {
    for (const std::uint8_t size : {16, 34, 72}) {
        for (const bool relaxed : {false, true}) {
            const inputs::Style style{.font_size = size, .relaxed_handwriting = relaxed};
            // int{size} makes a failure print the number, since a std::uint8_t is streamed as a
            // character.
            EXPECT_NEAR(spread(style), relaxed ? 1.5 : 1.0, 1e-5) << int{size};
        }
    }
}

TEST_F(SizeSpread, ShrinksWithTheSizeThatTheRulingsOfThePaperChoose) {
    spread({.font_size = 34});
    drafts::DraftSettings settings = at();
    // Rows of 34 px take characters of 24 px.
    settings.paper_layout = PaperLayout{.width = 900,
                                        .height = 1200,
                                        .ruled = true,
                                        .line_spacing = 34,
                                        .projection = imaging::Rotated{}};
    const Parameters params = must(page_inputs(state, settings, section())).params;
    // The spread below only makes sense at 24 px: the 1.0 px of a 34 px draft becomes 24 / 34,
    // about 0.71 px.
    ASSERT_EQ(params.font_size, 24);
    // In proportion to the size.
    EXPECT_NEAR(size_jitter(params), 24.0F / 34, 1e-5);
}

TEST_F(SizeSpread, OfTheSmallestSizeStaysWithinTheSettings) {
    spread({.font_size = 34});
    drafts::DraftSettings settings = at();
    // A sigma of 100 at size 1 is extreme on purpose; counting the pages must still succeed.
    settings.controls = must(json::parse(R"({"font_size": 1, "font_size_sigma": 100})"));
    EXPECT_EQ(must(count_pages(state, settings, section(), {})), 1U);
}

}  // namespace
}  // namespace talvine::mcp::engine
