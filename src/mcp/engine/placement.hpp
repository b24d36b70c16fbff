#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <variant>

#include "base/json/fwd.hpp"
#include "mcp/engine/fine_layout.hpp"
#include "mcp/inputs/glyph_tools.hpp"

/// Placing a selection of glyphs as a whole: one projective mapping of the paper is found, and then
/// expressed for each glyph as a whole-pixel move and a warp about its centre.
namespace talvine::mcp::engine {

/// The page as the client saw it, in whose pixels it gives its points.
struct PageView {
    /// Null when those are paper pixels.
    const imaging::PaperProjection* projection = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool contains(inputs::Point point) const { return point[0] < width && point[1] < height; }
    PaperPoint to_paper(inputs::Point point) const;
};

struct NaturalLineReport {
    std::uint8_t scale_percent = 100;
    double used_paper_px = 0;
    double available_paper_px = 0;
};

struct TargetQuadReport {
    /// How much more a glyph is stretched one way than the other, at worst.
    double max_glyph_center_axis_ratio = 1;
};

using PlacementReport = std::variant<NaturalLineReport, TargetQuadReport>;

struct Placement {
    /// Takes a paper point, measured from `origin`, to its new paper position.
    fine_edit::Homography mapping;
    fine_edit::PointF origin;
    PlacementReport report;
};

/// Turns and evenly scales one line of text so that it starts at the line's start and stands on it.
Result<Placement> place_on_natural_line(const PageView& view,
                                        std::span<const LayoutGlyph> selection,
                                        const inputs::NaturalLine& line);

/// Warps the selection's bounding box onto the corners top left, top right, bottom right, bottom
/// left.
Result<Placement> place_in_quad(const PageView& view, std::span<const LayoutGlyph> selection,
                                const std::array<inputs::Point, 4>& corners);

/// Replaces the geometry of a glyph's adjustment with that which draws it where `placement` has it.
Result<> check_perspective_range(const Placement& placement, const LayoutGlyph& glyph,
                                 Adjustment& adjustment);

/// Refuses a move that the renderer would.
Result<> check_move_range(const Adjustment& adjustment);

json::Value placement_report_json(const PlacementReport& report);

}  // namespace talvine::mcp::engine
