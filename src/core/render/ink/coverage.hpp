#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    // The same values as converted, read from a table as fast as a conversion is started.
    static constexpr auto kLevels = [] {
        std::array<double, 256> levels{};
        for (std::size_t level = 0; level < levels.size(); ++level)
            levels[level] = static_cast<double>(level);
        return levels;
    }();
    const double upper = kLevels[top_right] * fx + kLevels[top_left] * (1 - fx);
    const double lower = kLevels[bottom_right] * fx + kLevels[bottom_left] * (1 - fx);
    // Weights of 0..1 keep the sum within 0.5 and 255.5 plus rounding, where truncation is what
    // saturating would give.
    return static_cast<std::uint8_t>(static_cast<int>(lower * fy + (1 - fy) * upper + 0.5));
}

/// A mask held inside an empty border one pixel wide, which spares `to_alpha` the checks at its
/// edges.
class BorderedMask {
public:
    explicit BorderedMask(const GrayImage& bordered)
        : pixels_(bordered.pixels.data()),
          stride_(bordered.width),
          width_(bordered.width - 2.0),
          height_(bordered.height - 2.0) {}

    /// `to_alpha` of the mask, in its coordinates within the border.
    std::uint8_t sample(double x, double y) const {
        if (!(x > -1 && y > -1 && x < width_ && y < height_)) return 0;
        // Within those bounds a non-negative coordinate truncates as it saturates.
        return at(x < 0 ? -1 : static_cast<std::int64_t>(x),
                  y < 0 ? -1 : static_cast<std::int64_t>(y), x, y);
    }

    /// `sample` of a point with 0 <= x < width and 0 <= y < height, which needs no checks.
    std::uint8_t sample_inside(double x, double y) const {
        return at(static_cast<std::int64_t>(x), static_cast<std::int64_t>(y), x, y);
    }

    double width() const { return width_; }
    double height() const { return height_; }

private:
    /// The value at (x, y), whose top-left neighbour is (left, top).
    std::uint8_t at(std::int64_t left, std::int64_t top, double x, double y) const {
        const std::uint8_t* above = pixels_ + (top + 1) * stride_ + (left + 1);
        // Each pair of neighbours in one load.
        std::uint16_t upper = 0;
        std::uint16_t lower = 0;
        std::memcpy(&upper, above, sizeof upper);
        std::memcpy(&lower, above + stride_, sizeof lower);
        const auto upper_left = static_cast<std::uint8_t>(upper);
        // Weights that add up to 1 keep an even value within far less than half a level of
        // itself, so that it rounds back to itself: no ink, and the body of a stroke.
        if (upper == lower && upper >> 8 == upper_left) return upper_left;
        return bilinear(upper_left, above[1], above[stride_], above[stride_ + 1],
                        x - static_cast<double>(left), y - static_cast<double>(top));
    }

    const std::uint8_t* pixels_;
    std::ptrdiff_t stride_;
    double width_;
    double height_;
};

/// Whether a row of a mask holds any ink.
bool has_ink(std::span<const std::uint8_t> row);

}  // namespace render::ink
}  // namespace talvine
