/*
 * Sizes the shapes around flowchart labels, shortens connectors to the shapes' outlines and draws
 * those outlines. A shape keeps its node's point as its centre, and clip_connector looks that
 * point up to learn which shape a wire ends on. Drawing a circle reads the junctions already held
 * by the pen, so its points depend on what was drawn earlier.
 */
#include "core/render/glyph/structures/circuit/flowchart.hpp"

#include <algorithm>
#include <array>
#include <numbers>

namespace talvine::render::glyph::circuit {
namespace {

using text::NodeOption;

/// Where the ray from the shape's centre through `target` crosses its outline.
Point exit_towards(const FlowchartShape& shape, Point target) {
    // Each branch measures the ray so that 1 means on the outline, and dividing by that measure
    // scales the ray back to it. For a rectangle with half sizes 2 and 1 and a ray of (4, 1), the
    // measure is max(2, 1) = 2 and the exit is (2, 0.5). A target at the centre gives 0 / 0, hence
    // NaN, which clip_connector rejects.
    const Point ray = target - shape.centre;
    const float x = std::abs(ray.x) / shape.half_width;
    const float y = std::abs(ray.y) / shape.half_height;
    const float excess = shape.shape == NodeOption::Rectangle ? std::max(x, y)
                         : shape.shape == NodeOption::Diamond ? x + y
                                                              : std::hypot(x, y);
    return shape.centre + Point{ray.x / excess, ray.y / excess};
}

void draw_quadrilateral(CircuitPen& pen, Point centre, const std::array<Point, 4>& corners) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
        pen.line(centre + corners[i], centre + corners[(i + 1) % corners.size()]);
    }
}

void draw_circle(CircuitPen& pen, Point centre, float radius) {
    constexpr float kTurn = 2 * std::numbers::pi_v<float>;
    constexpr int kSteps = 48;
    constexpr float kOnOutline = 0.0001F;

    std::vector<float> angles;
    for (int step = 0; step < kSteps; ++step) {
        angles.push_back(static_cast<float>(step) * kTurn / kSteps);
    }
    // Junctions that lie on the circle become vertices; otherwise the outline would pass them on a
    // chord, slightly inside.
    for (Point junction : pen.junctions()) {
        const Point ray = junction - centre;
        if (std::abs(length(ray) - radius) >= kOnOutline) continue;
        const float angle = std::atan2(ray.y, ray.x);
        // atan2 returns negative angles for half of the circle; they move into the range of the
        // regular steps so that sorting gives one turn.
        angles.push_back(angle < 0 ? angle + kTurn : angle);
    }
    std::ranges::sort(angles);
    angles.push_back(kTurn);

    Polyline outline;
    for (float angle : angles) {
        outline.push_back(on_circle(centre, radius, angle));
    }
    pen.polyline(outline);
}

}  // namespace

FlowchartShape shape_around(const text::CircuitNode& node, const Glyph& label, float size,
                            float scale) {
    const auto padded_half = [&](int pixels) {
        return (0.5F * static_cast<float>(pixels) + 0.18F * size) / scale;
    };
    Point half{padded_half(label.width()), padded_half(label.height())};
    // A diamond of twice the half sizes just reaches the corners of the padded label, since 1/2 +
    // 1/2 = 1.
    if (node.option == NodeOption::Diamond) half = half * 2;
    // The radius is the half diagonal: halves of 3 and 4 give 5.
    if (node.option == NodeOption::Circle) half = {length(half), length(half)};
    return {to_point(node.at), half.x, half.y, node.option};
}

const FlowchartShape* shape_at(std::span<const FlowchartShape> shapes, Point centre) {
    // Exact comparison works because centres and wire ends both come from to_point.
    const auto found = std::ranges::find(shapes, centre, &FlowchartShape::centre);
    return found == shapes.end() ? nullptr : &*found;
}

Result<text::CircuitElement> clip_connector(text::CircuitElement wire,
                                            std::span<const FlowchartShape> shapes) {
    const auto clipped = [&](Point end, Point other_end) {
        const FlowchartShape* shape = shape_at(shapes, end);
        return shape ? exit_towards(*shape, other_end) : end;
    };
    const Point from = to_point(wire.from);
    const Point to = to_point(wire.to);
    const Point new_from = clipped(from, to);
    const Point new_to = clipped(to, from);
    // The clipped wire must still run the original way. Overlapping shapes reverse it, and the
    // negated test also catches NaN from coinciding ends.
    if (!(dot(new_to - new_from, to - from) > 0)) {
        return fail("invalid_layout", "流程图连线太短，请增大相邻节点或折点的间距");
    }
    wire.from = {new_from.x, new_from.y};
    wire.to = {new_to.x, new_to.y};
    return wire;
}

void draw_shape(CircuitPen& pen, const FlowchartShape& shape) {
    const float w = shape.half_width;
    const float h = shape.half_height;
    if (shape.shape == NodeOption::Rectangle) {
        draw_quadrilateral(pen, shape.centre, {{{-w, -h}, {w, -h}, {w, h}, {-w, h}}});
    } else if (shape.shape == NodeOption::Diamond) {
        draw_quadrilateral(pen, shape.centre, {{{-w, 0}, {0, -h}, {w, 0}, {0, h}}});
    } else {
        draw_circle(pen, shape.centre, w);
    }
}

}  // namespace talvine::render::glyph::circuit
