/*
 * Stores the measurements of rendered pages and the notes on them as SQLite rows, and hands them
 * back as JSON. Filing a review and looking up a page's newest one both end in `read_review`,
 * which builds the document and lets `add_feedback` put the notes in. Functions that are given a
 * connection work inside whatever transaction the caller holds; the others open their own. A
 * higher `seq` means filed later, and that alone decides which review of a page at one revision is
 * the newest. The summary of all pages skips the documents and comes from one query.
 */
#include "mcp/drafts/observations.hpp"

#include "base/json/record.hpp"
#include "base/unicode.hpp"
#include "mcp/drafts/database.hpp"
#include "mcp/error.hpp"
#include "mcp/narrow.hpp"
#include "mcp/paging.hpp"
#include "mcp/text_length.hpp"
#include "platform/random.hpp"

namespace talvine::mcp::observations {
namespace {

// Limits what a document shows, not what is stored: older notes stay in the table.
constexpr std::size_t kMaxNotesShown = 50;
constexpr std::size_t kMaxNoteChars = 320;
constexpr std::size_t kMaxOtherReviews = 5;

using OptionalText = std::optional<std::string>;
using OptionalRevision = std::optional<std::uint32_t>;

// Asks for one row more than is shown, so that a 51st note proves there are more without a second
// count. Descending rowid puts the newest notes first, so the cut drops the oldest.
Result<> add_feedback(sqlite::Database& db, std::string_view review_id, json::Value& document) {
    auto notes = TRY(db.query_all<std::string, std::string>(
        "SELECT origin, note FROM review_feedback WHERE review_id=? ORDER BY rowid DESC LIMIT ?",
        {review_id, kMaxNotesShown + 1}));
    document["more_feedback"] = cut_to_page(notes, kMaxNotesShown);
    json::Value& feedback = document["feedback"] = json::Value::array();
    for (const auto& [origin, note] : notes)
        feedback.push_back({{"origin", origin}, {"text", note}});
    return {};
}

/// The newest review of each page of a section, last page first.
Result<json::Value> other_recorded_reviews(sqlite::Database& db,
                                           const drafts::DraftSettings& settings,
                                           std::uint32_t section) {
    // Beside MAX, SQLite takes the other columns from the row that holds the maximum.
    auto rows = TRY(db.query_all<std::uint32_t, std::string, OptionalRevision>(
        "SELECT page, review_id, filed_at_revision, MAX(seq) FROM review_observations "
        "WHERE draft=? AND revision=? AND section=? GROUP BY page ORDER BY page DESC LIMIT ?",
        {settings.draft_id, settings.revision, section, kMaxOtherReviews + 1}));
    // A sixth row only tells that the list was cut; it is not listed itself.
    const bool truncated = cut_to_page(rows, kMaxOtherReviews);
    json::Value entries = json::Value::array();
    for (const auto& [page, review_id, filed_at] : rows) {
        entries.push_back({{"page", page},
                           {"review_id", review_id},
                           {"filed_at_revision", json::to_value(filed_at)}});
    }
    return json::Value{{"entries", std::move(entries)}, {"truncated", truncated}};
}

// ?1 is the draft and ?2 the revision. The last WHERE keeps the highest `seq` of each page, the
// same choice as in `latest_review`. The prior review is sought by revision before `seq`, because
// an old revision can be reviewed late: with revision 4 filed as seq 7 and revision 3 as seq 9, a
// summary of revision 5 names revision 4. COALESCE turns a missing `visibility` into 0, and
// evidence without ruled rows counts 0. A row that meets both ruling conditions counts once.
// `page_review_summary` reads the columns by position, so both must change together.
constexpr std::string_view kSummaryQuery = R"(
SELECT r.section, r.page, r.review_id, r.pixel_sha256,
    COALESCE(r.evidence ->> '$.visibility' IN ('no_visible_change', 'very_low_contrast'), 0),
    (SELECT COUNT(*) FROM json_each(r.evidence, '$.ruled_rows.rows')
     WHERE value ->> '$.status' = 'ink_near_or_across_ruling'
        OR value ->> '$.layout_rows_in_cell' > 1),
    prior.review_id, prior.revision
FROM review_observations r
LEFT JOIN review_observations prior ON prior.seq = (
    SELECT seq FROM review_observations
    WHERE draft=?1 AND revision<?2 AND section=r.section AND page=r.page
        AND pixel_sha256 IS NOT NULL
    ORDER BY revision DESC, seq DESC LIMIT 1)
WHERE r.seq IN (
    SELECT MAX(seq) FROM review_observations WHERE draft=?1 AND revision=?2 GROUP BY section, page)
)";

}  // namespace

