/*
 * Finds the printed rulings in the photograph, starting from where the layout expects them. On
 * construction the tracker probes the middle of each written row's ruling for a common shift
 * between layout and print. If enough probes succeed, later searches start from that shift and
 * look less far. A track then grows from a seed in the middle to both sides, column by column, and
 * is kept only if it covers enough of the writing area. Both the probes and the walks use
 * track_ruling to detect a line in one column.
 */
#include "mcp/review/ruled_rows/tracking.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "base/median.hpp"
#include "base/numeric.hpp"
#include "mcp/paper/edge_profile.hpp"

namespace talvine::mcp::review::ruled_rows::tracking {
namespace {

/// Fractions of the pitch. The wide search stops just short of halfway to the next line.
constexpr float kWideSearch = 0.48f;
constexpr float kNarrowSearch = 0.34f;
constexpr float kHalfWindow = 0.17f;

constexpr float kMinPitch = 5;
constexpr float kMaxOffsetPitch = 1024;
constexpr std::int32_t kMaxSearchRadius = 96;
constexpr std::size_t kMinOffsetSamples = 3;
/// A line that has been found may fade a little before it is lost: to this share of its
/// contrast where it was found, which grain on the paper past its end or on a desk beside the
/// sheet does not reach.
constexpr int kSeedContrast = 12;
constexpr int kWalkContrast = 8;
constexpr float kFadedContrast = 0.25f;
constexpr float kMinTolerance = 8;
constexpr std::uint32_t kStepsAcrossPage = 360;
constexpr std::uint32_t kMaxStep = 8;
constexpr std::int32_t kMissesThatEndWalk = 3;
constexpr std::size_t kMinSamples = 5;
/// Of the width of the writing area.
constexpr float kMinTrackedFraction = 0.4f;

/// Where the layout puts one ruling in the photograph.
class ExpectedRuling {
public:
    // Ruling 0 lies one line spacing below the top margin, so ruling -1 is the margin itself. The
    // number becomes a float before 1 is added, so the largest one does not overflow.
    ExpectedRuling(const PaperLayout& layout, std::int32_t ruling)
        : projection_(layout.projection ? &*layout.projection : nullptr),
          left_(static_cast<float>(layout.left)),
          right_(static_cast<float>(saturating_sub(layout.width, layout.right))),
          paper_y_(static_cast<float>(layout.top) +
                   (static_cast<float>(ruling) + 1) * layout.line_spacing),
          middle_(point_at(0.5f)),
          width_(to_photo(right_)[0] - to_photo(left_)[0]) {}

    PaperPoint middle() const { return middle_; }
    /// Of the writing area, along this line.
    float width() const { return width_; }
    // Turns x into a share of the line's width: with the middle at 500 and a width of 800, x = 700
    // gives 0.75. Values outside 0 to 1 extend the line past the writing area.
    float y_at(float x) const { return point_at((x - middle_[0]) / width_ + 0.5f)[1]; }

private:
    PaperPoint to_photo(float paper_x) const {
        return engine::to_photo(projection_, PaperPoint{paper_x, paper_y_});
    }
    PaperPoint point_at(float fraction) const {
        return to_photo(fraction * (right_ - left_) + left_);
    }

    // The order of these members matters: middle_ and width_ are computed from the ones above
    // them.
    const imaging::PaperProjection* projection_;
    float left_;
    float right_;
    float paper_y_;
    PaperPoint middle_;
    float width_;
};

/// From the middle of a ruling straight down to the next one.
float pitch_below(const PaperLayout& layout, std::int32_t ruling) {
    // Both heights are taken at the same x, as the middles of two projected rulings need not lie
    // above each other.
    const auto [x, y] = ExpectedRuling(layout, ruling).middle();
    return ExpectedRuling(layout, saturating_add(ruling, 1)).y_at(x) - y;
}

std::int32_t half_window(float pitch) {
    // A pitch of 40 gives 7 pixels; a pitch of 10 would give 2 and is raised to 3.
    return std::clamp(round_to<std::int32_t>(kHalfWindow * pitch), 3, 16);
}

/// Follows a line outwards from where it was first found.
struct Walk {
    const RgbaImage& paper;
    const ExpectedRuling& expected;
    RulingSample seed;
    RulingSearch search;
    /// How far the line may stray from its expected course.
    float tolerance = 0;

