/*
 * Collects a diagram's lines, circles and terminals as wobbling pixel strokes. The drawing calls
 * all end in add(), which keeps strokes_ and marks_ the same length, so that an index names a
 * stroke and its mark. The wobble phases come from one generator, so the order of the calls shapes
 * the result. Open terminals are only noted while drawing; finish() cuts the strokes around them,
 * adds their rings and moves everything out, so it has to be the last call.
 */
#include "core/render/glyph/structures/circuit/circuit_pen.hpp"

#include <algorithm>
#include <numbers>

namespace talvine::render::glyph::circuit {
namespace {

using stroke::PixelPolyline;

constexpr float kPi = std::numbers::pi_v<float>;

/// Appends what lies outside a disc of the segment from `from` to `to`.
void clip_segment(std::vector<PixelPolyline>& pieces, PixelPoint from, PixelPoint to, bool thin,
                  Point centre, float radius) {
    // With equal ends the discriminant below is 0, which would keep the point even inside the
    // disc.
    if (from == to) return;
    const Point start = point_at(from);
    const Point span = point_at(to) - start;
    const Point offset = start - centre;
    const float squared_length = dot(span, span);
    const float along = dot(offset, span);
    // Solves |offset + t * span| = radius for t. From (0, 0) to (10, 0) with a disc of radius 2 at
    // (5, 0), along is -50 and the discriminant 400, so t is 0.3 and 0.7 and the pieces cover 0 to
    // 3 and 7 to 10.
    const float discriminant =
        along * along - squared_length * (dot(offset, offset) - radius * radius);
    if (discriminant <= 0) {
        pieces.push_back({{from, to}, thin});
        return;
    }
    // Clamping covers a disc on the segment's line but beyond its ends: both values become 0 or
    // both 1, and one piece is the whole segment. A segment inside the disc gets 0 and 1 and
    // leaves nothing.
    const float enters =
        std::clamp((-along - std::sqrt(discriminant)) / squared_length, 0.0F, 1.0F);
    const float leaves =
        std::clamp((-along + std::sqrt(discriminant)) / squared_length, 0.0F, 1.0F);
    if (enters > 0) pieces.push_back({{from, nearest_pixel(start + span * enters)}, thin});
    if (leaves < 1) pieces.push_back({{nearest_pixel(start + span * leaves), to}, thin});
}

/// What lies outside a disc of the strokes, in segments that keep the mark of their stroke.
CircuitPen::Strokes outside_disc(const CircuitPen::Strokes& strokes, Point centre, float radius) {
    CircuitPen::Strokes pieces;
    for (std::size_t index = 0; index < strokes.lines.size(); ++index) {
        const auto& [points, thin] = strokes.lines[index];
        for (std::size_t i = 1; i < points.size(); ++i) {
            clip_segment(pieces.lines, points[i - 1], points[i], thin, centre, radius);
        }
        // Gives the pieces just added the mark of their stroke; earlier entries stay as they are,
        // and a stroke that vanished adds none.
        pieces.marks.resize(pieces.lines.size(), strokes.marks[index]);
    }
    return pieces;
}

}  // namespace

float CircuitPen::next_phase() {
    return rng_.next_unit() * (2 * kPi);
}

// Continues a stroke that already has a point, as it reads the last one. It ends exactly on `to`,
// so corners and junctions don't move.
void CircuitPen::append_wobble(std::vector<PixelPoint>& stroke, PixelPoint to) {
    constexpr float kShortestWobbling = 16;
    constexpr float kPixelsPerStep = 9;

    const Point start = point_at(stroke.back());
    const Point span = point_at(to) - start;
    const float distance = length(span);
    if (distance >= kShortestWobbling) {
        const float slow_phase = next_phase();
        const float fast_phase = next_phase();
        // About one step per 9 pixels: 90 pixels give 10 steps, while 16 would give 2 and are
        // raised to 3.
        const int steps = std::max(round_to<int>(distance / kPixelsPerStep), 3);
        const float amplitude = std::min({0.022F * distance, 0.03F * scale_, 2.25F}) * bow_;
        const Point sideways = normal(unit_vector(span));
        for (int i = 1; i < steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            const float wave = 0.75F * std::sin(2 * kPi * t + slow_phase) +
                               0.25F * std::sin(3 * kPi * t + fast_phase);
            // The factor sin(pi * t) fades the wobble out at both ends, and the wave's weights add
            // up to 1, so no point strays further than the amplitude before rounding.
            const float stray = wave * std::sin(kPi * t) * amplitude;
            stroke.push_back(nearest_pixel(start + span * t + sideways * stray));
        }
    }
    stroke.push_back(to);
}

void CircuitPen::add(PixelPolyline stroke) {
    strokes_.push_back(std::move(stroke));
    marks_.push_back(mark_);
}

void CircuitPen::polyline(const Polyline& points) {
    if (points.size() < 2) return;
    std::vector<PixelPoint> stroke{to_pixel(points.front())};
    for (std::size_t i = 1; i < points.size(); ++i) {
        append_wobble(stroke, to_pixel(points[i]));
    }
    add({std::move(stroke)});
}

void CircuitPen::line(Point a, Point b) {
    constexpr float kTolerance = 1e-5F;
    const Point span = b - a;
    // The share of the way from a to b. It divides by the squared length, so it is used only when
    // a and b differ.
    const auto position = [&](Point p) { return dot(p - a, span) / dot(span, span); };
    const auto lies_between = [&](Point p) {
        return position(p) > 0 && position(p) < 1 &&
               std::abs(dot(p - a, normal(span))) <= kTolerance * length(span);
    };

    Polyline points{a};
    if (a != b) {
        Polyline stops;
        std::ranges::copy_if(junctions_, std::back_inserter(stops), lies_between);
        // Junctions come in the order they were added. Sorted, they keep the line running
        // forwards, and equal ones become neighbours that unique_copy merges: (3, 0), (1, 0), (1,
        // 0) between (0, 0) and (4, 0) become (1, 0), (3, 0).
        std::ranges::stable_sort(stops, {}, position);
        std::ranges::unique_copy(stops, std::back_inserter(points));
    }
    points.push_back(b);
    polyline(points);
}

void CircuitPen::circle(Point centre, float radius, float start_angle) {
    constexpr int kSteps = 40;
    const float slow_phase = next_phase();
    const float fast_phase = next_phase();
    const float pixels = std::max(std::round(radius * scale_), 1.0F);
    const float amplitude = std::clamp(pixels * 0.022F, 0.4F, 1.2F) * bow_;

    std::vector<PixelPoint> stroke;
    for (int i = 0; i < kSteps; ++i) {
        const float turned = 2 * kPi * static_cast<float>(i) / kSteps;
        const float angle = start_angle + turned;
        const float wave =
            0.3F * std::sin(3 * angle + fast_phase) + 0.7F * std::sin(2 * angle + slow_phase);
        // No wobble at the quarters, where the leads meet the circle.
        const float envelope = std::sin(2 * turned) * std::sin(2 * turned);
        // The amplitude is in pixels, the radius in units, hence the division.
        const float wobbled = radius + wave * amplitude * envelope / scale_;
        stroke.push_back(to_pixel(on_circle(centre, wobbled, angle)));
    }
    stroke.push_back(stroke.front());
    add({std::move(stroke)});
}

void CircuitPen::terminal(Point p, bool open) {
    if (open) {
        open_circles_.push_back(p);
        return;
    }
    const PixelPoint centre = to_pixel(p);
    const int radius = std::max(round_to<int>(kTerminalRadius * scale_), 2);
    // Fills the dot with one horizontal line per pixel row, without wobble. For a radius of 3 the
    // half widths from the middle row outwards are 3, 3, 2 and 0.
    for (int row = -radius; row <= radius; ++row) {
        const int half =
            round_to<int>(std::sqrt(static_cast<float>((radius - row) * (radius + row))));
        const int y = centre.y + row;
        add({.points = {{centre.x - half, y}, {centre.x + half, y}}, .thin = true});
    }
}

void CircuitPen::arrowhead(Point a, Point b) {
    const float distance = length(b - a);
    // Must come before unit_vector, which divides by the length.
    if (!(distance > 0)) return;
    const float head = std::min(0.45F * distance, arrow_size_);
    const Point direction = unit_vector(b - a);
    const Point base = b - direction * head;
    const Point spread = normal(direction) * (0.47F * head);
    polyline({base + spread, b, base - spread});
}

void CircuitPen::arrow(Point a, Point b) {
    line(a, b);
    arrowhead(a, b);
}

CircuitPen::Strokes CircuitPen::finish() && {
    const float cut_radius = std::max(kTerminalRadius * scale_, 2.0F);
    // The strokes are already in pixels, so the disc is too, around the same rounded centre that
    // to_pixel gives a wire ending there.
    for (Point centre : open_circles_) {
        Strokes clipped = outside_disc({std::move(strokes_), std::move(marks_)},
                                       point_at(to_pixel(centre)), cut_radius);
        strokes_ = std::move(clipped.lines);
        marks_ = std::move(clipped.marks);
    }
    // A second loop, because a ring drawn between the cuts could be cut by the next disc.
    for (Point centre : open_circles_) {
        circle(centre, kTerminalRadius, 0);
    }
    return {std::move(strokes_), std::move(marks_)};
}

}  // namespace talvine::render::glyph::circuit
