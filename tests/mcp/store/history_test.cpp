/*
 * Exercises what a draft remembers about itself: its trajectory of edits, reviews and notes, the
 * comparison of two revisions, and the receipt for a reviewed page. The fixture builds a draft of
 * four revisions, and the tests then file reviews against chosen revisions and read the record
 * back. Because the head is already at revision 4 by then, a review of revision 2 counts as filed
 * late. The expected texts depend on that exact sequence of edits.
 */
#include "base/json/value.hpp"
#include "mcp/drafts/comparison.hpp"
#include "mcp/drafts/observations.hpp"
#include "mcp/drafts/trajectory.hpp"
#include "mcp/store/store_fixture.hpp"
#include "mcp/tools/review_receipt.hpp"

namespace talvine::mcp {
namespace {

using inputs::FeedbackOrigin;
using Texts = std::vector<std::string>;

json::Value parsed(std::string_view text) {
    return must(json::parse(text));
}

/// "revision action" of each entry.
Texts outline(const json::Value& entries) {
    Texts lines;
    for (const json::Value& entry : entries) {
        lines.push_back(entry["revision"].dump() + " " + entry["action"].get<std::string>());
    }
    return lines;
}

/// A draft of four revisions: a save, a tune, a glyph edit of page 2 and a second section.
class History : public StoreTest {
protected:
    // The order fixes the revision numbers used throughout: 1 and 4 are saves, 2 the tune, 3 the
    // glyph edit. Calling at() afresh for each commit bases it on the current head.
    History() {
        create("one");
        must(drafts::commit_settings(at(), {.details = {{"note", "darker"}}}));
        must(drafts::commit_glyph_edits(at(), 1, 1, {}, {{"page", 2}}));
        must(save("two"));
    }

    /// Files a review of the first page, and returns its id.
    std::string review(std::uint32_t revision, std::string_view evidence = "{}") {
        // The counter gives every call new pixels, because filing the same pixels again for the
        // same page and revision returns the earlier review. Algorithm and content hash stay
        // constant, so that two of these reviews remain comparable.
        return must(observations::file_review(db, {.draft_id = id,
                                                   .revision = revision,
                                                   .section = 1,
                                                   .page = 1,
                                                   .algorithm = "test",
                                                   .pixel_sha256 = std::to_string(++reviews_),
                                                   .content_sha256 = "content",
                                                   .evidence = parsed(evidence)}))["review_id"];
    }

    void annotate(const std::string& review_id, FeedbackOrigin origin, const std::string& text) {
        must(observations::annotate_review(
            database, {.draft_id = id, .review_id = review_id, .origin = origin, .text = text}));
    }

    // Takes the request by value so that it can fill in the draft; tests set just the filters and
    // paging they need.
    Result<json::Value> read(inputs::Read request) const {
        request.draft_id = id;
        return trajectory::read_trajectory(database, request);
    }

