#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <variant>
#include <vector>

#include "base/json/fwd.hpp"

namespace talvine::imaging {

/// A point as {x, y}.
using PaperPoint = std::array<float, 2>;

/// Every ruling is measured at this many x positions of the photograph.
inline constexpr std::size_t kRulingColumns = 9;
using ColumnValues = std::array<float, kRulingColumns>;

/// One ruled line, in pixels of the photograph.
struct Ruling {
    /// The x at which the line begins and ends.
    std::array<float, 2> edges{};
    /// The line's y at each of the projection's `columns`.
    ColumnValues heights{};
    /// Measured points in increasing x. Two or more are followed instead of `heights`.
    std::vector<PaperPoint> curve;

    bool operator==(const Ruling&) const = default;
};

/// A flat sheet that lies turned in the photograph.
struct Rotated {
    /// The sheet's skew in radians, clockwise.
    float angle = 0;
    PaperPoint photo_center{};
    PaperPoint layout_center{};

    bool operator==(const Rotated&) const = default;
};

/// A sheet whose evenly spaced rows follow the ruled lines of the photograph.
struct Rulings {
    /// The paper y of the first row, and the paper distance between rows.
    float first = 0;
    float step = 0;
    /// The paper x that maps onto the left and the right end of each ruling.
    std::array<float, 2> layout_edges{};
    /// Photo x positions, increasing.
    ColumnValues columns{};
    /// Top to bottom; it takes two to map a point.
    std::vector<Ruling> rows;

    bool operator==(const Rulings&) const = default;
};

/// The mapping between paper space, where text is laid out, and the pixels of a photograph.
using PaperProjection = std::variant<Rotated, Rulings>;

json::Record<Ruling> describe(json::Tag<Ruling>);
json::Record<Rotated> describe(json::Tag<Rotated>);
json::Record<Rulings> describe(json::Tag<Rulings>);
json::Choice<PaperProjection> describe(json::Tag<PaperProjection>);

/// False for `Rulings` with fewer than two rows, for which both mappings return their argument.
bool is_usable(const PaperProjection& projection);

/// Points above the first ruling or below the last are extrapolated, in both directions.
PaperPoint project_to_photo(const PaperProjection& projection, PaperPoint paper);
PaperPoint project_to_paper(const PaperProjection& projection, PaperPoint photo);

/// A clockwise turn that takes one centre to another, for mapping many points with one sine.
class Rotation {
public:
    Rotation(float angle, PaperPoint from, PaperPoint to)
        : cos_(std::cos(angle)), sin_(std::sin(angle)), from_(from), to_(to) {}

    static Rotation to_paper(const Rotated& sheet) {
        return {-sheet.angle, sheet.photo_center, sheet.layout_center};
    }

    PaperPoint operator()(PaperPoint point) const {
        const float dx = point[0] - from_[0];
        const float dy = point[1] - from_[1];
        return {cos_ * dx - sin_ * dy + to_[0], sin_ * dx + cos_ * dy + to_[1]};
    }

private:
    float cos_;
    float sin_;
    PaperPoint from_;
    PaperPoint to_;
};

/// The photo y of a ruling at photo `x`, its end segments extended.
float ruling_height(const Ruling& ruling, const ColumnValues& columns, float x);

/// The paper point of photo point (x, y), given that it belongs to the rulings `row` and
/// `row + 1`, whose heights at x are `upper` and `lower`.
PaperPoint paper_point_between(const Rulings& rulings, std::size_t row, float upper, float lower,
                               PaperPoint photo);

}  // namespace talvine::imaging
