/*
 * Builds the state that rendering starts from by listing the font directory once; a font file
 * added later isn't in `font_files`.
 */
#include "mcp/engine/engine_state.hpp"

#include <algorithm>

#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "mcp/error.hpp"
#include "platform/paths.hpp"

namespace talvine::mcp::engine {

Result<EngineState> font_assets_dir(const std::filesystem::path& dir) {
    const auto entries = platform::list_directory(dir);
    if (!entries) {
        return refuse("Set TALVINE_FONT_DIR to your font_assets directory", entries.error());
    }

    EngineState state{.font_dir = dir};
    for (const std::filesystem::path& entry : *entries) {
        const std::string extension = to_ascii_lower(entry.extension().string());
        if (extension != ".ttf" && extension != ".otf") continue;
        // A directory named like a font is passed over, but a failed metadata query ends the whole
        // listing.
        if (TRY(platform::link_metadata(entry)).kind != platform::FileKind::Regular) continue;
        state.font_files.push_back(to_valid_utf8(entry.filename().string()));
    }
    if (state.font_files.empty()) return refuse("No fonts in " + dir.string());
    // `load_draft_font` and the font samples search this list by bisection, which needs the order.
    std::ranges::sort(state.font_files);
    return state;
}

}  // namespace talvine::mcp::engine
