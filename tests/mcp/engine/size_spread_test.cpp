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
            EXPECT_NEAR(spread(style), relaxed ? 1.5 : 1.0, 1e-5) << int{size};
        }
    }
}

}  // namespace
}  // namespace talvine::mcp::engine
