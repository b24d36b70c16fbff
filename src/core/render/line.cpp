#include "core/render/line.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

#include "base/numeric.hpp"
#include "core/render/fine_raster.hpp"
#include "core/render/line_fit/line_metrics.hpp"

namespace talvine::render {
namespace {

using fine_edit::FineGlyphImage;
using line::LineMetrics;

using LeadIn = PageState::LeadIn;
using LeadsIn = PageState::LeadsIn;

/// The first baseline that keeps a line inside the top margin and clear of the line above it.
float baseline_below_line(const LineMetrics& metrics, const line::LineAbove& above,
                          bool first_on_page) {
    float baseline = std::max(above.baseline, metrics.baseline_below(metrics.top_limit));
    if (!first_on_page) {
        baseline = std::max(baseline, metrics.baseline_below(above.ink_bottom + metrics.gap));
    }
    return metrics.snapped(baseline);
}

/// The first baseline that keeps the line inside the top margin and clear of what is above it.
float choose_baseline(const PageState& page, const LineMetrics& metrics, const Line& glyphs) {
    const line::LineAbove above{.ink_bottom = page.line_top, .baseline = page.baseline};
    const float baseline = baseline_below_line(metrics, above, !page.has_content);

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

/// Where lines of text written one below another at the top of a fresh page leave off.
line::LineAbove written_at_top(const PageState& page, std::span<const LeadIn> lines) {
    const Parameters& config = page.config;
    line::LineAbove above{.ink_bottom = config.top_margin,
                          .baseline = config.top_margin + config.line_spacing};
    bool first_on_page = true;
    for (const LeadIn& lead_in : lines) {
        Line glyphs = lead_in.glyphs;
        const LineMetrics metrics =
            line::line_metrics(glyphs, config, page.bottom_limit(), page.hard_edged(), above);
        const float baseline = baseline_below_line(metrics, above, first_on_page);
        above = {.ink_bottom = baseline + static_cast<float>(metrics.ink_bottom),
                 .baseline = baseline + config.line_spacing};
        first_on_page = false;
    }
    return above;
}

/// Whether a line fits on the page below lines that leave off at `above`.
bool fits_below(const PageState& page, Line glyphs, const line::LineAbove& above) {
    const LineMetrics metrics =
        line::line_metrics(glyphs, page.config, page.bottom_limit(), page.hard_edged(), above);
    return !metrics.overflows(baseline_below_line(metrics, above, false));
}

/// How many of the last lead-ins go to the next page: as many as fit there above what they
/// introduce, else the last `least`.
std::size_t lead_ins_to_carry(const PageState& page, const PageState::LeadIns& lead_ins,
                              const FitsBelow& fits, std::size_t least) {
    const std::span<const LeadIn> lines = lead_ins.lines;
    if (lead_ins.open_page) return 0;
    for (std::size_t count = lines.size(); count > least; --count) {
        if (fits(written_at_top(page, lines.last(count)))) return count;
    }
    return std::min(least, lines.size());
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

Result<> draw_line(PageState& page, LeadsIn leads_in) {
    Line glyphs = std::exchange(page.line, {});
    if (glyphs.empty() || page.stopped) return {};
    // This line begins the block that the lines before it lead into, or leads into it in turn;
    // any other line leaves them where they are.
    PageState::LeadIns lead_ins = std::exchange(page.lead_ins, {});
    const auto last_leads_in =
        lead_ins.lines.empty() ? LeadsIn::no : lead_ins.lines.back().leads_in;
    const bool begins_block = last_leads_in == LeadsIn::to_block;
    const bool heads_on = last_leads_in == LeadsIn::to_lead_in && leads_in != LeadsIn::no;
    if (!begins_block && !heads_on) lead_ins = {};
    const Line as_placed = lead_ins.lines.empty() ? Line{} : glyphs;
    std::optional<LeadIn> lead_in;
    if (leads_in != LeadsIn::no) {
        lead_in = {
            .glyphs = glyphs, .first_item = page.canvas.items().size(), .leads_in = leads_in};
    }
    const bool opens_page = !page.has_content;

    const line::LineAbove above{.ink_bottom = page.line_top, .baseline = page.baseline};
    LineMetrics metrics =
        line::line_metrics(glyphs, page.config, page.bottom_limit(), page.hard_edged(), above);
    float baseline = choose_baseline(page, metrics, glyphs);
    const bool turns_page = metrics.overflows(baseline) && page.has_content;
    if (turns_page) {
        const auto fits = [&](const line::LineAbove& lines_above) {
            return fits_below(page, as_placed, lines_above);
        };
        // The block's first line goes over with the line just before it, as it always has; a
        // line that heads it goes along only where it fits.
        if (!TRY(turn_page(page, std::move(lead_ins), fits, begins_block ? 1 : 0))) return {};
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

    if (lead_in) {
        if (turns_page || !heads_on) lead_ins = {.open_page = turns_page || opens_page};
        lead_ins.lines.push_back(std::move(*lead_in));
        page.lead_ins = std::move(lead_ins);
    }
    return {};
}

Result<bool> turn_page(PageState& page, PageState::LeadIns lead_ins, const FitsBelow& fits,
                       std::size_t least) {
    const std::size_t count = lead_ins_to_carry(page, lead_ins, fits, least);
    const std::span<LeadIn> carried = std::span(lead_ins.lines).last(count);
    if (!carried.empty()) page.canvas.drop_items(carried.front().first_item);
    TRY(page.finish_page(false));
    if (page.stopped) return false;
    for (LeadIn& lead_in : carried) {
        page.line = std::move(lead_in.glyphs);
        TRY(draw_line(page));
        if (page.stopped) return false;
    }
    return true;
}

Result<> line_break(PageState& page, PageState::LeadsIn leads_in) {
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
