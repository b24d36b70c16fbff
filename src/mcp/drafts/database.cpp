/*
 * Prepares the draft database at startup and opens connections to it. `open_store` switches on
 * write-ahead logging, creates the tables of the drafts and of the two other stores in one
 * transaction, runs the observation migration, and returns the path instead of the connection.
 * Later work opens its own connection from that path with `connect`, which creates no tables, so
 * `open_store` must have succeeded first.
 */
#include "mcp/drafts/database.hpp"

#include <chrono>
#include <thread>

#include "mcp/drafts/observations.hpp"
#include "mcp/error.hpp"
#include "mcp/experience/store.hpp"
#include "mcp/rsi/store.hpp"

namespace talvine::mcp::drafts {
namespace {

// With the 20 ms delay this allows about 250 attempts if each fails at once.
constexpr std::chrono::seconds kWalPatience{5};
constexpr std::chrono::milliseconds kWalRetryDelay{20};

// There is no schema version: every statement may run again at every start.
constexpr std::string_view kSchema = R"(
CREATE TABLE IF NOT EXISTS drafts (
    id TEXT PRIMARY KEY, title TEXT NOT NULL, style TEXT NOT NULL,
    revision INTEGER NOT NULL, chars INTEGER NOT NULL, sections INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS glyph_edits (
    draft TEXT NOT NULL REFERENCES drafts(id), section INTEGER NOT NULL,
    source_revision INTEGER NOT NULL, settings_revision INTEGER NOT NULL,
    revision INTEGER NOT NULL, edits TEXT NOT NULL,
    PRIMARY KEY(draft, section, source_revision, settings_revision, revision));
CREATE TABLE IF NOT EXISTS settings (
    draft TEXT NOT NULL REFERENCES drafts(id), revision INTEGER NOT NULL, controls TEXT NOT NULL,
    PRIMARY KEY(draft, revision));
CREATE TABLE IF NOT EXISTS camera_revisions (
    draft TEXT NOT NULL REFERENCES drafts(id), revision INTEGER NOT NULL,
    layout_revision INTEGER NOT NULL,
    PRIMARY KEY(draft, revision));
CREATE TABLE IF NOT EXISTS sections (
    draft TEXT NOT NULL REFERENCES drafts(id), number INTEGER NOT NULL, revision INTEGER NOT NULL,
    source TEXT NOT NULL, prepared TEXT NOT NULL,
    PRIMARY KEY(draft, number, revision));
CREATE TABLE IF NOT EXISTS draft_tex_packages (
    draft TEXT PRIMARY KEY REFERENCES drafts(id), packages TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS section_source_formats (
    draft TEXT NOT NULL, number INTEGER NOT NULL, revision INTEGER NOT NULL,
    format TEXT NOT NULL CHECK(format IN ('markdown','engine')),
    PRIMARY KEY(draft, number, revision),
    FOREIGN KEY(draft, number, revision) REFERENCES sections(draft, number, revision));
CREATE TABLE IF NOT EXISTS paper_layouts (
    draft TEXT NOT NULL, revision INTEGER NOT NULL, layout TEXT NOT NULL,
    PRIMARY KEY(draft, revision));
CREATE TABLE IF NOT EXISTS draft_fonts (
    draft TEXT NOT NULL, handle TEXT NOT NULL, bytes BLOB NOT NULL,
    PRIMARY KEY(draft, handle));
CREATE TABLE IF NOT EXISTS edit_notes (
    draft TEXT NOT NULL, revision INTEGER NOT NULL, details TEXT NOT NULL,
    PRIMARY KEY(draft, revision));
CREATE TABLE IF NOT EXISTS papers (
    draft TEXT PRIMARY KEY REFERENCES drafts(id), layout TEXT NOT NULL, image BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS export_files (
    id TEXT PRIMARY KEY, draft TEXT NOT NULL, revision INTEGER NOT NULL, format TEXT NOT NULL,
    temp_name TEXT NOT NULL, identity TEXT NOT NULL, published INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS exports_by_draft ON export_files(draft, id);
)";

/// Changing the journal mode can fail at once, despite the busy timeout, while another server is
/// starting on the same home.
Result<> enable_write_ahead_log(sqlite::Database& db) {
    // The steady clock keeps the wait independent of changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + kWalPatience;
    while (true) {
        const Result<> enabled = db.execute_batch("PRAGMA journal_mode=WAL");
        if (enabled) return {};
        // Only a busy database is worth another attempt; other errors are returned at once. The
        // deadline is tested after an attempt, so at least one is made.
        if (!db.was_busy() || std::chrono::steady_clock::now() >= deadline) {
            return refuse("Enable WAL for the draft database", enabled.error());
        }
        std::this_thread::sleep_for(kWalRetryDelay);
    }
}

}  // namespace

Result<std::filesystem::path> open_store(const std::filesystem::path& home) {
    std::filesystem::path database = home / "drafts.sqlite3";
    auto db = TRY(connect(database));
    // This has to precede the transaction, because SQLite cannot switch to WAL inside one. The
    // mode is stored in the file, so connections opened later by `connect` need not set it.
    TRY(enable_write_ahead_log(db));

    // Taking the write lock at the start makes servers that start together create their tables one
    // after the other. An early return before the commit leaves the transaction uncommitted, so a
    // failure in one store does not keep the tables of another.
    auto transaction = TRY(db.begin_immediate());
    TRY(db.execute_batch(kSchema));
    TRY(experience::open_experience_store(db));
    TRY(rsi::open_rsi_store(db));
    TRY(transaction.commit());

    // The migration runs after the commit, so if it fails the tables remain, and the next start
    // passes over them and tries it again.
    TRY(observations::migrate(db));
    return database;
}

Result<sqlite::Database> connect(const std::filesystem::path& database) {
    return sqlite::Database::open(database);
}

// EXISTS yields one row in either case, so an absent table is false rather than an error. Views
// and indexes do not count, and the name must match in case.
Result<bool> table_exists(sqlite::Database& db, std::string_view name) {
    return db.query_one<bool>(
        "SELECT EXISTS(SELECT 1 FROM sqlite_schema WHERE type='table' AND name=?)", {name});
}

}  // namespace talvine::mcp::drafts
