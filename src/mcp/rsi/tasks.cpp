/*
 * Runs an improvement task from its start to its close. Starting copies the rules of a policy into
 * the task and makes the start revision its first candidate. Each advance loads the task, checks
 * the decision against its state, appends it and stores the task under one write lock. A revise
 * decision only records what is wanted: the edit arrives separately, and check_decision in the
 * store then adds its revision to the candidates. Reading gathers the task, its preview receipts
 * and its deliveries from a single snapshot.
 */
#include "mcp/rsi/tasks.hpp"

#include <fmt/core.h>

#include <algorithm>

#include "base/json/record.hpp"
#include "base/strings.hpp"
#include "mcp/drafts/database.hpp"
#include "mcp/error.hpp"
#include "mcp/rsi/fingerprint.hpp"
#include "mcp/rsi/policy.hpp"
#include "mcp/rsi/store.hpp"
#include "mcp/stored_json.hpp"
#include "mcp/text_length.hpp"
#include "platform/random.hpp"

namespace talvine::mcp::rsi {
namespace {

constexpr std::size_t kMaxObjectiveLength = 4000;
constexpr std::size_t kMaxProviderLength = 160;
constexpr std::size_t kMaxDecisionTextLength = 1600;

// ?1 the ID of a review or a preview receipt, ?2 the draft, ?3 the revision, ?4 the task.
constexpr std::string_view kIsEvidence = R"(
SELECT EXISTS(SELECT 1 FROM review_observations WHERE review_id=?1 AND draft=?2 AND revision=?3)
    OR EXISTS(SELECT 1 FROM rsi_previews WHERE id=?1 AND task=?4 AND revision=?3)
)";

// The join leaves out exports that were recorded for the task but are not published. The others
// come in the order in which they were recorded.
constexpr std::string_view kDeliveries = R"(
SELECT r.export_id,r.revision,r.format,r.pixel_matched
FROM rsi_exports r JOIN export_files e ON e.id=r.export_id
WHERE r.task_id=? AND e.published=1 ORDER BY r.rowid
)";

/// The task as a reply, which once it has selected a revision says how to export that.
json::Value export_arguments(const Task& task) {
    json::Value reply = json::to_value(task);
    // Only a select decision sets this, so active and stopped tasks get no export_arguments.
    if (task.selected_revision) {
        reply["export_arguments"] = {{"rsi_task_id", task.task_id},
                                     {"draft_id", task.draft_id},
                                     {"revision", *task.selected_revision}};
    }
    return reply;
}

Result<json::Value> read_delivery(const sqlite::Row& row) {
    const auto [export_id, revision, format, pixel_matched] =
        TRY(row.columns<std::string, std::uint32_t, std::string, bool>());
    return json::Value{{"export_id", export_id},
                       {"revision", revision},
                       {"format", format},
                       {"pixel_matched", pixel_matched}};
}

/// Whether a decision is due, is well formed and is within the budget.
Result<> check_request(const Task& task, const Advance& advance) {
    // The expected step guards against stale or repeated calls. If two callers both read step 3,
    // the first moves the task to 4 and the second is refused.
    if (task.status != kActive || task.step != advance.expected_step) {
        return refuse("Task is closed or step changed; call read_rsi_task before retrying");
    }
    // Candidates are the start revision and those made by edits that fulfilled a decision, so a
    // revision made outside the task cannot be chosen.
    if (!is_one_of(advance.revision, task.candidate_revisions)) {
        return refuse("Revision is not a task candidate");
    }
    TRY(check_text_length("reason", advance.reason, kMaxDecisionTextLength));

    const bool revises = advance.action == Action::Revise;
    const bool stays_open = revises || advance.action == Action::RequestEvidence;
    // The comparison works both ways: an instruction is required when the task stays open and
    // forbidden when it closes. The tool below is tied to revise in the same way.
    if (advance.instruction.has_value() != stays_open) {
        return refuse("Only revise and request_evidence take instruction");
    }
    if (advance.instruction) {
        TRY(check_text_length("instruction", *advance.instruction, kMaxDecisionTextLength));
    }
    if (advance.tool.has_value() != revises) return refuse("Only revise takes an edit tool");

    // The last step is kept for closing the task.
    if (stays_open && task.step + 1 >= task.rules.max_steps) {
        // With max_steps at 8, a task at step 7 ends up here, since 7 + 1 reaches 8. Select and
        // stop are exempt, because either one closes the task.
        return refuse(
            "Decision budget reached; select a reviewed candidate or stop with the unresolved "
            "reason");
    }
    return {};
}

Result<> check_evidence(sqlite::Database& db, const Task& task, const Advance& advance) {
    TRY(check_distinct_ids(advance.review_ids, kMaxReferences));
    for (const std::string& id : advance.review_ids) {
        // A review counts for any task on the same draft and revision, while a preview must have
        // been recorded for this very task. Both must be of the revision that the decision names.
        const bool belongs = TRY(
            db.query_one<bool>(kIsEvidence, {id, task.draft_id, advance.revision, task.task_id}));
        if (!belongs) {
            return refuse("Evidence does not belong to this task draft and candidate revision: " +
                          id);
        }
    }
    // Stop and request_evidence may cite nothing. A task that closes without ever citing a review
    // is later refused as a source or validation task.
    const bool needs_evidence =
        advance.action == Action::Revise || advance.action == Action::Select;
    if (needs_evidence && advance.review_ids.empty()) {
        return refuse("Review this candidate and cite its evidence first");
    }
    return {};
}

