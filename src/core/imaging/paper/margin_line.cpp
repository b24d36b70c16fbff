#include "core/imaging/paper/margin_line.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/numeric.hpp"
#include "core/imaging/resample.hpp"

namespace talvine::imaging {
namespace {

/// In working pixels: a rule is compared with the paper this far to either side of it.
constexpr std::uint32_t kRuleReach = 3;
/// Over the three channels, a rule is this many grey levels darker than the paper beside it, and
/// in its least darkened channel at most this share of its most darkened one. Pencil and grain
/// darken all channels much alike, on white paper and on cream.
constexpr int kMinRuleDarkness = 30;
constexpr float kMaxGreyShare = 0.5f;
/// How far a rule may lean from upright, as dx / dy: a turned sheet under a tilted camera.
constexpr float kMaxRuleSlope = 0.2f;
/// In working pixels, how far from a candidate rule its pixels may lie.
constexpr float kRuleHalfWidth = 1.5f;
/// The share of the ruled rows that the rule must cross.
constexpr float kMinRuleCoverage = 0.6f;
/// Rules with this share of the votes of the strongest compete with it. Together they make one
/// double rule only within this share of a line spacing.
constexpr float kRivalShare = 0.5f;
constexpr float kMaxDoubleRule = 0.5f;
/// A margin rule lies in this share of the lines' length from their left end.
constexpr float kMarginZone = 0.3f;
/// Of the line spacing.
constexpr float kIndent = 0.25f;

struct Mark {
    float x;
    float y;
};

/// The working copy in colour, of the photograph's columns from `first` up to `end`.
RgbaImage working_part(const Sheet& sheet, std::uint32_t first, std::uint32_t end) {
    const RgbaImage part = sheet.photo.crop(first, 0, end - first, sheet.photo.height);
    const auto width =
        saturate_cast<std::uint32_t>(max_of(sheet.scale * static_cast<float>(part.width), 1));
    return resize(part, width, sheet.height, Filter::Triangle);
}

/// Whether a pixel is darker than the paper on both sides of it, and darker in some channels
/// than in others.
bool on_rule(Rgba left, Rgba pixel, Rgba right) {
    const std::array<int, 3> at{pixel.r, pixel.g, pixel.b};
    const std::array<int, 3> a{left.r, left.g, left.b};
    const std::array<int, 3> b{right.r, right.g, right.b};
    std::array<int, 3> darker{};
    for (std::size_t c = 0; c < 3; ++c)
        darker[c] = std::max(std::min(a[c], b[c]) - at[c], 0);
    const auto [least, most] = std::ranges::minmax(darker);
    return darker[0] + darker[1] + darker[2] >= kMinRuleDarkness &&
           static_cast<float>(least) <= kMaxGreyShare * static_cast<float>(most);
}

std::vector<Mark> rule_marks(const RgbaImage& part, std::uint32_t top, std::uint32_t bottom) {
    std::vector<Mark> marks;
    for (std::uint32_t y = top; y <= bottom; ++y) {
        for (std::uint32_t x = kRuleReach; x + kRuleReach < part.width; ++x) {
            if (on_rule(part.at(x - kRuleReach, y), part.at(x, y), part.at(x + kRuleReach, y)))
                marks.push_back({static_cast<float>(x), static_cast<float>(y)});
        }
    }
    return marks;
}

/// The straight, nearly upright line through most marks. Rules that are nearly as strong and lie
/// near it make one double rule, after which the writing starts; further off, they are a grid or a
/// table, and no margin.
std::optional<MarginLine> strongest_line(std::span<const Mark> marks, std::uint32_t width,
                                         float top, float bottom, float spacing) {
    const float middle = (top + bottom) / 2;
    const float span = std::max(bottom - top, 1.0f);
    // One slope step moves the ends of the span by half a pixel.
    const auto steps = ceil_to<std::uint32_t>(kMaxRuleSlope * span);
    const auto slope_of = [&](std::uint32_t i) {
        return (static_cast<float>(i) - static_cast<float>(steps)) / span;
    };
    Image<std::uint32_t> votes(width, 2 * steps + 1);
    for (const Mark mark : marks) {
        for (std::uint32_t i = 0; i < votes.height; ++i) {
            const float x = mark.x - slope_of(i) * (mark.y - middle);
            const auto column = round_to<std::int64_t>(x);
            if (column >= 0 && column < width) ++votes.at(column, i);
        }
    }
    // Of a rule a pixel or two wide.
    const auto near = [&](std::uint32_t x, std::uint32_t i) {
        return votes.at(x - 1, i) + votes.at(x, i) + votes.at(x + 1, i);
    };
    std::uint32_t most = 0;
    std::uint32_t best_slope = 0;
    for (std::uint32_t i = 0; i < votes.height; ++i) {
        for (std::uint32_t x = 1; x + 1 < width; ++x) {
            if (near(x, i) > most) {
                most = near(x, i);
                best_slope = i;
            }
        }
    }
    std::vector<std::uint32_t> rivals;
    for (std::uint32_t x = 1; x + 1 < width; ++x) {
        if (static_cast<float>(near(x, best_slope)) >= kRivalShare * static_cast<float>(most))
            rivals.push_back(x);
    }
    if (rivals.empty() ||
        static_cast<float>(rivals.back() - rivals.front()) > kMaxDoubleRule * spacing) {
        return std::nullopt;
    }
    // The right rule of a double one, at its strongest column.
    std::uint32_t x = rivals.back();
    while (x > 1 && near(x - 1, best_slope) > near(x, best_slope))
        --x;
    return MarginLine{static_cast<float>(x), middle, slope_of(best_slope)};
}

/// The least-squares line through the marks near `rough`, and the number of rows they cover.
std::pair<MarginLine, std::size_t> fit_line(std::span<const Mark> marks, MarginLine rough) {
    double n = 0, sy = 0, sx = 0, syy = 0, sxy = 0;
    std::size_t rows = 0;
    float last_row = -1;
    for (const Mark mark : marks) {
        if (std::abs(mark.x - rough.x_at(mark.y)) > kRuleHalfWidth) continue;
        const double dy = mark.y - rough.row;
        n += 1;
        sy += dy;
        sx += mark.x;
        syy += dy * dy;
        sxy += dy * mark.x;
        // The marks come row by row.
        if (mark.y != std::exchange(last_row, mark.y)) ++rows;
    }
    const double spread = n * syy - sy * sy;
    if (n < 2 || spread <= 0) return {rough, rows};
    const double slope = (n * sxy - sy * sx) / spread;
    const double x = (sx - slope * sy) / n;
    return {MarginLine{static_cast<float>(x), rough.row, static_cast<float>(slope)}, rows};
}

}  // namespace

std::optional<MarginLine> find_margin_line(const Sheet& sheet, float lines_left, float lines_right,
                                           float top, float bottom, float spacing) {
    // A rule left of where the lines begin would not move the writing; a desk may show anything.
    const auto first = std::min(
        floor_to<std::uint32_t>((lines_left - static_cast<float>(2 * kRuleReach)) / sheet.scale),
        sheet.photo.width);
    const float right = lines_left + kMarginZone * (lines_right - lines_left);
    const auto end = std::min(ceil_to<std::uint32_t>(right / sheet.scale) + 1, sheet.photo.width);
    const auto top_row = saturate_cast<std::uint32_t>(std::ceil(max_of(top, 0)));
    const auto bottom_row =
        std::min(floor_to<std::uint32_t>(bottom), saturating_sub(sheet.height, 1));
    if (end <= first || bottom_row <= top_row) return std::nullopt;

    const RgbaImage part = working_part(sheet, first, end);
    const std::vector<Mark> marks = rule_marks(part, top_row, bottom_row);
    if (marks.empty()) return std::nullopt;
    const auto rough = strongest_line(marks, part.width, static_cast<float>(top_row),
                                      static_cast<float>(bottom_row), spacing);
    if (!rough) return std::nullopt;
    auto [line, rows] = fit_line(marks, *rough);
    if (static_cast<float>(rows) < kMinRuleCoverage * static_cast<float>(bottom_row - top_row + 1))
        return std::nullopt;
    line.x += static_cast<float>(first) * sheet.scale;
    return line;
}

std::uint32_t indent_after_margin_line(std::uint32_t spacing) {
    return round_to<std::uint32_t>(kIndent * static_cast<float>(spacing));
}

}  // namespace talvine::imaging
