/*
 * Checks which pending rule, if any, is offered for validation after a draft has been delivered.
 * The helper makes a new draft with two revisions, reviews both and asks for an offer on its
 * single page. The tests vary the pixels before and after, the tags of the rules and the cases
 * already filed, and so cover whether a rule is offered, in what role and in which order.
 */
#include "mcp/experience/opportunity.hpp"

#include "mcp/experience/rules_fixture.hpp"

namespace talvine::mcp::experience {
namespace {

class Opportunity : public RulesTest {
protected:
    /// What is offered for a new draft with a table and a formula, whose page went from the pixels
    /// `before` to the pixels `after`; null for nothing.
    json::Value offer(const std::string& before, const std::string& after) {
        // A new draft for every offer keeps it independent of earlier evidence. The first review
        // must come before the save, so that it belongs to revision 1 and the delivery to revision
        // 2.
        create("text");
        const std::string earlier = review(before);
        must(save("more"));
        const Delivery delivery = deliver_head(after);
        const json::Value page{
            {"section", 1},
            {"page", 1},
            {"tags", {"homework", "table", "formula"}},
            {"pixel_sha256", after},
            {"reference", {{"revision", 2}, {"review_id", delivery.reviews[0].review_id}}},
            {"earlier_reference", {{"revision", 1}, {"review_id", earlier}}}};
        return must(opportunity::validation_opportunity(database, id, 2, delivery.export_id,
                                                        std::vector<json::Value>(1, page)))
            .value_or(nullptr);
    }

    json::Value offered_rule() { return offer("a", "b")["read_candidate"]["arguments"]["rule_id"]; }
};

TEST_F(Opportunity, ARuleNeedsASpecificTopicOfThePageAndNewPixels) {
    // None of these three can be offered: the first shares just "homework" with the page, the
    // second needs a flowchart that the page lacks, and the third is already active.
    pending_rule(lesson("too general", {"homework", "algebra"}));
    pending_rule(lesson("elsewhere", {"table", "flowchart"}));
    active_rule(lesson("proven"));
    EXPECT_EQ(offer("a", "b"), nullptr);

    pending_rule(lesson("fits", {"table", "homework", "zoology", "algebra", "formula"}));
    // The rule fits, but the delivered page has the same pixels as its source. With other pixels
    // it is offered, and its unmatched tags are reported as extra.
    EXPECT_EQ(offer("a", "source pixels"), nullptr);
    const json::Value offered = offer("a", "b");
    EXPECT_EQ(offered["matched_tags"], json::Value({"formula", "homework", "table"}));
    EXPECT_EQ(json::dump(offered["extra_tags"]), R"(["algebra","zoology"])");
}

TEST_F(Opportunity, OnlyAPageThatChangedCanBeAPositiveCase) {
    const std::string rule = pending_rule(lesson("scope"));
    // With equal pixels in both revisions there is no correction to show, so the page can only be
    // a boundary case and one review is enough evidence.
    const json::Value unchanged = offer("a", "a")["validation"];
    EXPECT_EQ(unchanged["possible_kinds"], json::Value({"boundary"}));
    EXPECT_EQ(unchanged["evidence"]["reviews"].size(), 1U);

    // With the boundary case filed, a positive one is still needed. An unchanged page cannot
    // supply it, and a changed page needs both its reviews as evidence.
    validate(rule, Kind::Boundary, boundary);
    EXPECT_EQ(offer("a", "a"), nullptr);
    const json::Value changed = offer("a", "b")["validation"];
    EXPECT_EQ(changed["possible_kinds"], json::Value({"positive"}));
    EXPECT_EQ(changed["evidence"]["reviews"].size(), 2U);
}

TEST_F(Opportunity, TheRuleNearestToBeingProvenComesFirst) {
    // "algebra" is not among the tags of the page, so the plain rule goes first although this one
    // matches two tags. A rule that matches two without an extra tag then beats both.
    const std::string narrow = pending_rule(lesson("scope", {"table", "formula", "algebra"}));
    const std::string plain = pending_rule(lesson("scope", {"table"}));
    EXPECT_EQ(offered_rule(), plain);
    const std::string specific = pending_rule(lesson("scope", {"table", "formula"}));
    EXPECT_EQ(offered_rule(), specific);
    // One passed case outweighs the better tag match of the others.
    validate(narrow, Kind::Positive, positive);
    EXPECT_EQ(offered_rule(), narrow);
}

}  // namespace
}  // namespace talvine::mcp::experience
