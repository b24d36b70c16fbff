#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/result.hpp"
#include "core/imaging/image.hpp"
#include "core/render/glyph/geometry.hpp"
#include "core/render/glyph/glyph.hpp"

/// Operations on coverage masks. Pixel (x, y) is sampled at the point (x, y).
namespace talvine::render::glyph::stroke {

/// A share of full ink, clamped to 0..1, as a coverage byte.
std::uint8_t to_coverage(float share);

struct Segment {
    Point from;
    Point to;
    /// The width changes linearly between the ends, which are round.
    float from_width = 1;
    float to_width = 1;
    /// Moves both ends right and down.
    float shift = 0;
    /// Keeps the centre line of a hairline at half ink.
    bool keep_thin = false;
};

/// Draws anti-aliased and clipped, keeping the darker value at each pixel.
void draw_segment(GrayImage& mask, const Segment& segment);

struct PixelPolyline {
    std::vector<PixelPoint> points;
    /// One pixel wide and never shifted.
    bool thin = false;
};

/// The lines as a glyph of advance 0; nothing when they have no point.
Result<std::optional<Glyph>> rasterize_polylines(std::span<const PixelPolyline> lines, float width,
                                                 float shift);

/// Each new pixel is the mean of the area it covers, and not 0 if that holds any ink.
GrayImage area_average(const GrayImage& mask, std::uint32_t width, std::uint32_t height);

/// `area_average`, except that thin, strong strokes keep half ink when the mask shrinks.
GrayImage resample_mask(const GrayImage& mask, std::uint32_t width, std::uint32_t height);

/// Raises each pixel of `target` to the darkest pixel of `source` that scaling puts on it.
void project_max(const GrayImage& source, GrayImage& target);

}  // namespace talvine::render::glyph::stroke
