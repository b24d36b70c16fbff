#pragma once

#include <cstdint>
#include <span>

#include "base/cancel.hpp"
#include "base/result.hpp"
#include "core/parameters.hpp"
#include "core/render/ink/coverage.hpp"

namespace talvine::render::ink {

/// How coverage is coloured. The application's preview uses the same functions as the engine, so
/// the screen and the export agree to the pixel.
struct InkLook {
    Rgba color = kOpaqueBlack;
    /// Percent.
    std::uint8_t opacity = 100;
    /// -2..2 and 0..2 pixels.
    double thickness = 0;
    double softness = 0;

    /// `strength` of fully opaque ink.
    static constexpr unsigned kFullStrength = 255 * 100;

    unsigned strength() const { return unsigned{color.a} * opacity; }
    /// The alpha that this ink has at a coverage value.
    std::uint8_t alpha_at(std::uint8_t coverage) const {
        return static_cast<std::uint8_t>((strength() * coverage + kFullStrength / 2) /
                                         kFullStrength);
    }

    bool operator==(const InkLook&) const = default;
};

InkLook ink_look(const Parameters& parameters);

/// The coverage of one pixel of a layer drawn in black: a lighter shade counts as less ink.
inline std::uint8_t ink_coverage(Rgba pixel) {
    return static_cast<std::uint8_t>((pixel.a * (255u - pixel.r) + 127) / 255);
}

/// `ink_coverage` of each pixel of `layer`, written to `coverage`, which is as long.
void ink_coverage(std::span<const Rgba> layer, std::span<std::uint8_t> coverage);

/// The coverage of a layer drawn in black, pixel by pixel (`ink_coverage`).
InkCoverage apply_ink_effects(const RgbaImage& layer);

/// Black ink whose alpha is the coverage.
RgbaImage coverage_layer_image(const GrayImage& coverage);

enum class Spread { Maximum, Minimum, Mean };
enum class Axis { Rows, Columns };

/// One pass of a window of 2 × `radius` + 1 pixels, with the edge pixels repeated.
Result<InkCoverage> spread_coverage(const InkCoverage& coverage, unsigned radius, Spread mode,
                                    Axis axis, const CancelFlag& cancel);

/// Spreads along both axes; the tenths of `amount` mix in the next larger radius.
Result<InkCoverage> spread_by_tenths(const InkCoverage& coverage, double amount, Spread mode,
                                     const CancelFlag& cancel);

/// Makes strokes heavier or lighter, and then softer.
Result<InkCoverage> adjust_coverage(InkCoverage coverage, double thickness, double softness,
                                    const CancelFlag& cancel);

/// Shapes the coverage and lays it onto the canvas, wherever the two overlap.
Result<RgbaImage> colorize_ink(RgbaImage canvas, InkCoverage coverage, const InkLook& look,
                               const CancelFlag& cancel);
Result<RgbaImage> colorize_ink(RgbaImage canvas, InkCoverage coverage, const Parameters& parameters,
                               const CancelFlag& cancel);

}  // namespace talvine::render::ink
