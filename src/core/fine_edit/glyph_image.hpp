#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/render/ink/coverage.hpp"

namespace talvine::fine_edit {

/// {start, end} in UTF-16 code units of the job's text.
using SourceRange = std::array<std::uint32_t, 2>;

/// One inked glyph, kept apart from the page so that it can be adjusted.
struct FineGlyphImage {
    InkCoverage coverage;
    /// The illustration that it is part of; none for text.
    std::optional<std::uint32_t> illustration;
    std::optional<SourceRange> source_range;
    std::uint32_t id = 0;
    /// The page position of the coverage's top-left pixel.
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t baseline = 0;
    /// What kind of unit it came from; only line drawing reads these.
    bool plain_table = false;
    bool plain_characters = false;
    bool circuit = false;
};

}  // namespace talvine::fine_edit
