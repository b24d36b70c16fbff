/*
 * Draws a picture as a pencil outline and works out its size from a hint in its alt text. The
 * outline begins as a mask of pixels darker than their wider surroundings. That mask is read
 * through a coarse grid of random offsets, so that edges waver, and then gets uneven pressure and
 * stray specks. One generator serves the grid first and then the pixels in row order, so the order
 * of the draws decides what a seed looks like.
 */
#include "core/imaging/illustration.hpp"

#include <algorithm>
#include <cmath>

#include "base/number_text.hpp"
#include "base/numeric.hpp"
#include "base/unicode.hpp"
#include "core/imaging/bilinear.hpp"
#include "core/imaging/operations.hpp"
#include "core/imaging/resample.hpp"
#include "core/render/rng.hpp"

namespace talvine::imaging {
namespace {

constexpr float kMinFactor = 0.1f;
constexpr float kMaxFactor = 7;

constexpr float kFineSigma = 0.85f;
constexpr float kCoarseSigma = 2.6f;
/// Grey levels by which an outline is darker than its surroundings.
constexpr int kEdgeContrast = 5;

constexpr std::uint32_t kJitterCellsAcross = 40;
constexpr std::uint32_t kMinJitterCell = 8;
constexpr float kMaxJitter = 1.25f;
constexpr float kLightestPressure = 0.75f;

constexpr float kSpeckChance = 0.003f;
constexpr int kSpeckReach = 2;
constexpr std::uint32_t kMinSpeckAlpha = 100;
constexpr std::uint32_t kSpeckAlphaSpan = 100;

constexpr std::uint32_t kRowsPerCancelCheck = 32;

// Strips repeats too. The prefix must not be empty, or the loop would never end.
std::string_view without_prefixes(std::string_view text, std::string_view prefix) {
    while (text.starts_with(prefix))
        text.remove_prefix(prefix.size());
    return text;
}

/// Outlines by a difference of Gaussians.
GrayImage edge_mask(const RgbaImage& image) {
    // Luma ignores alpha, so without the white paper a transparent black pixel would count as ink.
    const GrayImage fine = gaussian_blur(to_luma(flatten_onto_white(image)), kFineSigma);
    // This blurs the fine copy again, so the wide average has a sigma of about 2.74, the root of
    // 0.85² + 2.6².
    GrayImage mask = gaussian_blur(fine, kCoarseSigma);
    std::ranges::transform(fine.pixels, mask.pixels, mask.pixels.begin(), [](int near, int wide) {
        // With a surrounding level of 125, a pixel of 120 is outline and one of 121 is not. As the
        // levels are ints, a surrounding of 3 gives the limit -2, which no pixel meets, instead of
        // wrapping round.
        return near <= wide - kEdgeContrast ? 255 : 0;
    });
    return mask;
}

bool near_mask(const GrayImage& mask, std::int64_t x, std::int64_t y) {
    for (int dy = -kSpeckReach; dy <= kSpeckReach; ++dy) {
        for (int dx = -kSpeckReach; dx <= kSpeckReach; ++dx) {
            if (mask.at_or(x + dx, y + dy) != 0) return true;
        }
    }
    return false;
}

/// The wobble of the hand: a random offset at each node of a coarse grid.
struct JitterGrid {
    float cell = 0;
    Image<float> dx;
    Image<float> dy;
};

JitterGrid jitter_offsets(std::uint32_t width, std::uint32_t height, render::Rng& rng) {
    // A picture of 1000 by 800 gets cells of 20 pixels. The minimum also keeps the cell from being
    // 0 when a side is under 40 pixels.
    const std::uint32_t cell =
        std::max(std::min(width, height) / kJitterCellsAcross, kMinJitterCell);
    // Two extra nodes, because interpolation needs one on both sides of the last pixel: at width
    // 1010 and cell 20, pixel 1009 lies at 50.45, between nodes 50 and 51 of 52.
    const Image<float> nodes(width / cell + 2, height / cell + 2);
    JitterGrid grid{static_cast<float>(cell), nodes, nodes};
    const auto draw = [&] { return rng.next_unit_23() * (2 * kMaxJitter) - kMaxJitter; };
    // The two offsets of a node are drawn in turn; filling one grid after the other would change
    // every seed's sketch.
    for (std::size_t i = 0; i < nodes.pixels.size(); ++i) {
        grid.dx.pixels[i] = draw();
        grid.dy.pixels[i] = draw();
    }
    return grid;
}

// Draws twice from `rng` for each pixel, even a blank one, and a third time only for a speck.
// Skipping blank pixels would shift all later draws.
std::uint8_t pencil_alpha(const GrayImage& mask, const JitterGrid& jitter, std::uint32_t column,
                          std::uint32_t row, render::Rng& rng) {
    const auto x = static_cast<float>(column);
    const auto y = static_cast<float>(row);
    // Division by the cell turns pixels into grid positions: with cells of 20, x = 50 lies at 2.5,
    // midway between nodes 2 and 3.
    const float dx = sample_bilinear(jitter.dx, x / jitter.cell, y / jitter.cell);
    const float dy = sample_bilinear(jitter.dy, x / jitter.cell, y / jitter.cell);
    const auto stroke = saturate_cast<std::uint8_t>(sample_bilinear(mask, x + dx, y + dy));

    const float pressure = kLightestPressure + (1 - kLightestPressure) * rng.next_unit_23();
    const bool speck = rng.next_unit() < kSpeckChance;
    // A speck replaces the stroke, even a darker one. Testing the rare draw first spares most
    // pixels the search of 25 neighbours.
    if (speck && near_mask(mask, column, row)) {
        return static_cast<std::uint8_t>(kMinSpeckAlpha + rng.next_below(kSpeckAlphaSpan));
    }
    return saturate_cast<std::uint8_t>(stroke * pressure);
}

}  // namespace

float parse_illustration_scale(std::string_view alt_text) {
    const std::size_t bar = alt_text.find('|');
    if (bar == std::string_view::npos) return 1;
    std::string_view hint = trim(alt_text.substr(bar + 1));
    hint = without_prefixes(without_prefixes(hint, "scale="), "w=");
    // Noted before the signs are removed, since "3%" means 0.03, raised to 0.1, while "3" means
    // threefold.
    const bool percent_sign = hint.ends_with('%');
    while (hint.ends_with('%'))
        hint.remove_suffix(1);

    // Trimmed again because "50 %" leaves a space behind once its sign is gone.
    const float value = parse_float(trim(hint)).value_or(1);
    // NaN would pass through the clamp unchanged, as it fails both comparisons.
    if (!std::isfinite(value)) return 1;
    // A number that is too large for a factor is a percentage written without its sign.
    const bool percent = percent_sign || (value > kMaxFactor && value <= 100 * kMaxFactor);
    // A bare 50 becomes 0.5, whereas 900 is beyond the percentages and is clamped to 7 as a
    // factor.
    return std::clamp(percent ? value / 100 : value, kMinFactor, kMaxFactor);
}

// The factor applies to the size after a first fit, and a second fit caps the outcome. With 1000
// by 1000 available, a picture of 2000 by 1000 first fits at 1000 by 500; factor 0.5 gives 500 by
// 250, while factor 3 gives 3000 by 1500, shrunk back to 1000 by 500.
RgbaImage prepare_illustration_image(const RgbaImage& image, std::uint32_t available_width,
                                     std::uint32_t available_height, float factor) {
    const auto fitting_scale = [&](float width, float height) {
        return min_of(min_of(static_cast<float>(available_width) / width,
                             static_cast<float>(available_height) / height),
                      1);
    };
    const float fit =
        fitting_scale(static_cast<float>(image.width), static_cast<float>(image.height));
    const float width = static_cast<float>(image.width) * fit * factor;
    const float height = static_cast<float>(image.height) * fit * factor;
    const float shrink = fitting_scale(width, height);
    // Keeps a very flat picture from losing a side: 4000 by 1 fitted to a width of 1000 would be
    // 0.25 high.
    return resize(image, saturate_cast<std::uint32_t>(max_of(width * shrink, 1)),
                  saturate_cast<std::uint32_t>(max_of(height * shrink, 1)), Filter::Lanczos3);
}

Result<RgbaImage> sketch_illustration(const RgbaImage& image, std::uint64_t seed,
                                      const CancelFlag& cancel) {
    const GrayImage mask = edge_mask(image);
    render::Rng rng(seed);
    const JitterGrid jitter = jitter_offsets(image.width, image.height, rng);
    RgbaImage sketch(image.width, image.height, kSketchColor);
    for (std::uint32_t y = 0; y < sketch.height; ++y) {
        // Row 0 is checked as well, which catches a cancellation that came during the blurs.
        if (y % kRowsPerCancelCheck == 0) TRY(check_cancelled(cancel));
        for (std::uint32_t x = 0; x < sketch.width; ++x) {
            sketch.at(x, y).a = pencil_alpha(mask, jitter, x, y, rng);
        }
    }
    return sketch;
}

}  // namespace talvine::imaging
