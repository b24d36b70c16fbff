/*
 * Makes small pixel images for tests and measures how far two of them differ. Masks are typed out
 * as rows, while the colour gradient is computed, so that a turned or mirrored result shows up as
 * a large difference. The printer for colours stands in the namespace of the colour type, where
 * GoogleTest finds it by argument-dependent lookup.
 */
#pragma once

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <ostream>

#include "base/cancel.hpp"
#include "base/resource_limits.hpp"
#include "core/imaging/image.hpp"

namespace talvine {

// The unary plus widens each channel to int, so that 65 prints as a number and not as the letter
// A.
inline void PrintTo(Rgba color, std::ostream* out) {
    *out << '(' << +color.r << ", " << +color.g << ", " << +color.b << ", " << +color.a << ')';
}

}  // namespace talvine

namespace talvine::test {

inline constexpr ResourceLimits kImageLimits{
    .max_pixels = 16'000'000, .max_pages = 200, .max_file_bytes = 20 << 20};

inline CancelFlag cancelled_flag() {
    CancelFlag flag;
    flag.request_cancel();
    return flag;
}

/// A mask written out row by row.
inline GrayImage mask_of(std::initializer_list<std::initializer_list<std::uint8_t>> rows) {
    // The first row sets the width: there must be one, and no later row may be longer.
    GrayImage mask(rows.begin()->size(), rows.size());
    std::size_t y = 0;
    for (const auto& row : rows)
        std::ranges::copy(row, mask.row(y++).begin());
    return mask;
}

/// Smooth, and unlike any of its turned or mirrored selves.
inline RgbaImage gradient_image(std::uint32_t width, std::uint32_t height, bool opaque) {
    RgbaImage image(width, height);
    const auto level = [](std::uint32_t position, std::uint32_t length) {
        // Multiplies before dividing to keep the steps: positions 0 to 3 of 4 give 20, 70, 120 and
        // 170. As position stays below length, the result never exceeds 219.
        return static_cast<std::uint8_t>(20 + 200 * position / length);
    };
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            image.at(x, y) = {level(x, width), level(y, height), 90, level(x + y, width + height)};
            if (opaque) image.at(x, y).a = 255;
        }
    }
    return image;
}

/// The largest difference between corresponding samples; 256 if the sizes differ.
inline int max_difference(const RgbaImage& a, const RgbaImage& b) {
    // One more than two 8-bit samples can differ by, so no real difference is mistaken for it.
    if (a.width != b.width || a.height != b.height) return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.bytes().size(); ++i)
        largest = std::max(largest, std::abs(a.bytes()[i] - b.bytes()[i]));
    return largest;
}

}  // namespace talvine::test
