/*
 * Runs the comparisons of a page on one filtered set of glyphs and turns their findings into
 * arguments for previews. Adjacent rows are compared on request, the illustration on each call,
 * and an error from the latter ends the check.
 */
#include "mcp/review/consistency/consistency.hpp"

#include <algorithm>
#include <cmath>

#include "mcp/review/images.hpp"

namespace talvine::mcp::review::consistency {
namespace {

std::vector<engine::RowGlyph> usable_glyphs(const Inspection& inspection) {
    const auto is_positive = [](float value) { return std::isfinite(value) && value > 0; };
    std::vector<engine::RowGlyph> glyphs;
    for (const engine::RowGlyph& glyph : inspection.layout.row_glyphs) {
        // The comparisons sort these values and divide by their medians, so zero, negative and
        // non-finite ones have to go first.
        if (lies_on_page(glyph.box(), inspection.size()) && is_positive(glyph.aspect_change) &&
            is_positive(glyph.vertical_scale)) {
            glyphs.push_back(glyph);
        }
    }
    return glyphs;
}

}  // namespace

Result<Findings> check_consistency(const Inspection& inspection, const Parameters& params,
                                   bool include_rows) {
    const std::vector<engine::RowGlyph> glyphs = usable_glyphs(inspection);
    Findings findings;
    if (include_rows) {
        findings.adjacent_rows = compare_adjacent_rows(glyphs, params, inspection.size());
    }
    findings.illustration = TRY(compare_illustration(inspection, glyphs, params));
    return findings;
}

json::Value preview_arguments(const ConsistencyFinding& finding, const PageAddress& page,
                              std::string_view inspect) {
    json::Value calls = json::Value::array();
    for (const Region& region : finding.regions)
        calls.push_back(page.review_arguments(region));
    // Two regions, or none, go out as a list under the other key.
    if (calls.size() == 1) return {{"inspect", inspect}, {"preview_arguments", calls.front()}};
    return {{"inspect", inspect}, {"separate_preview_arguments", std::move(calls)}};
}

std::vector<Region> preview_regions(const Box& both, std::array<PaperPoint, 2> points, float margin,
                                    CanvasSize page) {
    const auto whole = region_of(widen(both, margin), page);
    // One crop is preferred, as long as its longer side fits the thumbnail size.
    if (whole && std::max(whole->width(), whole->height()) <= kThumbnailSide) return {*whole};

    // A margin of 18 is raised to 64, for squares 128 wide. A point without a region on the page
    // is left out, so the result can be empty.
    const float half_side = std::clamp(margin, 64.0f, 240.0f);
    std::vector<Region> regions;
    for (const PaperPoint point : points) {
        if (const auto square = region_of(widen({point, point}, half_side), page)) {
            regions.push_back(*square);
        }
    }
    return regions;
}

}  // namespace talvine::mcp::review::consistency
