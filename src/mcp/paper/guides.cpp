/*
 * Turns a few hand-measured baselines into a paper layout with one ruling for every row. Guides
 * are checked for shape first, then for spacing at the centre of the image, and finally for order
 * and crossings while the rows between them are filled in. Heights come from guide_height, which
 * treats a guide as a chain of straight segments and relies on its x values rising strictly.
 */
#include "mcp/paper/guides.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "base/numeric.hpp"
#include "mcp/error.hpp"

namespace talvine::mcp::paper {
namespace {

using inputs::Guide;
using inputs::Point;

constexpr std::size_t kMinGuides = 2;
constexpr std::size_t kMaxGuides = 32;
// Also bounds the work: row 0 to row 512 makes at most 513 rulings.
constexpr std::uint16_t kMaxRow = 512;
constexpr std::size_t kMaxViaPoints = 7;
/// The room left under the last baseline for descenders, in rows.
constexpr float kDescenderRows = 0.25F;

float x_of(const Point& point) {
    return static_cast<float>(point[0]);
}

float y_of(const Point& point) {
    return static_cast<float>(point[1]);
}

// A fraction outside 0..1 continues the line past its ends, which is how guide_height extends a
// guide.
float blend(float from, float to, float fraction) {
    return from + fraction * (to - from);
}

std::vector<Point> points_of(const Guide& guide) {
    std::vector<Point> points{guide.left};
    points.insert(points.end(), guide.via.begin(), guide.via.end());
    points.push_back(guide.right);
    return points;
}

/// Every x at which either guide has a point, ascending and each once.
std::vector<float> measured_xs(const Guide& upper, const Guide& lower) {
    std::vector<float> xs;
    for (const Guide* guide : {&upper, &lower}) {
        std::ranges::transform(points_of(*guide), std::back_inserter(xs), x_of);
    }
    // unique only removes neighbours, so the values must be sorted first. Points at 0, 400, 800
    // and at 0, 800 give 0, 400, 800.
    std::ranges::sort(xs);
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    return xs;
}

bool is_well_formed(const Guide& guide, std::uint32_t width, std::uint32_t height) {
    if (guide.row > kMaxRow || guide.via.size() > kMaxViaPoints) return false;
    const std::vector<Point> points = points_of(guide);
    const auto inside = [&](const Point& point) { return point[0] < width && point[1] < height; };
    // Looks for two neighbours whose x does not rise. Equal values are refused as well, because
    // guide_height divides by the distance between neighbours.
    return std::ranges::all_of(points, inside) &&
           std::ranges::adjacent_find(points, std::greater_equal{}, x_of) == points.end();
}

Result<> check_points(std::span<const Guide> guides, std::uint32_t width, std::uint32_t height) {
    // The sizes are tested before front(), which an empty span does not have.
    if (guides.size() < kMinGuides || guides.size() > kMaxGuides || guides.front().row != 0) {
        return refuse("Supply 2..32 guides starting at row 0");
    }
    for (const Guide& guide : guides) {
        if (is_well_formed(guide, width, height)) continue;
        return refuse(
            "Invalid guide coordinates or row number: use left, up to seven via points, and right "
            "in strictly increasing x order within the photo");
    }
    return {};
}

// Spreads the columns from x 0 to the last pixel, both included. The width must not be 0;
// check_points has refused that, since no point lies inside such an image.
imaging::ColumnValues even_columns(std::uint32_t width) {
    imaging::ColumnValues columns{};
    for (std::size_t k = 0; k < columns.size(); ++k) {
        columns[k] = static_cast<float>(k) * static_cast<float>(width - 1) /
                     static_cast<float>(columns.size() - 1);
    }
    return columns;
}

/// One ruling for every row from the first guide to the last.
Result<std::vector<imaging::Ruling>> interpolate_rows(std::span<const Guide> guides,
                                                      std::uint32_t width,
                                                      const imaging::ColumnValues& columns) {
    std::vector<imaging::Ruling> rows;
    // Each pair adds its upper row and those between, but not the lower one, which opens the next
    // pair. Guides at rows 0, 3 and 5 add 3 and 2 rulings, and the last guide adds the sixth.
    for (std::size_t i = 1; i < guides.size(); ++i) {
        const Guide& upper = guides[i - 1];
        const Guide& lower = guides[i];
        // Rising row numbers also keep `count` at 1 or more, so the division by it below is sound.
        if (lower.row <= upper.row || compare_ruling_curves(upper, lower, width)) {
            return refuse("Guides must be ordered and may not cross within the image");
        }
        const float upper_span = x_of(upper.right) - x_of(upper.left);
        const float lower_span = x_of(lower.right) - x_of(lower.left);
        const int count = lower.row - upper.row;
        for (int row = 0; row < count; ++row) {
            // In perspective, the rows near the wider guide take more of the image.
            const float even = static_cast<float>(row) / static_cast<float>(count);
            // With spans of 400 above and 600 below, the middle row of two intervals has `even`
            // 0.5 and `seen` 200 / 500 = 0.4, so the upper interval comes out smaller than the
            // lower one. Equal spans leave the rows evenly spaced.
            const float seen = even * upper_span / ((1 - even) * lower_span + even * upper_span);
            rows.push_back(guide_geometry(upper, lower, seen, columns));
        }
    }
    // Blending the last guide with itself gives its own ruling.
    rows.push_back(guide_geometry(guides.back(), guides.back(), 0, columns));
    return rows;
}

/// The rows must descend within the image, and leave room to write above the first.
Result<> check_row_spacing(float first_y, float last_y, float step, std::uint32_t height) {
    // If the last guide is also at row 0, the step was divided by zero. An infinite step would
    // pass the comparison with 1, so it needs its own test.
    if (!std::isfinite(step) || step < 1 || last_y >= static_cast<float>(height)) {
        return refuse(
            "Supply ordered baseline rows at least one pixel apart, ending within the image");
    }
    // From here on `first_y - step` is not negative, which the unsigned top margin depends on.
    if (first_y < step) {
        return refuse(fmt::format(
            "Row 0 has {:.1f}px above it at image center; it needs one row interval ({:.1f}px). On "
            "a tight crop use the next visible ruling as row 0 and renumber the remaining guides.",
            first_y, step));
    }
    return {};
}

}  // namespace

// Finds the first via point that is not left of `x` and blends along the segment ending there. For
// points (0, 100), (400, 120) and (800, 110), x 200 gives 110. At x 900 the last segment is
// extended by a fraction of 1.25 and gives 107.5.
float guide_height(const Guide& guide, float x) {
    const auto next =
        std::ranges::partition_point(guide.via, [x](const Point& via) { return x_of(via) < x; });
    const Point& from = next == guide.via.begin() ? guide.left : *std::prev(next);
    const Point& to = next == guide.via.end() ? guide.right : *next;
    return blend(y_of(from), y_of(to), (x - x_of(from)) / (x_of(to) - x_of(from)));
}

Result<PaperLayout> validate_guides(std::uint32_t width, std::uint32_t height,
                                    std::span<const Guide> guides) {
    // Must come first: the heights below need a first guide and rising x values.
    TRY(check_points(guides, width, height));
    const Guide& first = guides.front();
    const float centre = static_cast<float>(width) * 0.5F;
    const float first_y = guide_height(first, centre);
    const float last_y = guide_height(guides.back(), centre);
    // The average over all rows, not the first interval. The first guide is row 0, so the last row
    // number is the number of intervals.
    const float step = (last_y - first_y) / static_cast<float>(guides.back().row);
    TRY(check_row_spacing(first_y, last_y, step, height));

    imaging::Rulings rulings{.first = first_y,
                             .step = step,
                             .layout_edges = {x_of(first.left), x_of(first.right)},
                             .columns = even_columns(width)};
    rulings.rows = TRY(interpolate_rows(guides, width, rulings.columns));
    // The four sides are margins, not positions. In a photograph 1000 high with baselines at 120
    // and 900 and a step of 40, the top is 80 and the bottom is 100 less 10 for descenders, 90.
    return PaperLayout{
        .scene = inputs::PaperScene::Photographed,
        .scene_source = SceneSource::Requested,
        .width = width,
        .height = height,
        .ruled = true,
        .line_spacing = step,
        .left = first.left[0],
        .right = width - first.right[0],
        .top = round_to<std::uint32_t>(first_y - step),
        .bottom =
            round_to<std::uint32_t>(static_cast<float>(height) - last_y - kDescenderRows * step),
        .projection = std::move(rulings),
        .guided = true,
        .guided_rows = true,
        .photo_size = std::array{width, height},
    };
}

imaging::Ruling guide_geometry(const Guide& upper, const Guide& lower, float fraction,
                               const imaging::ColumnValues& columns) {
    const auto height_at = [&](float x) {
        return blend(guide_height(upper, x), guide_height(lower, x), fraction);
    };
    imaging::Ruling ruling{.edges = {blend(x_of(upper.left), x_of(lower.left), fraction),
                                     blend(x_of(upper.right), x_of(lower.right), fraction)}};
    std::ranges::transform(columns, ruling.heights.begin(), height_at);
    // Two straight guides leave the curve empty. Otherwise it gets a point wherever either guide
    // bends, since the even columns could miss a bend.
    if (!upper.via.empty() || !lower.via.empty()) {
        for (const float x : measured_xs(upper, lower))
            ruling.curve.push_back({x, height_at(x)});
    }
    return ruling;
}

bool compare_ruling_curves(const Guide& upper, const Guide& lower, std::uint32_t width) {
    // Both are straight between these, so they cannot cross elsewhere unnoticed.
    std::vector<float> xs = measured_xs(upper, lower);
    // The ends of the guides may lie inside the photograph, and their extensions can still meet at
    // its border. With a level upper guide at y 100, a lower one from (100, 110) to (500, 190)
    // reaches y 90 at x 0 and crosses it.
    xs.insert(xs.end(), {0.0F, static_cast<float>(width - 1)});
    // y grows downwards, so the lower guide needs the greater value; an equal one counts as
    // touching.
    return !std::ranges::all_of(
        xs, [&](float x) { return guide_height(lower, x) > guide_height(upper, x); });
}

}  // namespace talvine::mcp::paper
