#pragma once

#include "core/parameters.hpp"
#include "mcp/inputs/paper_layout.hpp"

/// How the size of the writing and the rows of a paper follow from each other.
namespace talvine::mcp::paper {

/// The line spacing on paper that has no rows of its own.
float default_line_spacing(float font_size);

/// The size at which writing sits comfortably in a ruled row.
float font_size_for_row(float line_spacing);

/// Width and height of the pages that a client sees on this paper, and so of its coordinates.
std::array<std::uint32_t, 2> shown_size(const PaperLayout& paper);

/// Takes the page size, the rows and the margins from an imported paper, and shrinks writing that
/// would not fit its rows.
void fit_to_paper(Parameters& params, const PaperLayout& paper);

}  // namespace talvine::mcp::paper
