#pragma once

#include <cstdint>

#include "core/imaging/image.hpp"

namespace talvine::imaging {

/// Integer source-over with straight alpha, rounded to nearest: the way ink meets paper, in the
/// engine and in the application's preview alike.
inline void blend_pixel(Rgba& pixel, Rgba color) {
    if (color.a == 255 || pixel.a == 0) {
        pixel = color;
        return;
    }
    const unsigned alpha = color.a;
    if (pixel.a == 255) {
        const auto mix = [&](unsigned below, unsigned above) {
            return static_cast<std::uint8_t>((below * (255 - alpha) + above * alpha + 127) / 255);
        };
        pixel = {mix(pixel.r, color.r), mix(pixel.g, color.g), mix(pixel.b, color.b), 255};
        return;
    }
    const unsigned below_weight = (255 - alpha) * pixel.a;
    const unsigned above_weight = alpha * 255;
    const unsigned total = below_weight + above_weight;
    const auto mix = [&](unsigned below, unsigned above) {
        return static_cast<std::uint8_t>((total / 2 + above * above_weight + below * below_weight) /
                                         total);
    };
    pixel = {mix(pixel.r, color.r), mix(pixel.g, color.g), mix(pixel.b, color.b),
             static_cast<std::uint8_t>((total + 127) / 255)};
}

/// Composites `color` as seen through a mask value. A pixel that gets no ink is left alone.
inline void blend_coverage(Rgba& pixel, Rgba color, std::uint8_t coverage) {
    color.a = static_cast<std::uint8_t>((coverage * color.a + 127) / 255);
    if (color.a != 0) blend_pixel(pixel, color);
}

/// Floating-point source-over, truncated. It differs from `blend_pixel` by a level here and
/// there, which the hard-edged ink of old fine edits and the photo look depend on.
void blend_pixel_float(Rgba& pixel, Rgba color);

}  // namespace talvine::imaging
