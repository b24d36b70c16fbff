#pragma once

#include <cmath>
#include <vector>

#include "base/numeric.hpp"

/// Glyph coordinates are pixels: x grows to the right from the pen position, y downwards from the
/// baseline.
namespace talvine::render::glyph {

struct Point {
    float x = 0;
    float y = 0;

    bool operator==(const Point&) const = default;
};

constexpr Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Point operator*(Point p, float factor) {
    return {p.x * factor, p.y * factor};
}
constexpr float dot(Point a, Point b) {
    return a.x * b.x + a.y * b.y;
}

inline float length(Point p) {
    return std::sqrt(dot(p, p));
}

struct PixelPoint {
    int x = 0;
    int y = 0;

    bool operator==(const PixelPoint&) const = default;
};

inline PixelPoint nearest_pixel(Point p) {
    return {round_to<int>(p.x), round_to<int>(p.y)};
}

/// The point at the centre of a pixel.
constexpr Point point_at(int x, int y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

constexpr Point point_at(PixelPoint p) {
    return point_at(p.x, p.y);
}

/// One movement of the pen. Fewer than two points draw nothing.
using Polyline = std::vector<Point>;
using Polylines = std::vector<Polyline>;

/// Continues a line, which must have a point, along a Bézier curve in equal steps of its parameter.
void append_quadratic(Polyline& line, Point control, Point end, int steps = 8);
void append_cubic(Polyline& line, Point first_control, Point second_control, Point end,
                  int steps = 32);

Polyline translated(Polyline line, Point offset);

/// Lets `edit` change every point in place.
template <typename Edit>
void for_each_point(Polylines& lines, Edit edit) {
    for (Polyline& line : lines) {
        for (Point& point : line)
            edit(point);
    }
}

void translate(Polylines& lines, Point offset);

/// Mirrors a drawing that spans x = 0 to `width`.
void mirror(Polylines& lines, float width);

}  // namespace talvine::render::glyph
