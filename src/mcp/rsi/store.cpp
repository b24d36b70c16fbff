/*
 * Keeps the tables of the improvement loop, and moves tasks in and out of them as JSON text.
 * Opening the store creates whatever is missing and seeds the root policy. Tasks are loaded whole,
 * changed in memory and written back whole, so one transaction has to span both steps or a change
 * made in between is lost. A revise decision stays without a result until check_decision matches
 * an edit to it and adds the new revision to the candidates.
 */
#include "mcp/rsi/store.hpp"

#include <fmt/core.h>

#include <set>

#include "base/json/record.hpp"
#include "base/numeric.hpp"
#include "base/strings.hpp"
#include "mcp/error.hpp"

namespace talvine::mcp::rsi {
namespace {

// These tables need their implicit rowid, because queries elsewhere sort by it to find the newest
// or oldest rows. The UNIQUE pair lets a repeated validation report be ignored on insert.
constexpr std::string_view kSchema = R"(
CREATE TABLE IF NOT EXISTS rsi_tasks (id TEXT PRIMARY KEY, state TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS rsi_policies (id TEXT PRIMARY KEY, document TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS rsi_validations (
    policy TEXT NOT NULL, report TEXT NOT NULL,
    UNIQUE(policy, report));
CREATE TABLE IF NOT EXISTS rsi_exports (
    task_id TEXT NOT NULL, export_id TEXT NOT NULL, revision INTEGER NOT NULL,
    format TEXT NOT NULL, pixel_matched INTEGER NOT NULL,
    PRIMARY KEY(task_id, export_id));
CREATE TABLE IF NOT EXISTS rsi_previews (
    id TEXT PRIMARY KEY, task TEXT NOT NULL, revision INTEGER NOT NULL, receipt TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS rsi_validations_by_policy ON rsi_validations(policy);
CREATE INDEX IF NOT EXISTS rsi_previews_by_task ON rsi_previews(task, revision);
)";

/// The root from which every published policy descends.
policy::Policy built_in_policy() {
    // No parent is named here, which is what ends a walk up the ancestors.
    return {
        .policy_id = std::string(kSeedPolicyId),
        .rules = {
            .execution = "Use one existing editing tool per decision. Preserve the supplied "
                         "content, paper and requested placement.",
            .review = "Inspect the rendered candidate against the objective. Cite a full-page "
                      "check or task-bound preview at the same revision.",
            .selection = "Select the candidate that best satisfies the objective; stop with the "
                         "unresolved reason if none qualifies.",
            .experiment = "Choose a small reversible change that tests an observed problem. "
                          "Request evidence first when the next edit is unclear.",
            .max_steps = 8,
            .allowed_edit_tools = {EditTool::TuneHandwriting, EditTool::AdjustGlyphs,
                                   EditTool::SaveSection, EditTool::ReplaceSectionText},
            .compare_before_select = false,
        }};
}

/// Whether `decision` still waits for exactly this edit.
bool awaits_edit(const Decision& decision, EditTool tool, std::uint32_t new_revision) {
    // Only the revision right after the decided one fits: a decision on revision 4 waits for 5. A
    // result that is already set means the decision has been used up.
    const Advance& request = decision.request;
    return request.action == Action::Revise && request.tool == tool && !decision.result_revision &&
           checked_add(request.revision, 1) == new_revision;
}

}  // namespace

Result<> open_rsi_store(sqlite::Database& db) {
    TRY(db.execute_batch(kSchema));
    const policy::Policy root = built_in_policy();
    // An existing row is left as it is, so a change to the built-in rules does not reach a
    // database that already holds this policy.
    TRY(db.execute("INSERT OR IGNORE INTO rsi_policies(id, document) VALUES (?,?)",
                   {root.policy_id, policy::policy_document(root)}));
    return {};
}

Result<Task> load_task(sqlite::Database& db, std::string_view task_id) {
    const auto state =
        TRY(db.query_optional<std::string>("SELECT state FROM rsi_tasks WHERE id=?", {task_id}));
    if (!state) return refuse("Unknown RSI task");
    return json::read_text<Task>(*state);
}

Result<> store_task(sqlite::Database& db, const Task& task) {
    // An unknown ID updates no row and reports no error, so the task should come from load_task in
    // the same transaction.
    TRY(db.execute("UPDATE rsi_tasks SET state=? WHERE id=?", {json::to_text(task), task.task_id}));
    return {};
}

Result<> check_distinct_ids(std::span<const std::string> ids, std::size_t limit) {
    // An empty list passes; callers that need at least one ID test for that themselves.
    const std::set<std::string_view> distinct(ids.begin(), ids.end());
    if (ids.size() <= limit && distinct.size() == ids.size()) return {};
    return refuse(fmt::format("Use at most {} distinct references", limit));
}

Result<> check_decision(sqlite::Database& db, std::optional<std::string_view> decision_id,
                        std::string_view draft_id, std::uint32_t new_revision, EditTool tool) {
    if (!decision_id) return {};
    // IDs have the form that advancing a task gives them, the task ID, a slash and the step. The
    // step needs no parsing, since the whole ID is compared below.
    const auto task_and_step = split_once(*decision_id, "/");
    if (!task_and_step) return refuse("Invalid rsi_decision_id");
    Task task = TRY(load_task(db, task_and_step->first));
    if (task.decisions.empty()) return refuse("Task has no edit decision");

    // Only the newest decision can be fulfilled. Once another has been appended, an edit that
    // names the earlier one is refused.
    Decision& last = task.decisions.back();
    if (task.status != kActive || task.draft_id != draft_id || last.decision_id != *decision_id ||
        !awaits_edit(last, tool, new_revision)) {
        return refuse("RSI edit does not match the pending decision, tool, draft or revision");
    }
    // Setting the result stops a second edit from using this decision, and the new candidate is
    // what later decisions may name.
    last.result_revision = new_revision;
    task.candidate_revisions.push_back(new_revision);
    return store_task(db, task);
}

std::string policy::policy_document(const Policy& policy) {
    return json::to_text(policy);
}

}  // namespace talvine::mcp::rsi
