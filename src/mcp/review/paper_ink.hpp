#pragma once

#include <optional>

#include "mcp/inputs/page_tools.hpp"
#include "mcp/review/pixels.hpp"
#include "mcp/review/reply.hpp"

/// How dark the new writing is, beside the marks that are printed on the paper around it.
namespace talvine::mcp::review::paper_ink {

/// Samples up to four places down the page or, given a validated `region`, one in the middle of
/// that. None if there is no glyph to sample.
Result<std::optional<json::Value>> local_paper_ink(const Inspection& inspection,
                                                   const inputs::Polygon* region = nullptr);

/// The measurement with advice, and with the calls that show each sample and list its glyphs.
json::Value paper_ink_guidance(json::Value measurement, const PageAddress& page);

}  // namespace talvine::mcp::review::paper_ink
