/*
 * Records, validates and retires rules, and keeps their cases, status and index entry in step.
 * Each public function takes the write lock, checks its input against the stored rows, writes, and
 * commits last, so an early return through `TRY` or `refuse` leaves the commit unreached.
 * Recording adds pending rules and source cases but changes no status. Validation and retirement
 * do change it, and then pass the old and the new status to `update_index`.
 */
#include "mcp/experience/lifecycle.hpp"

#include <fmt/core.h>

#include "base/json/record.hpp"
#include "base/json/value.hpp"
#include "base/unicode.hpp"
#include "mcp/drafts/database.hpp"
#include "mcp/error.hpp"
#include "mcp/experience/cases.hpp"
#include "mcp/experience/fulltext.hpp"
#include "mcp/experience/rule_tags.hpp"
#include "mcp/experience/topic_tags.hpp"
#include "mcp/text_length.hpp"
#include "platform/random.hpp"

namespace talvine::mcp::experience {
namespace {

constexpr std::size_t kMaxRulesPerCall = 16;
constexpr std::size_t kMaxScopeLength = 800;
constexpr std::size_t kMaxActionLength = 1200;
constexpr std::size_t kMaxReasonLength = 1200;

// The SQL in this file and in the lookup spells these statuses out as literals, so a change here
// has to be made there as well.
constexpr std::string_view kActive = "active";
constexpr std::string_view kRejected = "rejected";
constexpr std::string_view kRetired = "retired";

// ?1 the rule, ?2 whether the newest case passed.
constexpr std::string_view kRecomputeStatus = R"(
UPDATE experience_rules SET status=CASE
    WHEN NOT ?2 THEN 'rejected'
    WHEN (SELECT count(DISTINCT role) FROM experience_cases
          WHERE rule_id=?1 AND passed=1 AND role IN ('positive','boundary'))=2 THEN 'active'
    ELSE 'pending' END
WHERE id=?1
)";

// In a final status a rule takes no further tags or cases, and its status is not recomputed.
bool is_final(std::string_view status) {
    return status == kRejected || status == kRetired;
}

std::string_view next_step(std::string_view status) {
    if (status == kActive)
        return "Search again with current homework tags before applying the rule.";
    if (is_final(status)) {
        return "This rule is permanently unavailable to ordinary search. Recording it again does "
               "not reactivate it.";
    }
    return "A later reviewed homework export can offer optional validation. Both an independent "
           "positive and a boundary case must pass before ordinary search returns the rule.";
}

Result<std::string> rule_status(sqlite::Database& db, std::string_view rule_id) {
    const auto status = TRY(db.query_optional<std::string>(
        "SELECT status FROM experience_rules WHERE id=?", {rule_id}));
    if (!status) return refuse(std::string(kUnknownRule));
    return *status;
}

/// Keeps the full-text index to exactly the active rules.
Result<> update_index(sqlite::Database& db, std::string_view rule_id, std::string_view old_status,
                      std::string_view new_status) {
    // Equal statuses must leave first, or an active rule that passes another case would be indexed
    // twice. A pending rule that is rejected or retired falls through to the end, since it was not
    // in the index.
    if (old_status == new_status) return {};
    if (new_status == kActive) return fulltext::index_rule(db, rule_id);
    if (old_status == kActive) return fulltext::unindex_rule(db, rule_id);
    return {};
}

/// The ID and the status of the rule with these tags, this scope and this action.
Result<std::tuple<std::string, std::string>> find_or_add_rule(
    sqlite::Database& db, const Rule& rule, const std::vector<std::string>& tags) {
    const std::string_view scope = trim(rule.scope);
    const std::string_view action = trim(rule.action);
    // Tags, scope and action make up a rule's identity; the reason does not. The JSON form keeps
    // the borders between the parts: scope "ab" with action "c" differs from scope "a" with action
    // "bc".
    const std::string signature = json::dump(json::Value::array({tags, scope, action}));
    TRY(db.execute(
        "INSERT INTO experience_rules(id,signature,scope,action,reason,status) "
        "VALUES(?,?,?,?,?,'pending') ON CONFLICT(signature) DO NOTHING",
        {platform::random_uuid().hyphenated(), signature, scope, action, trim(rule.reason)}));
    // Read back by signature because on a conflict the new UUID is not stored. The known rule then
    // keeps its ID, its status and its first reason.
    return db.query_one<std::string, std::string>(
        "SELECT id,status FROM experience_rules WHERE signature=?", {signature});
}

/// Stores one lesson of a delivery, and returns its item of the reply.
Result<json::Value> record_rule(sqlite::Database& db, const Record& delivery,
                                const std::string& format, const Rule& rule) {
    const std::vector<std::string> tags = TRY(check_tags(rule.tags));
    if (tags.empty()) return refuse("Supply at least one applicable tag");
    // The lengths are checked on the text as sent, so surrounding spaces count towards the limits
    // although they are trimmed before storing.
    TRY(check_text_length("scope", rule.scope, kMaxScopeLength));
    TRY(check_text_length("action", rule.action, kMaxActionLength));
    TRY(check_text_length("reason", rule.reason, kMaxReasonLength));
    const std::string reviews =
        TRY(check_cited_reviews(db, delivery.draft_id, delivery.revision, rule.reviews));

    const auto [rule_id, status] = TRY(find_or_add_rule(db, rule, tags));
    // A lesson whose rule is rejected or retired is not an error. Nothing is added, and the reply
    // carries the final status with a matching `next_step`.
    if (!is_final(status)) {
        for (const std::string& tag : tags) {
            TRY(db.execute("INSERT OR IGNORE INTO experience_tags(rule_id,tag) VALUES(?,?)",
                           {rule_id, tag}));
        }
        // Counts as passed, yet brings the rule no closer to activation, since `kRecomputeStatus`
        // counts only positive and boundary cases. The status read above therefore still holds for
        // the reply.
        const ExperienceCase source{.role = "source",
                                    .draft_id = delivery.draft_id,
                                    .revision = delivery.revision,
                                    .export_id = delivery.export_id,
                                    .format = format,
                                    .reviews = reviews,
                                    .passed = true,
                                    .reason = trim(rule.reason)};
        // Fails if this draft, or the pixels of its delivered revision, already served the rule as
        // a positive or boundary case.
        TRY(check_case_independence(db, rule_id, source));
    }

    json::Value item{{"rule_id", rule_id}, {"status", status}, {"next_step", next_step(status)}};
    const std::vector<std::string> extra_tags = collect_extra_tags(tags);
    if (!extra_tags.empty()) item["extra_tags"] = extra_tags;
    return item;
}

// The result holds views into `validate`, which must outlive it. Only the format and the review
// text are its own strings.
Result<ExperienceCase> validation_case(sqlite::Database& db, const Validate& validate) {
    ExperienceCase tried{.role = json::name_of(validate.kind),
                         .draft_id = validate.draft_id,
                         .revision = validate.revision,
                         .export_id = validate.export_id,
                         .passed = validate.passed,
                         .reason = trim(validate.reason)};
    tried.format = TRY(check_published_export(db, tried.draft_id, tried.revision, tried.export_id));
    tried.reviews = TRY(check_cited_reviews(db, tried.draft_id, tried.revision, validate.reviews));
    return tried;
}

}  // namespace

