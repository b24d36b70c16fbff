#pragma once

#include "mcp/paper/edge_samples.hpp"
#include "mcp/review/observation.hpp"
#include "mcp/review/subject.hpp"

namespace talvine::mcp::review {

/// Renders a page and measures all of it against its paper, with every check that suits the paper.
Result<PageReview> review_page(const Subject& subject, paper::focus::PaperEdgeCache& focus_cache);

}  // namespace talvine::mcp::review
