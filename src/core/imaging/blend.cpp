/*
 * Composites one straight-alpha colour over another in floating point, with no ink and full ink
 * settled before any arithmetic.
 */
#include "core/imaging/blend.hpp"

#include "base/numeric.hpp"

namespace talvine::imaging {

void blend_pixel_float(Rgba& pixel, Rgba color) {
    if (color.a == 0) return;
    if (color.a == 255) {
        pixel = color;
        return;
    }
    const auto unit = [](std::uint8_t value) { return static_cast<float>(value) / 255; };
    const float above_alpha = unit(color.a);
    const float below_alpha = unit(pixel.a);
    // Never below `above_alpha`, which is above zero here, so `mix` can divide by it. Half over
    // half gives 0.75.
    const float alpha = above_alpha + below_alpha - above_alpha * below_alpha;
    const auto mix = [&](std::uint8_t below, std::uint8_t above) {
        // Weighted by alpha, so `mix` divides by the resulting alpha to get back to a straight
        // colour.
        const float sum = unit(above) * above_alpha + unit(below) * below_alpha * (1 - above_alpha);
        return saturate_cast<std::uint8_t>(sum / alpha * 255);
    };
    // Rounding errors must not leave opaque paper at 254, which would show through in exports.
    const std::uint8_t result_alpha =
        pixel.a == 255 ? 255 : saturate_cast<std::uint8_t>(alpha * 255);
    pixel = {mix(pixel.r, color.r), mix(pixel.g, color.g), mix(pixel.b, color.b), result_alpha};
}

}  // namespace talvine::imaging
