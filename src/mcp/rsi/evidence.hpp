#pragma once

#include <cstdint>
#include <filesystem>

#include "mcp/inputs/rsi_documents.hpp"
#include "mcp/review/observation.hpp"

namespace talvine::mcp::rsi::evidence {

/// Stores a receipt of a preview made for a task, which a decision about `revision` can then cite,
/// and returns the preview's reply with the receipt's ID. A page review is filed with it, or not at
/// all. `task` is as it was before rendering, and `request` holds the preview's arguments.
///
/// The ID is a digest of the receipt, so repeating a preview within one step adds nothing.
Result<ToolResult> record_preview_evidence(const std::filesystem::path& database, const Task& task,
                                           std::uint32_t revision, const json::Value& request,
                                           review::PreviewOutput output);

}  // namespace talvine::mcp::rsi::evidence
