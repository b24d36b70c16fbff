#pragma once

#include <optional>
#include <vector>

#include "core/parameters.hpp"
#include "mcp/inputs/paper_layout.hpp"
#include "mcp/review/geometry.hpp"

namespace talvine::mcp::review {

using Polyline = std::vector<PaperPoint>;

/// The part of a page inside its margins, as it lies in the page's image.
class WritingArea {
public:
    /// The margins are those of `layout`, which must outlive the area, or else those of `params`.
    WritingArea(const std::optional<PaperLayout>& layout, const Parameters& params,
                CanvasSize page);

    /// In paper space.
    float line_spacing() const { return line_spacing_; }

    /// Closed: the last point is the first.
    Polyline outline() const;

    /// Draws the outline and the lines to write on into a reduced image of the page.
    void draw_onto(RgbaImage& overlay) const;

private:
    /// The line across the area at paper `y`, left to right.
    Polyline edge_points(float y) const;
    PaperPoint to_image(float x, float y) const;

    CanvasSize page_;
    const imaging::PaperProjection* projection_ = nullptr;
    /// In paper space.
    Box bounds_;
    float line_spacing_ = 0;
};

}  // namespace talvine::mcp::review
