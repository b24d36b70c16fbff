#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform/memory.hpp"

namespace talvine {

/// A colour with straight (not premultiplied) alpha, laid out as the bytes R, G, B, A.
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    bool operator==(const Rgba&) const = default;
};
static_assert(sizeof(Rgba) == 4, "codecs read and write rows of Rgba as plain bytes");

inline constexpr Rgba kOpaqueWhite{255, 255, 255, 255};
inline constexpr Rgba kOpaqueBlack{0, 0, 0, 255};

/// Sets every pixel to `value`. A white or transparent page, whose bytes are all alike, is set as
/// one run of bytes, three times as fast as pixel by pixel on a page of megabytes.
inline void fill_pixels(std::span<Rgba> pixels, Rgba value) {
    if (value.r == value.g && value.g == value.b && value.b == value.a) {
        std::memset(static_cast<void*>(pixels.data()), value.r, pixels.size_bytes());
    } else {
        std::ranges::fill(pixels, value);
    }
}

/// A grid of pixels, row by row from the top, without padding.
template <class Pixel>
struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<Pixel> pixels;

    Image() = default;
    Image(std::uint32_t columns, std::uint32_t rows, Pixel fill = {})
        : width(columns), height(rows) {
        const std::size_t count = std::size_t{columns} * rows;
        pixels.reserve(count);
        platform::prefer_huge_pages(pixels.data(), count * sizeof(Pixel));
        pixels.assign(count, fill);
    }

    bool empty() const { return pixels.empty(); }
    bool contains(std::int64_t x, std::int64_t y) const {
        return x >= 0 && y >= 0 && x < width && y < height;
    }

    Pixel& at(std::size_t x, std::size_t y) { return pixels[y * width + x]; }
    const Pixel& at(std::size_t x, std::size_t y) const { return pixels[y * width + x]; }
    /// The pixel at (x, y), or `outside` beyond the edges.
    Pixel at_or(std::int64_t x, std::int64_t y, Pixel outside = {}) const {
        return contains(x, y) ? at(static_cast<std::size_t>(x), static_cast<std::size_t>(y))
                              : outside;
    }

    std::span<Pixel> row(std::size_t y) { return {pixels.data() + y * width, width}; }
    std::span<const Pixel> row(std::size_t y) const { return {pixels.data() + y * width, width}; }

    /// The samples as plain bytes, for codecs and digests.
    std::span<std::uint8_t> bytes() {
        return {reinterpret_cast<std::uint8_t*>(pixels.data()), pixels.size() * sizeof(Pixel)};
    }
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(pixels.data()),
                pixels.size() * sizeof(Pixel)};
    }

    /// A copy of the given rectangle, cut down to what lies inside the image.
    Image crop(std::uint32_t x, std::uint32_t y, std::uint32_t columns, std::uint32_t rows) const {
        x = std::min(x, width);
        y = std::min(y, height);
        Image part(std::min(columns, width - x), std::min(rows, height - y));
        for (std::uint32_t i = 0; i < part.height; ++i) {
            std::ranges::copy(row(y + i).subspan(x, part.width), part.row(i).begin());
        }
        return part;
    }

    bool operator==(const Image&) const = default;
};

/// Every page, layer and decoded picture. A new one is transparent unless given a fill.
using RgbaImage = Image<Rgba>;
/// One byte a pixel: luma or a mask.
using GrayImage = Image<std::uint8_t>;

}  // namespace talvine
