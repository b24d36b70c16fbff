#pragma once

#include <span>

#include "base/result.hpp"
#include "core/render/glyph/glyph.hpp"
#include "core/render/glyph/structures/circuit/circuit_pen.hpp"

/// The boxes of a flowchart, and the connectors that end on their outlines.
namespace talvine::render::glyph::circuit {

struct FlowchartShape {
    Point centre;
    float half_width = 0;
    float half_height = 0;
    /// Rectangle, diamond or circle.
    text::NodeOption shape = text::NodeOption::Rectangle;
};

/// The node's shape, just large enough for its label written at `size`.
FlowchartShape shape_around(const text::CircuitNode& node, const Glyph& label, float size,
                            float scale);

/// The first shape with exactly this centre, or null.
const FlowchartShape* shape_at(std::span<const FlowchartShape> shapes, Point centre);

/// The wire with each end that is the centre of a shape moved out to that shape's outline.
Result<text::CircuitElement> clip_connector(text::CircuitElement wire,
                                            std::span<const FlowchartShape> shapes);

/// Draws the outline through the junctions on it, so draw the connectors first.
void draw_shape(CircuitPen& pen, const FlowchartShape& shape);

}  // namespace talvine::render::glyph::circuit
