/*
 * Derives line spacing from font size and font size from line spacing, and copies the measurements
 * of an imported paper into a page's parameters. The two factors are not inverses: one spaces
 * unruled paper, the other fills a ruled row.
 */
#include "mcp/paper/metrics.hpp"

#include <algorithm>
#include <cmath>

namespace talvine::mcp::paper {

float default_line_spacing(float font_size) {
    constexpr float kLineSpacingPerFontSize = 1.65f;
    return std::round(kLineSpacingPerFontSize * font_size);
}

float font_size_for_row(float line_spacing) {
    constexpr float kRuledRowFill = 0.72f;
    return std::max(1.0f, std::round(kRuledRowFill * line_spacing));
}

std::array<std::uint32_t, 2> shown_size(const PaperLayout& paper) {
    return paper.photo_size.value_or(std::array{paper.width, paper.height});
}

void fit_to_paper(Parameters& params, const PaperLayout& paper) {
    params.width.reset();
    params.height.reset();
    params.background_ruled = paper.ruled;
    params.guided_rows = paper.guided_rows;
    params.line_spacing = paper.line_spacing;
    // Writing smaller than its row keeps its size. With a spacing of 40, a font size of 40 or more
    // becomes round(28.8) = 29.
    if (paper.ruled && params.font_size >= paper.line_spacing) {
        params.font_size = font_size_for_row(paper.line_spacing);
    }
    params.left_margin = static_cast<float>(paper.left);
    params.right_margin = static_cast<float>(paper.right);
    params.top_margin = static_cast<float>(paper.top);
    params.bottom_margin = static_cast<float>(paper.bottom);
}

}  // namespace talvine::mcp::paper
