/*
 * Follows an experience rule from its recording through validation to activation, rejection or
 * retirement, and checks what each refusal leaves in the database. Rules are recorded from the
 * fixture's source delivery and then tested on its positive and boundary deliveries, which are
 * separate drafts with different pixels. A rule is identified by its normalised content, so
 * recording the same lesson again leads back to the same rule and its present status.
 */
#include <fmt/core.h>

#include "mcp/experience/rules_fixture.hpp"

namespace talvine::mcp::experience {
namespace {

using Lifecycle = RulesTest;

constexpr std::string_view kNotIndependent =
    "Source, positive and boundary roles require independent drafts and independently rendered "
    "final review pixels";

TEST_F(Lifecycle, OneBadRuleLeavesNothingOfTheCall) {
    const SourceReview cited = source.reviews[0];
    const std::string too_long(1201, 'x');
    // Each text or list is just past its limit, such as 17 tags or 1201 characters. The 17 tags
    // and the 17 reviews are copies of one value, so the limits apply before duplicates are
    // merged. The last two rows cite revision 2 of a delivery made at revision 1, and a review
    // that belongs to another draft.
    const std::pair<Rule, std::string_view> cases[] = {
        {lesson("s", {}), "Supply at least one applicable tag"},
        {lesson("s", std::vector<std::string>(17, "table")), "At most 16 tags"},
        {lesson("s", {"\u3000"}), "tag must contain 1..64 characters"},
        {lesson(std::string(800, 'x') + " "), "scope must contain 1..800 characters"},
        {{{"table"}, "s", too_long, "r"}, "action must contain 1..1200 characters"},
        {{{"table"}, "s", "a", " "}, "reason must contain 1..1200 characters"},
        {{{"table"}, "s", "a", "r", {{0, cited.review_id}}},
         "Cite a full-page review at the delivery revision; up to 16 reviews"},
        {{{"table"}, "s", "a", "r", std::vector(17, cited)},
         "Cite a full-page review at the delivery revision; up to 16 reviews"},
        {{{"table"}, "s", "a", "r", {cited, {2, cited.review_id}}},
         "Review is later than the delivered revision"},
        {{{"table"}, "s", "a", "r", positive.reviews},
         "Unknown pixel-backed review at the cited draft and revision"},
    };
    for (const auto& [rule, message] : cases) {
        // A valid lesson goes first in every call, so a rule stored before the bad one is refused
        // would show up in the row counts at the end.
        EXPECT_EQ(refusal(record(source, {lesson("good"), rule})), message);
    }
    EXPECT_EQ(refusal(record(source, std::vector(17, lesson("s")))),
              "At most 16 rules per delivery call");
    // An unpublished export replaces the one of the boundary delivery. The call is refused even
    // with no rules, so the export is checked whatever the list holds.
    boundary.export_id = register_export(false);
    EXPECT_EQ(refusal(record(boundary, {})),
              "Expected a published export_id for this exact draft and revision");
    for (const char* table : {"experience_rules", "experience_tags", "experience_cases"}) {
        EXPECT_EQ(count_rows(table), 0) << table;
    }
}

TEST_F(Lifecycle, ALessonIsKnownByItsNormalTagsScopeAndAction) {
    // Tags are trimmed, lowercased, merged and sorted, and scope and action are trimmed, so this
    // equals the plain lesson recorded before it. The reason is not part of the signature: the
    // stored one stays "seen", from the first of the two.
    Rule again{{"ÉCRAN", " Table", "table"}, " 表格\n", "act ", "another reason"};
    // The same review cited twice ends up once in the stored case.
    again.reviews = std::vector(2, source.reviews[0]);
    const json::Value reply = must(record(source, {lesson("表格", {"table", "écran"}), again}));

    EXPECT_EQ(reply["rules"][0], reply["rules"][1]);
    EXPECT_EQ(reply["rules"][0]["extra_tags"], json::Value({"écran"}));
    EXPECT_EQ(reply["canonical_topics"].size(), 9U);
    EXPECT_EQ(must(db.query_one<std::string>("SELECT signature||reason FROM experience_rules")),
              R"([["table","écran"],"表格","act"]seen)");
    // Both rules of the call share one source case, so a single row is expected here.
    EXPECT_EQ(must(db.query_all<std::string>("SELECT reviews FROM experience_cases")),
              std::vector{fmt::format(
                  R"([{{"draft_id":"{0}","read_section_arguments":{{"draft_id":"{0}",)"
                  R"("review_id":"{1}","revision":1,"view":"review"}},"review_id":"{1}",)"
                  R"("revision":1,"section":1,"page":1,"pixel_sha256":"source pixels"}}])",
                  source.draft_id, source.reviews[0].review_id)});
}

TEST_F(Lifecycle, RolesShareNeitherADraftNorDeliveredPixels) {
    const std::string rule = pending_rule(lesson("scope"));
    // Makes the source draft current again, so that the save adds a revision to it. New pixels do
    // not help, because the draft is the one that the rule came from.
    id = source.draft_id;
    must(save("more"));
    EXPECT_EQ(validate(rule, Kind::Positive, deliver_head("new pixels")), kNotIndependent);
    // The opposite case: a new draft, but with the pixels of the source.
    const Delivery twin = deliver_new_draft("source pixels");
    EXPECT_EQ(validate(rule, Kind::Positive, twin), kNotIndependent);

    // A draft that only began as the source ended is independent of it.
    must(save("corrected"));
    Delivery corrected = deliver_head("corrected pixels");
    // The delivery now also cites its own revision 1, which looked like the source. That is
    // accepted, since the pixels of the delivered revision differ.
    corrected.reviews.push_back(twin.reviews[0]);
    EXPECT_EQ(validate(rule, Kind::Positive, corrected), "pending");
    EXPECT_EQ(validate(rule, Kind::Positive, positive), "pending");
    // This draft already serves as a positive case of the rule, so it can be neither its boundary
    // case nor, below, another source of it.
    EXPECT_EQ(validate(rule, Kind::Boundary, corrected), kNotIndependent);
    EXPECT_EQ(refusal(record(corrected, {lesson("scope")})), kNotIndependent);
}

TEST_F(Lifecycle, OneFailedCaseRejectsARuleForGood) {
    const std::string rule = active_rule(lesson("scope"));
    // A further pass with a new reason leaves an active rule active and still listed once in the
    // search index.
    EXPECT_EQ(validate(rule, Kind::Positive, positive, true, "again"), "active");
    EXPECT_EQ(count_rows("experience_fts"), 1);

    EXPECT_EQ(validate(rule, Kind::Boundary, boundary, false), "rejected");
    EXPECT_EQ(count_rows("experience_fts"), 0);
    // Counted after the failure is filed, so the final check proves that the repeat, the refused
    // pass and the new delivery add no case.
    const int cases = count_rows("experience_cases");
    EXPECT_EQ(validate(rule, Kind::Boundary, boundary, false), "rejected");
    EXPECT_EQ(validate(rule, Kind::Boundary, boundary, true, "on second thoughts"),
              "This rule is permanently rejected");
    EXPECT_EQ(refusal(retire_rule(database, {rule, "why"})), "Rule already rejected by validation");
    // The same lesson from an unrelated delivery meets the rejected rule again instead of starting
    // a fresh one.
    EXPECT_EQ(must(record(deliver_new_draft("other"), {lesson("scope")}))["rules"][0]["status"],
              "rejected");
    EXPECT_EQ(count_rows("experience_cases"), cases);
}

TEST_F(Lifecycle, ARetiredRuleKeepsItsFirstReason) {
    const std::string rule = active_rule(lesson("scope"));
    must(retire_rule(database, {rule, " outdated "}));
    // Retiring twice succeeds, but the second reason is dropped; the first is stored without its
    // outer spaces.
    must(retire_rule(database, {rule, "later"}));
    EXPECT_EQ(must(read_rule(database, {rule}))["retirement"], "outdated");
    EXPECT_EQ(count_rows("experience_fts"), 0);
    EXPECT_EQ(validate(rule, Kind::Positive, positive, false), "This rule is permanently retired");
    EXPECT_EQ(refusal(retire_rule(database, {"nobody", "why"})), "Unknown experience rule");
}

}  // namespace
}  // namespace talvine::mcp::experience
