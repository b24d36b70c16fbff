/*
 * Turns float boxes into whole-pixel regions of a page and back, cuts regions out of images and
 * writes them as JSON. A caller goes from a box through pixels_of or region_of to a Region held
 * within the page, then on to crop or a JSON form.
 */
#include "mcp/review/geometry.hpp"

#include <algorithm>
#include <cmath>

#include "base/json/value.hpp"
#include "base/numeric.hpp"

namespace talvine::mcp::review {

Box Region::box() const {
    return {{static_cast<float>(x0), static_cast<float>(y0)},
            {static_cast<float>(x1), static_cast<float>(y1)}};
}

// Left and top round down, right and bottom up, so a partly covered pixel counts: x from 10.2 to
// 20.1 becomes 10 to 21. A box wholly past the right edge has both x values capped at the page
// width and comes out empty.
Region pixels_of(const Box& box, CanvasSize page) {
    return {std::min(floor_to<std::uint32_t>(box.left()), page.width),
            std::min(floor_to<std::uint32_t>(box.top()), page.height),
            std::min(ceil_to<std::uint32_t>(box.right()), page.width),
            std::min(ceil_to<std::uint32_t>(box.bottom()), page.height)};
}

// A box without area can still give a region: with left and right both at 10.5 it spans pixels 10
// to 11.
std::optional<Region> region_of(const Box& box, CanvasSize page) {
    const Region region = pixels_of(box, page);
    if (region.empty()) return std::nullopt;
    return region;
}

Region region_around(Point center, CanvasSize size, CanvasSize page) {
    const std::uint32_t width = std::min(size.width, page.width);
    const std::uint32_t height = std::min(size.height, page.height);
    // Near an edge the region slides inwards and keeps its size. For width 40 on a page 100 wide,
    // a centre at 95 gives 75, capped to 60, so 60 to 100; a centre at 5 stops at 0.
    const std::uint32_t x = std::min(saturating_sub(center[0], width / 2), page.width - width);
    const std::uint32_t y = std::min(saturating_sub(center[1], height / 2), page.height - height);
    return {x, y, x + width, y + height};
}

RgbaImage crop(const RgbaImage& image, const Region& region) {
    return image.crop(region.x0, region.y0, region.width(), region.height());
}

bool lies_on_page(const Box& box, CanvasSize page) {
    return box.left() >= 0 && box.top() >= 0 && box.left() < box.right() &&
           box.top() < box.bottom() && box.right() <= static_cast<float>(page.width) &&
           box.bottom() <= static_cast<float>(page.height);
}

bool overlaps(const Box& a, const Box& b) {
    return a.left() < b.right() && a.top() < b.bottom() && b.left() < a.right() &&
           b.top() < a.bottom();
}

Box unite(const Box& a, const Box& b) {
    return {{min_of(a.left(), b.left()), min_of(a.top(), b.top())},
            {max_of(a.right(), b.right()), max_of(a.bottom(), b.bottom())}};
}

Box widen(const Box& box, float margin) {
    return {{box.left() - margin, box.top() - margin},
            {box.right() + margin, box.bottom() + margin}};
}

// On each axis the gap is the later start minus the earlier end, negative where the boxes overlap
// and so raised to 0. Boxes 3 apart across and 4 apart down give 5; touching boxes give 0.
float gap_between(const Box& a, const Box& b) {
    return std::hypot(max_of(0.0f, max_of(a.left(), b.left()) - min_of(a.right(), b.right())),
                      max_of(0.0f, max_of(a.top(), b.top()) - min_of(a.bottom(), b.bottom())));
}

json::Value corners_json(const Region& region) {
    return {{region.x0, region.y0},
            {region.x1, region.y0},
            {region.x1, region.y1},
            {region.x0, region.y1}};
}

json::Value bounds_json(const Region& region) {
    return {region.x0, region.y0, region.width(), region.height()};
}

json::Value size_json(CanvasSize size) {
    return {size.width, size.height};
}

}  // namespace talvine::mcp::review
