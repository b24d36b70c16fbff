#pragma once

#include <cstdint>
#include <vector>

#include "core/render/glyph/geometry.hpp"
#include "core/render/glyph/stroke.hpp"
#include "core/render/rng.hpp"
#include "core/text/circuit.hpp"

/// Diagrams are drawn in the units of their source, with y pointing up.
namespace talvine::render::glyph::circuit {

/// The radius of a terminal's dot or ring, in units.
inline constexpr float kTerminalRadius = 0.055F;

constexpr Point to_point(text::CircuitPoint p) {
    return {p.x, p.y};
}

/// The vector turned a quarter anticlockwise.
constexpr Point normal(Point v) {
    return {-v.y, v.x};
}

inline Point unit_vector(Point v) {
    const float size = length(v);
    return {v.x / size, v.y / size};
}

inline Point on_circle(Point centre, float radius, float angle) {
    return centre + Point{std::cos(angle), std::sin(angle)} * radius;
}

/// Turns lines in units into slightly wobbling pixel strokes.
class CircuitPen {
public:
    /// `scale` is pixels per unit, `arrow_size` the longest arrowhead in units, and `bow` the
    /// strength of the wobble, 0..1.
    CircuitPen(Rng rng, float scale, float arrow_size, float bow)
        : rng_(rng), scale_(scale), arrow_size_(arrow_size), bow_(bow) {}

    float scale() const { return scale_; }
    PixelPoint to_pixel(Point p) const { return nearest_pixel(Point{p.x * scale_, -p.y * scale_}); }

    /// A point that lines hit exactly, so that wires still meet when they wobble.
    void add_junction(Point p) { junctions_.push_back(p); }
    const std::vector<Point>& junctions() const { return junctions_; }

    /// A straight line, through every junction that lies on it.
    void line(Point a, Point b);
    void polyline(const Polyline& points);
    void circle(Point centre, float radius, float start_angle);
    /// A filled dot, or a ring that is drawn last and that no line enters.
    void terminal(Point p, bool open);
    /// An open V at `b`.
    void arrowhead(Point a, Point b);
    void arrow(Point a, Point b);

    /// The strokes drawn until `end_mark` make one mark, such as the arrow of a current, which may
    /// be moved apart from the drawing. Marks are numbered from 1; the drawing is mark 0.
    void begin_mark() { mark_ = ++mark_count_; }
    void end_mark() { mark_ = 0; }
    std::uint32_t mark_count() const { return mark_count_; }

    struct Strokes {
        std::vector<stroke::PixelPolyline> lines;
        /// The mark of each line.
        std::vector<std::uint32_t> marks;
    };
    Strokes finish() &&;

private:
    float next_phase();
    void append_wobble(std::vector<PixelPoint>& stroke, PixelPoint to);
    void add(stroke::PixelPolyline stroke);

    Rng rng_;
    std::vector<stroke::PixelPolyline> strokes_;
    std::vector<std::uint32_t> marks_;
    std::uint32_t mark_ = 0;
    std::uint32_t mark_count_ = 0;
    std::vector<Point> open_circles_;
    std::vector<Point> junctions_;
    float scale_;
    float arrow_size_;
    float bow_;
};

}  // namespace talvine::render::glyph::circuit
