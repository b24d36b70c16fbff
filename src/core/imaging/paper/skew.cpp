#include "core/imaging/paper/skew.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "base/median.hpp"
#include "base/numeric.hpp"
#include "core/imaging/operations.hpp"
#include "core/imaging/paper/margin_line.hpp"

namespace talvine::imaging {
namespace {

constexpr float kRadiansPerDegree = 0.0174532924f;
constexpr float kDegreesPerRadian = 57.2957802f;

/// A search tries this many steps to either side of the best angle so far.
struct SearchPass {
    int steps;
    float step_degrees;
};
constexpr SearchPass kCoarsePass{24, 0.5f};
constexpr SearchPass kFinePass{9, 0.05f};

/// A row belongs to a line when this share of it, and at least this many pixels, are dark.
constexpr float kLineRowShare = 0.3f;
constexpr float kMinLineRowPixels = 20;
constexpr std::size_t kMinLines = 3;
/// Runs are too thick for a line from this multiple of the usual thickness, or this many rows.
constexpr std::uint32_t kThickRunFactor = 3;
constexpr std::uint32_t kMinThickRun = 6;
constexpr float kMinGap = 2;
/// Both as shares of the spacing.
constexpr float kSpacingTolerance = 0.08f;
constexpr float kMaxLineThickness = 0.4f;
constexpr float kMinConfidence = 0.6f;
/// The lines are printed across the middle of the width, from one quarter to three.
constexpr std::uint32_t kQuarters = 4;
/// Dark columns in a row; more than the grain of a photograph makes by chance.
constexpr std::uint32_t kMinSolidStretch = 24;

constexpr float kMinTurnDegrees = 0.1f;
constexpr std::uint64_t kMaxTurnedPixels = 16'000'000;

auto unreliable(const char* message) {
    return fail("identification_unreliable", message);
}

/// Where dark points land on the working copy once a skew is taken out.
class Straightener {
public:
    Straightener(const Sheet& sheet, float angle)
        : sheet_(sheet), cos_(std::cos(angle)), sin_(std::sin(angle)) {}

    std::int32_t row(DarkPoint point) const {
        return round_to<std::int32_t>(point.y * cos_ - point.x * sin_ + sheet_.center_y());
    }
    std::uint32_t column(DarkPoint point) const {
        return std::min(
            round_to<std::uint32_t>(point.x * cos_ + point.y * sin_ + sheet_.center_x()),
            sheet_.width - 1);
    }

private:
    const Sheet& sheet_;
    float cos_;
    float sin_;
};

/// The dark points of each row at one angle. Level lines pile up in few rows, and score highest.
struct Profile {
    float angle = 0;
    std::vector<std::uint32_t> counts;
    double score = -1;
};

Profile profile_at(const Sheet& sheet, float angle) {
    Profile profile{angle, std::vector<std::uint32_t>(sheet.height), 0};
    const Straightener straight(sheet, angle);
    for (const DarkPoint point : sheet.dark_points) {
        const std::int32_t row = straight.row(point);
        if (row >= 0 && std::cmp_less(row, sheet.height)) ++profile.counts[row];
    }
    for (const double count : profile.counts)
        profile.score += count * count;
    return profile;
}

Profile find_skew(const Sheet& sheet) {
    Profile best;
    for (const SearchPass pass : {kCoarsePass, kFinePass}) {
        const float around = best.angle;
        for (int step = -pass.steps; step <= pass.steps; ++step) {
            Profile candidate = profile_at(
                sheet, static_cast<float>(step) * pass.step_degrees * kRadiansPerDegree + around);
            if (candidate.score > best.score) best = std::move(candidate);
        }
    }
    return best;
}

/// Consecutive dark rows, both ends included: a ruled line, or something thicker.
struct Run {
    std::uint32_t start;
    std::uint32_t end;

    std::uint32_t span() const { return end - start; }
    float center() const { return static_cast<float>(start + end) / 2; }
};

Result<std::vector<Run>> find_thin_runs(const Profile& profile, std::uint32_t width) {
    const auto threshold = saturate_cast<std::uint32_t>(
        std::max(kLineRowShare * static_cast<float>(width), kMinLineRowPixels));
    std::vector<Run> runs;
    for (std::uint32_t row = 0; row < profile.counts.size(); ++row) {
        if (profile.counts[row] < threshold) continue;
        if (!runs.empty() && runs.back().end + 1 == row) {
            runs.back().end = row;
        } else {
            runs.push_back({row, row});
        }
    }
    if (runs.size() < kMinLines) return unreliable("无法可靠识别行距，请手动设置");

    std::vector<std::uint32_t> thicknesses;
    for (const Run run : runs)
        thicknesses.push_back(run.span() + 1);
    const std::uint32_t usual = *upper_median(std::move(thicknesses));
    const std::uint32_t too_thick = std::max(kThickRunFactor * usual, kMinThickRun);
    std::erase_if(runs, [&](Run run) { return run.span() >= too_thick; });
    return runs;
}

struct Spacing {
    float gap = 0;
    float confidence = 0;

