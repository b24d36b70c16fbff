#pragma once

#include <filesystem>

#include "base/json/fwd.hpp"
#include "base/result.hpp"
#include "mcp/inputs/draft_tools.hpp"

namespace talvine::mcp::trajectory {

/// One page of a draft's history, newest revision first: its edits, and the reviews of each
/// revision with the notes on them. What is filed after the first page stays out of the later ones.
Result<json::Value> read_trajectory(const std::filesystem::path& database,
                                    const inputs::Read& request);

}  // namespace talvine::mcp::trajectory
