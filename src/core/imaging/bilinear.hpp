#pragma once

#include <algorithm>
#include <cstdint>

#include "base/numeric.hpp"
#include "core/imaging/image.hpp"

// Bilinear sampling, for everything that reads an image between its pixels. Inline, because it
// runs once for every pixel of a turned photo or a sketched picture.
namespace talvine::imaging {

/// Where a point lies among the four pixels around it, pixel centres being on whole numbers.
struct BilinearCell {
    BilinearCell(float x, float y)
        : left(floor_to<std::int64_t>(x)),
          top(floor_to<std::int64_t>(y)),
          fx(x - static_cast<float>(left)),
          fy(y - static_cast<float>(top)) {}

    /// Along the rows first, then between them.
    float mix(float top_left, float top_right, float bottom_left, float bottom_right) const {
        const float upper = top_left * (1 - fx) + top_right * fx;
        const float lower = bottom_left * (1 - fx) + bottom_right * fx;
        return upper * (1 - fy) + lower * fy;
    }

    std::int64_t left;
    std::int64_t top;
    float fx;
    float fy;
};

/// A neighbour beyond the edges counts as `outside`.
inline Rgba sample_bilinear(const RgbaImage& image, float x, float y, Rgba outside) {
    const BilinearCell cell(x, y);
    const Rgba top_left = image.at_or(cell.left, cell.top, outside);
    const Rgba top_right = image.at_or(cell.left + 1, cell.top, outside);
    const Rgba bottom_left = image.at_or(cell.left, cell.top + 1, outside);
    const Rgba bottom_right = image.at_or(cell.left + 1, cell.top + 1, outside);
    const auto mix = [&](std::uint8_t Rgba::*channel) {
        return round_to<std::uint8_t>(cell.mix(top_left.*channel, top_right.*channel,
                                               bottom_left.*channel, bottom_right.*channel));
    };
    return {mix(&Rgba::r), mix(&Rgba::g), mix(&Rgba::b), mix(&Rgba::a)};
}

/// One channel, unrounded, with points beyond the edges moved onto them.
template <class Value>
float sample_bilinear(const Image<Value>& plane, float x, float y) {
    const BilinearCell cell(clamp_to(x, 0, static_cast<float>(plane.width - 1)),
                            clamp_to(y, 0, static_cast<float>(plane.height - 1)));
    const auto at = [&](std::int64_t column, std::int64_t row) -> float {
        return plane.at(std::min<std::size_t>(column, plane.width - 1),
                        std::min<std::size_t>(row, plane.height - 1));
    };
    return cell.mix(at(cell.left, cell.top), at(cell.left + 1, cell.top),
                    at(cell.left, cell.top + 1), at(cell.left + 1, cell.top + 1));
}

}  // namespace talvine::imaging
