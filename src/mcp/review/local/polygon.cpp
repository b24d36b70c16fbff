/*
 * Validates polygons and turns them into bounds, point tests and pixel masks. `validate_polygon`
 * checks the vertex count, then the range of the vertices, then each edge against its successor
 * and the later edges that it does not adjoin. The edge checks rest on `side_of`, whose integer
 * arithmetic leaves no rounding to allow for. `bounds_of` and the two inside tests do not
 * validate, and both tests treat the last vertex as joined to the first.
 */
#include "mcp/review/local/polygon.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <vector>

#include "base/numeric.hpp"
#include "mcp/error.hpp"

namespace talvine::mcp::review::local {
namespace {

using Vertex = Polygon::value_type;

constexpr std::size_t kMinVertices = 3;
constexpr std::size_t kMaxVertices = 32;

/// Counts on past the last vertex to the first.
const Vertex& vertex(const Polygon& polygon, std::size_t index) {
    return polygon[index % polygon.size()];
}

/// 1 or -1 for the two sides of the line through `a` and `b`, and 0 on it.
int side_of(Vertex a, Vertex b, Vertex point) {
    // The first factor is widened so that the products are 64-bit. `validate_polygon` checks the
    // range of the vertices before its edges, which keeps these differences within the page size.
    const std::int64_t cross = std::int64_t{b[0] - a[0]} * (point[1] - a[1]) -
                               std::int64_t{b[1] - a[1]} * (point[0] - a[0]);
    return (cross > 0) - (cross < 0);
}

bool lies_on_segment(Vertex a, Vertex b, Vertex point) {
    const auto within = [&](std::size_t axis) {
        return std::min(a[axis], b[axis]) <= point[axis] &&
               point[axis] <= std::max(a[axis], b[axis]);
    };
    return side_of(a, b, point) == 0 && within(0) && within(1);
}

bool segments_meet(Vertex a, Vertex b, Vertex c, Vertex d) {
    // A proper crossing has the ends of each segment on opposite sides of the other. A product of
    // 0 means that an end is on the other's line, which the tests below settle, so edges that
    // merely touch also meet.
    const bool cross =
        side_of(a, b, c) * side_of(a, b, d) < 0 && side_of(c, d, a) * side_of(c, d, b) < 0;
    return cross || lies_on_segment(a, b, c) || lies_on_segment(a, b, d) ||
           lies_on_segment(c, d, a) || lies_on_segment(c, d, b);
}

Result<> check_edge(const Polygon& polygon, std::size_t index) {
    const Vertex from = polygon[index];
    const Vertex to = vertex(polygon, index + 1);
    const Vertex next = vertex(polygon, index + 2);
    // Three vertices in line are fine if the path goes on: (0,0), (2,0), (4,0) passes, while
    // (0,0), (4,0), (2,0) turns back at (4,0), which is not between its neighbours, and is
    // refused.
    if (from == to || (side_of(from, next, to) == 0 && !lies_on_segment(from, next, to))) {
        return refuse("Polygon has a duplicate or reversing edge");
    }
    // The last edge is a neighbour of the first.
    const std::size_t end = index == 0 ? polygon.size() - 1 : polygon.size();
    // Starts at `index + 2` because the next edge shares a vertex and would count as meeting.
    // Earlier edges have already been compared with this one.
    for (std::size_t other = index + 2; other < end; ++other) {
        if (segments_meet(from, to, polygon[other], vertex(polygon, other + 1))) {
            return refuse("Polygon must be simple with no intersecting edges");
        }
    }
    return {};
}

PaperPoint to_point(Vertex corner) {
    return {static_cast<float>(corner[0]), static_cast<float>(corner[1])};
}

}  // namespace

bool has_usable_vertex_count(const Polygon& polygon) {
    return polygon.size() >= kMinVertices && polygon.size() <= kMaxVertices;
}

Result<> validate_polygon(const Polygon& polygon, CanvasSize page) {
    if (!has_usable_vertex_count(polygon)) return refuse("Use 3..32 polygon vertices");
    for (const auto [x, y] : polygon) {
        if (x < 0 || y < 0 || std::cmp_greater(x, page.width) || std::cmp_greater(y, page.height)) {
            return refuse(fmt::format(
                "Polygon vertices must be inside native output pixel edges [0,{}] x [0,{}]",
                page.width, page.height));
        }
    }
    for (std::size_t index = 0; index < polygon.size(); ++index)
        TRY(check_edge(polygon, index));
    return {};
}

Region bounds_of(const Polygon& polygon) {
    // Starts inverted so that the first vertex sets all four bounds; an empty polygon would leave
    // it inverted.
    Region bounds{UINT32_MAX, UINT32_MAX, 0, 0};
    for (const Vertex& corner : polygon) {
        const auto x = saturate_cast<std::uint32_t>(corner[0]);
        const auto y = saturate_cast<std::uint32_t>(corner[1]);
        bounds = {std::min(bounds.x0, x), std::min(bounds.y0, y), std::max(bounds.x1, x),
                  std::max(bounds.y1, y)};
    }
    return bounds;
}

Result<Region> crop_region(const Polygon& polygon, CanvasSize page) {
    TRY(validate_polygon(polygon, page));
    return bounds_of(polygon);
}

bool point_in_polygon(const Polygon& polygon, PaperPoint point) {
    const auto [x, y] = point;
    bool inside = false;
    for (std::size_t index = 0; index < polygon.size(); ++index) {
        const auto [ax, ay] = to_point(polygon[index]);
        const auto [bx, by] = to_point(vertex(polygon, index + 1));
        // Level edges fail the first test, so the division by `by - ay` is not reached with 0. The
        // strict comparison puts a point on a left edge inside and one on a right edge outside.
        if ((y < ay) != (y < by) && x < (y - ay) * (bx - ax) / (by - ay) + ax) inside = !inside;
    }
    return inside;
}

void rasterize_row(const Polygon& polygon, std::uint32_t y, std::span<std::uint8_t> mask) {
    // Vertices are whole numbers and the center is not, so no vertex lies on this line.
    const double center = y + 0.5;
    std::vector<std::size_t> crossings;
    for (std::size_t index = 0; index < polygon.size(); ++index) {
        const auto [ax, ay] = polygon[index];
        const auto [bx, by] = vertex(polygon, index + 1);
        if ((ay > center) == (by > center)) continue;
        const double x = ax + (bx - ax) * (center - ay) / (by - ay);
        // The first pixel whose center is at or right of the crossing: x = 2.5 gives 2, and x =
        // 2.6 gives 3.
        crossings.push_back(std::min(ceil_to<std::size_t>(x - 0.5), mask.size()));
    }
    std::ranges::sort(crossings);

    std::ranges::fill(mask, 0);
    // A closed outline crosses the line an even number of times, so the sorted crossings pair up
    // as the start and the exclusive end of each run inside.
    for (std::size_t index = 0; index + 1 < crossings.size(); index += 2) {
        std::fill(mask.data() + crossings[index], mask.data() + crossings[index + 1], 1);
    }
}

}  // namespace talvine::mcp::review::local
