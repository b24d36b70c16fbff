#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fwd.hpp"
#include "core/fonts/local_fonts.hpp"

namespace talvine::mcp::inputs {

/// A saved page to show in other fonts.
struct FontSample {
    std::string draft_id;
    std::optional<std::uint32_t> revision;
    std::optional<std::uint32_t> section;
    std::optional<std::size_t> page;
    std::vector<std::string> fonts;
    /// {x, y, width, height} in output pixels.
    std::optional<std::array<std::uint32_t, 4>> crop;
};

/// The arguments of `list_fonts`: a search of the catalog, or else a sample.
struct FontList {
    std::string query;
    std::optional<local_fonts::FontSource> source;
    std::size_t offset = 0;
    std::optional<std::size_t> limit;
    bool refresh = false;
    std::optional<bool> include_sample_guidance;
    std::optional<FontSample> sample;
};

json::Record<FontSample> describe(json::Tag<FontSample>);
json::Record<FontList> describe(json::Tag<FontList>);

}  // namespace talvine::mcp::inputs
