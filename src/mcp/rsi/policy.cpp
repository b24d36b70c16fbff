/*
 * Reads and publishes policy versions, each stored as a JSON document in a row of rsi_policies.
 * Reading either lists the newest versions or returns one with its latest validation reports, and
 * can add the evidence guide to either reply. Publishing first checks what the request shows by
 * itself, then takes the write lock, compares the request with its parent and source tasks, and
 * inserts a new row without ever replacing an old one. Starting a task and validating a policy go
 * through load_policy too, and validation also judges its tasks with is_evidence_for.
 */
#include "mcp/rsi/policy.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <set>

#include "base/json/record.hpp"
#include "base/unicode.hpp"
#include "mcp/drafts/database.hpp"
#include "mcp/error.hpp"
#include "mcp/rsi/evidence_guide.hpp"
#include "mcp/rsi/store.hpp"
#include "mcp/stored_json.hpp"
#include "mcp/text_length.hpp"

namespace talvine::mcp::rsi::policy {
namespace {

constexpr std::size_t kMaxIdLength = 80;
constexpr std::size_t kMaxRuleLength = 1600;
constexpr std::size_t kFewestSteps = 2;
constexpr std::size_t kMostSteps = 16;

/// The newest versions, each with the figures of its newest validation.
constexpr std::string_view kRecentPolicies = R"(
SELECT p.id, json_extract(p.document,'$.parent_policy_id'),
    (SELECT count(*) FROM rsi_validations WHERE policy=p.id),
    json_extract(v.report,'$.observed.tasks'), json_extract(v.report,'$.observed.delivered'),
    json_extract(v.report,'$.observed.pixel_matched_deliveries'),
    json_extract(v.report,'$.observed.mean_steps'),
    json_type(v.report,'$.paired_comparison') IS 'object'
FROM rsi_policies p LEFT JOIN rsi_validations v ON v.rowid=(
    SELECT rowid FROM rsi_validations WHERE policy=p.id ORDER BY rowid DESC LIMIT 1)
ORDER BY p.rowid DESC LIMIT 50
)";

Result<json::Value> read_summary(const sqlite::Row& row) {
    const auto [policy_id, parent_id, validation_count, tasks] =
        TRY(row.columns<std::string, std::optional<std::string>, std::int64_t,
                        std::optional<std::int64_t>>());
    // A policy without validations joins to no report, so its task count is null. Columns 4 to 7
    // are then left unread, and latest stays a default value without figures.
    json::Value latest;
    if (tasks) {
        latest["tasks"] = *tasks;
        latest["delivered"] = TRY(row.get<std::int64_t>(4));
        latest["pixel_matched_deliveries"] = TRY(row.get<std::int64_t>(5));
        latest["mean_steps"] = TRY(row.get<double>(6));
        // The query compares with IS, which yields 0 instead of null when the report has no paired
        // comparison, so a bool can be read here.
        latest["has_paired_comparison"] = TRY(row.get<bool>(7));
    }
    return json::Value{{"policy_id", policy_id},
                       {"parent_policy_id", json::to_value(parent_id)},
                       {"validation_count", validation_count},
                       {"latest_summary", latest}};
}

Result<json::Value> list_versions(sqlite::Database& db) {
    const auto summaries = TRY(query_items(db, kRecentPolicies, {}, read_summary));
    json::Value ids = json::Value::array();
    for (const json::Value& summary : summaries)
        ids.push_back(json::member(summary, "policy_id"));
    return json::Value{{"recent_policy_ids", ids},
                       {"seed_policy_id", kSeedPolicyId},
                       {"policy_summaries", summaries}};
}

Result<json::Value> read_version(sqlite::Database& db, std::string_view policy_id) {
    json::Value reply = json::to_value(TRY(load_policy(db, policy_id)));
    reply["recent_validations"] = TRY(query_documents(
        db, "SELECT report FROM rsi_validations WHERE policy=? ORDER BY rowid DESC LIMIT 20",
        {policy_id}));
    return reply;
}

Result<> check_policy_id(std::string_view id) {
    TRY(check_text_length("policy_id", id, kMaxIdLength));
    const auto is_allowed = [](unsigned char c) {
        return is_ascii_alphanumeric(c) || c == '-' || c == '_' || c == '.';
    };
    // all_of holds for an empty ID as well, so this tests only the characters; length is left to
    // the check above.
    if (std::ranges::all_of(id, is_allowed)) return {};
    return refuse("Use an alphanumeric version ID with hyphen, underscore or dot");
}

Result<> check_rules(const Rules& rules) {
    // The list holds pointers because a braced list of strings would copy each rule.
    for (const auto* text :
         {&rules.execution, &rules.review, &rules.selection, &rules.experiment}) {
        TRY(check_text_length("policy rule", *text, kMaxRuleLength));
    }
    // Both bounds are allowed. With the lowest, 2, a task at step 0 may take one decision that
    // keeps it open, and at step 1 it can only select or stop.
    if (rules.max_steps < kFewestSteps || rules.max_steps > kMostSteps) {
        return refuse(fmt::format("max_steps must be {}..{}", kFewestSteps, kMostSteps));
    }
    const std::vector<EditTool>& tools = rules.allowed_edit_tools;
    // The set drops repeats, so a list of three tools with one named twice gives 2 against 3. An
    // empty list passes.
    if (std::set(tools.begin(), tools.end()).size() != tools.size()) {
        return refuse("Duplicate edit tool");
    }
    return {};
}

/// Whether a new version is a change to its parent, and one that the parent's tasks motivated.
Result<> check_descent(sqlite::Database& db, const Publish& publish) {
    // Loading the parent also refuses one that is not stored. As existing rows are never replaced
    // either, a version cannot become its own ancestor.
    const Policy parent = TRY(load_policy(db, publish.parent_policy_id));
    // Only the direct parent is compared, so a version may return to the rules of an older
    // ancestor.
    if (publish.rules == parent.rules) return refuse("Change a rule to publish a new version");
    for (const std::string& task_id : publish.source_task_ids) {
        if (!is_evidence_for(TRY(load_task(db, task_id)), parent.policy_id)) {
            return refuse(
                "Source tasks must be closed, cite evidence, and use the named parent policy");
        }
    }
    return {};
}

}  // namespace

