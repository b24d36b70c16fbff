/*
 * Maps the JSON arguments of the storage tools onto plain structs, together with the texts that
 * callers read about each field. The `json::Tag` parameter selects the overload of `describe`, and
 * each field pairs a JSON key with a pointer to a member. Rules in the texts, such as which
 * candidates may be selected, are not checked here.
 */
#include "mcp/inputs/storage_tools.hpp"

#include "base/json/record.hpp"

namespace talvine::mcp::storage {

json::Record<Usage> describe(json::Tag<Usage>) {
    return json::record("Usage",
                        json::optional("draft_id", &Usage::draft_id,
                                       {.doc = "Optional draft for logical payload counts. File "
                                               "and volume totals always cover this MCP home."}));
}

namespace cleanup {

json::Record<CleanupScope> describe(json::Tag<CleanupScope>) {
    return json::record(
        "CleanupScope",
        json::required("draft_id", &CleanupScope::draft_id,
                       {.doc = "Exact current draft. Other drafts are never included."}),
        json::optional("after_id", &CleanupScope::after_id,
                       {.doc = "Continue the inventory after this returned ID."}));
}

// Both fields are required, so the caller names each candidate to apply and cannot accept a whole
// plan by its ID alone.
json::Record<ApplyCleanup> describe(json::Tag<ApplyCleanup>) {
    return json::record(
        "ApplyCleanup",
        json::required("plan_id", &ApplyCleanup::plan_id,
                       {.doc = "Short-lived plan from this MCP session."}),
        json::required("candidate_ids", &ApplyCleanup::candidate_ids,
                       {.doc = "Only abandoned_temp candidates in that plan may be selected."}));
}

}  // namespace cleanup
}  // namespace talvine::mcp::storage
