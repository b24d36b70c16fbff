/*
 * Gives the experience tests three published deliveries and short calls for recording, validating
 * and finding rules. A delivery keeps a draft, its revision, an export and the reviews of it,
 * which is what the rule functions take as evidence. Rules normally start from the source delivery
 * and become active after passing once on the positive and once on the boundary delivery.
 */
#pragma once

#include "mcp/delivery_fixture.hpp"
#include "mcp/experience/lifecycle.hpp"
#include "mcp/experience/lookup.hpp"

namespace talvine::mcp::experience {

class RulesTest : public DeliveryTest {
protected:
    struct Delivery {
        std::string draft_id;
        std::uint32_t revision = 0;
        std::string export_id;
        std::vector<SourceReview> reviews;
    };

    /// Reviews and exports the current draft.
    Delivery deliver_head(const std::string& pixels) {
        // Braced initialisers are evaluated from left to right, so the export is registered before
        // the review is filed. Both refer to the draft that id names at the time of the call.
        return {id, at().revision, register_export(), {{at().revision, review(pixels)}}};
    }

    Delivery deliver_new_draft(const std::string& pixels) {
        create("text");
        return deliver_head(pixels);
    }

    static Rule lesson(const std::string& scope, std::vector<std::string> tags = {"table"}) {
        return {.tags = std::move(tags), .scope = scope, .action = "act", .reason = "seen"};
    }

    /// Rules that cite nothing are given the reviews of the delivery.
    Result<json::Value> record(const Delivery& from, std::vector<Rule> rules) const {
        // The rules were taken by value, so filling in reviews does not alter those of the caller.
        // A rule without any review cannot be passed on through this helper.
        for (Rule& rule : rules) {
            if (rule.reviews.empty()) rule.reviews = from.reviews;
        }
        return record_rules(database, {from.draft_id, from.revision, from.export_id, rules});
    }

    std::string pending_rule(const Rule& rule) const {
        return must(record(source, {rule}))["rules"][0]["rule_id"];
    }

    /// The new status, or the refusal.
    std::string validate(const std::string& rule_id, Kind kind, const Delivery& on,
                         bool passed = true, const std::string& reason = "seen") const {
        const auto reply = validate_rule(database, {rule_id, kind, passed, reason, on.draft_id,
                                                    on.revision, on.export_id, on.reviews});
        // Status and refusal share one string, so a test can compare either outcome directly.
        return reply ? reply->at("status").get<std::string>() : refusal(reply);
    }

    std::string active_rule(const Rule& rule) const {
        const std::string rule_id = pending_rule(rule);
        // The first pass leaves a new rule pending; the boundary pass completes the pair, so its
        // result is the one checked.
        validate(rule_id, Kind::Positive, positive);
        EXPECT_EQ(validate(rule_id, Kind::Boundary, boundary), "active");
        return rule_id;
    }

    std::vector<std::string> found(const Search& search) const {
        const json::Value reply = must(search_rules(database, search));
        std::vector<std::string> ids;
        for (const json::Value& hit : reply["rules"])
            ids.push_back(hit["rule_id"]);
        return ids;
    }

    // Members are initialised in this order for every test, so id names the boundary draft when a
    // test starts. Drafts and pixels differ because the roles of a rule may share neither.
    Delivery source = deliver_new_draft("source pixels");
    Delivery positive = deliver_new_draft("positive pixels");
    Delivery boundary = deliver_new_draft("boundary pixels");
};

}  // namespace talvine::mcp::experience
