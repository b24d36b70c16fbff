#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/cancel.hpp"
#include "base/result.hpp"
#include "core/fine_edit/glyph_image.hpp"
#include "core/fine_edit/level.hpp"

namespace talvine::fine_edit {

/// A glyph's box on the page, and where the atlas holds its coverage.
struct FineGlyph {
    std::uint32_t id = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t atlas_x = 0;
    std::uint32_t atlas_y = 0;
    std::int32_t baseline = 0;

    bool operator==(const FineGlyph&) const = default;
};

/// All that a client needs to redraw the glyphs of a page while they are edited.
struct FinePage {
    std::string key;
    /// A base64 PNG, opaque, with the coverage in its red channel.
    std::string atlas;
    std::vector<FineGlyph> glyphs;
    /// One entry a glyph.
    std::vector<std::optional<SourceRange>> source_ranges;
    std::optional<std::string> rollback_key;
    /// The glyph ids of each illustration.
    std::map<std::uint32_t, std::vector<std::uint32_t>> illustrations;
};

/// Packs the glyphs of one page. Fails with `invalid_layout` if the atlas would be too large.
Result<FinePage> render_fine_pages(const FineKeys& keys, std::span<const FineGlyphImage> images,
                                   const CancelFlag& cancel);

/// Compact JSON: the member `fine` of a layered page packet.
std::string fine_page_json(const FinePage& page);

}  // namespace talvine::fine_edit
