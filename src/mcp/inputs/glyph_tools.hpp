#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fwd.hpp"
#include "core/fine_edit/adjustments.hpp"
#include "mcp/inputs/paper.hpp"

namespace talvine::mcp::inputs {

/// A slight distortion of a glyph, in paper space.
struct Shape {
    std::int8_t shear_degrees = 0;
    std::uint8_t top_width_percent = 100;
};

/// A baseline along which one source line is laid.
struct NaturalLine {
    Point start{};
    Point end{};
    std::optional<std::uint8_t> scale_percent;
};

/// The arguments of `adjust_glyphs`. An absent adjustment keeps the glyph's current value.
struct Nudge {
    std::optional<std::string> rsi_decision_id;
    std::optional<std::string> note;
    std::string draft_id;
    std::uint32_t expected_revision = 0;
    std::uint32_t section = 0;
    std::size_t page = 0;
    std::vector<std::uint32_t> ids;
    bool whole_drawing = false;
    std::optional<std::vector<std::string>> expected_texts;
    std::optional<Point> place_center;
    std::optional<NaturalLine> natural_line;
    /// Top left, top right, bottom right, bottom left.
    std::optional<std::array<Point, 4>> target_quad;
    std::optional<std::int32_t> dx;
    std::optional<std::int32_t> dy;
    std::optional<std::uint8_t> scale;
    std::optional<std::int8_t> angle;
    std::optional<std::uint8_t> opacity;
    std::optional<OpacityRamp> opacity_ramp;
    std::optional<double> thickness;
    std::optional<double> softness;
    std::optional<std::string> color;
    std::optional<Shape> shape;
};

json::Record<Shape> describe(json::Tag<Shape>);
json::Record<NaturalLine> describe(json::Tag<NaturalLine>);
json::Record<Nudge> describe(json::Tag<Nudge>);

}  // namespace talvine::mcp::inputs
