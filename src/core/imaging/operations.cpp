/*
 * Operations on whole images: conversion to grey, flattening, turning upright, rotation by any
 * angle and labelling of connected groups. They share no state, and their results are returned by
 * value. Both kinds of turning size the new canvas first and then map pixels between the two
 * grids, the upright one from source to target and the free rotation from target back to source.
 */
#include "core/imaging/operations.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "base/numeric.hpp"
#include "core/imaging/bilinear.hpp"
#include "core/imaging/blend.hpp"

namespace talvine::imaging {
namespace {

/// How the stored pixels reach their upright place: mirrored first, then transposed.
struct Orientation {
    // The mirrors act on stored coordinates, before x and y change places.
    bool mirror_x;
    bool mirror_y;
    bool transpose;
};

/// EXIF orientations 2..8; 1 is upright already.
constexpr std::array<Orientation, 7> kOrientations{{
    {true, false, false},
    {true, true, false},
    {false, true, false},
    {false, false, true},
    {false, true, true},
    {true, true, true},
    {true, false, true},
}};
constexpr unsigned kFirstTurnedOrientation = 2;

/// Gives `label` to the group around (x, y). The stack is explicit because a group can be as
/// large as the image.
void flood(const GrayImage& mask, Image<std::uint32_t>& labels, std::uint32_t x, std::uint32_t y,
           std::uint32_t label) {
    // `label` must not be 0, or the pixels would still look unvisited and the loop would not end.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> stack{{x, y}};
    labels.at(x, y) = label;
    while (!stack.empty()) {
        const auto [column, row] = stack.back();
        // The pair above is a copy, so it outlives the removal of its entry.
        stack.pop_back();
        // Signed coordinates let row 0 look at row -1, where `at_or` answers 0. That test must
        // come first, because `labels.at` does not check its bounds.
        for (std::int64_t ny = std::int64_t{row} - 1; ny <= row + 1; ++ny) {
            for (std::int64_t nx = std::int64_t{column} - 1; nx <= column + 1; ++nx) {
                if (mask.at_or(nx, ny) == 0 || labels.at(nx, ny) != 0) continue;
                // Labelled when pushed, not when popped, so that a pixel enters the stack only
                // once.
                labels.at(nx, ny) = label;
                stack.emplace_back(nx, ny);
            }
        }
    }
}

}  // namespace

GrayImage to_luma(const RgbaImage& image) {
    GrayImage gray(image.width, image.height);
    std::ranges::transform(image.pixels, gray.pixels.begin(), luma);
    return gray;
}

RgbaImage flatten_onto_white(RgbaImage image) {
    for (Rgba& pixel : image.pixels) {
        // The pixel turns white first, and its old colour is then blended over it.
        const Rgba color = std::exchange(pixel, kOpaqueWhite);
        blend_pixel(pixel, color);
    }
    return image;
}

RgbaImage apply_orientation(RgbaImage image, unsigned orientation) {
    // Unsigned on purpose: 0 and 1 wrap to huge values, so they leave the image as it is, just
    // like 9 and above.
    const unsigned index = orientation - kFirstTurnedOrientation;
    if (index >= kOrientations.size()) return image;
    // Orientation 6 mirrors y and transposes. In an image of 4 by 3, the stored top left pixel has
    // u = 0 and v = 2 and lands at (2, 0), the top right of a canvas of 3 by 4.
    const auto [mirror_x, mirror_y, transpose] = kOrientations[index];
    RgbaImage upright =
        transpose ? RgbaImage(image.height, image.width) : RgbaImage(image.width, image.height);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        const std::uint32_t v = mirror_y ? image.height - 1 - y : y;
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const std::uint32_t u = mirror_x ? image.width - 1 - x : x;
            (transpose ? upright.at(v, u) : upright.at(u, v)) = image.at(x, y);
        }
    }
    return upright;
}

CanvasSize rotated_size(const RgbaImage& image, float radians) {
    // Absolute values make the size the same for either direction of turn. At 30 degrees, 400 by
    // 300 needs 496.4 by 459.8, so 497 by 460.
    const float cos = std::abs(std::cos(radians));
    const float sin = std::abs(std::sin(radians));
    const auto width = static_cast<float>(image.width);
    const auto height = static_cast<float>(image.height);
    return {ceil_to<std::uint32_t>(cos * width + sin * height),
            ceil_to<std::uint32_t>(sin * width + cos * height)};
}

RgbaImage rotate_expanded(const RgbaImage& image, float radians, Rgba outside) {
    const CanvasSize size = rotated_size(image, radians);
    const float cos = std::cos(radians);
    const float sin = std::sin(radians);
    const auto half = [](std::uint32_t length) { return static_cast<float>(length) / 2; };
    RgbaImage canvas(size.width, size.height);
    // Walks the canvas rather than the image, so that each target pixel gets a value and no holes
    // appear.
    for (std::uint32_t y = 0; y < canvas.height; ++y) {
        const float v = static_cast<float>(y) - half(canvas.height);
        for (std::uint32_t x = 0; x < canvas.width; ++x) {
            const float u = static_cast<float>(x) - half(canvas.width);
            // Turns the canvas point back about the centre. After a quarter turn, a point 10 to
            // the right of the centre reads the image 10 above its centre.
            canvas.at(x, y) = sample_bilinear(image, u * cos + v * sin + half(image.width),
                                              v * cos - u * sin + half(image.height), outside);
        }
    }
    return canvas;
}

Components label_components(const GrayImage& mask) {
    Components components{.labels = {mask.width, mask.height}};
    for (std::uint32_t y = 0; y < mask.height; ++y) {
        for (std::uint32_t x = 0; x < mask.width; ++x) {
            // Only the first pixel of a group in row order gets here unlabelled. The count rises
            // before it is used, which leaves 0 to the background.
            if (mask.at(x, y) != 0 && components.labels.at(x, y) == 0) {
                flood(mask, components.labels, x, y, ++components.count);
            }
        }
    }
    return components;
}

}  // namespace talvine::imaging
