/*
 * Maps points between paper and photograph, by one rotation for a turned flat sheet and by
 * interpolation between rulings for a ruled one. The ruled mappings share two steps: `row_ends`
 * gives the sides of the writing area between two rows, and `ruling_height` gives a ruling's y at
 * some x. Going to the photo, x is found first because the heights depend on it; going to paper,
 * the heights come first because they give the fraction between the rows.
 */
#include "core/imaging/paper/projection.hpp"

#include <algorithm>
#include <cmath>

#include "base/numeric.hpp"

namespace talvine::imaging {
namespace {

/// The segment of an ascending range to interpolate on, given the first element that is not
/// below the value sought. The end segments also serve for values beyond them.
template <class Range>
std::size_t segment_before(const Range& range, typename Range::const_iterator found) {
    // For nine columns, a found index of 0 gives segment 0, 4 gives 3, and 9, the end, gives 7.
    // The range needs two elements, or the clamp's bounds would cross.
    const auto index = static_cast<std::size_t>(found - range.begin());
    return std::clamp<std::size_t>(index, 1, range.size() - 1) - 1;
}

float height_on_line(PaperPoint a, PaperPoint b, float x) {
    return a[1] + (b[1] - a[1]) * ((x - a[0]) / (b[0] - a[0]));
}

/// The photo x of both ends of the writing area, a fraction `t` of the way from a row to the next.
std::array<float, 2> row_ends(const Rulings& rulings, std::size_t row, float t) {
    const auto& upper = rulings.rows[row].edges;
    const auto& lower = rulings.rows[row + 1].edges;
    // Beyond the outer rulings the sides stay those of the nearest row, while the heights go on
    // being extrapolated. Otherwise converging sides could meet and cross.
    t = std::clamp(t, 0.0f, 1.0f);
    return {upper[0] + t * (lower[0] - upper[0]), upper[1] + t * (lower[1] - upper[1])};
}

PaperPoint to_photo(const Rotated& rotated, PaperPoint paper) {
    return Rotation(rotated.angle, rotated.layout_center, rotated.photo_center)(paper);
}

PaperPoint to_paper(const Rotated& rotated, PaperPoint photo) {
    return Rotation::to_paper(rotated)(photo);
}

PaperPoint to_photo(const Rulings& rulings, PaperPoint paper) {
    const float position = (paper[1] - rulings.first) / rulings.step;
    // With 10 rows, a position of 9.5 gives row 8 and t = 1.5, a point below the last ruling.
    const std::size_t row = std::min(floor_to<std::size_t>(position), rulings.rows.size() - 2);
    const float t = position - static_cast<float>(row);
    const auto [left, right] = row_ends(rulings, row, t);
    const auto [paper_left, paper_right] = rulings.layout_edges;
    const float x = left + (right - left) * (paper[0] - paper_left) / (paper_right - paper_left);
    const float upper = ruling_height(rulings.rows[row], rulings.columns, x);
    const float lower = ruling_height(rulings.rows[row + 1], rulings.columns, x);
    return {x, upper + t * (lower - upper)};
}

PaperPoint to_paper(const Rulings& rulings, PaperPoint photo) {
    const auto height = [&](const Ruling& ruling) {
        return ruling_height(ruling, rulings.columns, photo[0]);
    };
    const auto& rows = rulings.rows;
    // The search needs rulings whose heights ascend at this x, so they must not cross there.
    const std::size_t row =
        segment_before(rows, std::ranges::lower_bound(rows, photo[1], {}, height));
    return paper_point_between(rulings, row, height(rows[row]), height(rows[row + 1]), photo);
}

}  // namespace

bool is_usable(const PaperProjection& projection) {
    const auto* rulings = std::get_if<Rulings>(&projection);
    return !rulings || rulings->rows.size() >= 2;
}

PaperPoint project_to_photo(const PaperProjection& projection, PaperPoint paper) {
    if (!is_usable(projection)) return paper;
    return std::visit([&](const auto& kind) { return to_photo(kind, paper); }, projection);
}

PaperPoint project_to_paper(const PaperProjection& projection, PaperPoint photo) {
    if (!is_usable(projection)) return photo;
    return std::visit([&](const auto& kind) { return to_paper(kind, photo); }, projection);
}

float ruling_height(const Ruling& ruling, const ColumnValues& columns, float x) {
    if (const auto& curve = ruling.curve; curve.size() >= 2) {
        const auto x_of = [](const PaperPoint& point) { return point[0]; };
        const std::size_t i = segment_before(curve, std::ranges::lower_bound(curve, x, {}, x_of));
        return height_on_line(curve[i], curve[i + 1], x);
    }
    const std::size_t i = segment_before(columns, std::ranges::lower_bound(columns, x));
    return height_on_line({columns[i], ruling.heights[i]}, {columns[i + 1], ruling.heights[i + 1]},
                          x);
}

PaperPoint paper_point_between(const Rulings& rulings, std::size_t row, float upper, float lower,
                               PaperPoint photo) {
    // With heights 100 and 140, a photo y of 110 gives t = 0.25; in row 2, with `first` 50 and
    // `step` 40, that is paper y 140. The two heights must differ.
    const float t = (photo[1] - upper) / (lower - upper);
    const auto [left, right] = row_ends(rulings, row, t);
    const auto [paper_left, paper_right] = rulings.layout_edges;
    return {paper_left + (paper_right - paper_left) * (photo[0] - left) / (right - left),
            rulings.first + rulings.step * (static_cast<float>(row) + t)};
}

}  // namespace talvine::imaging
