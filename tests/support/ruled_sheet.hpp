#pragma once

#include <cstdint>

#include "core/imaging/image.hpp"

namespace talvine::test {

/// A made-up photograph of ruled paper, with the faults of a real one on request.
struct RuledSheet {
    std::uint32_t width = 600;
    std::uint32_t height = 800;
    /// The y of the first line at the middle of the sheet.
    float first_line = 100;
    float spacing = 40;
    int line_count = 16;
    /// From each side of the image to the ends of the lines.
    float side_margin = 50;
    /// How thick the printed lines are.
    float line_width = 3;

    /// Clockwise: the lines fall towards the right.
    float skew_degrees = 0;
    /// How far the lines sag at the sides of the image, in pixels.
    float bow = 0;
    /// How much longer the last line is than the first at each end, as in a tilted camera.
    float flare = 0;
    /// Grey levels lost from the top-left corner to the bottom-right one.
    float shadow = 0;
    /// Each pixel is off by up to this many grey levels.
    int noise = 0;

    /// The y at which line `index` (from 0) crosses column `x` of the image.
    float line_y(int index, float x) const;
    RgbaImage draw() const;
};

}  // namespace talvine::test
