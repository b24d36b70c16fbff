/*
 * Finds dark strokes along a scan line and measures how wide their edges are. `read_profile` reads
 * three parallel lines, and `edge_profiles` splits the middle one into strictly rising or falling
 * runs. A run that is high and steep enough counts as an edge if the outer lines show it too. A
 * darkening edge and the next accepted one, if it lightens and fits, form a stroke. Widths are
 * interpolated between samples and corrected for slant.
 */
#include "mcp/paper/edge_profile.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace talvine::mcp::paper::focus {
namespace {

using Profile = std::span<const ProfileSample>;

// Index of the middle line within a sample; 0 and 2 are the outer lines.
constexpr std::size_t kMiddle = 1;
/// A longer slope is shading, not an edge.
constexpr std::size_t kMaxEdgeLength = 22;
// Measured between the steepest steps of the two edges.
constexpr std::size_t kMaxStrokeWidth = 36;
/// How far along the scan a slanted edge may have moved on an outer line.
constexpr std::size_t kMaxShift = 2;

/// A strictly monotonic run of the middle line.
struct Edge {
    std::size_t begin = 0;
    /// Its last sample.
    std::size_t end = 0;
    /// -1 darkening, +1 lightening.
    int direction = 0;
    // The whole change over the run, positive for either direction.
    int height = 0;
    int steepest_step = 0;
    // The sample before the steepest step, which leads to the next index.
    std::size_t steepest_at = 0;
    // Stays 0 until `edge_profiles` has accepted the edge.
    float width = 0;
};

int level(Profile profile, std::size_t index) {
    return profile[index][kMiddle];
}

// The samples at `begin` and `begin + 1` must exist and differ. Levels 200, 180, 120, 110, 110
// give a darkening run from 0 to 3 with height 90 and its steepest step, 60, at index 1.
Edge follow_run(Profile profile, std::size_t begin) {
    Edge edge{.begin = begin,
              .end = begin,
              .direction = level(profile, begin + 1) > level(profile, begin) ? 1 : -1};
    for (; edge.end + 1 < profile.size(); ++edge.end) {
        const int step = (level(profile, edge.end + 1) - level(profile, edge.end)) * edge.direction;
        if (step < 1) break;
        edge.height += step;
        // Of equally steep steps the first is kept.
        if (step > edge.steepest_step) {
            edge.steepest_step = step;
            edge.steepest_at = edge.end;
        }
    }
    return edge;
}

bool shows_on_line(Profile profile, const Edge& edge, std::size_t line) {
    // Tries shifts from -2 to +2. The shift is added before 2 is taken off, and `edge_width` has
    // made sure of two samples on either side, so no index wraps or runs past the end.
    for (std::size_t shift = 0; shift <= 2 * kMaxShift; ++shift) {
        const int height = (profile[edge.end + shift - kMaxShift][line] -
                            profile[edge.begin + shift - kMaxShift][line]) *
                           edge.direction;
        // The outer line must show between half and twice the height: for 40, from 20 to 80. A
        // change the other way is negative and fails.
        if (2 * height >= edge.height && height <= 2 * edge.height) return true;
    }
    return false;
}

/// The fractional index at which an edge has covered `fraction` of its height.
float transition_position(Profile profile, const Edge& edge, float fraction) {
    const float target = fraction * static_cast<float>(edge.height);
    const auto covered = [&](std::size_t index) {
        return static_cast<float>((level(profile, index) - level(profile, edge.begin)) *
                                  edge.direction);
    };
    // The run is strictly monotonic, so the divisor below is never zero. For levels 200, 180, 120,
    // 110, a fraction of 0.2 has the target 18 and gives 0 + 18 / 20 = 0.9; 0.8 has the target 72
    // and gives 1 + 52 / 60, about 1.87.
    std::size_t index = edge.begin + 1;
    while (index < edge.end && covered(index) < target)
        ++index;
    return static_cast<float>(index - 1) +
           (target - covered(index - 1)) / (covered(index) - covered(index - 1));
}

/// None for a run that is no edge across the scan.
std::optional<float> edge_width(Profile profile, const Edge& edge) {
    if (edge.begin < kMaxShift || edge.end + kMaxShift >= profile.size() ||
        edge.end - edge.begin > kMaxEdgeLength) {
        return std::nullopt;
    }
    const ProfileSample& before = profile[edge.steepest_at];
    const ProfileSample& after = profile[edge.steepest_at + 1];
    // The mean of two differences, each over the four pixels between the outer lines.
    const float across = static_cast<float>(before[2] + after[2] - before[0] - after[0]) * 0.125f;
    const auto along = static_cast<float>(edge.steepest_step);
    // The lightness changes faster across the scan than along it, so the edge lies more than 45
    // degrees off square.
    if (std::abs(across) > along) return std::nullopt;
    if (!shows_on_line(profile, edge, 0) || !shows_on_line(profile, edge, 2)) return std::nullopt;

    const float width_along =
        transition_position(profile, edge, 0.8f) - transition_position(profile, edge, 0.2f);
    // Scales the width by the cosine of the slant. With equal change along and across, 4 samples
    // along the scan become about 2.83 pixels.
    return width_along * along / std::hypot(along, across);
}

bool form_stroke(const Edge& first, const Edge& second) {
    // `first` must come before `second`, or the unsigned distance would wrap. Heights of 60 and 30
    // still match; 60 and 29 do not.
    return first.direction < 0 && second.direction > 0 &&
           second.steepest_at - first.steepest_at <= kMaxStrokeWidth &&
           2 * std::min(first.height, second.height) >= std::max(first.height, second.height);
}

StrokeEdgePair stroke_between(Profile profile, const Edge& first, const Edge& second) {
    std::size_t darkest = first.steepest_at;
    // Searches up to the sample just after the second edge's steepest step, and keeps the first of
    // equally dark samples.
    for (std::size_t index = darkest + 1; index <= second.steepest_at + 1; ++index) {
        if (level(profile, index) < level(profile, darkest)) darkest = index;
    }
    // Lightness from `read_profile` lies between 0 and 255, so the height of an edge fits the
    // byte.
    return {first.steepest_at, darkest, (first.width + second.width) * 0.5f,
            static_cast<std::uint8_t>(std::min(first.height, second.height))};
}

}  // namespace

