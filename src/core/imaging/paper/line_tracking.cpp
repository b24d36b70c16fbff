#include "core/imaging/paper/line_tracking.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "base/numeric.hpp"

namespace talvine::imaging {
namespace {

/// As shares of the width. The edges of a photograph often show the table rather than the sheet.
constexpr ColumnValues kStripPositions{0.22f, 0.29f, 0.36f, 0.43f, 0.50f,
                                       0.57f, 0.64f, 0.71f, 0.78f};
constexpr float kStripPitch = 0.07f;
constexpr std::uint32_t kWidthsPerStripReach = 120;
constexpr std::uint32_t kMinStripReach = 4;
/// A row of a strip is on a line when its dark points number this share of the strip's reach.
constexpr float kPeakShare = 0.8f;
constexpr std::size_t kHeightsPerClusterGap = 220;
constexpr std::size_t kMinClusterGap = 2;

/// From one gap to the next, perspective may change the spacing by this much.
constexpr float kMinGapRatio = 0.75f;
constexpr float kMaxGapRatio = 1.33f;
constexpr float kMinGap = 5;
constexpr std::size_t kMinLines = 6;
/// From one strip to the next, a line may drift by this share of the gap to its neighbours.
constexpr float kMaxDrift = 0.42f;

/// Marks a strip in which a line was not found. It fails every comparison.
constexpr float kMissing = std::numeric_limits<float>::quiet_NaN();

/// The y of the lines that cross one strip, ascending.
using Peaks = std::vector<float>;
using StripPeaks = std::array<Peaks, kRulingColumns>;

/// The centres of the thin clusters of rows that reach the threshold.
Peaks profile_peaks(std::span<const std::uint32_t> profile, std::uint32_t threshold) {
    struct Cluster {
        std::size_t first;
        std::size_t last;
        float moment = 0;
        float weight = 0;
    };
    const std::size_t max_gap = std::max(profile.size() / kHeightsPerClusterGap, kMinClusterGap);
    std::vector<Cluster> clusters;
    for (std::size_t row = 0; row < profile.size(); ++row) {
        if (profile[row] < threshold) continue;
        if (clusters.empty() || row - clusters.back().last > max_gap)
            clusters.push_back({row, row});
        Cluster& cluster = clusters.back();
        cluster.last = row;
        cluster.moment += static_cast<float>(row * profile[row]);
        cluster.weight += static_cast<float>(profile[row]);
    }
    Peaks peaks;
    for (const Cluster& cluster : clusters) {
        if (cluster.last - cluster.first <= 2 * max_gap)
            peaks.push_back(cluster.moment / cluster.weight);
    }
    return peaks;
}

StripPeaks find_peaks(const Sheet& sheet, const ColumnValues& columns) {
    const auto reach =
        static_cast<float>(std::max(sheet.width / kWidthsPerStripReach, kMinStripReach));
    // One row for each strip, holding its profile.
    Image<std::uint32_t> profiles(sheet.height, kRulingColumns);
    for (const DarkPoint point : sheet.dark_points) {
        const float x = point.x + sheet.center_x();
        const auto strip = round_to<std::size_t>(
            (x / static_cast<float>(sheet.width) - kStripPositions.front()) / kStripPitch);
        if (strip < kRulingColumns && std::abs(x - columns[strip]) < reach) {
            ++profiles.at(saturate_cast<std::size_t>(point.y + sheet.center_y()), strip);
        }
    }
    StripPeaks peaks;
    for (std::size_t strip = 0; strip < kRulingColumns; ++strip) {
        peaks[strip] =
            profile_peaks(profiles.row(strip), ceil_to<std::uint32_t>(kPeakShare * reach));
    }
    return peaks;
}

/// The longest stretch of peaks whose spacing changes only gradually.
std::span<const float> longest_chain(std::span<const float> peaks) {
    std::span<const float> longest;
    for (std::size_t start = 0, i = 2; i < peaks.size(); ++i) {
        const float previous_gap = peaks[i - 1] - peaks[i - 2];
        const float gap = peaks[i] - peaks[i - 1];
        if (gap < kMinGapRatio * previous_gap || gap > kMaxGapRatio * previous_gap) start = i - 1;
        if (i + 1 - start > longest.size()) longest = peaks.subspan(start, i + 1 - start);
    }
    return longest;
}

float gap_to_nearest_neighbour(std::span<const float> chain, std::size_t line) {
    const float above = line > 0 ? chain[line] - chain[line - 1] : kMissing;
    const float below = line + 1 < chain.size() ? chain[line + 1] - chain[line] : kMissing;
    return min_of(above, below);
}

float nearest_peak(const Peaks& peaks, float y) {
    if (peaks.empty()) return kMissing;
    const auto next = std::ranges::lower_bound(peaks, y);
    const float above = next == peaks.begin() ? *next : *(next - 1);
    const float below = next == peaks.end() ? above : *next;
    return std::abs(above - y) <= std::abs(below - y) ? above : below;
}

ColumnValues follow_line(const StripPeaks& peaks, float middle_y, float tolerance) {
    ColumnValues line;
    line.fill(kMissing);
    line[kMiddleStrip] = middle_y;
    for (const int direction : {-1, 1}) {
        float last_seen = middle_y;
        for (int distance = 1; distance <= int{kMiddleStrip}; ++distance) {
            const int strip = int{kMiddleStrip} + direction * distance;
            const float peak = nearest_peak(peaks[strip], last_seen);
            if (std::abs(peak - last_seen) <= tolerance) line[strip] = last_seen = peak;
        }
    }
    // Writing or a stain may hide the line in a single strip.
    for (std::size_t strip = 1; strip + 1 < kRulingColumns; ++strip) {
        if (std::isnan(line[strip]) && std::abs(line[strip - 1] - line[strip + 1]) <= tolerance) {
            line[strip] = (line[strip - 1] + line[strip + 1]) / 2;
        }
    }
    return line;
}

/// The longest stretch of lines that were found in every strip.
std::span<const ColumnValues> longest_complete_run(std::span<const ColumnValues> lines) {
    std::span<const ColumnValues> longest;
    for (std::size_t start = 0, i = 0; i < lines.size(); ++i) {
        if (std::ranges::any_of(lines[i], [](float y) { return std::isnan(y); })) start = i + 1;
        if (i + 1 - start > longest.size()) longest = lines.subspan(start, i + 1 - start);
    }
    return longest;
}

}  // namespace

std::vector<float> TrackedLines::heights_at(float x) const {
    std::vector<float> heights;
    heights.reserve(lines.size());
    for (const ColumnValues& line : lines)
        heights.push_back(ruling_height({.heights = line}, columns, x));
    return heights;
}

std::optional<TrackedLines> track_lines(const Sheet& sheet) {
    TrackedLines tracked;
    std::ranges::transform(kStripPositions, tracked.columns.begin(),
                           [&](float share) { return static_cast<float>(sheet.width) * share; });
    const StripPeaks peaks = find_peaks(sheet, tracked.columns);
    const std::span<const float> chain = longest_chain(peaks[kMiddleStrip]);

    std::vector<ColumnValues> followed;
    for (std::size_t line = 0; line < chain.size(); ++line) {
        const float gap = gap_to_nearest_neighbour(chain, line);
        if (gap < kMinGap) return std::nullopt;
        followed.push_back(follow_line(peaks, chain[line], kMaxDrift * gap));
    }
    const auto complete = longest_complete_run(followed);
    // At least three quarters of the lines must be complete.
    if (complete.size() < kMinLines || 4 * complete.size() < 3 * chain.size()) return std::nullopt;
    tracked.lines.assign(complete.begin(), complete.end());
    tracked.confidence = static_cast<float>(complete.size()) / static_cast<float>(chain.size());
    return tracked;
}

}  // namespace talvine::imaging
