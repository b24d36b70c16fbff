#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/imaging/image.hpp"
#include "core/imaging/operations.hpp"
#include "mcp/inputs/paper.hpp"

/// Dark strokes on a light ground, as a short straight scan line crosses them.
namespace talvine::mcp::paper::focus {

/// One channel, or a luma, as it shows over white. The darkness is rounded up.
constexpr std::uint8_t over_white(std::uint8_t value, std::uint8_t alpha) {
    return static_cast<std::uint8_t>(255 - ((255 - value) * alpha + 254) / 255);
}

/// 255 for a white or a transparent pixel.
constexpr std::uint8_t lightness_over_white(Rgba pixel) {
    return over_white(imaging::luma(pixel), pixel.a);
}

/// From the middle line of a profile to each of its outer ones, in pixels.
inline constexpr std::uint32_t kOuterLineDistance = 2;

struct ScanLine {
    bool horizontal = true;
    /// Its row if it is horizontal, else its column.
    std::uint32_t across = 0;
    std::uint32_t start = 0;
    std::uint32_t length = 0;

    inputs::Point point(std::size_t index) const;
};

/// Where the middle line of scan `index` of `count` lies in a band that is `extent` pixels across,
/// so that the scans are spread evenly and their outer lines stay within the band.
std::uint32_t spread_scan_offset(std::uint32_t extent, std::uint32_t index, std::uint32_t count);

/// The lightness on three parallel lines. Edges are found on the middle one; the outer two confirm
/// them and give their slant.
using ProfileSample = std::array<std::int16_t, 3>;

/// All three lines must lie inside the image.
std::vector<ProfileSample> read_profile(const RgbaImage& image, const ScanLine& line);

/// A stroke: a darkening edge, and the lightening one after it.
struct StrokeEdgePair {
    /// Where the steepest step of the darkening edge starts.
    std::size_t leading_index = 0;
    std::size_t darkest_index = 0;
    /// The mean 20–80 % transition width of the two edges, measured square to them.
    float width_px = 0;
    /// The lower of the two edges' heights.
    std::uint8_t contrast = 0;
};

/// The strokes of a profile, in order. An edge must be `min_contrast` high in all, and must have
/// one step of `min_step`.
std::vector<StrokeEdgePair> edge_profiles(std::span<const ProfileSample> profile, int min_contrast,
                                          int min_step);

}  // namespace talvine::mcp::paper::focus
