#pragma once

#include <cstdint>

namespace talvine::fonts {

/// Whether a glyph's bitmap, from a font or drawn with the pen, may be allocated.
constexpr bool fits_raster_budget(std::int64_t width, std::int64_t height) {
    constexpr std::int64_t kMaxWidth = 32768;
    constexpr std::int64_t kMaxHeight = 8192;
    constexpr std::int64_t kMaxPixels = 16'000'000;
    return width <= kMaxWidth && height <= kMaxHeight && width * height <= kMaxPixels;
}

}  // namespace talvine::fonts
