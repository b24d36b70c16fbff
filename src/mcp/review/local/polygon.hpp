#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/result.hpp"
#include "mcp/inputs/page_tools.hpp"
#include "mcp/review/geometry.hpp"

/// The polygons that a client draws on a page. Their vertices lie on the edges of pixels.
namespace talvine::mcp::review::local {

using inputs::Polygon;

/// 3 to 32 vertices.
bool has_usable_vertex_count(const Polygon& polygon);

/// Accepts only a simple polygon within the page.
Result<> validate_polygon(const Polygon& polygon, CanvasSize page);

/// The bounds of a validated polygon.
Region bounds_of(const Polygon& polygon);

/// `validate_polygon`, then `bounds_of`.
Result<Region> crop_region(const Polygon& polygon, CanvasSize page);

/// By the even-odd rule, so any polygon will do.
bool point_in_polygon(const Polygon& polygon, PaperPoint point);

/// Sets `mask` to 1 where the centre of a pixel of row `y` is inside, and to 0 elsewhere.
void rasterize_row(const Polygon& polygon, std::uint32_t y, std::span<std::uint8_t> mask);

}  // namespace talvine::mcp::review::local
