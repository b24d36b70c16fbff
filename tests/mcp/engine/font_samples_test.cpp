#include "mcp/engine/font_samples.hpp"

#include <cstdlib>
#include <filesystem>

#include "core/render/glyph/font_glyph.hpp"
#include "mcp/engine/engine_fixture.hpp"
#include "platform/file.hpp"

namespace talvine::mcp::engine {
namespace {

using FontSamples = EngineTest;

// A font of the user's own is read and parsed again for every sample, so no later call could ask
// for the glyphs drawn from it: none are kept, and each sample shows the same page.
TEST_F(FontSamples, AFontOfTheUsersOwnLeavesNoGlyphsKept) {
    create("天地玄黄，宇宙洪荒。Sample text.");
    const test::TempDir user_fonts;
    const std::string file = "松风手写体.ttf";
    std::filesystem::copy_file(test::font_assets_dir() / file, user_fonts.path() / file);
    ::setenv("TALVINE_USER_FONT_DIR", user_fonts.path().c_str(), 1);
    McpServer server(must(font_assets_dir(test::font_assets_dir())), database, {});
    ::unsetenv("TALVINE_USER_FONT_DIR");
    const auto listed =
        must(server.local_font_catalog.search_fonts({.source = local_fonts::FontSource::User}));
    ASSERT_EQ(listed.fonts.size(), 1u);

    const inputs::FontSample request{.draft_id = id, .fonts = {listed.fonts.front().id}};
    const auto sample = [&] {
        return must(font_samples::render_font_samples(server, state, request, {})).content;
    };
    // The first call keeps the glyphs of the draft's own font.
    const auto first = sample();
    const auto kept = render::glyph::source::kept_glyphs();
    EXPECT_EQ(sample(), first);
    const auto after = render::glyph::source::kept_glyphs();
    EXPECT_EQ(after.count, kept.count);
    EXPECT_EQ(after.bytes, kept.bytes);
}

}  // namespace
}  // namespace talvine::mcp::engine