    Result<json::Value> compare(const observations::ComparisonRequest& request) const {
        return observations::compare_reviews(at(), request);
    }

private:
    int reviews_ = 0;
};

TEST_F(History, ReviewsAndNotesStandAtTheRevisionThatWasReviewed) {
    const std::string late = review(2);
    annotate(late, FeedbackOrigin::UserQuote, "older");
    annotate(late, FeedbackOrigin::ModelObservation, "newer");

    const json::Value events = must(read({}))["events"];
    // Events run from the newest revision down, and within one revision from the latest entry to
    // the earliest. Notes take the revision of the review they belong to, so these stand at 2
    // although they were written when the head was 4.
    EXPECT_EQ(outline(events),
              (Texts{"4 save_section", "3 adjust_glyphs", "2 review_feedback", "2 review_feedback",
                     "2 page_review", "2 tune_handwriting", "1 save_section"}));
    EXPECT_EQ(events[0]["details"], json::Value::object());
    EXPECT_EQ(events[1]["page"], 2);
    EXPECT_EQ(events[2]["details"]["text"], "newer");
    EXPECT_EQ(events[4]["review_id"], late);
    EXPECT_EQ(events[5]["details"]["note"], "darker");

    // The section filter also drops the tune, which is an edit of the draft rather than of section
    // 2.
    EXPECT_EQ(outline(must(read({.section = 2}))["events"]), Texts{"4 save_section"});
    // Filtering by origin leaves nothing but matching notes: edits, the review itself and the
    // model's note all go. Index 3 is "older", the user's quote.
    EXPECT_EQ(must(read({.feedback_origin = FeedbackOrigin::UserQuote}))["events"],
              json::Value::array({events[3]}));
    EXPECT_EQ(refusal(read({.limit = 51})), "Trajectory limit must be 1..50");
    EXPECT_EQ(refusal(read({.section = 0})), "Section numbers start at 1");
}

TEST_F(History, WhatHappensWhilePagingStaysOutOfLaterPages) {
    const std::string early = review(1);
    // Five events exist at this point: four edits and one review. The first page takes revisions 4
    // and 3.
    const json::Value first = must(read({.limit = 2}));
    EXPECT_EQ(first["next_offset"], 2);
    must(save("three"));
    review(2);
    annotate(early, FeedbackOrigin::UserQuote, "late");

    // The cursor holds the record as it stood at the first page. Without it the new review would
    // appear at revision 2 and the late note at revision 1, shifting the offsets. The three
    // remaining events fill the limit exactly, and that must still count as the end.
    const json::Value last = must(read({.cursor = first["next_cursor"], .limit = 3}));
    EXPECT_EQ(outline(last["events"]),
              (Texts{"2 tune_handwriting", "1 page_review", "1 save_section"}));
    EXPECT_TRUE(last["next_offset"].is_null());
    EXPECT_FALSE(last.contains("next_cursor"));
}

TEST_F(History, AComparisonGivesDifferencesWhereBothReviewsSupportThem) {
    const std::string chosen = review(1, R"({"max_rgb_delta":12,"visibility":"faint",
        "changed_pixels_outside_reference":9.5,"changed_pixels_by_image_third":[10,20,30],
        "nearby_dark_ridge_by_image_third":[{"supported_samples":3,"median_abs_dy_px":4},
                                            {"supported_samples":2,"median_abs_dy_px":4}]})");
    // A newer review of revision 1 with empty evidence. Naming before_review_id has to win over
    // it, or the deltas below would have nothing to subtract from.
    review(1);
    review(4, R"({"max_rgb_delta":9,"visibility":"clear",
        "changed_pixels_outside_reference":1,"changed_pixels_by_image_third":[15,19],
        "nearby_dark_ridge_by_image_third":[{"supported_samples":5,"median_abs_dy_px":1},
                                            {"supported_samples":10,"median_abs_dy_px":1}]})");

    // Deltas are after minus before: 9 - 12 = -3 for the colour, 15 - 10 = 5 for the first third.
    // The ridge shift needs enough samples on both sides: 3 and 5 suffice, giving 1 - 4 = -3,
    // while 2 and 10 do not, though the pixel delta 19 - 20 = -1 is still reported. The last third
    // has no pair of values, so its delta is null and its sample counts are 0.
    EXPECT_EQ(must(compare({.compare_revision = 1, .before_review_id = chosen}))["comparison"],
              parsed(R"({"limitations":[],"delta":{
        "max_rgb_delta":-3,"changed_pixels_outside_each_reference":null,
        "global_ink_settings_equal":true,"visibility_before":"faint","visibility_after":"clear",
        "by_image_third":[
          {"changed_pixels":5,"limitation":null,"median_abs_dy_px":-3,
           "supported_before_after":[3,5]},
          {"changed_pixels":-1,"limitation":"insufficient_ridge_support","median_abs_dy_px":null,
           "supported_before_after":[2,10]},
          {"changed_pixels":null,"limitation":"insufficient_ridge_support","median_abs_dy_px":null,
           "supported_before_after":[0,0]}]}})"));
    // The chosen review belongs to revision 1, so it cannot stand for revision 2. An id that is
    // not found at all gets a different refusal.
    EXPECT_EQ(refusal(compare({.compare_revision = 2, .before_review_id = chosen})),
              "before_review_id must match compare_revision, section and page in this draft");
    EXPECT_EQ(refusal(compare({.compare_revision = 1, .before_review_id = "none"})),
              "Cannot resolve before_review_id: Unknown review in this draft and revision range");
}