Result<Policy> load_policy(sqlite::Database& db, std::string_view policy_id) {
    const auto document = TRY(db.query_optional<std::string>(
        "SELECT document FROM rsi_policies WHERE id=?", {policy_id}));
    if (!document) return refuse("Unknown policy; use read_rsi_policy to list versions");
    return json::read_text<Policy>(*document);
}

bool is_evidence_for(const Task& task, std::string_view policy_id) {
    const auto cites_evidence = [](const Decision& decision) {
        return !decision.request.review_ids.empty();
    };
    // Selected and stopped tasks both count as closed. One citing decision is enough, whichever
    // action it took.
    return task.status != kActive && task.policy_id == policy_id &&
           std::ranges::any_of(task.decisions, cites_evidence);
}

Result<json::Value> read_policy(const std::filesystem::path& database, const PolicyQuery& query) {
    sqlite::Database db = TRY(drafts::connect(database));
    json::Value reply =
        TRY(query.policy_id ? read_version(db, *query.policy_id) : list_versions(db));
    // Naming a guide version asks for the guide even when the flag is off; the flag alone gives
    // the current version.
    if (query.include_evidence_guide || query.evidence_guide_version) {
        reply["evidence_guide"] =
            evidence_guide(query.evidence_guide_version.value_or(kCurrentEvidenceGuide));
    }
    return reply;
}

Result<json::Value> publish_policy(const std::filesystem::path& database, const Publish& publish) {
    TRY(check_policy_id(publish.policy_id));
    TRY(check_distinct_ids(publish.source_task_ids, kMaxReferences));
    if (publish.source_task_ids.empty()) return refuse("Cite at least one completed source task");
    TRY(check_rules(publish.rules));

    sqlite::Database db = TRY(drafts::connect(database));
    // The write lock is held from here, so the parent and source tasks that are checked cannot
    // change before the insert.
    auto transaction = TRY(db.begin_immediate());
    TRY(check_descent(db, publish));
    const Policy version{.policy_id = publish.policy_id,
                         .parent_policy_id = publish.parent_policy_id,
                         .source_task_ids = publish.source_task_ids,
                         .rules = publish.rules};
    // A taken ID changes no row instead of raising an SQL error, which lets the count below turn
    // it into a refusal.
    const std::int64_t inserted = TRY(
        db.execute("INSERT INTO rsi_policies(id,document) VALUES(?,?) ON CONFLICT(id) DO NOTHING",
                   {version.policy_id, policy_document(version)}));
    if (inserted == 0) return refuse("Policy version already exists and is immutable");
    TRY(transaction.commit());
    return json::to_value(version);
}

}  // namespace talvine::mcp::rsi::policy
