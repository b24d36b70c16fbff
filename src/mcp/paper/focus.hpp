#pragma once

#include <optional>

#include "base/json/value.hpp"
#include "base/result.hpp"
#include "mcp/drafts/revisions.hpp"
#include "mcp/paper/edge_samples.hpp"
#include "mcp/review/reply.hpp"

/// New writing is crisp, while the print of a photograph is soft, and often unevenly so. The focus
/// check tells the client where to compare the two before it chooses an export blur.
namespace talvine::mcp::paper::focus {

/// The status of a sheet and the regions to inspect. `include_png_finish` adds a pair of previews,
/// without blur and with a gradient, where one place is softer than another.
json::Value analyze_paper_focus(const PaperEdgeSamples& edges, const review::PageAddress& page,
                                bool include_png_finish);

/// `analyze_paper_focus` of a draft's paper; none for a draft without a paper image.
Result<std::optional<json::Value>> paper_focus_check(PaperEdgeCache& cache,
                                                     const drafts::DraftSettings& settings,
                                                     const review::PageAddress& page,
                                                     bool include_png_finish);

struct FinishOptions {
    /// The page is exported without its paper, so there is no finish to choose.
    bool transparent_png = false;
    bool include_focus_check = false;
};

/// Adds "png_finish_comparison" with its hints, and on request "paper_focus_check", to a review.
Result<> png_finish_comparison(PaperEdgeCache& cache, const drafts::DraftSettings& settings,
                               const review::PageAddress& page, FinishOptions options,
                               json::Value& reply);

}  // namespace talvine::mcp::paper::focus
