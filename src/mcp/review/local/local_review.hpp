#pragma once

#include <cstdint>
#include <optional>

#include "mcp/paper/edge_samples.hpp"
#include "mcp/review/local/measurements.hpp"
#include "mcp/review/subject.hpp"
#include "mcp/server/tool_result.hpp"

namespace talvine::mcp::review::local {

/// Measures and shows the part of a page inside the client's polygons, and with
/// `compare_revision` what has changed since. Unlike a page review, it is not filed.
Result<ToolResult> local_review(const Subject& subject, const measurements::Polygons& polygons,
                                std::optional<std::uint32_t> compare_revision,
                                paper::focus::PaperEdgeCache& focus_cache);

}  // namespace talvine::mcp::review::local
