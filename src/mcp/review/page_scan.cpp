/*
 * Compares a page with its paper pixel by pixel, and looks for dark lines on the paper near the
 * baselines. `scan_changes` finds the largest difference and counts the visible changes, by third
 * of the height and outside a reference outline. `ridge_thirds_json` works apart from it, on the
 * paper and the layout's baseline points, and reports how far the points are from the ridges
 * found. Both assign rows to thirds with `third_of`.
 */
#include "mcp/review/page_scan.hpp"

#include <algorithm>
#include <tuple>
#include <vector>

#include "base/median.hpp"
#include "base/numeric.hpp"
#include "mcp/review/reply.hpp"

namespace talvine::mcp::review {
namespace {

/// A ridge is darker than the paper this far above and below, and is scored this far to each side.
constexpr int kRidgeReach = 3;
// The score is a sum over seven columns, so this is an average of 8 luma levels in each.
constexpr int kMinRidgeScore = 56;

std::size_t third_of(std::uint64_t y, std::uint32_t height) {
    // At height 10 the thirds are rows 0 to 3, 4 to 6 and 7 to 9: row 4 gives 12 / 10 = 1. The
    // height must not be 0.
    return std::min<std::size_t>(3 * y / height, 2);
}

/// Where an outline crosses the line at `y`, left to right.
std::vector<float> crossings_at(const Polyline& outline, float y) {
    // The last point is not joined to the first, so a closed outline has to repeat its first
    // point.
    std::vector<float> crossings;
    for (std::size_t index = 1; index < outline.size(); ++index) {
        const auto [x1, y1] = outline[index - 1];
        const auto [x2, y2] = outline[index];
        if ((y1 > y) != (y2 > y)) crossings.push_back(x1 + (x2 - x1) * (y - y1) / (y2 - y1));
    }
    std::ranges::sort(crossings);
    return crossings;
}

int ridge_score(const RgbaImage& paper, int x, int y) {
    const auto luma = [&](int column, int row) -> int {
        return imaging::luma(
            paper.at(static_cast<std::size_t>(column), static_cast<std::size_t>(row)));
    };
    int score = 0;
    for (int column = x - kRidgeReach; column <= x + kRidgeReach; ++column) {
        // Taking the darker neighbour keeps an edge between light and dark from scoring: 200
        // above, 100 here and 100 below give 0, while 200, 150 and 190 give 40.
        const int around = std::min(luma(column, y - kRidgeReach), luma(column, y + kRidgeReach));
        score += std::max(around - luma(column, y), 0);
    }
    return score;
}

/// The distance to the strongest ridge within `window` rows; of equal ones, to the furthest.
std::optional<int> strongest_ridge_offset(const RgbaImage& paper, PaperPoint point, int window) {
    const auto x = round_to<int>(point[0]);
    const auto y = round_to<int>(point[1]);
    const std::int64_t rows = window + kRidgeReach;
    // Opposite corners of the area to be read must lie on the paper, so a point near the border
    // gets no result instead of one from a partial search.
    if (!paper.contains(x - std::int64_t{kRidgeReach}, y - rows) ||
        !paper.contains(x + std::int64_t{kRidgeReach}, y + rows)) {
        return std::nullopt;
    }
    std::pair<int, int> best{};
    for (int dy = -window; dy <= window; ++dy) {
        best = std::max(best, {ridge_score(paper, x, y + dy), std::abs(dy)});
    }
    const auto [score, distance] = best;
    if (score < kMinRidgeScore) return std::nullopt;
    return distance;
}

}  // namespace

std::string_view Changes::visibility() const {
    if (max_rgb_delta == 0) return "no_visible_change";
    return is_visible() ? "inspect_visually" : "very_low_contrast";
}

Result<Changes> scan_changes(const Inspection& inspection, const Polyline& reference) {
    const auto [width, height] = inspection.size();
    Changes changes;
    for (std::uint32_t y = 0; y < height; ++y) {
        TRY(check_cancelled(inspection.cancel));
        const std::vector<float> crossings = crossings_at(reference, static_cast<float>(y) + 0.5f);
        for (std::uint32_t x = 0; x < width; ++x) {
            const int delta =
                max_visible_delta(inspection.page.at(x, y), inspection.paper.at(x, y));
            changes.max_rgb_delta = std::max(changes.max_rgb_delta, delta);
            // Comes after the maximum is updated, so that faint changes still show in
            // `max_rgb_delta`.
            if (delta < kVisibleDelta) continue;
            ++changes.by_third[third_of(y, height)];
            const auto next = std::ranges::upper_bound(crossings, static_cast<float>(x) + 0.5f);
            // With crossings at 10 and 20, x = 15 has one to its left and is inside, while x = 5
            // has none and x = 25 has two, so both are outside. In a row without crossings, each
            // visible change is outside.
            if ((next - crossings.begin()) % 2 == 0) ++changes.outside_reference;
        }
    }
    return changes;
}

json::Value ridge_thirds_json(const Inspection& inspection, float line_spacing) {
    struct Third {
        std::uint64_t sampled = 0;
        std::vector<int> distances;
    };
    std::array<Third, 3> thirds;
    // A third of the line spacing, held within 2 to 18 rows: a spacing of 30 gives 10, and 90
    // gives 18.
    const auto window = saturate_cast<int>(std::clamp(line_spacing / 3, 2.0f, 18.0f));
    for (const PaperPoint point : inspection.layout.baseline_points) {
        const std::uint32_t height = inspection.paper.height;
        // A point below the paper still counts as sampled, in the last third, though its search
        // finds nothing.
        const auto y = std::min(saturate_cast<std::uint32_t>(point[1]), height - 1);
        Third& third = thirds[third_of(y, height)];
        ++third.sampled;
        if (const auto distance = strongest_ridge_offset(inspection.paper, point, window)) {
            third.distances.push_back(*distance);
        }
    }

    json::Value result = json::Value::array();
    for (const auto& [sampled, distances] : thirds) {
        result.push_back({{"sampled", sampled},
                          {"supported_samples", distances.size()},
                          {"median_abs_dy_px", or_null(upper_median(distances))}});
    }
    return result;
}

}  // namespace talvine::mcp::review
