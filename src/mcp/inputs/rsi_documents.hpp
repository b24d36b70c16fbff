#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fwd.hpp"
#include "mcp/inputs/rsi_tools.hpp"

/// The stored state of improvement tasks and their policies.
namespace talvine::mcp::rsi {

/// One step of a task.
struct Decision {
    /// The task's ID, "/", and the decision's number counted from 1.
    std::string decision_id;
    Advance request;
    /// The revision made by the edit bound to this decision, once that edit is committed.
    std::optional<std::uint32_t> result_revision;

    bool operator==(const Decision&) const = default;
};

/// The whole state of one task, rewritten after every change.
struct Task {
    std::string task_id;
    std::string draft_id;
    std::string case_fingerprint;
    std::string objective;
    std::string decision_provider;
    std::string policy_id;
    /// Copied from the pinned policy when the task starts.
    policy::Rules rules;
    std::uint32_t start_revision = 0;
    /// The start revision, then the result of each bound edit.
    std::vector<std::uint32_t> candidate_revisions;
    std::optional<std::uint32_t> selected_revision;
    /// "active" while open; "selected" or "stopped" once closed.
    std::string status;
    /// The number of decisions taken.
    std::uint64_t step = 0;
    std::vector<Decision> decisions;

    bool operator==(const Task&) const = default;
};

json::Record<Decision> describe(json::Tag<Decision>);
json::Record<Task> describe(json::Tag<Task>);

namespace policy {

/// One version of a policy. It never changes once stored.
struct Policy {
    std::string policy_id;
    std::optional<std::string> parent_policy_id;
    std::vector<std::string> source_task_ids;
    Rules rules;

    bool operator==(const Policy&) const = default;
};

json::Record<Policy> describe(json::Tag<Policy>);

}  // namespace policy
}  // namespace talvine::mcp::rsi
