#include "core/imaging/paper/rulings.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <span>

#include "base/numeric.hpp"
#include "core/imaging/paper/line_tracking.hpp"
#include "core/imaging/paper/margin_line.hpp"

namespace talvine::imaging {
namespace {

/// In working pixels: how far a line may be from straight, and its ink from the tracked curve.
constexpr float kPlanarTolerance = 3;
constexpr float kLineReach = 3;
/// A gap of more than this fraction of the width, and this many columns, ends a line.
constexpr std::uint32_t kWidthsPerLineGap = 30;
constexpr std::uint32_t kMinLineGap = 3;
/// Lines, and the writing area, must span at least a third of the width.
constexpr std::uint32_t kWidthsPerShortestLine = 3;
/// Noise is trimmed off as 1/40 of a line's columns at each end, and as the shortest 1/10 of lines.
constexpr std::size_t kColumnsPerTrimmed = 40;
constexpr std::size_t kLinesPerOutlier = 10;
/// Grain darkens fewer neighbouring columns than this.
constexpr std::ptrdiff_t kMinStrokeColumns = 6;
/// The share of the width by which the line ends must drift for straight lines to need stretching.
constexpr float kMinEdgeShift = 0.025f;

bool strictly_increasing(std::span<const float> values) {
    return std::ranges::adjacent_find(values, std::greater_equal<>()) == values.end();
}

float mean_spacing(const TrackedLines& tracked) {
    return (tracked.lines.back()[kMiddleStrip] - tracked.lines.front()[kMiddleStrip]) /
           static_cast<float>(tracked.lines.size() - 1);
}

/// Whether the lines are straight, parallel and evenly spaced.
bool is_planar(const TrackedLines& tracked) {
    const ColumnValues& columns = tracked.columns;
    const ColumnValues& top = tracked.lines.front();
    const float spacing = mean_spacing(tracked);
    const float slope = (top.back() - top.front()) / (columns.back() - columns.front());
    for (std::size_t line = 0; line < tracked.lines.size(); ++line) {
        for (std::size_t strip = 0; strip < kRulingColumns; ++strip) {
            const float expected = top[kMiddleStrip] + spacing * static_cast<float>(line) +
                                   slope * (columns[strip] - columns[kMiddleStrip]);
            if (std::abs(tracked.lines[line][strip] - expected) > kPlanarTolerance) return false;
        }
    }
    return true;
}

/// The rows of the straightened photograph on which the lines are to lie.
struct TargetRows {
    std::uint32_t first;
    std::uint32_t step;
    std::uint32_t last;
};

std::optional<TargetRows> target_rows(const Sheet& sheet, const TrackedLines& tracked) {
    const auto first = round_to<std::uint32_t>(tracked.lines.front()[kMiddleStrip] / sheet.scale);
    const auto step = round_to<std::uint32_t>(mean_spacing(tracked) / sheet.scale);
    const std::uint64_t last = first + std::uint64_t{step} * (tracked.lines.size() - 1);
    if (first == 0 || last + 1 >= sheet.photo.height) return std::nullopt;
    return TargetRows{first, step, static_cast<std::uint32_t>(last)};
}

/// One row for each line, non-zero in the working columns where its ink was seen. None if lines
/// cross when they are extended over the whole width.
std::optional<GrayImage> line_masks(const Sheet& sheet, const TrackedLines& tracked) {
    std::vector<std::vector<float>> heights;
    for (std::uint32_t x = 0; x < sheet.width; ++x) {
        heights.push_back(tracked.heights_at(static_cast<float>(x)));
        if (!strictly_increasing(heights.back())) return std::nullopt;
    }
    Image<float> depths(sheet.width, static_cast<std::uint32_t>(tracked.lines.size()));
    for (const DarkPoint point : sheet.dark_points) {
        const auto x = saturate_cast<std::size_t>(point.x + sheet.center_x());
        const float y = point.y + sheet.center_y();
        const auto line = std::ranges::lower_bound(heights[x], y - kLineReach);
        if (line != heights[x].end() && *line <= y + kLineReach) {
            float& depth = depths.at(x, line - heights[x].begin());
            depth = std::max(depth, point.depth);
        }
    }
    return ink_masks(depths, saturate_cast<std::uint32_t>(tracked.columns.front()),
                     saturate_cast<std::uint32_t>(tracked.columns.back()));
}

/// The columns of the longest stretch of a line mask that has no wide gap.
std::vector<std::uint32_t> longest_inked_stretch(std::span<const std::uint8_t> mask,
                                                 std::uint32_t max_gap) {
    std::vector<std::uint32_t> longest;
    std::vector<std::uint32_t> stretch;
    const auto end_stretch = [&] {
        if (stretch.size() >= longest.size()) longest.swap(stretch);
        stretch.clear();
    };
    for (std::uint32_t x = 0; x < mask.size(); ++x) {
        if (mask[x] == 0) continue;
        if (!stretch.empty() && x - stretch.back() > max_gap) end_stretch();
        stretch.push_back(x);
    }
    end_stretch();
    return longest;
}

/// The working columns at which each line begins and ends.
struct LineEnds {
    std::vector<std::uint32_t> left;
    std::vector<std::uint32_t> right;
};

std::optional<LineEnds> inked_ends(const GrayImage& masks, std::uint32_t max_gap) {
    LineEnds ends;
    for (std::uint32_t line = 0; line < masks.height; ++line) {
        const auto stretch = longest_inked_stretch(masks.row(line), max_gap);
        if (stretch.empty() || stretch.size() < masks.width / kWidthsPerShortestLine)
            return std::nullopt;
        const std::size_t trimmed = stretch.size() / kColumnsPerTrimmed;
        ends.left.push_back(stretch[trimmed]);
        ends.right.push_back(stretch[stretch.size() - trimmed - 1]);
    }
    return ends;
}

/// The furthest that an end lies from the same end of the line above.
std::uint32_t largest_jump(const LineEnds& ends) {
    std::uint32_t largest = 0;
    for (const std::span<const std::uint32_t> side : {ends.left, ends.right}) {
        for (std::size_t line = 1; line < side.size(); ++line) {
            const auto [near, far] = std::minmax(side[line - 1], side[line]);
            largest = std::max(largest, far - near);
        }
    }
    return largest;
}

void erase_specks(GrayImage& masks) {
    for (std::uint32_t line = 0; line < masks.height; ++line) {
        const std::span<std::uint8_t> mask = masks.row(line);
        for (auto end = mask.begin(); end != mask.end();) {
            const auto start = std::find(end, mask.end(), 1);
            end = std::find(start, mask.end(), 0);
            if (end - start < kMinStrokeColumns) std::fill(start, end, 0);
        }
    }
}

/// Grain can carry some lines across the margin, even onto the desk, and writing between two lines
/// whose ends lie far apart is sheared beyond reading. So ragged ends are measured again without
/// the specks; dotted lines, which are nothing but specks, keep the first measurement.
std::optional<LineEnds> find_line_ends(const Sheet& sheet, const TrackedLines& tracked) {
    auto masks = line_masks(sheet, tracked);
    if (!masks) return std::nullopt;
    const std::uint32_t max_gap = std::max(sheet.width / kWidthsPerLineGap, kMinLineGap);
    auto ends = inked_ends(*masks, max_gap);
    if (!ends || largest_jump(*ends) <= max_gap / 2) return ends;

    erase_specks(*masks);
    const auto clean = inked_ends(*masks, max_gap);
    return clean && largest_jump(*clean) < largest_jump(*ends) ? clean : ends;
}

/// How far the ends of the bottom quarter of the lines lie from those of the top quarter.
float edge_shift(const LineEnds& ends) {
    const std::size_t quarter = std::max<std::size_t>(ends.left.size() / 4, 1);
    const auto mean = [&](std::span<const std::uint32_t> values) {
        return static_cast<float>(std::accumulate(values.begin(), values.end(), 0u)) /
               static_cast<float>(quarter);
    };
    const auto shift = [&](std::span<const std::uint32_t> side) {
        return std::abs(mean(side.first(quarter)) - mean(side.last(quarter)));
    };
    return std::max(shift(ends.left), shift(ends.right));
}

/// A margin rule, where the sheet prints one, is where writing starts on every line: it moves the
/// left end of each line that begins before it. Returns the column of its rightmost crossing.
std::optional<std::uint32_t> start_after_margin_line(const Sheet& sheet,
                                                     const TrackedLines& tracked, LineEnds& ends) {
    const auto lines_left = static_cast<float>(std::ranges::min(ends.left));
    const auto lines_right = static_cast<float>(std::ranges::max(ends.right));
    const auto height_at_left = [&](const ColumnValues& line) {
        return ruling_height({.heights = line}, tracked.columns, lines_left);
    };
    const auto rule =
        find_margin_line(sheet, lines_left, lines_right, height_at_left(tracked.lines.front()),
                         height_at_left(tracked.lines.back()), mean_spacing(tracked));
    if (!rule) return std::nullopt;
    std::uint32_t rightmost = 0;
    for (std::size_t line = 0; line < tracked.lines.size(); ++line) {
        // The rule leans little, so two steps find where it crosses the line.
        float x = rule->x;
        for (int step = 0; step < 2; ++step)
            x = rule->x_at(ruling_height({.heights = tracked.lines[line]}, tracked.columns, x));
        const auto crossing = ceil_to<std::uint32_t>(x);
        ends.left[line] = std::max(ends.left[line], crossing);
        rightmost = std::max(rightmost, crossing);
    }
    return rightmost;
}

/// In pixels of the photograph.
struct SideMargins {
    std::uint32_t left;
    std::uint32_t right;
    /// How far right of `left` the writing starts.
    std::uint32_t indent = 0;
};

/// The margins around the columns that nearly all lines cover, and right of the margin `rule`
/// of lines `spacing` apart, if there is one.
std::optional<SideMargins> side_margins(const Sheet& sheet, LineEnds ends,
                                        std::optional<std::uint32_t> rule, std::uint32_t spacing) {
    std::ranges::sort(ends.left, std::greater<>());
    std::ranges::sort(ends.right);
    const std::size_t outliers = ends.left.size() / kLinesPerOutlier;
    const bool after_rule = rule && *rule >= ends.left[outliers];
    const std::uint32_t left = after_rule ? *rule : ends.left[outliers];
    const std::uint32_t right = ends.right[outliers];
    if (saturating_sub(right, left) < sheet.width / kWidthsPerShortestLine) return std::nullopt;
    return SideMargins{
        round_to<std::uint32_t>(static_cast<float>(left) / sheet.scale),
        round_to<std::uint32_t>(static_cast<float>(sheet.width - right - 1) / sheet.scale),
        after_rule ? indent_after_margin_line(spacing) : 0};
}

/// For each column of the photograph: the y of its top edge, of each line, and of its bottom edge.
std::optional<Image<float>> source_rows(const Sheet& sheet, const TrackedLines& tracked) {
    Image<float> rows(sheet.photo.width, static_cast<std::uint32_t>(tracked.lines.size() + 2));
    for (std::uint32_t x = 0; x < rows.width; ++x) {
        std::vector<float> column{0};
        for (const float y : tracked.heights_at(static_cast<float>(x) * sheet.scale))
            column.push_back(y / sheet.scale);
        column.push_back(static_cast<float>(sheet.photo.height - 1));
        if (!strictly_increasing(column)) return std::nullopt;
        for (std::size_t i = 0; i < column.size(); ++i)
            rows.at(x, i) = column[i];
    }
    return rows;
}

Rgba sample_column(const RgbaImage& photo, std::uint32_t x, float y) {
    const std::uint32_t top = std::min(saturate_cast<std::uint32_t>(y), photo.height - 1);
    const Rgba upper = photo.at(x, top);
    const Rgba lower = photo.at(x, std::min(top + 1, photo.height - 1));
    const float fraction = y - static_cast<float>(top);
    const auto mix = [&](float from, float to) {
        return round_to<std::uint8_t>(from + (to - from) * fraction);
    };
    return {mix(upper.r, lower.r), mix(upper.g, lower.g), mix(upper.b, lower.b),
            mix(upper.a, lower.a)};
}

/// Stretches every column between each two source rows so that the lines meet their targets.
RgbaImage stretch_columns(const RgbaImage& photo, const Image<float>& sources, TargetRows target) {
    std::vector<std::uint32_t> rows{0};
    for (std::uint32_t y = target.first; y <= target.last; y += target.step)
        rows.push_back(y);
    rows.push_back(photo.height - 1);

    RgbaImage corrected(photo.width, photo.height);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        for (std::uint32_t y = rows[i]; y <= rows[i + 1]; ++y) {
            const float t =
                static_cast<float>(y - rows[i]) / static_cast<float>(rows[i + 1] - rows[i]);
            for (std::uint32_t x = 0; x < photo.width; ++x) {
                const float upper = sources.at(x, i);
                corrected.at(x, y) =
                    sample_column(photo, x, upper + t * (sources.at(x, i + 1) - upper));
            }
        }
    }
    return corrected;
}

Rulings make_projection(const Sheet& sheet, const TrackedLines& tracked, const LineEnds& ends,
                        TargetRows target, SideMargins margins) {
    const auto to_photo = [&](auto value) { return static_cast<float>(value) / sheet.scale; };
    Rulings rulings{
        .first = static_cast<float>(target.first),
        .step = static_cast<float>(target.step),
        .layout_edges = {static_cast<float>(margins.left),
                         static_cast<float>(saturating_sub(sheet.photo.width, margins.right))},
    };
    std::ranges::transform(tracked.columns, rulings.columns.begin(), to_photo);
    for (std::size_t line = 0; line < tracked.lines.size(); ++line) {
        Ruling& ruling = rulings.rows.emplace_back();
        ruling.edges = {to_photo(ends.left[line]), to_photo(ends.right[line])};
        std::ranges::transform(tracked.lines[line], ruling.heights.begin(), to_photo);
    }
    return rulings;
}

PaperAnalysis measure_margins(const RgbaImage& corrected, TargetRows target, SideMargins margins) {
    const bool skip_first_line =
        target.first < target.step || marks_above_first_line(corrected, target.first, target.step);
    const std::uint32_t margin_bottom = corrected.height - target.last;
    return {
        .margin_left = margins.left + margins.indent,
        .margin_right = margins.right,
        .margin_top = target.first,
        .margin_bottom = margin_bottom,
        .line_spacing = target.step,
        .layout_top_margin = skip_first_line ? target.first : target.first - target.step,
        .layout_bottom_margin = layout_bottom_margin(margin_bottom, target.step),
        .image_width = corrected.width,
        .image_height = corrected.height,
    };
}

}  // namespace

