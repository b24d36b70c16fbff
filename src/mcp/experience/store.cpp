#include "mcp/experience/store.hpp"

#include "mcp/drafts/database.hpp"
#include "mcp/experience/fulltext.hpp"

namespace talvine::mcp::experience {
namespace {

constexpr std::string_view kSchema = R"(
CREATE TABLE IF NOT EXISTS experience_rules (
    id TEXT PRIMARY KEY, signature TEXT NOT NULL UNIQUE, scope TEXT NOT NULL,
    action TEXT NOT NULL, reason TEXT NOT NULL, status TEXT NOT NULL, retirement TEXT);
CREATE TABLE IF NOT EXISTS experience_tags (
    rule_id TEXT NOT NULL, tag TEXT NOT NULL,
    PRIMARY KEY(rule_id, tag));
CREATE INDEX IF NOT EXISTS experience_by_tag ON experience_tags(tag, rule_id);
CREATE TABLE IF NOT EXISTS experience_cases (
    seq INTEGER PRIMARY KEY, rule_id TEXT NOT NULL, role TEXT NOT NULL, draft TEXT NOT NULL,
    revision INTEGER NOT NULL, export_id TEXT NOT NULL, format TEXT NOT NULL,
    reviews TEXT NOT NULL, passed INTEGER NOT NULL, reason TEXT NOT NULL,
    UNIQUE(rule_id, role, draft, revision, reviews, passed, reason));
CREATE UNIQUE INDEX IF NOT EXISTS experience_source_evidence
    ON experience_cases(rule_id, draft, revision, reviews) WHERE role='source';
CREATE INDEX IF NOT EXISTS experience_cases_by_rule ON experience_cases(rule_id, seq);

CREATE TABLE IF NOT EXISTS experience_application_reports (
    export_id TEXT PRIMARY KEY, ignored_count INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS experience_applications (
    seq INTEGER PRIMARY KEY,
    export_id TEXT NOT NULL REFERENCES experience_application_reports(export_id),
    rule_id TEXT NOT NULL REFERENCES experience_rules(id),
    UNIQUE(export_id, rule_id));
CREATE INDEX IF NOT EXISTS experience_applications_by_rule
    ON experience_applications(rule_id, seq, export_id);
)";

}  // namespace

Result<> open_experience_store(sqlite::Database& db) {
    TRY(db.execute_batch(kSchema));
    if (TRY(drafts::table_exists(db, "experience_fts"))) return {};

    TRY(db.execute_batch(
        "CREATE VIRTUAL TABLE experience_fts "
        "USING fts5(rule_id UNINDEXED, scope, action, reason, tokenize='unicode61')"));
    const auto active =
        TRY(db.query_all<std::string>("SELECT id FROM experience_rules WHERE status='active'"));
    for (const std::string& rule_id : active)
        TRY(fulltext::index_rule(db, rule_id));
    return {};
}

}  // namespace talvine::mcp::experience
