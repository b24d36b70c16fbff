/*
 * Brings the review tables up to date in one transaction: creates what is absent, adds a missing
 * column, then moves over the rows of an older table. Running it again changes nothing.
 */
#include "mcp/drafts/database.hpp"
#include "mcp/drafts/observations.hpp"

namespace talvine::mcp::observations {
namespace {

// SQLite treats nulls as distinct in UNIQUE, so adopted rows without algorithm and pixels may
// share a page.
constexpr std::string_view kSchema = R"(
CREATE TABLE IF NOT EXISTS review_observations (
    seq INTEGER PRIMARY KEY, review_id TEXT NOT NULL UNIQUE, draft TEXT NOT NULL,
    revision INTEGER NOT NULL, section INTEGER NOT NULL, page INTEGER NOT NULL,
    algorithm TEXT, pixel_sha256 TEXT, content_sha256 TEXT, evidence TEXT NOT NULL,
    filed_at_revision INTEGER,
    UNIQUE(draft, revision, section, page, algorithm, pixel_sha256));
CREATE INDEX IF NOT EXISTS reviews_by_page
    ON review_observations(draft, revision, section, page, seq);
CREATE TABLE IF NOT EXISTS review_feedback (
    review_id TEXT NOT NULL REFERENCES review_observations(review_id),
    origin TEXT NOT NULL, note TEXT NOT NULL,
    UNIQUE(review_id, origin, note));
)";

// Columns not named stay null. Dropping the source table is what makes the adoption happen once.
constexpr std::string_view kAdoptLegacyReviews = R"(
INSERT INTO review_observations (review_id, draft, revision, section, page, evidence)
    SELECT lower(hex(randomblob(16))), draft, revision, section, page, evidence FROM page_reviews;
DROP TABLE page_reviews;
)";

}  // namespace

Result<> migrate(sqlite::Database& db) {
    auto transaction = TRY(db.begin_immediate());
    TRY(db.execute_batch(kSchema));
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so the column needs its own
    // check; adding it twice would be an error.
    const bool has_filing_revision = TRY(
        db.query_one<bool>("SELECT EXISTS(SELECT 1 FROM pragma_table_info('review_observations') "
                           "WHERE name='filed_at_revision')"));
    if (!has_filing_revision) {
        TRY(db.execute("ALTER TABLE review_observations ADD COLUMN filed_at_revision INTEGER"));
    }
    if (TRY(drafts::table_exists(db, "page_reviews"))) TRY(db.execute_batch(kAdoptLegacyReviews));
    return transaction.commit();
}

}  // namespace talvine::mcp::observations
