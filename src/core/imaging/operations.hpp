#pragma once

#include <cstdint>

#include "core/imaging/image.hpp"

namespace talvine::imaging {

/// The Rec. 709 luma of a colour; alpha plays no part.
constexpr std::uint8_t luma(Rgba color) {
    return static_cast<std::uint8_t>((2126 * color.r + 7152 * color.g + 722 * color.b) / 10000);
}

GrayImage to_luma(const RgbaImage& image);

/// Lays a picture onto white paper. The result is opaque.
RgbaImage flatten_onto_white(RgbaImage image);

/// Turns an image as an EXIF orientation (1..8) asks, so that it is upright.
RgbaImage apply_orientation(RgbaImage image, unsigned orientation);

struct CanvasSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

/// The smallest canvas that holds the image turned by `radians`.
CanvasSize rotated_size(const RgbaImage& image, float radians);

/// Turns an image clockwise about its centre onto a canvas of `rotated_size`, sampling
/// bilinearly. Whatever lies beyond the image counts as `outside`.
RgbaImage rotate_expanded(const RgbaImage& image, float radians, Rgba outside);

/// The 8-connected groups of non-zero pixels of a mask.
struct Components {
    /// 0 for background, else 1..count, numbered in the row order of each group's first pixel.
    Image<std::uint32_t> labels;
    std::uint32_t count = 0;
};

Components label_components(const GrayImage& mask);

}  // namespace talvine::imaging