    bool agrees(float other) const { return std::abs(other - gap) < kSpacingTolerance * gap; }
};

Result<Spacing> measure_spacing(std::span<const Run> runs) {
    std::vector<float> gaps;
    for (std::size_t i = 1; i < runs.size(); ++i) {
        if (const float gap = runs[i].center() - runs[i - 1].center(); gap > kMinGap)
            gaps.push_back(gap);
    }
    if (gaps.empty()) return unreliable("没有可测量的行距");

    Spacing spacing{*upper_median(gaps)};
    const auto agreeing =
        std::ranges::count_if(gaps, [&](float gap) { return spacing.agrees(gap); });
    spacing.confidence = static_cast<float>(agreeing) / static_cast<float>(gaps.size());
    if (spacing.confidence < kMinConfidence) return unreliable("线条间距不稳定，请手动设置");
    return spacing;
}

/// The longest stretch of evenly spaced runs: the ruled lines, without headings or table edges.
Result<std::span<const Run>> find_lines(std::span<const Run> runs, Spacing spacing) {
    std::span<const Run> longest;
    for (std::size_t start = 0, i = 0; i < runs.size(); ++i) {
        if (i > 0 && !spacing.agrees(runs[i].center() - runs[i - 1].center())) start = i;
        if (i + 1 - start > longest.size()) longest = runs.subspan(start, i + 1 - start);
    }
    const auto too_thick = [&](Run run) {
        return static_cast<float>(run.span()) > kMaxLineThickness * spacing.gap;
    };
    if (longest.size() < kMinLines || std::ranges::any_of(longest, too_thick))
        return unreliable("没有足够连续等距的横线");
    return longest;
}

/// The mean distance between the lines, which the rounded run centres give to a fraction of a
/// pixel only together: one gap alone may be half a pixel off, and the page has many.
float mean_pitch(std::span<const Run> lines) {
    return (lines.back().center() - lines.front().center()) / static_cast<float>(lines.size() - 1);
}

/// One row for each line: 1 in the straightened columns where it has a dark point.
GrayImage line_masks(const Sheet& sheet, float angle, std::span<const Run> lines) {
    const Straightener straight(sheet, angle);
    Image<float> depths(sheet.width, static_cast<std::uint32_t>(lines.size()));
    for (const DarkPoint point : sheet.dark_points) {
        const std::int64_t row = straight.row(point);
        const auto line = std::ranges::lower_bound(lines, row, {}, &Run::end);
        if (line == lines.end() || row < line->start) continue;
        float& depth = depths.at(straight.column(point), line - lines.begin());
        depth = std::max(depth, point.depth);
    }
    return ink_masks(depths, sheet.width / kQuarters, 3 * sheet.width / kQuarters);
}

/// The first and the last column that the lines reach.
struct Extent {
    std::uint32_t left;
    std::uint32_t right;

