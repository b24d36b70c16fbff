/*
 * Describes the stored JSON of tasks, their decisions and policy versions. A task contains its
 * decisions, and each decision contains the request that caused it, so the request's description
 * is part of the storage format too. All three records skip unknown keys.
 */
#include "mcp/inputs/rsi_documents.hpp"

#include "base/json/record.hpp"

namespace talvine::mcp::rsi {

// The request is embedded without a key of its own, so its keys sit beside decision_id in one
// object. New keys here must therefore not clash with those of Advance; result_revision, for
// instance, is distinct from the request's revision.
json::Record<Decision> describe(json::Tag<Decision>) {
    return json::record("Decision", json::required("decision_id", &Decision::decision_id),
                        json::embedded(&Decision::request),
                        json::optional("result_revision", &Decision::result_revision))
        .skipping_unknown_keys();
}

// An empty case_fingerprint is not written, and a text without one reads as empty. An absent
// selected_revision means that none is recorded.
json::Record<Task> describe(json::Tag<Task>) {
    return json::record(
               "Task", json::required("task_id", &Task::task_id),
               json::required("draft_id", &Task::draft_id),
               json::defaulted("case_fingerprint", &Task::case_fingerprint, {.omit_default = true}),
               json::required("objective", &Task::objective),
               json::required("decision_provider", &Task::decision_provider),
               json::required("policy_id", &Task::policy_id), json::required("rules", &Task::rules),
               json::required("start_revision", &Task::start_revision),
               json::required("candidate_revisions", &Task::candidate_revisions),
               json::optional("selected_revision", &Task::selected_revision),
               json::required("status", &Task::status), json::required("step", &Task::step),
               json::required("decisions", &Task::decisions))
        .skipping_unknown_keys();
}

namespace policy {

// Only parent_policy_id may be absent, which lets a policy without a parent be stored.
json::Record<Policy> describe(json::Tag<Policy>) {
    return json::record("Policy", json::required("policy_id", &Policy::policy_id),
                        json::optional("parent_policy_id", &Policy::parent_policy_id),
                        json::required("source_task_ids", &Policy::source_task_ids),
                        json::required("rules", &Policy::rules))
        .skipping_unknown_keys();
}

}  // namespace policy
}  // namespace talvine::mcp::rsi
