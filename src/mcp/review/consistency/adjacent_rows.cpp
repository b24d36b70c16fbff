/*
 * Finds the two neighbouring rows of writing whose letters differ most in stretch or in height.
 * Glyphs are grouped into rows by baseline and rows are cut into segments at wide gaps; then each
 * segment is compared with those of the next row over the columns they share. The ratios divide by
 * medians, so the glyphs must come in with finite, positive values, as check_consistency passes
 * them.
 */
#include <algorithm>
#include <cmath>

#include "base/numeric.hpp"
#include "mcp/review/consistency/consistency.hpp"

namespace talvine::mcp::review::consistency {
namespace {

using engine::RowGlyph;

constexpr std::string_view kSelection =
    "Largest change in median aspect or median vertical scale between adjacent text rows in a "
    "shared horizontal span, at least three glyphs per row. Stretch includes photo projection. "
    "Vertical scale measures the edited height in paper space relative to each tile’s own "
    "original height.";

/// In line spacings: how far the baselines of one row spread, and how far off its neighbour is.
constexpr float kRowSpread = 0.35f;
constexpr float kMaxRowDistance = 2.5f;
/// A gap of more than this many glyph sizes parts two columns.
constexpr float kSegmentGap = 2.5f;
// kSelection tells the client this number in words, so the two change together.
constexpr std::size_t kMinSampledGlyphs = 3;
/// In font sizes.
constexpr float kPreviewMargin = 0.6f;

/// A run of a row's glyphs without a wide gap, left to right.
struct Segment {
    std::vector<RowGlyph> glyphs;
    float left = 0;
    float right = 0;
};

// Sorts the caller's glyphs in place. The glyph to the right of a gap sets how wide it may be: one
// 20 wide and 30 high starts a new segment when more than 75 away.
std::vector<Segment> split_row_segments(std::span<RowGlyph> row) {
    std::ranges::stable_sort(row, {}, [](const RowGlyph& glyph) { return glyph.box().left(); });
    std::vector<Segment> segments;
    for (const RowGlyph& glyph : row) {
        const Box box = glyph.box();
        const float widest_gap = kSegmentGap * std::max(box.width(), box.height());
        if (segments.empty() || box.left() - segments.back().right > widest_gap) {
            segments.push_back({.left = box.left(), .right = box.right()});
        }
        segments.back().glyphs.push_back(glyph);
        // A wide glyph can reach past the ones that start after it, so the gap is measured from
        // the farthest right edge so far.
        segments.back().right = std::max(segments.back().right, box.right());
    }
    return segments;
}

/// The segments of each row of text, top to bottom.
std::vector<std::vector<Segment>> text_rows(std::vector<RowGlyph> glyphs, float line_spacing) {
    // A strong order also ranks NaN, with which a plain less-than would break the sort.
    std::ranges::stable_sort(
        glyphs, [](float a, float b) { return std::strong_order(a, b) < 0; },
        &RowGlyph::baseline_y);
    std::vector<std::vector<Segment>> rows;
    for (auto first = glyphs.begin(); first != glyphs.end();) {
        // Baselines are compared with the first of the row, not with the previous one, so a slow
        // drift cannot chain several rows together. With a spacing of 40, a row takes baselines up
        // to 14 below its first. The search starts after the first glyph, so a row is never empty
        // and the loop moves on.
        const auto end = std::find_if_not(first + 1, glyphs.end(), [&](const RowGlyph& glyph) {
            return glyph.baseline_y - first->baseline_y <= kRowSpread * line_spacing;
        });
        rows.push_back(split_row_segments({first, end}));
        first = end;
    }
    return rows;
}

struct RowSample {
    Box box;
    float median_stretch = 0;
    float median_vertical_scale = 0;
    std::size_t count = 0;
};

// Averages the two middle values, which are the same one for an odd count: indices 2 and 1 of four
// values, 1 and 1 of three. The list must not be empty, which the count check in sample_row_span
// ensures.
float median(std::vector<float> values) {
    std::ranges::sort(values);
    return (values[values.size() / 2] + values[(values.size() - 1) / 2]) / 2;
}

/// The glyphs whose centres lie from `left` to `right`, if there are enough.
std::optional<RowSample> sample_row_span(const Segment& segment, float left, float right) {
    Box bounds;
    std::vector<float> stretches;
    std::vector<float> scales;
    for (const RowGlyph& glyph : segment.glyphs) {
        const Box box = glyph.box();
        if (box.center_x() < left || box.center_x() > right) continue;
        // The first glyph replaces the default box, which would otherwise pull the bounds towards
        // it.
        bounds = scales.empty() ? box : unite(bounds, box);
        stretches.push_back(glyph.aspect_change);
        scales.push_back(glyph.vertical_scale);
    }
    if (scales.size() < kMinSampledGlyphs) return std::nullopt;
    return RowSample{bounds, median(stretches), median(scales), scales.size()};
}

struct RowPair {
    RowSample upper;
    RowSample lower;

