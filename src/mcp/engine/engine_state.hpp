#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "core/fonts/font_cache.hpp"

namespace talvine::mcp::engine {

/// Everything that the pixels of a page depend on.
struct PageKey {
    std::string draft_id;
    std::uint64_t page = 0;
    std::uint32_t section = 0;
    std::uint32_t source_revision = 0;
    std::uint32_t settings_revision = 0;
    /// 0 when the section has no glyph edits.
    std::uint32_t edits_revision = 0;

    bool operator==(const PageKey&) const = default;
};

struct CachedPage {
    PageKey key;
    std::string png_base64;
    /// The job named its page size, rather than taking it from a paper image.
    bool explicit_size = false;
    bool fine_edit = false;
};

/// What rendering keeps between calls. Only the holder of the render lock may touch it.
struct EngineState {
    std::filesystem::path font_dir;
    /// The font files found in `font_dir` at start-up, in byte order.
    std::vector<std::string> font_files;
    /// The last few pages, oldest first.
    std::deque<CachedPage> render_cache;
    /// Emptied after each rendering call.
    fonts::FontCache font_cache;
};

/// Lists the TrueType and OpenType files of the font directory, of which there must be one.
Result<EngineState> font_assets_dir(const std::filesystem::path& dir);

}  // namespace talvine::mcp::engine
