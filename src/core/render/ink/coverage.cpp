#include "core/render/ink/coverage.hpp"

#include <algorithm>
#include <cstring>

#include "base/numeric.hpp"

namespace talvine {

void InkCoverage::blit_max(const GrayImage& source, std::int32_t x, std::int32_t y) {
    const std::int64_t left = std::max(x, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + source.width, width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + source.height, height);
    if (left >= right) return;
    for (std::int64_t line = std::max(y, 0); line < bottom; ++line) {
        const auto from = source.row(line - y).subspan(left - x, right - left);
        const auto to = row(line).subspan(left, right - left);
        std::ranges::transform(from, to, to.begin(),
                               [](std::uint8_t a, std::uint8_t b) { return std::max(a, b); });
    }
}

namespace render::ink {

std::uint8_t to_alpha(const GrayImage& coverage, double x, double y) {
    if (!(x > -1 && y > -1 && x < coverage.width && y < coverage.height)) return 0;
    // Within those bounds a non-negative coordinate truncates as it saturates.
    const std::int64_t left = x < 0 ? -1 : static_cast<std::int64_t>(x);
    const std::int64_t top = y < 0 ? -1 : static_cast<std::int64_t>(y);
    std::uint8_t top_left = 0;
    std::uint8_t top_right = 0;
    std::uint8_t bottom_left = 0;
    std::uint8_t bottom_right = 0;
    if (left >= 0 && top >= 0 && left + 1 < coverage.width && top + 1 < coverage.height) {
        // Most samples fall inside, where all four neighbours can be read without checks.
        const std::uint8_t* above = coverage.pixels.data() + top * coverage.width + left;
        const std::uint8_t* below = above + coverage.width;
        top_left = above[0];
        top_right = above[1];
        bottom_left = below[0];
        bottom_right = below[1];
    } else {
        top_left = coverage.at_or(left, top);
        top_right = coverage.at_or(left + 1, top);
        bottom_left = coverage.at_or(left, top + 1);
        bottom_right = coverage.at_or(left + 1, top + 1);
    }
    if ((top_left | top_right | bottom_left | bottom_right) == 0) return 0;

    return bilinear(top_left, top_right, bottom_left, bottom_right, x - static_cast<double>(left),
                    y - static_cast<double>(top));
}

bool has_ink(std::span<const std::uint8_t> row) {
    // A row that starts with 0 and equals itself shifted by one is all 0; memcmp is the fastest
    // way to find that out.
    return !row.empty() &&
           (row.front() != 0 || std::memcmp(row.data(), row.data() + 1, row.size() - 1) != 0);
}

}  // namespace render::ink
}  // namespace talvine
