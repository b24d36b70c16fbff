#pragma once

#include <cstdint>
#include <utility>

#include "base/numeric.hpp"
#include "core/imaging/image.hpp"

namespace talvine {

/// The ink mask of a glyph or a page: 0 is no ink, 255 is fully inked.
struct InkCoverage : GrayImage {
    /// Values from here up are the body of a stroke; 1..127 are its faint edge.
    static constexpr std::uint8_t kSolid = 128;

    using GrayImage::GrayImage;
    InkCoverage() = default;
    /// Implicit, so that the results of `crop` and `imaging::resize` are masks again.
    InkCoverage(GrayImage mask) : GrayImage(std::move(mask)) {}

    /// Merges `source` in with its top-left pixel at (x, y), clipped. Overlapping strokes keep
    /// the darker of the two values; coverage is never added up.
    void blit_max(const GrayImage& source, std::int32_t x, std::int32_t y);
};

namespace render::ink {

/// Samples a mask bilinearly, pixel centres at whole coordinates, with no ink beyond its edges.
std::uint8_t to_alpha(const GrayImage& coverage, double x, double y);

/// The value at `fx`, `fy` (each in 0..1) to the right of and below the top-left of four pixels, in
/// the order of operations that every seeded page depends on.
inline std::uint8_t bilinear(std::uint8_t top_left, std::uint8_t top_right,
                             std::uint8_t bottom_left, std::uint8_t bottom_right, double fx,
                             double fy) {
    const double upper = top_right * fx + top_left * (1 - fx);
    const double lower = bottom_right * fx + bottom_left * (1 - fx);
    // Weights of 0..1 keep the sum within 0.5 and 255.5 plus rounding, where truncation is what
    // saturating would give.
    return static_cast<std::uint8_t>(static_cast<int>(lower * fy + (1 - fy) * upper + 0.5));
}

/// `to_alpha` of a mask that is held inside an empty border one pixel wide, which spares the
/// checks at its edges. Coordinates are those of the mask within the border.
inline std::uint8_t to_alpha_within_border(const GrayImage& bordered, double x, double y) {
    if (!(x > -1 && y > -1 && x < bordered.width - 2 && y < bordered.height - 2)) return 0;
    // Within those bounds a non-negative coordinate truncates as it saturates.
    const std::int64_t left = x < 0 ? -1 : static_cast<std::int64_t>(x);
    const std::int64_t top = y < 0 ? -1 : static_cast<std::int64_t>(y);
    const std::uint8_t* above = bordered.pixels.data() + (top + 1) * bordered.width + (left + 1);
    const std::uint8_t* below = above + bordered.width;
    if ((above[0] | above[1] | below[0] | below[1]) == 0) return 0;
    return bilinear(above[0], above[1], below[0], below[1], x - static_cast<double>(left),
                    y - static_cast<double>(top));
}

/// Whether a row of a mask holds any ink.
bool has_ink(std::span<const std::uint8_t> row);

}  // namespace render::ink
}  // namespace talvine