    // At least 1 whichever row is larger, so growth and shrinkage rank alike: 0.8 against 1.0
    // gives 1.25 both ways.
    float larger_to_smaller(float RowSample::*value) const {
        return max_of(upper.*value / lower.*value, lower.*value / upper.*value);
    }
    float stretch_ratio() const { return larger_to_smaller(&RowSample::median_stretch); }
    float scale_ratio() const { return larger_to_smaller(&RowSample::median_vertical_scale); }
    float score() const { return max_of(stretch_ratio(), scale_ratio()); }
};

/// Perspective changes letters along a row too, so both rows are sampled at the same columns.
std::optional<RowPair> sample_shared_span(const Segment& upper, const Segment& lower,
                                          float line_spacing, float font_size) {
    const float distance = lower.glyphs.front().baseline_y - upper.glyphs.front().baseline_y;
    const float shared_left = std::max(upper.left, lower.left);
    const float shared_right = std::min(upper.right, lower.right);
    // Written as a negation so that a NaN distance is turned down too.
    if (!(distance <= kMaxRowDistance * line_spacing) || shared_left >= shared_right) {
        return std::nullopt;
    }
    const float middle = (shared_left + shared_right) / 2;
    // Long rows are sampled around the middle of the shared span. A font size of 20 gives 140 to
    // either side, cut to the span itself.
    const float half_window = std::clamp(7 * font_size, 80.0f, 320.0f);
    const float left = std::max(shared_left, middle - half_window);
    const float right = std::min(shared_right, middle + half_window);

    const auto above = sample_row_span(upper, left, right);
    const auto below = sample_row_span(lower, left, right);
    // Baselines out of step with the boxes could put the lower row's sample level with or above
    // the upper one; such a pair is dropped.
    if (!above || !below || above->box.center_y() >= below->box.center_y()) return std::nullopt;
    return RowPair{*above, *below};
}

ConsistencyFinding describe_pair(const RowPair& pair, float font_size, CanvasSize page) {
    const auto& [upper, lower] = pair;
    json::Value measurements{
        {"sampled_glyphs", {upper.count, lower.count}},
        {"median_horizontal_to_vertical_stretch", {upper.median_stretch, lower.median_stretch}},
        {"larger_to_smaller_ratio", pair.stretch_ratio()},
        {"median_paper_vertical_scale", {upper.median_vertical_scale, lower.median_vertical_scale}},
        {"larger_to_smaller_scale_ratio", pair.scale_ratio()},
        {"photo_regions",
         {corners_json(pixels_of(upper.box, page)), corners_json(pixels_of(lower.box, page))}},
        {"selection", kSelection}};
    return {preview_regions(unite(upper.box, lower.box), {upper.box.center(), lower.box.center()},
                            kPreviewMargin * font_size, page),
            std::move(measurements)};
}

}  // namespace

std::optional<ConsistencyFinding> compare_adjacent_rows(std::vector<RowGlyph> glyphs,
                                                        const Parameters& params, CanvasSize page) {
    // Keeps the row tolerances above zero when the spacing is zero or tiny.
    const float line_spacing = max_of(params.line_spacing, 1);
    const auto rows = text_rows(std::move(glyphs), line_spacing);
    std::optional<RowPair> best;
    for (std::size_t row = 0; row + 1 < rows.size(); ++row) {
        for (const Segment& upper : rows[row]) {
            for (const Segment& lower : rows[row + 1]) {
                const auto pair = sample_shared_span(upper, lower, line_spacing, params.font_size);
                // Among equal scores the pair found first stays, which is the one nearest the top.
                if (pair && (!best || pair->score() > best->score())) best = pair;
            }
        }
    }
    if (!best) return std::nullopt;
    return describe_pair(*best, params.font_size, page);
}

}  // namespace talvine::mcp::review::consistency