    Result<> extend(RulingTrack& track, std::int32_t direction, const CancelFlag& cancel) const {
        const std::int32_t stride = direction * track.step;
        RulingSample last = seed;
        for (std::int32_t x = seed.x + stride; paper.contains(x, 0); x += stride) {
            TRY(check_cancelled(cancel));
            const float course = expected.y_at(static_cast<float>(x));
            // Carries the last deviation forward. If the line was found at 203 where 200 was
            // expected, and the course here is 204, the search starts at 207.
            const float predicted =
                course + last.center() - expected.y_at(static_cast<float>(last.x));
            const auto found = track_ruling(paper, x, predicted, search);
            // The stray is measured against the seed's deviation and not the last one, so small
            // drifts cannot add up and lead the walk onto another line.
            if (found && std::abs(found->center() - course - track.center_dy) <= tolerance) {
                last = track.samples.emplace_back(*found);
            } else if (std::abs(x - last.x) >= kMissesThatEndWalk * track.step) {
                // Counted from the last hit: with step 4 and a hit at 100, misses at 104 and 108
                // are passed over and one at 112 ends the walk.
                break;
            }
        }
        return {};
    }
};

}  // namespace

// The column has to lie on the paper; callers check that, while the rows are limited here.
std::optional<RulingSample> track_ruling(const RgbaImage& paper, std::int32_t column, float y,
                                         RulingSearch search) {
    const auto lightness = [&](std::int32_t row) -> int {
        return paper::focus::lightness_over_white(
            paper.at(static_cast<std::size_t>(column), static_cast<std::size_t>(row)));
    };
    const std::int32_t window = search.half_window;
    const auto expected = round_to<std::int32_t>(y);
    // Leaves a window free at both ends, so that the rows compared on either side of a candidate
    // exist.
    const std::int32_t first = std::max(saturating_sub(expected, search.radius), window);
    const std::int32_t last = std::min(saturating_add(expected, search.radius),
                                       saturate_cast<std::int32_t>(paper.height) - window - 1);
    if (first > last) return std::nullopt;

    // The greatest contrast wins, then the nearest row, then the lower one.
    const auto rank = [&](std::int32_t row) {
        // The weaker side decides. A row of lightness 100 between 200 and 190 has contrast 90, but
        // at the edge of a dark area, between 200 and 100, it has 0.
        return std::tuple(
            std::min(lightness(row - window), lightness(row + window)) - lightness(row),
            -std::abs(row - expected), row);
    };
    auto best = rank(first);
    for (std::int32_t row = first + 1; row <= last; ++row)
        best = std::max(best, rank(row));
    const auto [contrast, nearness, peak] = best;
    if (contrast < search.min_contrast) return std::nullopt;

    // The line reaches as far as it is at least half as dark as its peak: for lightness 100 and
    // contrast 90, up to 145. Both edges are rows of the line itself and stay within the window.
    const int half_level = lightness(peak) + contrast / 2;
    std::int32_t top = peak;
    while (top > peak - window && lightness(top - 1) <= half_level)
        --top;
    std::int32_t bottom = peak;
    while (bottom < peak + window && lightness(bottom + 1) <= half_level)
        ++bottom;
    return RulingSample{column, static_cast<float>(top), static_cast<float>(bottom), contrast};
}

// Needs samples sorted by x, and never extrapolates past the ends of the line.
std::optional<float> RulingTrack::edge_at(std::int32_t x, float RulingSample::*edge) const {
    const auto next = std::ranges::lower_bound(samples, x, {}, &RulingSample::x);
    if (next == samples.end()) return std::nullopt;
    const RulingSample& after = *next;
    if (after.x == x) return after.*edge;
    if (next == samples.begin()) return std::nullopt;
    const RulingSample& before = *std::prev(next);
    // Bridges one missed sample but no more: with step 4, samples at 100 and 108 are joined, those
    // at 100 and 112 are not.
    if (after.x - before.x > 2 * step) return std::nullopt;
    return before.*edge + (after.*edge - before.*edge) * static_cast<float>(x - before.x) /
                              static_cast<float>(after.x - before.x);
}

RulingTracker::RulingTracker(const PaperLayout& layout, const RgbaImage& paper,
                             std::span<const std::int32_t> written_rows)
    : layout_(layout), paper_(paper), search_factor_(kWideSearch) {
    std::vector<float> offsets;
    for (const std::int32_t row : written_rows) {
        if (const auto offset = measure_offset(row)) offsets.push_back(*offset);
    }
    // Too few probes could agree by chance, so the wide search stays. With enough of them, the
    // median ignores single probes that hit something else.
    if (offsets.size() < kMinOffsetSamples) return;
    offset_ = *upper_median(std::move(offsets));
    search_factor_ = kNarrowSearch;
}

std::optional<float> RulingTracker::measure_offset(std::int32_t ruling) const {
    const auto [x, y] = ExpectedRuling(layout_, ruling).middle();
    const float pitch = pitch_below(layout_, ruling);
    // These comparisons are false for NaN, so a broken projection ends here, before anything is
    // rounded.
    const bool usable = pitch >= kMinPitch && pitch <= kMaxOffsetPitch && x >= 0 &&
                        x < static_cast<float>(paper_.width);
    if (!usable) return std::nullopt;

    const std::int32_t column =
        std::min(round_to<std::int32_t>(x), saturate_cast<std::int32_t>(paper_.width) - 1);
    const std::int32_t radius =
        std::min(round_to<std::int32_t>(kWideSearch * pitch), kMaxSearchRadius);
    const auto found = track_ruling(paper_, column, y, {radius, half_window(pitch), kSeedContrast});
    if (!found) return std::nullopt;
    // A share of the pitch, so that it also fits rulings that perspective draws closer together: 3
    // pixels at pitch 40 are 0.075, which is 1.5 pixels at pitch 20.
    return (found->center() - y) / pitch;
}

// An empty result means that no line was found; an error means cancellation.
Result<std::optional<RulingTrack>> RulingTracker::follow(std::int32_t ruling,
                                                         const CancelFlag& cancel) const {
    const ExpectedRuling expected(layout_, ruling);
    const auto [x, y] = expected.middle();
    const auto column = round_to<std::int32_t>(x);
    const float pitch = std::abs(pitch_below(layout_, ruling));
    if (!paper_.contains(column, 0) || !std::isfinite(pitch) || pitch < kMinPitch) {
        return std::nullopt;
    }
    const std::int32_t window = half_window(pitch);
    const std::int32_t radius =
        std::clamp(round_to<std::int32_t>(search_factor_ * pitch), 2, kMaxSearchRadius);
    const auto seed =
        track_ruling(paper_, column, y + offset_ * pitch, {radius, window, kSeedContrast});
    if (!seed) return std::nullopt;

    const std::uint32_t step = std::clamp(paper_.width / kStepsAcrossPage, 1u, kMaxStep);
    RulingTrack track{{*seed}, static_cast<std::int32_t>(step), seed->center() - y};
    // The walk searches a narrower band than the seed did. A seed of contrast 60 lets the line
    // fade to 15; for one of 20 a quarter would be 5, so the floor of 8 applies.
    const Walk walk{
        .paper = paper_,
        .expected = expected,
        .seed = *seed,
        .search = {std::max(window / 2, 2), window,
                   std::max(kWalkContrast,
                            round_to<int>(kFadedContrast * static_cast<float>(seed->contrast)))},
        .tolerance = std::max(kWideSearch * pitch, kMinTolerance)};
    for (const std::int32_t direction : {-1, 1})
        TRY(walk.extend(track, direction, cancel));

    // Counts hits and not the distance between the ends, so gaps weigh against a line. With step 5
    // and a writing area 1000 wide it takes 80 samples.
    const auto tracked_width = static_cast<float>(track.samples.size() * step);
    if (track.samples.size() < kMinSamples ||
        !(tracked_width >= kMinTrackedFraction * expected.width())) {
        return std::nullopt;
    }
    // The walk to the left appended its samples in falling order after the seed, and edge_at
    // searches by bisection.
    std::ranges::sort(track.samples, {}, &RulingSample::x);
    return track;
}

Result<const RulingTrack*> RulingTracker::track(std::int32_t ruling, const CancelFlag& cancel) {
    auto known = tracks_.find(ruling);
    // A ruling that was not found is stored too, so it is not searched again as the upper line of
    // the next row. A cancelled search returns before it is stored.
    if (known == tracks_.end()) known = tracks_.emplace(ruling, TRY(follow(ruling, cancel))).first;
    return known->second ? &*known->second : nullptr;
}

}  // namespace talvine::mcp::review::ruled_rows::tracking