TEST_F(History, AComparisonListsTheEditsBetweenItsRevisionsEvenWithoutReviews) {
    // Edits are listed after compare_revision up to the head, here 2, 3 and 4, oldest first, which
    // is the reverse of the trajectory. Revision 1 is the starting state and is left out.
    json::Value page = must(compare({.compare_revision = 1, .limit = 2}));
    EXPECT_EQ(outline(page["actions"]), (Texts{"2 tune_handwriting", "3 adjust_glyphs"}));
    EXPECT_EQ(page["next_offset"], 2);
    EXPECT_EQ(page["comparison"], parsed(R"({"delta":null,
        "limitations":["missing_before_review","missing_after_review"]})"));

    page = must(compare({.compare_revision = 1, .offset = 2, .limit = 1}));
    EXPECT_EQ(page["actions"],
              parsed(R"([{"action":"save_section","details":null,"revision":4,"section":2}])"));
    EXPECT_TRUE(page["next_offset"].is_null());

    // Both arguments are wrong here, which shows that the revision is checked before the section.
    EXPECT_EQ(refusal(compare({.compare_revision = 4, .section = 0})),
              "compare_revision must identify an earlier revision");
    EXPECT_EQ(refusal(compare({.compare_revision = 1, .limit = 51})),
              "Use a one-based section/page and 1..50 edit actions");
}

TEST(Comparison, ReviewsOfDifferentThingsHaveNoDelta) {
    const json::Value before = parsed(R"({"algorithm":"a","page_content_sha256":"c"})");
    // Limitations add up instead of stopping at the first. A value missing from one side reads as
    // unknown, one that differs as different. In the last case just one side has a photo size, and
    // that already counts as different dimensions.
    const std::pair<const char*, Texts> cases[] = {
        {"{}", {"unknown_algorithm", "unknown_page_content"}},
        {R"({"algorithm":"b","page_content_sha256":"d"})",
         {"different_algorithms", "page_content_changed_or_repaginated"}},
        {R"({"algorithm":"a","page_content_sha256":"c","evidence":{"photo_size":[1,2]}})",
         {"different_image_dimensions"}},
    };
    for (const auto& [after, limitations] : cases) {
        EXPECT_EQ(observations::comparison_fields(before, parsed(after)),
                  (json::Value{{"delta", nullptr}, {"limitations", limitations}}));
    }
}

TEST_F(History, AReceiptClaimsNoMoreThanTheRecordProves) {
    // The declared return type turns the JSON value into a string of its own before the local
    // receipt is destroyed.
    const auto summary = [&](std::uint32_t revision) -> std::string {
        const auto receipt = must(tools::review_receipt(at(revision), {.section = 1, .page = 1}));
        return (*receipt.structured_content)["receipt_summary"];
    };
    const std::string timely = review(4);
    const std::string late = review(2);
    // Revision 1 has no review. The review of revision 2 was first filed at head 4, so it cannot
    // show that the page was checked before later edits. The one of revision 4 was filed while 4
    // was still the head.
    EXPECT_TRUE(summary(1).starts_with("第 1 版 · 第 1 节第 1 页没有已存的整页检查单。"));
    EXPECT_TRUE(summary(2).ends_with("已到第 4 版，这张单无法证明改稿前已经验过。"));
    EXPECT_TRUE(summary(4).ends_with(timely + "。首次入档时稿件仍为第 4 版。"));

    // A review of another revision than the one asked about comes with a warning.
    EXPECT_EQ(must(tools::review_by_id(at(), timely, 4)).content.size(), 2);
    EXPECT_EQ(must(tools::review_by_id(at(), late, 4)).content.size(), 3);

    // Clears the filing revision, as for a record that never stored one. The receipt must then say
    // that it cannot confirm the timing, even for the review that was in fact filed in time.
    must(db.execute("UPDATE review_observations SET filed_at_revision=NULL"));
    EXPECT_TRUE(summary(4).starts_with("能否确认改稿前已验过？无法确认。"));
}

}  // namespace
}  // namespace talvine::mcp
