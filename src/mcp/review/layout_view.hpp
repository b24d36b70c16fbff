#pragma once

#include <cstddef>

#include "mcp/inputs/page_tools.hpp"
#include "mcp/review/subject.hpp"

namespace talvine::mcp::review {

/// The most entries in one reply of the layout view.
inline constexpr std::size_t kMaxLayoutEntries = 32;

/// Lists a stretch of a page's glyphs and drawings, with the ids that the editing tools take.
Result<json::Value> layout_view(const Subject& subject, const inputs::Preview& request);

}  // namespace talvine::mcp::review
