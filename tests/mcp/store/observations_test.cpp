/*
 * Tests the table of page reviews: filing, loading, annotating, summarising and migrating. Reviews
 * are filed through a helper that varies revision, page, pixels and evidence, since these decide
 * which review is found or reused. The fixture's draft has two revisions of a single section,
 * which lets tests tell the revision that was reviewed from the head at which the review was
 * filed.
 */
#include "mcp/drafts/observations.hpp"

#include "mcp/store/store_fixture.hpp"

namespace talvine::mcp::observations {
namespace {

class Observations : public StoreTest {
protected:
    Observations() {
        create("one");
        // Passing section 1 replaces its text, so the draft reaches revision 2 without gaining a
        // section.
        must(save("again", 1));
    }

    std::string file(std::uint32_t revision, std::uint32_t page, const std::string& pixels,
                     std::string_view evidence = "{}") {
        // The request is filled by position. Algorithm, pixel hash and content hash are
        // neighbouring strings, so swapping two of them would still compile.
        return must(file_review(db, {id, revision, 1, page, "test/1", pixels, "content",
                                     must(json::parse(evidence))}))["review_id"];
    }

    Result<json::Value> annotate(const std::string& review_id, const std::string& text) const {
        return annotate_review(database, {id, review_id, inputs::FeedbackOrigin::UserQuote, text});
    }
};

TEST_F(Observations, TheSamePixelsAreFiledOnce) {
    const std::string first = file(1, 1, "a", R"({"n":1})");
    // The second filing returns the first id and its evidence is dropped: n stays 1. The filing
    // revision is the head, 2, although revision 1 was reviewed.
    EXPECT_EQ(file(1, 1, "a", R"({"n":2})"), first);
    json::Value document = must(load_review(at(), first));
    EXPECT_EQ(document["evidence"]["n"], 1);
    EXPECT_EQ(document["filed_at_revision"], 2);
    // The same pixels at another revision make a separate review. It belongs to revision 2 and is
    // therefore out of range when the draft is read at revision 1.
    EXPECT_EQ(refusal(load_review(at(1), file(2, 1, "a"))),
              "Unknown review in this draft and revision range");
}

TEST_F(Observations, NotesAreTrimmedKeptOnceAndShownNewestFirst) {
    const std::string review = file(2, 1, "a");
    // U+3000 is the ideographic space; trimming it leaves an empty note.
    EXPECT_EQ(refusal(annotate(review, "\u3000")), "Feedback must contain 1..320 characters");
    EXPECT_EQ(refusal(annotate("other", "note")), "Unknown review in this draft");
    for (int n = 1; n <= 50; ++n)
        must(annotate(review, std::to_string(n)));
    // Trimmed, this equals the fiftieth note and is not stored again. The count stays at 50, the
    // most that one load returns, so nothing more is announced.
    EXPECT_EQ(must(annotate(review, " 50\n"))["text"], "50");
    EXPECT_EQ(must(load_review(at(), review))["more_feedback"], false);

    must(annotate(review, "51"));
    json::Value document = must(load_review(at(), review));
    EXPECT_EQ(document["more_feedback"], true);
    EXPECT_EQ(document["feedback"].size(), 50);
    EXPECT_EQ(json::dump(document["feedback"][0]), R"({"origin":"user_quote","text":"51"})");
}

TEST_F(Observations, AnUnreviewedPageListsTheNewestReviewsOfTheOthers) {
    for (std::uint32_t page = 1; page <= 6; ++page)
        file(2, page, "a");
    // Page 6 now has two reviews at the same revision, and the later one answers for the page.
    const std::string newest = file(2, 6, "b");
    EXPECT_EQ(must(recorded_review_status(at(), 1, 6, true))["review_id"], newest);
    EXPECT_FALSE(
        must(recorded_review_status(at(), 1, 7, false)).contains("other_recorded_reviews"));

    json::Value status = must(recorded_review_status(at(), 1, 7, true));
    EXPECT_EQ(status["status"], "no_recorded_review");
    json::Value& others = status["other_recorded_reviews"];
    // The list starts with the latest review and is cut at its old end, so page 1, filed first, is
    // missing.
    EXPECT_EQ(others["truncated"], true);
    EXPECT_EQ(others["entries"].front()["review_id"], newest);
    EXPECT_EQ(others["entries"].back()["page"], 2);
}

TEST_F(Observations, SummariesFlagHiddenInkAndCrowdedRows) {
    const std::string prior = file(1, 1, "a");
    file(2, 1, "a");
    // Two of the three rows count as flags: one for its status, one for holding two layout rows in
    // a cell. The clear row with one layout row does not.
    const std::string newest = file(2, 1, "b", R"({"visibility":"very_low_contrast","ruled_rows":
        {"rows":[{"status":"ink_near_or_across_ruling"}, {"layout_rows_in_cell":2},
                 {"status":"clear","layout_rows_in_cell":1}]}})");
    file(2, 2, "a", R"({"ruled_rows":null})");

    const PageReviewSummaries summaries = must(page_review_summary(at()));
    ASSERT_EQ(summaries.size(), 2);
    const PageReviewSummary& flagged = summaries.at({1, 1});
    EXPECT_EQ(flagged.review_id, newest);
    EXPECT_TRUE(flagged.ink_hidden);
    EXPECT_EQ(flagged.ruled_row_flags, 2);
    // The prior review comes from an earlier revision; the other review of revision 2, filed just
    // before the newest, is passed over.
    EXPECT_EQ(flagged.prior_review.value()["review_id"], prior);
    const PageReviewSummary& clean = summaries.at({1, 2});
    EXPECT_FALSE(clean.ink_hidden || clean.ruled_row_flags > 0 || clean.prior_review);
}

TEST_F(Observations, OlderTablesAreMigratedOnce) {
    // Puts the store back into the older shape: no filing revision, and reviews in a table of
    // their own with fewer columns.
    must(
        db.execute_batch("ALTER TABLE review_observations DROP COLUMN filed_at_revision;"
                         "CREATE TABLE page_reviews (draft, revision, section, page, evidence)"));
    must(db.execute("INSERT INTO page_reviews VALUES (?, 2, 1, 1, '{\"old\":true}')", {id}));
    must(drafts::open_store(home.path()));
    must(drafts::open_store(home.path()));

    // The braces make a vector with the single element 32, so this checks both the id's length and
    // that opening the store twice produced one row, not two.
    EXPECT_EQ(must(db.query_all<int>("SELECT length(review_id) FROM review_observations")),
              std::vector{32});
    json::Value document = must(recorded_review_status(at(), 1, 1, false));
    EXPECT_EQ(document["evidence"]["old"], true);
    for (const char* key : {"algorithm", "pixel_sha256", "filed_at_revision"}) {
        EXPECT_TRUE(document.at(key).is_null()) << key;
    }
}

}  // namespace
}  // namespace talvine::mcp::observations
