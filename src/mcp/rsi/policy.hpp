#pragma once

#include <filesystem>
#include <string_view>

#include "base/json/fwd.hpp"
#include "base/sqlite.hpp"
#include "mcp/inputs/rsi_documents.hpp"

/// Policies form a tree of versions that never change. Each names its parent, and the tasks run
/// under that parent which motivated it.
namespace talvine::mcp::rsi::policy {

Result<Policy> load_policy(sqlite::Database& db, std::string_view policy_id);

/// Whether a task can speak for a policy: it ran under it, cited evidence and is closed.
bool is_evidence_for(const Task& task, std::string_view policy_id);

/// The reply of `read_rsi_policy`: one version, or a list of the newest.
Result<json::Value> read_policy(const std::filesystem::path& database, const PolicyQuery& query);

/// Stores a new version, and returns it.
Result<json::Value> publish_policy(const std::filesystem::path& database, const Publish& publish);

}  // namespace talvine::mcp::rsi::policy
