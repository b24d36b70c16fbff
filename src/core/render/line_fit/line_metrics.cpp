#include "core/render/line_fit/line_metrics.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "base/numeric.hpp"
#include "core/render/line_fit/measure.hpp"
#include "core/render/line_fit/one_row.hpp"
#include "core/render/line_fit/plan.hpp"
#include "core/render/line_fit/row.hpp"
#include "core/render/line_fit/spanning.hpp"

namespace talvine::render::line {
namespace {

// Shares of the font size.
constexpr float kGapShare = 0.12f;
constexpr float kGuidedGapShare = 0.18f;

constexpr float kMinGap = 2;
/// On guided rows a line keeps this share of the paper that its row leaves beside its ink between
/// its ink and the rule below, at most `kGuidedGapShare` of the size: it stands just clear of the
/// rule, as a student writes on a line, and the rest of the row stays above it, between it and the
/// line above.
constexpr float kGuidedClearanceShare = 0.25f;
/// How many standard deviations of the hand's shift a drawing's labels keep from a rule.
constexpr float kShiftReach = 2;
/// Keeps a baseline that is on a rule, but for rounding, from moving to the next.
constexpr float kSnapTolerance = 0.00001f;

/// Shrinks a line taller than the page's writing area to its height.
std::optional<Plan> shrink_to_page(const LineMetrics& metrics, const Line& glyphs) {
    const float usable = std::max(metrics.bottom_limit - metrics.top_limit, 1.0f);
    const auto height = static_cast<float>(ink_height(metrics));
    if (height <= usable) return std::nullopt;
    const float scale = usable / height;
    return scaled(glyphs, scale, [&](const PlacedGlyph& placed) {
        const auto offset = static_cast<float>(placed.ink_top() - metrics.ink_top);
        return floor_to<int>(offset * scale);
    });
}

/// On guided rows, the paper that a line of plain characters keeps below its whole ink: more than
/// the gap where the row leaves room.
float guided_gap(const LineMetrics& metrics, float font_size) {
    const float spare = metrics.pitch - static_cast<float>(ink_height(metrics));
    const float clearance = std::min(std::floor(spare * kGuidedClearanceShare),
                                     std::round(kGuidedGapShare * font_size));
    return std::max(metrics.gap, clearance);
}

/// Lifts the whole ink of a line clear of the rule, by the line's gap.
Plan lift_above_rule(const LineMetrics& metrics, const Line& glyphs) {
    return shift(glyphs, -std::max(metrics.ink_bottom + saturate_cast<int>(metrics.gap), 0));
}

/// Puts a line inside its row with its body the gap above the rule below it, as a student writes on
/// the line and keeps a fraction's denominator or a subscript off it; only descenders and commas'
/// tails reach lower. Above it stays twice the gap, since a formula's pen strokes spread further,
/// and the gap below the ink of the line above, whose descenders hang into the row. A body no
/// taller than `tallest` is squeezed into it however much it must be. False when the line is too
/// tall for the row.
bool fit_into_row(LineMetrics& metrics, Line& glyphs, const Row& row, float above,
                  float tallest = 0) {
    const Band band = Band::under(row, above);
    follow(metrics, glyphs, into_band(metrics, glyphs, band, tallest).value_or(stay(glyphs)));
    metrics.guided = band.holds(metrics);
    return metrics.guided;
}

/// Stands a line taller than a row on the rule below it, then moves the rules into the gaps of
/// its formulas and the small pieces beside them onto their rules.
void stand_across_rows(LineMetrics& metrics, Line& glyphs, const Row& row, int reach) {
    follow(metrics, glyphs, stand_on_rule(metrics, glyphs, row));
    const GapLift lift = lift_rules_into_gaps(metrics, glyphs, row, reach);
    follow(metrics, glyphs, lift.plan);
    // The rows that the line fills are those that it fills now: the small pieces beside it may
    // then stand a little above its ink, within the row that its ink starts in.
    const int ink_top = metrics.ink_top;
    follow(metrics, glyphs, stand_small_pieces_on_rule(metrics, glyphs, row, lift.signs));
    follow(metrics, glyphs, centre_row_high_pieces(metrics, glyphs, row, ink_top));
}

/// Fits a line into the row that it comes to, or when the line above leaves too little of that row,
/// into a whole row, which then is the next; a line taller than a row stands on the rule below it.
/// A body no taller than a row always goes into a whole row, since standing on the rule would bring
/// its top closer to the rule above than a formula's pen may come, or across it; so does a line a
/// little taller than that.
void fit_into_rows(LineMetrics& metrics, Line& glyphs, const Row& row, const LineAbove& line_above,
                   int reach) {
    if (std::ranges::any_of(glyphs, &PlacedGlyph::on_rulings)) {
        return stand_across_rows(metrics, glyphs, row, reach);
    }
    const float above = line_above.ink_bottom - metrics.snapped(line_above.baseline) + metrics.gap;
    if (fit_into_row(metrics, glyphs, row, above)) return;
    if (fit_into_row(metrics, glyphs, row, -std::numeric_limits<float>::infinity(), row.pitch)) {
        return;
    }
    if (const std::optional<Plan> plan = pieces_into_row(metrics, glyphs, row, reach)) {
        follow(metrics, glyphs, *plan);
        metrics.guided = true;
        return;
    }
    stand_across_rows(metrics, glyphs, row, reach);
}

bool is_ruled(const Parameters& config) {
    const bool generated_rules = (config.underlined || config.paper_pattern) && config.width;
    return config.background_ruled || generated_rules;
}

float foot_gap(const Parameters& config) {
    return std::max(std::round(kGapShare * config.font_size), kMinGap);
}

}  // namespace

Rows standing_rows(const Parameters& config) {
    if (!is_ruled(config) || config.guided_rows) return {};
    const float gap = foot_gap(config);
    return {.pitch = config.line_spacing,
            .gap = gap,
            .clearance = gap + std::ceil(kShiftReach * config.perturb_y_sigma)};
}

bool LineMetrics::overflows(float baseline) const {
    if (!ruled) return static_cast<float>(ink_bottom) + baseline > bottom_limit;
    const auto lowest = static_cast<float>(ink_bottom + strike_below);
    return !(baseline < bottom_limit) || static_cast<float>(foot) + baseline > bottom_limit ||
           lowest + baseline > hang_limit;
}

float LineMetrics::snapped(float baseline) const {
    if (!ruled) return baseline;
    const float rule = std::ceil((baseline - top_limit) / pitch - kSnapTolerance);
    return top_limit + std::max(1.0f, rule) * pitch;
}

LineMetrics line_metrics(Line& glyphs, const Parameters& config, float bottom_limit, bool hard,
                         const LineAbove& above) {
    LineMetrics metrics{
        .top_limit = config.top_margin,
        .bottom_limit = bottom_limit,
        .hang_limit =
            bottom_limit + config.bottom_margin - std::ceil(kShiftReach * config.perturb_y_sigma),
        .gap = foot_gap(config),
        .pitch = config.line_spacing,
        .ruled = is_ruled(config),
        .hard = hard,
    };
    measure(metrics, glyphs);
    if (const std::optional<Plan> plan = shrink_to_page(metrics, glyphs)) {
        follow(metrics, glyphs, *plan);
    }
    const bool guidable = std::ranges::all_of(glyphs, &PlacedGlyph::plain_characters) ||
                          (glyphs.size() == 1 && glyphs.front().circuit);
    if (config.guided_rows && guidable) {
        // The line keeps that gap: the page places it and moves its inked images back between
        // the rules by it too.
        metrics.gap = guided_gap(metrics, config.font_size);
        metrics.guided = true;
        follow(metrics, glyphs, lift_above_rule(metrics, glyphs));
        // On guided rows the whole ink stands above the rule, descenders too.
        metrics.foot = metrics.ink_bottom;
        return metrics;
    }
    if (!metrics.ruled && !config.guided_rows) return metrics;
    const Row row(metrics.pitch, metrics.gap);
    fit_into_rows(metrics, glyphs, row, above, ceil_to<int>(kShiftReach * config.perturb_y_sigma));
    // Only the turn changes, so the line keeps its measure.
    if (metrics.ruled) apply(steady_filling_pieces(metrics, glyphs, row), glyphs, hard);
    return metrics;
}

}  // namespace talvine::render::line
