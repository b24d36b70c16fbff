#include "core/render/line.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/numeric.hpp"
#include "core/render/fine_raster.hpp"
#include "core/render/line_fit/line_metrics.hpp"

namespace talvine::render {
namespace {

using fine_edit::FineGlyphImage;
using line::LineMetrics;

/// The first baseline that keeps the line inside the top margin and clear of what is above it.
float choose_baseline(const PageState& page, const LineMetrics& metrics, const Line& glyphs) {
    float baseline = std::max(page.baseline, metrics.baseline_below(metrics.top_limit));
    if (page.has_content) {
        baseline = std::max(baseline, metrics.baseline_below(page.line_top + metrics.gap));
    }
    baseline = metrics.snapped(baseline);

    // Inking turns a table, so one of its corners may hang lower than its line was measured.
    const std::vector<std::uint32_t>& profile = page.column_profile;
    if (profile.empty() || !line::overlaps_profile(glyphs, baseline, profile, metrics.hard)) {
        return baseline;
    }
    const auto table_bottom = static_cast<float>(std::ranges::max(profile));
    return metrics.snapped(std::max(baseline, metrics.baseline_below(table_bottom + metrics.gap)));
}

void raise_profile(std::span<std::uint32_t> profile, const FineGlyphImage& image, bool hard) {
    const std::uint8_t least_ink = hard ? InkCoverage::kSolid : 1;
    for (std::int64_t row = 0; row < image.coverage.height; ++row) {
        for (std::int64_t column = 0; column < image.coverage.width; ++column) {
            const std::int64_t x = image.x + column;
            if (x < 0 || x >= std::ssize(profile)) continue;
            if (image.coverage.at(column, row) < least_ink) continue;
            profile[x] = std::max(profile[x], saturate_cast<std::uint32_t>(image.y + row + 1));
        }
    }
}

/// The row below the lowest ink of the line's tables and circuits as they were inked: one that is
/// turned hangs lower at a corner than its line was measured. `none` when the line has neither.
float structure_bottom(std::span<const FineGlyphImage> images, float none) {
    float bottom = none;
    for (const FineGlyphImage& image : images) {
        if (!image.circuit && !image.plain_table) continue;
        const auto end = static_cast<float>(image.y + static_cast<int>(image.coverage.height) -
                                            fine::kImageMargin);
        bottom = std::max(bottom, end);
    }
    return bottom;
}

/// The row below the ink of a line of text written first on a fresh page.
float bottom_at_top(const PageState& page, Line glyphs) {
    const float first = page.config.top_margin + page.config.line_spacing;
    const line::LineAbove none{.ink_bottom = page.config.top_margin, .baseline = first};
    const LineMetrics metrics =
        line::line_metrics(glyphs, page.config, page.bottom_limit(), page.hard_edged(), none);
    const float baseline =
        metrics.snapped(std::max(first, metrics.baseline_below(metrics.top_limit)));
    return baseline + static_cast<float>(metrics.ink_bottom);
}

/// Draws the line's glyphs as images, and returns the row below its lowest ink.
Result<float> collect_fine_glyphs(PageState& page, const Line& glyphs, const LineMetrics& metrics,
                                  float baseline) {
    const std::size_t first_item = page.canvas.items().size();
    for (const PlacedGlyph& placed : glyphs) {
        // Each glyph has a generator of its own, so only tables and circuits, whose ink reaches
        // further than their line, leave a trace on later lines.
        if (!page.canvas.is_kept() && !placed.plain_table && !placed.circuit) continue;
        auto images = TRY(fine::render_fine_unit(placed, round_to<int>(baseline), page.config,
                                                 metrics.hard, page.cancel));
        for (FineGlyphImage& image : images) {
            if (image.plain_table) raise_profile(page.column_profile, image, metrics.hard);
            TRY(page.canvas.push_item(std::move(image)));
        }
    }
    const std::span<FineGlyphImage> images = page.canvas.items().subspan(first_item);
    if (metrics.guided) line::fit_guided_band(metrics, images, baseline);
    return structure_bottom(images, static_cast<float>(metrics.ink_bottom) + baseline);
}

}  // namespace

Result<> draw_line(PageState& page, bool leads_in) {
    Line glyphs = std::exchange(page.line, {});
    if (glyphs.empty() || page.stopped) return {};
    std::optional<PageState::LeadIn> lead_in = std::exchange(page.lead_in, std::nullopt);
    // Alone on its page, a lead-in would gain nothing by going to the next.
    if (leads_in && page.has_content) {
        page.lead_in = {.glyphs = glyphs,
                        .first_item = page.canvas.items().size(),
                        .bottom_at_top = bottom_at_top(page, glyphs)};
    }

    const line::LineAbove above{.ink_bottom = page.line_top, .baseline = page.baseline};
    LineMetrics metrics =
        line::line_metrics(glyphs, page.config, page.bottom_limit(), page.hard_edged(), above);
    float baseline = choose_baseline(page, metrics, glyphs);
    if (metrics.overflows(baseline) && page.has_content) {
        if (!TRY(turn_page(page, std::move(lead_in)))) return {};
        baseline = choose_baseline(page, metrics, glyphs);
    }
    if (metrics.overflows(baseline)) baseline = line::fit_line_to_page(metrics, glyphs);

    const bool has_table = std::ranges::any_of(glyphs, &PlacedGlyph::plain_table);
    page.column_profile.assign(has_table && page.fine_level > 0 ? page.canvas.width() : 0, 0);
    const float ink_bottom = TRY(collect_fine_glyphs(page, glyphs, metrics, baseline));

    ++page.line_count;
    ++page.lines_drawn;
    page.line_top = ink_bottom;
    page.baseline = baseline + page.config.line_spacing;
    page.x = page.config.left_margin;
    page.has_content = true;
    return {};
}

Result<bool> turn_page(PageState& page, std::optional<PageState::LeadIn> lead_in) {
    if (lead_in) page.canvas.drop_items(lead_in->first_item);
    TRY(page.finish_page(false));
    if (page.stopped) return false;
    if (!lead_in) return true;
    page.line = std::move(lead_in->glyphs);
    TRY(draw_line(page));
    return !page.stopped;
}

Result<> line_break(PageState& page, bool leads_in) {
    if (!page.line.empty()) return draw_line(page, leads_in);
    page.baseline += page.config.line_spacing;
    page.x = page.config.left_margin;
    return {};
}

Result<> flush_and_finish(PageState& page, bool last) {
    TRY(draw_line(page));
    return page.finish_page(last);
}

}  // namespace talvine::render
