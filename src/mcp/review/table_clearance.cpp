/*
 * Goes through the layout's overlap boxes in order and returns the first in which every pixel row
 * has a changed pixel, widened by a margin that follows the font size.
 */
#include "mcp/review/table_clearance.hpp"

#include <algorithm>

namespace talvine::mcp::review {
namespace {

bool is_bridged(const Inspection& inspection, const Region& region) {
    for (std::uint32_t y = region.y0; y < region.y1; ++y) {
        std::uint32_t x = region.x0;
        while (x < region.x1 && !inspection.is_changed(x, y))
            ++x;
        if (x == region.x1) return false;
    }
    return true;
}

}  // namespace

std::optional<Region> table_clearance_region(const Inspection& inspection, float font_size) {
    // A font size of 10 counts as 16 and gives a margin of 32; one of 120 counts as 96 and gives
    // 192.
    const float margin = 2 * std::clamp(font_size, 16.0f, 96.0f);
    for (const Box& box : inspection.layout.overlap_boxes) {
        const auto region = region_of(box, inspection.size());
        if (region && is_bridged(inspection, *region)) {
            return region_of(widen(box, margin), inspection.size());
        }
    }
    return std::nullopt;
}

}  // namespace talvine::mcp::review
