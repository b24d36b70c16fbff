#pragma once

#include <optional>

#include "mcp/review/pixels.hpp"
#include "mcp/review/reply.hpp"

/// What a page review tells the client about matching new ink to a photographed sheet.
namespace talvine::mcp::review {

/// How to judge the ink, with a crop from the middle of the writing if there is any.
json::Value photo_appearance(const Inspection& inspection, float font_size,
                             const PageAddress& page);

/// The controls that make ink follow the focus and the light of a photograph. None unless the
/// review's `entries` hold readings against which the client could try them.
std::optional<json::Value> photo_appearance_guidance(const json::Value& entries,
                                                     const PageAddress& page);

}  // namespace talvine::mcp::review