    std::uint32_t length() const { return saturating_sub(right, left); }
};

/// The extent of the unbroken stretches that are at least `shortest` columns long.
Extent extent_of_stretches(const GrayImage& masks, std::uint32_t shortest) {
    Extent extent{masks.width, 0};
    for (std::uint32_t line = 0; line < masks.height; ++line) {
        for (std::uint32_t x = 0, length = 0; x < masks.width; ++x) {
            length = masks.at(x, line) != 0 ? length + 1 : 0;
            if (length < shortest) continue;
            extent = {std::min(extent.left, x + 1 - length), std::max(extent.right, x)};
        }
    }
    return extent;
}

/// Grain leaves dark points beyond the ends of the lines, so only long stretches count, unless the
/// lines themselves are dashed.
Extent line_extent(const Sheet& sheet, float angle, std::span<const Run> lines) {
    const GrayImage masks = line_masks(sheet, angle, lines);
    const Extent specks = extent_of_stretches(masks, 1);
    const Extent solid = extent_of_stretches(masks, kMinSolidStretch);
    return 2 * solid.length() > specks.length() ? solid : specks;
}

/// The straightened working column of the sheet's margin rule, if it prints one: where the rule
/// crosses the first or the last line, whichever lies further right.
std::optional<float> margin_line_column(const Sheet& sheet, float angle, std::span<const Run> lines,
                                        Extent extent) {
    const float cos = std::cos(angle);
    const float sin = std::sin(angle);
    const float cx = sheet.center_x();
    const float cy = sheet.center_y();
    // The working row of a straightened point, both taken from the centre.
    const auto working_y = [&](float column, float row) { return column * sin + row * cos + cy; };
    const float left = static_cast<float>(extent.left) - cx;
    const auto rule =
        find_margin_line(sheet, static_cast<float>(extent.left), static_cast<float>(extent.right),
                         working_y(left, lines.front().center() - cy),
                         working_y(left, lines.back().center() - cy), mean_pitch(lines));
    if (!rule) return std::nullopt;

    float column = 0;
    for (const Run line : {lines.front(), lines.back()}) {
        // Along the rule, the straightened row is linear in the working row y.
        const auto row_at = [&](float y) { return (y - cy) * cos - (rule->x_at(y) - cx) * sin; };
        const float y = (line.center() - cy - row_at(0)) / (row_at(1) - row_at(0));
        column = std::max(column, (rule->x_at(y) - cx) * cos + (y - cy) * sin + cx);
    }
    return column;
}

PaperPoint center_of(const RgbaImage& image) {
    return {static_cast<float>(image.width) / 2, static_cast<float>(image.height) / 2};
}

Result<RgbaImage> straighten(const RgbaImage& photo, float angle) {
    const CanvasSize size = rotated_size(photo, angle);
    if (std::uint64_t{size.width} * size.height > kMaxTurnedPixels)
        return fail("image_limit", "校正后的纸张尺寸超出限制");
    return rotate_expanded(photo, -angle, photo.at(0, 0));
}

/// Carries the measurements over from the working copy to `output`, the straightened photograph.
Result<PaperAnalysis> measure_margins(const Sheet& sheet, const RgbaImage& output, float angle,
                                      std::span<const Run> lines, Spacing spacing) {
    const float pad_x = center_of(output)[0] - center_of(sheet.photo)[0];
    const float pad_y = center_of(output)[1] - center_of(sheet.photo)[1];
    const auto output_y = [&](Run line) { return line.center() / sheet.scale + pad_y; };
    const auto side_margin = [&](std::uint32_t columns) {
        return round_to<std::uint32_t>(static_cast<float>(columns) / sheet.scale + pad_x);
    };
    auto [left, right] = line_extent(sheet, angle, lines);
    const auto line_spacing = round_to<std::uint32_t>(mean_pitch(lines) / sheet.scale);
    std::uint32_t indent = 0;
    const auto rule = margin_line_column(sheet, angle, lines, {left, right});
    if (rule && *rule >= static_cast<float>(left)) {
        left = ceil_to<std::uint32_t>(*rule);
        indent = indent_after_margin_line(line_spacing);
    }

    PaperAnalysis result{
        .margin_left = side_margin(left) + indent,
        .margin_right = side_margin(sheet.width - 1 - right),
        .margin_top = round_to<std::uint32_t>(output_y(lines.front())),
        .margin_bottom = round_to<std::uint32_t>(static_cast<float>(sheet.photo.height) + pad_y -
                                                 lines.back().center() / sheet.scale),
        .line_spacing = line_spacing,
        .image_width = output.width,
        .image_height = output.height,
        .deskew_angle_degrees = angle * kDegreesPerRadian,
        .confidence = spacing.confidence,
    };

    if (marks_above_first_line(output, result.margin_top, result.line_spacing))
        lines = lines.subspan(1);
    const auto has_headroom = [&](Run line) {
        return output_y(line) >= static_cast<float>(result.line_spacing);
    };
    const auto first_writable = std::ranges::find_if(lines, has_headroom);
    if (first_writable == lines.end()) return unreliable("纸张没有足够书写空间");
    result.layout_top_margin =
        saturating_sub(round_to<std::uint32_t>(output_y(*first_writable)), result.line_spacing);
    result.layout_bottom_margin = layout_bottom_margin(result.margin_bottom, result.line_spacing);
    return result;
}

}  // namespace

Result<PaperAnalysis> measure_flat_sheet(const Sheet& sheet,
                                         const std::optional<exporting::ExifResult>& camera) {
    const Profile profile = find_skew(sheet);
    const std::vector<Run> runs = TRY(find_thin_runs(profile, sheet.width));
    const Spacing spacing = TRY(measure_spacing(runs));
    const std::span<const Run> lines = TRY(find_lines(runs, spacing));
    if (std::abs(profile.angle * kDegreesPerRadian) < kMinTurnDegrees) {
        return measure_margins(sheet, sheet.photo, profile.angle, lines, spacing);
    }

    const RgbaImage turned = TRY(straighten(sheet.photo, profile.angle));
    PaperAnalysis result = TRY(measure_margins(sheet, turned, profile.angle, lines, spacing));
    result.projection = Rotated{profile.angle, center_of(sheet.photo), center_of(turned)};
    result.corrected_background = TRY(corrected_background(turned, camera));
    return result;
}

}  // namespace talvine::imaging
