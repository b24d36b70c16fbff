#pragma once

#include <cstdint>
#include <utility>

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

/// Whether a row of a mask holds any ink.
bool has_ink(std::span<const std::uint8_t> row);

}  // namespace render::ink
}  // namespace talvine
