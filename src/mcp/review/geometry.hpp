#pragma once

#include <cstdint>
#include <optional>

#include "base/json/fwd.hpp"
#include "core/imaging/image.hpp"
#include "core/imaging/operations.hpp"
#include "mcp/engine/page_layout.hpp"
#include "mcp/inputs/paper.hpp"

/// Boxes, which are where the layout put something, and regions, which are whole pixels of a page.
namespace talvine::mcp::review {

using engine::Box;
using imaging::CanvasSize;
using imaging::PaperPoint;
using inputs::Point;

/// The pixels [x0, x1) × [y0, y1).
struct Region {
    std::uint32_t x0 = 0;
    std::uint32_t y0 = 0;
    std::uint32_t x1 = 0;
    std::uint32_t y1 = 0;

    std::uint32_t width() const { return x1 - x0; }
    std::uint32_t height() const { return y1 - y0; }
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool contains(std::uint32_t x, std::uint32_t y) const {
        return x >= x0 && x < x1 && y >= y0 && y < y1;
    }
    Box box() const;

    bool operator==(const Region&) const = default;
};

inline CanvasSize size_of(const RgbaImage& image) {
    return {image.width, image.height};
}

/// The pixels of the page that a box touches, which may be none.
Region pixels_of(const Box& box, CanvasSize page);
/// The same, if there are any.
std::optional<Region> region_of(const Box& box, CanvasSize page);
/// A region of `size`, or of the page's if that is less, as near to centred as the page allows.
Region region_around(Point center, CanvasSize size, CanvasSize page);
RgbaImage crop(const RgbaImage& image, const Region& region);

/// Whether the box has an area, and all of it is on the page.
bool lies_on_page(const Box& box, CanvasSize page);
/// Boxes that merely touch do not overlap.
bool overlaps(const Box& a, const Box& b);
Box unite(const Box& a, const Box& b);
Box widen(const Box& box, float margin);
/// The shortest distance between two boxes.
float gap_between(const Box& a, const Box& b);

/// The four corners, clockwise from the top left: the form of the `region` argument.
json::Value corners_json(const Region& region);
/// [x, y, width, height].
json::Value bounds_json(const Region& region);
/// [width, height].
json::Value size_json(CanvasSize size);

}  // namespace talvine::mcp::review
