#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/result.hpp"
#include "core/render/glyph/budget.hpp"
#include "core/render/glyph/geometry.hpp"
#include "core/render/ink/coverage.hpp"

namespace talvine::render::glyph {

/// The smallest rectangle of pixels around what has been put in, with the right and bottom edge
/// excluded.
struct PixelBounds {
    std::int64_t left = std::numeric_limits<std::int64_t>::max();
    std::int64_t top = std::numeric_limits<std::int64_t>::max();
    std::int64_t right = std::numeric_limits<std::int64_t>::min();
    std::int64_t bottom = std::numeric_limits<std::int64_t>::min();

    bool empty() const { return left > right; }
    std::int64_t width() const { return right - left; }
    std::int64_t height() const { return bottom - top; }

    /// Where a pixel lies on the canvas of these bounds.
    Point on_canvas(PixelPoint p) const { return point_at(p.x - left, p.y - top); }

    /// Takes in a pixel and `margin` more on each side of it.
    void include(std::int64_t x, std::int64_t y, std::int64_t margin = 0) {
        left = std::min(left, x - margin);
        top = std::min(top, y - margin);
        right = std::max(right, x + margin + 1);
        bottom = std::max(bottom, y + margin + 1);
    }
};

/// A blank canvas for bounds that are not empty, if the raster budget allows it.
inline Result<InkCoverage> new_canvas(const PixelBounds& bounds) {
    TRY(check_raster_budget(bounds.width(), bounds.height()));
    return InkCoverage(bounds.width(), bounds.height());
}

}  // namespace talvine::render::glyph