Result<json::Value> file_review(sqlite::Database& db, const Review& review) {
    const std::uint32_t page = TRY(narrow<std::uint32_t>(review.page));
    // The subquery records the draft's head at the time of filing, which may be later than the
    // reviewed revision. `content_sha256` is not in the conflict key, so equal pixels with another
    // content hash still count as the same review.
    TRY(db.execute(
        "INSERT INTO review_observations (draft, revision, section, page, algorithm, pixel_sha256,"
        "  content_sha256, review_id, evidence, filed_at_revision) "
        "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,(SELECT revision FROM drafts WHERE id=?1)) "
        "ON CONFLICT(draft, revision, section, page, algorithm, pixel_sha256) DO NOTHING",
        {review.draft_id, review.revision, review.section, page, review.algorithm,
         review.pixel_sha256, review.content_sha256, platform::random_uuid().hyphenated(),
         json::dump(review.evidence)}));
    // The id has to be read back: when the insert met an existing row, the new UUID was dropped
    // and the row keeps its first id, evidence and filing revision.
    const std::string review_id = TRY(db.query_one<std::string>(
        "SELECT review_id FROM review_observations "
        "WHERE draft=? AND revision=? AND section=? AND page=? AND algorithm=? AND pixel_sha256=?",
        {review.draft_id, review.revision, review.section, page, review.algorithm,
         review.pixel_sha256}));
    return read_review(db, review_id, review.draft_id, review.revision);
}

// A review of another draft, or of a revision above `max_revision`, gets the same refusal as an
// unknown id. With a limit of 4, a review of revision 5 is therefore not shown.
Result<json::Value> read_review(sqlite::Database& db, std::string_view review_id,
                                std::string_view draft_id, std::uint32_t max_revision) {
    const auto row =
        TRY(db.query_optional<std::uint32_t, std::uint32_t, std::uint32_t, OptionalText,
                              OptionalText, OptionalText, std::string, OptionalRevision>(
            "SELECT revision, section, page, algorithm, pixel_sha256, content_sha256, evidence,"
            "  filed_at_revision "
            "FROM review_observations WHERE draft=? AND review_id=? AND revision<=?",
            {draft_id, review_id, max_revision}));
    if (!row) return refuse("Unknown review in this draft and revision range");
    const auto& [revision, section, page, algorithm, pixels, content, evidence, filed_at] = *row;
    // The revision comes from the row, not from the limit. Algorithm, hashes and filing revision
    // are null for rows adopted from the older table.
    json::Value document{{"algorithm", json::to_value(algorithm)},
                         {"draft_id", draft_id},
                         {"filed_at_revision", json::to_value(filed_at)},
                         {"origin", "measurement"},
                         {"page", page},
                         {"page_content_sha256", json::to_value(content)},
                         {"pixel_sha256", json::to_value(pixels)},
                         {"review_id", review_id},
                         {"revision", revision},
                         {"section", section}};
    // Evidence is stored as text and parsed here, so that it nests as JSON instead of appearing as
    // a quoted string. Text that does not parse fails the whole read.
    document["evidence"] = TRY(json::parse(evidence));
    TRY(add_feedback(db, review_id, document));
    return document;
}

Result<json::Value> load_review(const drafts::DraftSettings& settings, std::string_view review_id) {
    auto db = TRY(drafts::connect(settings.database));
    return read_review(db, review_id, settings.draft_id, settings.revision);
}