Result<> check_revise(sqlite::Database& db, const Task& task, const Advance& advance) {
    // The tool is known to be present, because check_request has run before. The allowed tools
    // come from the copy in the task, not from the policy table.
    if (!is_one_of(advance.tool, task.rules.allowed_edit_tools)) {
        return refuse("Pinned policy does not allow this edit tool");
    }
    // An edit fulfils a decision only by making the next revision. With the head at 6, a decision
    // on candidate 4 would wait for revision 5, which has already been passed.
    if (TRY(drafts::draft_revision(db, task.draft_id)) != advance.revision) {
        return refuse("Edits require the current draft head; select a candidate or stop");
    }
    return {};
}

Result<> check_select(const Task& task, std::uint32_t revision) {
    // The current decision is not in the list yet, so its own citations do not count. Evidence
    // cited earlier on revision 1 allows selecting 2; evidence on 2 alone does not.
    const bool compared = std::ranges::any_of(task.decisions, [&](const Decision& earlier) {
        return earlier.request.revision != revision && !earlier.request.review_ids.empty();
    });
    if (task.rules.compare_before_select && !compared) {
        return refuse("Pinned policy requires evidence for a second candidate before selection");
    }
    return {};
}

// Changes only the task in memory; the caller stores it. The checks run before the first change,
// so a refused decision leaves the task as it was.
Result<> decide(sqlite::Database& db, Task& task, const Advance& advance) {
    TRY(check_request(task, advance));
    TRY(check_evidence(db, task, advance));
    switch (advance.action) {
        case Action::RequestEvidence: break;
        case Action::Revise: TRY(check_revise(db, task, advance)); break;
        case Action::Select:
            TRY(check_select(task, advance.revision));
            task.selected_revision = advance.revision;
            task.status = kSelected;
            break;
        case Action::Stop: task.status = kStopped; break;
    }
    // The step is raised before the ID is built, so the decision taken at step 0 ends in "/1". The
    // number keeps IDs distinct within a task, and check_decision splits them at the slash.
    ++task.step;
    task.decisions.push_back(
        {.decision_id = fmt::format("{}/{}", task.task_id, task.step), .request = advance});
    return {};
}

}  // namespace

Result<json::Value> start_task(const std::filesystem::path& database, const Start& start) {
    TRY(check_text_length("objective", start.objective, kMaxObjectiveLength));
    TRY(check_text_length("decision_provider", start.decision_provider, kMaxProviderLength));

    sqlite::Database db = TRY(drafts::connect(database));
    auto transaction = TRY(db.begin_immediate());
    const auto settings = TRY(drafts::settings_at(database, db, start.draft_id, start.revision));
    const std::string fingerprint = TRY(case_fingerprint(db, settings));
    const policy::Policy pinned = TRY(policy::load_policy(db, start.policy_id));
    // With the rules copied in, later decisions need not load the policy. The start revision is
    // listed as a candidate so that the first decision has one to name.
    const Task task{.task_id = platform::random_uuid().hyphenated(),
                    .draft_id = start.draft_id,
                    .case_fingerprint = fingerprint,
                    .objective = start.objective,
                    .decision_provider = start.decision_provider,
                    .policy_id = start.policy_id,
                    .rules = pinned.rules,
                    .start_revision = start.revision,
                    .candidate_revisions = {start.revision},
                    .status = std::string(kActive)};
    TRY(db.execute("INSERT INTO rsi_tasks(id,state) VALUES(?,?)",
                   {task.task_id, json::to_text(task)}));
    TRY(transaction.commit());
    return json::to_value(task);
}

Result<json::Value> read_task(const std::filesystem::path& database, const TaskQuery& query) {
    sqlite::Database db = TRY(drafts::connect(database));
    // One read transaction covers all three queries; without it, an edit or export committed in
    // between could make the parts of the reply disagree.
    auto snapshot = TRY(db.begin());
    json::Value reply = export_arguments(TRY(load_task(db, query.task_id)));
    reply["preview_evidence"] = TRY(query_documents(
        db, "SELECT receipt FROM rsi_previews WHERE task=? ORDER BY rowid", {query.task_id}));
    reply["deliveries"] = TRY(query_items(db, kDeliveries, {query.task_id}, read_delivery));
    TRY(snapshot.commit());
    return reply;
}

Result<json::Value> advance_task(const std::filesystem::path& database, const Advance& advance) {
    sqlite::Database db = TRY(drafts::connect(database));
    // Taking the write lock before loading keeps the step check valid until the task is stored, so
    // two callers cannot both advance from the same step.
    auto transaction = TRY(db.begin_immediate());
    Task task = TRY(load_task(db, advance.task_id));
    TRY(decide(db, task, advance));
    TRY(store_task(db, task));
    TRY(transaction.commit());
    return export_arguments(task);
}

}  // namespace talvine::mcp::rsi
