#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace talvine::pdf {

inline constexpr double kPointsPerInch = 72;

struct Point {
    double x = 0;
    double y = 0;

    /// Along an axis, as most vectors of a page are, without the cost of `std::hypot`, which
    /// gives the same there.
    [[nodiscard]] double length() const {
        return x == 0 ? std::abs(y) : y == 0 ? std::abs(x) : std::hypot(x, y);
    }
    [[nodiscard]] bool is_finite() const { return std::isfinite(x) && std::isfinite(y); }
};

/// An axis-aligned box; empty unless `x0 < x1` and `y0 < y1`.
struct Box {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;

    /// The box of no points, to `include` some in.
    static Box of_nothing() {
        constexpr double kFar = std::numeric_limits<double>::infinity();
        return {kFar, kFar, -kFar, -kFar};
    }

    void include(Point point) {
        *this = {std::min(x0, point.x), std::min(y0, point.y), std::max(x1, point.x),
                 std::max(y1, point.y)};
    }

    [[nodiscard]] bool has_area() const { return x0 < x1 && y0 < y1; }
    [[nodiscard]] double area() const { return has_area() ? (x1 - x0) * (y1 - y0) : 0; }
    [[nodiscard]] bool is_finite() const {
        return Point{x0, y0}.is_finite() && Point{x1, y1}.is_finite();
    }

    [[nodiscard]] Box cut_to(const Box& other) const {
        return {std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1),
                std::min(y1, other.y1)};
    }
    [[nodiscard]] Box widened(double margin) const {
        return {x0 - margin, y0 - margin, x1 + margin, y1 + margin};
    }

    [[nodiscard]] bool overlaps(const Box& other) const { return cut_to(other).has_area(); }
    [[nodiscard]] bool contains(const Box& other) const {
        return x0 <= other.x0 && y0 <= other.y0 && other.x1 <= x1 && other.y1 <= y1;
    }
};

/// An affine map, given by the images of the two unit vectors and of the origin.
struct Transform {
    Point x_axis;
    Point y_axis;
    Point origin;

    Point operator()(Point point) const {
        return {origin.x + point.x * x_axis.x + point.y * y_axis.x,
                origin.y + point.x * x_axis.y + point.y * y_axis.y};
    }

    /// The bounds of a box's image, by the coordinates of its corners that are numbers.
    Box operator()(const Box& box) const {
        // A rounded sum keeps the order of its terms, so each bound is the sum of the least or the
        // greatest terms, found axis by axis; that is what the corners give when all are finite.
        // A term that is not a number stays in its pair, so that the bounds are then not finite.
        const auto ordered = [](double a, double b) {
            return a <= b ? std::pair{a, b} : std::pair{b, a};
        };
        const auto bounds_from = [&](double start, double per_x, double per_y) {
            const auto [least_x, most_x] = ordered(box.x0 * per_x, box.x1 * per_x);
            const auto [least_y, most_y] = ordered(box.y0 * per_y, box.y1 * per_y);
            return std::pair{start + least_x + least_y, start + most_x + most_y};
        };
        const auto [x0, x1] = bounds_from(origin.x, x_axis.x, y_axis.x);
        const auto [y0, y1] = bounds_from(origin.y, x_axis.y, y_axis.y);
        if (const Box bounds{x0, y0, x1, y1}; bounds.is_finite()) return bounds;

        Box bounds = Box::of_nothing();
        for (const double x : {box.x0, box.x1}) {
            for (const double y : {box.y0, box.y1})
                bounds.include((*this)(Point{x, y}));
        }
        return bounds;
    }
};

}  // namespace talvine::pdf