// `revision` selects the review, but `read_review` still applies the limit of `settings`. It must
// therefore not be above `settings.revision`, or a review that is found ends in a refusal instead
// of an empty result.
Result<std::optional<json::Value>> latest_review(sqlite::Database& db,
                                                 const drafts::DraftSettings& settings,
                                                 std::uint32_t revision, std::uint32_t section,
                                                 std::uint32_t page) {
    const auto review_id = TRY(db.query_optional<std::string>(
        "SELECT review_id FROM review_observations "
        "WHERE draft=? AND revision=? AND section=? AND page=? ORDER BY seq DESC LIMIT 1",
        {settings.draft_id, revision, section, page}));
    std::optional<json::Value> document;
    if (review_id) {
        document.emplace(TRY(read_review(db, *review_id, settings.draft_id, settings.revision)));
    }
    return document;
}

Result<json::Value> recorded_review_status(const drafts::DraftSettings& settings,
                                           std::uint32_t section, std::uint32_t page,
                                           bool list_others) {
    if (section == 0 || page == 0) return refuse("section and page start at 1");
    auto db = TRY(drafts::connect(settings.database));
    // Held until the return, so that both searches see one state. Without it, a review of this
    // page filed between them would be missed by the first and then listed among the others.
    const auto snapshot = TRY(db.begin());
    auto review = TRY(latest_review(db, settings, settings.revision, section, page));
    // A found review is returned as its plain document, without a "status" key.
    if (review) return *std::move(review);

    json::Value status{
        {"draft_id", settings.draft_id}, {"page", page},       {"review_id", nullptr},
        {"revision", settings.revision}, {"section", section}, {"status", "no_recorded_review"}};
    if (list_others) {
        // The query does not leave out `page`; it needs no filter because this page has just been
        // found to have no review.
        status["other_recorded_reviews"] = TRY(other_recorded_reviews(db, settings, section));
    }
    return status;
}

// Trims and checks the note before the database is opened, so a refused text never takes the write
// lock.
Result<json::Value> annotate_review(const std::filesystem::path& database,
                                    const inputs::ReviewFeedback& feedback) {
    const std::string_view note = trim(feedback.text);
    TRY(check_text_length("Feedback", note, kMaxNoteChars));
    const std::string_view origin = json::name_of(feedback.origin);

    auto db = TRY(drafts::connect(database));
    // Takes the write lock before the lookup, so that no other writer comes between the check and
    // the insert.
    auto transaction = TRY(db.begin_immediate());
    // The feedback table has no draft column, so this lookup is what ties the note to the named
    // draft.
    const auto revision = TRY(db.query_optional<std::uint32_t>(
        "SELECT revision FROM review_observations WHERE draft=? AND review_id=?",
        {feedback.draft_id, feedback.review_id}));
    if (!revision) return refuse("Unknown review in this draft");
    // The values follow the column order of `review_feedback`. Repeating a note under the same
    // origin adds nothing and gets the same reply, while the same text under another origin is a
    // second note.
    TRY(
        db.execute("INSERT INTO review_feedback VALUES (?,?,?) ON CONFLICT(review_id, origin, "
                   "note) DO NOTHING",
                   {feedback.review_id, origin, note}));
    TRY(transaction.commit());
    return json::Value{{"draft_id", feedback.draft_id},
                       {"origin", origin},
                       {"review_id", feedback.review_id},
                       {"revision", *revision},
                       {"text", note}};
}

Result<PageReviewSummaries> page_review_summary(const drafts::DraftSettings& settings) {
    auto db = TRY(drafts::connect(settings.database));
    PageReviewSummaries summaries;
    const auto collect = [&](const sqlite::Row& row) -> Result<> {
        PageReviewSummaries::key_type place;
        PageReviewSummary summary;
        OptionalText prior_id;
        OptionalRevision prior_revision;
        TRY(row.read_into(place.first, place.second, summary.review_id, summary.pixel_sha256,
                          summary.ink_hidden, summary.ruled_row_flags, prior_id, prior_revision));
        // Both prior columns come from one joined row and neither can be null in the table, so one
        // check covers both.
        if (prior_id) {
            summary.prior_review.emplace(
                json::Value{{"review_id", *prior_id}, {"revision", *prior_revision}});
        }
        // The query yields one row for each section and page, so no key comes twice. It has no
        // ORDER BY because the map does the sorting.
        summaries.emplace(place, std::move(summary));
        return {};
    };
    TRY(db.for_each_row(kSummaryQuery, {settings.draft_id, settings.revision}, collect));
    return summaries;
}

}  // namespace talvine::mcp::observations
