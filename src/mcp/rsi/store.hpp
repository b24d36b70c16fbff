#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/sqlite.hpp"
#include "mcp/inputs/rsi_documents.hpp"

/// The stored improvement tasks, and how an edit of a draft is tied to one.
namespace talvine::mcp::rsi {

/// The statuses of a task.
inline constexpr std::string_view kActive = "active";
inline constexpr std::string_view kSelected = "selected";
inline constexpr std::string_view kStopped = "stopped";

/// The built-in policy.
inline constexpr std::string_view kSeedPolicyId = "pilot-v1";

/// How many reviews or tasks one call may cite.
inline constexpr std::size_t kMaxReferences = 16;

/// Creates the tables and the built-in policy, inside the caller's transaction.
Result<> open_rsi_store(sqlite::Database& db);

Result<Task> load_task(sqlite::Database& db, std::string_view task_id);

/// Rewrites an existing task, inside the caller's transaction.
Result<> store_task(sqlite::Database& db, const Task& task);

/// Refuses more than `limit` IDs, or one that occurs twice.
Result<> check_distinct_ids(std::span<const std::string> ids, std::size_t limit);

/// Fulfils the pending revise decision with the edit that has just made `new_revision`, inside that
/// edit's transaction. An edit without a decision belongs to no task and passes.
Result<> check_decision(sqlite::Database& db, std::optional<std::string_view> decision_id,
                        std::string_view draft_id, std::uint32_t new_revision, EditTool tool);

namespace policy {

/// The stored text of a policy.
std::string policy_document(const Policy& policy);

}  // namespace policy
}  // namespace talvine::mcp::rsi
