#pragma once

#include <filesystem>

#include "base/json/fwd.hpp"
#include "base/result.hpp"
#include "mcp/inputs/rsi_tools.hpp"

/// The loop of an improvement task: a bounded series of decisions on one draft, under the rules of
/// the policy that it pinned. Each function is one transaction, and returns the reply of its tool.
namespace talvine::mcp::rsi {

Result<json::Value> start_task(const std::filesystem::path& database, const Start& start);

/// The task, with its preview receipts and its published exports.
Result<json::Value> read_task(const std::filesystem::path& database, const TaskQuery& query);

/// Takes one decision. Selecting a revision, or stopping, closes the task for good.
Result<json::Value> advance_task(const std::filesystem::path& database, const Advance& advance);

}  // namespace talvine::mcp::rsi
