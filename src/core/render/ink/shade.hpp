#pragma once

#include "base/numeric.hpp"
#include "core/imaging/image.hpp"
#include "core/parameters.hpp"
#include "core/render/rng.hpp"

namespace talvine::render::ink {

inline Rgba fill_color(const Parameters& parameters) {
    const auto [r, g, b, a] = parameters.fill;
    return {r, g, b, a};
}

/// The ink colour, made lighter or darker by one draw. Its alpha never changes.
inline Rgba draw_shade(const Parameters& parameters, Rng& rng) {
    const float depth = normal_sample(rng, parameters.ink_depth_sigma);
    const auto shade = [&](std::uint8_t level) {
        return saturate_cast<std::uint8_t>(level + depth);
    };
    const Rgba fill = fill_color(parameters);
    return {shade(fill.r), shade(fill.g), shade(fill.b), fill.a};
}

}  // namespace talvine::render::ink