// All rules of the call stand or fall together: if the third of five is refused, the first two are
// not kept either.
Result<json::Value> record_rules(const std::filesystem::path& database, const Record& record) {
    if (record.rules.size() > kMaxRulesPerCall) {
        return refuse(fmt::format("At most {} rules per delivery call", kMaxRulesPerCall));
    }
    sqlite::Database db = TRY(drafts::connect(database));
    auto transaction = TRY(db.begin_immediate());
    const std::string format =
        TRY(check_published_export(db, record.draft_id, record.revision, record.export_id));

    json::Value reply{{"rules", json::Value::array()}};
    for (const Rule& rule : record.rules) {
        json::Value item = TRY(record_rule(db, record, format, rule));
        // The list of topics goes into the reply once, however many of the rules have extra tags.
        if (item.contains("extra_tags")) reply["canonical_topics"] = kTopicTags;
        reply["rules"].push_back(std::move(item));
    }
    TRY(transaction.commit());
    return reply;
}

Result<json::Value> validate_rule(const std::filesystem::path& database, const Validate& validate) {
    TRY(check_text_length("reason", validate.reason, kMaxReasonLength));
    sqlite::Database db = TRY(drafts::connect(database));
    // Takes the write lock before the status is read. With a deferred transaction another writer
    // could change the rule between this function's reads and its first write.
    auto transaction = TRY(db.begin_immediate());
    const std::string& rule_id = validate.rule_id;
    const std::string old_status = TRY(rule_status(db, rule_id));
    const ExperienceCase tried = TRY(validation_case(db, validate));

    if (!is_final(old_status)) {
        // The case must be stored before the status is recomputed, because the query counts it
        // among the rest. With a positive case passed earlier, a passing boundary case makes two
        // distinct roles and the rule active; a second positive one leaves the count at 1 and the
        // rule pending. A failed case rejects the rule whatever passed before.
        TRY(check_case_independence(db, rule_id, tried));
        TRY(db.execute(kRecomputeStatus, {rule_id, tried.passed}));
    } else if (!TRY(case_exists(db, rule_id, tried))) {
        // A known case passes, so that a client can retry the call that rejected the rule.
        return refuse("This rule is permanently " + old_status);
    }

    // The new status is worked out in SQL, so it has to be read back. After a retry on a final
    // rule it equals the old one, and the index is left alone.
    const std::string status = TRY(rule_status(db, rule_id));
    TRY(update_index(db, rule_id, old_status, status));
    TRY(transaction.commit());
    return json::Value{{"rule_id", rule_id}, {"status", status}};
}

Result<json::Value> retire_rule(const std::filesystem::path& database, const Retire& retire) {
    TRY(check_text_length("reason", retire.reason, kMaxReasonLength));
    sqlite::Database db = TRY(drafts::connect(database));
    auto transaction = TRY(db.begin_immediate());
    const std::string old_status = TRY(rule_status(db, retire.rule_id));
    // A rejection stands and is not overwritten by a retirement. A rule that is already retired
    // gets past this check.
    if (old_status == kRejected) return refuse("Rule already rejected by validation");

    // For a rule retired before, this matches no row: the first retirement reason stays, the index
    // is untouched, and the reply is the same as the first time.
    TRY(
        db.execute("UPDATE experience_rules SET status='retired',retirement=? WHERE id=? AND "
                   "status<>'retired'",
                   {trim(retire.reason), retire.rule_id}));
    TRY(update_index(db, retire.rule_id, old_status, kRetired));
    TRY(transaction.commit());
    return json::Value{{"rule_id", retire.rule_id}, {"status", kRetired}};
}

}  // namespace talvine::mcp::experience
