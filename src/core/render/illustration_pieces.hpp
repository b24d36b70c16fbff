#pragma once

#include <cstdint>
#include <vector>

#include "base/cancel.hpp"
#include "base/result.hpp"
#include "core/fine_edit/glyph_image.hpp"
#include "core/imaging/image.hpp"

namespace talvine::render::illustration {

/// The alpha channel of an image.
InkCoverage alpha_coverage(const RgbaImage& image);

/// The redrawn form of a picture and its place on the page.
struct PlacedSketch {
    const RgbaImage& sketch;
    std::uint32_t id = 0;
    int x = 0;
    int y = 0;
};

/// Cuts a sketch into pieces that can be edited like glyphs: first what remains of the drawing,
/// then its labels and small marks, found in the original `picture`, in reading order. Together
/// they hold the sketch's ink exactly once, in at most `budget` bytes of coverage.
Result<std::vector<fine_edit::FineGlyphImage>> render_illustration(const RgbaImage& picture,
                                                                   const PlacedSketch& placed,
                                                                   std::uint64_t budget,
                                                                   const CancelFlag& cancel);

}  // namespace talvine::render::illustration