Result<std::optional<PaperAnalysis>> detect_rulings(
    const Sheet& sheet, const std::optional<exporting::ExifResult>& camera) {
    const auto tracked = track_lines(sheet);
    if (!tracked) return std::nullopt;
    // A flat sheet is better turned. Only a caller that writes through the projection, and so
    // wants no corrected background, gains from rulings whose ends drift sideways.
    const bool planar = is_planar(*tracked);
    if (planar && camera) return std::nullopt;

    const auto target = target_rows(sheet, *tracked);
    auto ends = find_line_ends(sheet, *tracked);
    if (!target || !ends) return std::nullopt;
    if (planar && edge_shift(*ends) < kMinEdgeShift * static_cast<float>(sheet.width))
        return std::nullopt;
    const auto rule = start_after_margin_line(sheet, *tracked, *ends);
    const auto margins = side_margins(sheet, *ends, rule, target->step);
    const auto sources = source_rows(sheet, *tracked);
    if (!margins || !sources) return std::nullopt;

    const RgbaImage corrected = stretch_columns(sheet.photo, *sources, *target);
    PaperAnalysis result = measure_margins(corrected, *target, *margins);
    result.confidence = tracked->confidence;
    result.projection = make_projection(sheet, *tracked, *ends, *target, *margins);
    result.corrected_background = TRY(corrected_background(corrected, camera));
    return result;
}

}  // namespace talvine::imaging