inputs::Point ScanLine::point(std::size_t index) const {
    const auto along = static_cast<std::uint32_t>(start + index);
    return horizontal ? inputs::Point{along, across} : inputs::Point{across, along};
}

std::uint32_t spread_scan_offset(std::uint32_t extent, std::uint32_t index, std::uint32_t count) {
    // `extent` must be at least 4, or the subtraction wraps, and `count` must not be zero. Each
    // scan takes the middle of an equal share: with extent 24 and count 4, the first lies at 2 +
    // 20 * 1 / 8 = 4 and the last at 2 + 20 * 7 / 8 = 19.
    const std::uint64_t room = extent - 2 * kOuterLineDistance;
    return kOuterLineDistance + static_cast<std::uint32_t>(room * (2 * index + 1) / (2 * count));
}

std::vector<ProfileSample> read_profile(const RgbaImage& image, const ScanLine& line) {
    // The outer lines are moved square to the scan, so only one of the two offsets is not zero.
    const std::uint32_t dx = line.horizontal ? 0 : kOuterLineDistance;
    const std::uint32_t dy = line.horizontal ? kOuterLineDistance : 0;
    std::vector<ProfileSample> profile(line.length);
    for (std::size_t index = 0; index < profile.size(); ++index) {
        const auto [x, y] = line.point(index);
        profile[index] = {lightness_over_white(image.at(x - dx, y - dy)),
                          lightness_over_white(image.at(x, y)),
                          lightness_over_white(image.at(x + dx, y + dy))};
    }
    return profile;
}

std::vector<StrokeEdgePair> edge_profiles(Profile profile, int min_contrast, int min_step) {
    std::vector<StrokeEdgePair> strokes;
    std::optional<Edge> previous;
    std::size_t index = 0;
    // Adding to `index` and not subtracting from the size keeps an empty profile from wrapping.
    while (index + 1 < profile.size()) {
        if (level(profile, index + 1) == level(profile, index)) {
            ++index;
            continue;
        }
        Edge edge = follow_run(profile, index);
        // The last sample of a run may start the next one, since a turning point belongs to both
        // slopes. A run has at least one step, so the loop moves on.
        index = edge.end;
        // A rejected run leaves `previous` alone, so a faint ripple inside a stroke does not part
        // its two edges.
        if (edge.height < min_contrast || edge.steepest_step < min_step) continue;
        const std::optional<float> width = edge_width(profile, edge);
        if (!width) continue;
        edge.width = *width;
        if (previous && form_stroke(*previous, edge)) {
            strokes.push_back(stroke_between(profile, *previous, edge));
        }
        // Replaced even when no stroke was formed. A darkening edge can thus pair only with the
        // next accepted edge.
        previous = edge;
    }
    return strokes;
}

}  // namespace talvine::mcp::paper::focus
