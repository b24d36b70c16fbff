/*
 * Flattens Bézier curves into pen polylines, and shifts or mirrors finished strokes. The curve
 * functions begin at the line's last point and append only what follows, so calls can be chained
 * into one stroke.
 */
#include "core/render/glyph/geometry.hpp"

namespace talvine::render::glyph {

void append_quadratic(Polyline& line, Point control, Point end, int steps) {
    // A copy, since `push_back` may move the points while the loop still needs this one.
    const Point start = line.back();
    for (int step = 1; step <= steps; ++step) {
        // The last t is exactly 1, which makes the curve finish on `end` itself.
        const float t = static_cast<float>(step) / steps;
        const float u = 1 - t;
        line.push_back(start * (u * u) + control * (2 * u * t) + end * (t * t));
    }
}

void append_cubic(Polyline& line, Point first_control, Point second_control, Point end, int steps) {
    const Point start = line.back();
    for (int step = 1; step <= steps; ++step) {
        const float t = static_cast<float>(step) / steps;
        const float u = 1 - t;
        line.push_back(start * (u * u * u) + first_control * (3 * u * u * t) +
                       second_control * (3 * u * t * t) + end * (t * t * t));
    }
}

Polyline translated(Polyline line, Point offset) {
    for (Point& point : line)
        point = point + offset;
    return line;
}

void translate(Polylines& lines, Point offset) {
    for_each_point(lines, [&](Point& point) { point = point + offset; });
}

void mirror(Polylines& lines, float width) {
    for_each_point(lines, [&](Point& point) { point.x = width - point.x; });
}

}  // namespace talvine::render::glyph
