/*
 * Estimates how thick a font's strokes are by measuring rendered probe characters. Each ink pixel
 * gets the length of the shortest run of ink through it, among four directions. The median over a
 * character's ink gives one sample, and the median of the samples is scaled from the probe size to
 * the requested one.
 */
#include "core/fonts/stem_width.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>
#include <utility>

#include "base/median.hpp"

namespace talvine::fonts {
namespace {

constexpr std::u32string_view kProbes = U"Bn1十口";
constexpr float kLargestProbeSize = 96;
constexpr int kMaxProbeSide = 192;
constexpr int kMaxProbePixels = 16384;
// Larger than any run, so the first `std::min` replaces it, and pixels that still hold it
// afterwards are not ink.
constexpr float kNoInk = std::numeric_limits<float>::infinity();

// A step along a diagonal covers √2 pixels, so runs are compared by length and not by pixel count.
struct Direction {
    int dx;
    int dy;
    float step_length;
};

// The four opposite directions would find the same runs again.
constexpr std::array<Direction, 4> kDirections{{
    {1, 0, 1},
    {0, 1, 1},
    {1, 1, std::numbers::sqrt2_v<float>},
    {1, -1, std::numbers::sqrt2_v<float>},
}};

/// Lowers the thickness of each ink pixel to the length of its run of ink in one direction.
void measure_runs(const GrayImage& coverage, Direction direction, Image<float>& thickness) {
    const auto is_ink = [&](int x, int y) {
        return coverage.at_or(x, y) >= RasterGlyph::kHalfCovered;
    };
    const auto [dx, dy, step_length] = direction;
    for (int y = 0; std::cmp_less(y, coverage.height); ++y) {
        for (int x = 0; std::cmp_less(x, coverage.width); ++x) {
            // Only the first pixel of a run gets past this, so each run is counted once and then
            // written to all its pixels.
            if (!is_ink(x, y) || is_ink(x - dx, y - dy)) continue;
            int count = 1;
            while (is_ink(x + count * dx, y + count * dy))
                ++count;
            for (int i = 0; i < count; ++i) {
                float& value = thickness.at(x + i * dx, y + i * dy);
                // In the middle of a bar 20 pixels long and 4 thick, the runs measure 20, 4 and
                // twice about 5.7, which leaves 4.
                value = std::min(value, static_cast<float>(count) * step_length);
            }
        }
    }
}

std::optional<float> stroke_thickness(const FontFace& font, char32_t c, float size) {
    const GlyphMetrics box = font.metrics(font.glyph_index(c), size);
    // Checked on the metrics, before anything is rendered. The area limit is the tighter one for
    // square boxes: 128 by 128 just passes, 192 by 192 does not.
    if (box.width > kMaxProbeSide || box.height > kMaxProbeSide ||
        box.width * box.height > kMaxProbePixels) {
        return std::nullopt;
    }
    const auto raster = font.probe(c, size);
    if (!raster) return std::nullopt;

    Image<float> thickness(box.width, box.height, kNoInk);
    for (const Direction direction : kDirections) {
        measure_runs(raster->coverage, direction, thickness);
    }
    // Without this the background would count towards the median.
    std::erase(thickness.pixels, kNoInk);
    return upper_median(std::move(thickness.pixels));
}

}  // namespace

float stem_width(const FontFace& font, float size, float fallback) {
    // Sizes above the limit are measured at 96 and scaled up: at size 200, a median of 9.6 gives
    // 200 * 9.6 / 96 = 20.
    const float probe_size = std::clamp(std::round(size), 1.0F, kLargestProbeSize);
    std::vector<float> samples;
    for (const char32_t c : kProbes) {
        if (const auto sample = stroke_thickness(font, c, probe_size)) samples.push_back(*sample);
    }
    const auto median = upper_median(std::move(samples));
    // The fallback is taken as it is, already meant for `size`; the minimum of 1 holds for it too.
    return std::max(1.0F, median ? size * *median / probe_size : fallback);
}

}  // namespace talvine::fonts
