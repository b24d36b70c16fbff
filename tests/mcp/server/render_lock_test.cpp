/*
 * Loads one font in two separate runs of a `RenderLock` and checks that the engine state behind it
 * persists between them.
 */
#include "mcp/server/render_lock.hpp"

#include <gtest/gtest.h>

#include "core/fonts/shipped_fonts.hpp"
#include "mcp/engine/draft_fonts.hpp"
#include "support/paths.hpp"
#include "support/results.hpp"

namespace talvine::mcp {
namespace {

using test::must;

TEST(RenderLock, KeepsTheFontsThatACallParsedForTheCallsAfterIt) {
    RenderLock lock(must(engine::font_assets_dir(test::font_assets_dir())));
    const auto load = [&] {
        fonts::FontRef font;
        must(lock.run([&](engine::EngineState& state) {
            font = must(engine::load_font_file(state, std::string(fonts::kDefaultFont)));
        }));
        return font;
    };
    // `first` keeps its font alive during the second load, so equal addresses cannot come from
    // freed memory being used again.
    const fonts::FontRef first = load();
    // The same parsed font, not one read and parsed again.
    EXPECT_EQ(load().get(), first.get());
}

}  // namespace
}  // namespace talvine::mcp
