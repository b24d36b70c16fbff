/*
 * Searches for active experience rules by tag and by text, and reads single rules with their cases
 * and reported applications. The fixture first takes rules through validation, because pending
 * ones are not found. Hits, tags, cases and applications are paged, and the tests sit just past
 * the page sizes to check the cursors and the last page.
 */
#include <fmt/core.h>

#include "mcp/experience/application.hpp"
#include "mcp/experience/rules_fixture.hpp"

namespace talvine::mcp::experience {
namespace {

using Lookup = RulesTest;
using Ids = std::vector<std::string>;

TEST_F(Lookup, ARuleNeedsAllItsTagsAmongThoseRequested) {
    const std::string general = active_rule(lesson("cells", {"table"}));
    const std::string specific = active_rule(lesson("sums", {"table", "formula"}));
    pending_rule(lesson("cells and sums", {"flowchart"}));

    EXPECT_EQ(found({.tags = {"Table"}}), Ids{general});
    // Both rules fit the requested tags, and the one that matches two of them comes before the one
    // that matches one.
    EXPECT_EQ(found({.tags = {"table", "formula", "flowchart"}}), (Ids{specific, general}));
    // A query works without tags and ignores case.
    EXPECT_EQ(found({.query = "SUMS"}), Ids{specific});
    EXPECT_EQ(found({.tags = {"table"}, .query = "cells NOT \"sums*"}), Ids{general});
    // An empty search returns no rules, only the vocabulary. "flowchart" is missing from it
    // because its rule is still pending.
    EXPECT_EQ(json::dump(must(search_rules(database, {}))),
              R"({"available_tags":["formula","table"],"next_offset":null,)"
              R"("next_tag_offset":null,"rules":[]})");
}

TEST_F(Lookup, HitsAndTheVocabularyArePaged) {
    // 21 rules are one more than a page of 20. Their 63 different tags fill a page of 50 and leave
    // 13.
    for (int n = 0; n < 21; ++n) {
        active_rule(lesson("common",
                           {fmt::format("a{}", n), fmt::format("b{}", n), fmt::format("c{}", n)}));
    }
    const json::Value first = must(search_rules(database, {.query = "common"}));
    EXPECT_EQ(first["rules"].size(), 20U);
    EXPECT_EQ(first["next_offset"], 20);
    EXPECT_FALSE(first.contains("available_tags"));
    // From offset 1 exactly 20 hits remain, so a full page need not have a successor.
    EXPECT_EQ(must(search_rules(database, {.query = "common", .offset = 1}))["next_offset"],
              nullptr);
    EXPECT_EQ(found({.query = "common", .offset = 20}).size(), 1U);

    EXPECT_EQ(must(search_rules(database, {.query = "absent"}))["next_tag_offset"], 50);
    EXPECT_EQ(must(search_rules(database, {.offset = 50}))["available_tags"].size(), 13U);
}

TEST_F(Lookup, CasesAndApplicationsArePagedApart) {
    const std::string rule = active_rule(lesson("scope"));
    // Activation has filed three cases, source, positive and boundary, so 18 more make 21. The
    // reasons differ because an identical case would not be filed again.
    for (int n = 0; n < 18; ++n)
        validate(rule, Kind::Positive, positive, true, std::to_string(n));
    Ids exports;
    for (int n = 0; n < 22; ++n) {
        // The last of the 22 exports is unpublished and does not count, which leaves 21.
        // Applications are listed newest first, so exports[20] leads and exports[0] is alone on
        // the second page.
        exports.push_back(register_export(/*published=*/n < 21));
        must(application::record_applications(db, exports.back(), Ids{rule}));
    }

    const json::Value first = must(read_rule(database, {rule}));
    const json::Value& applied = first["applications"];
    EXPECT_EQ(first["cases"].size(), 20U);
    EXPECT_EQ(applied["reported_exports"], 21);
    EXPECT_EQ(applied["items"].size(), 20U);
    EXPECT_EQ(applied["items"][0]["export_id"], exports[20]);

    const json::Value last = must(read_rule(
        database, {rule, first["next_after"], applied["next_after"].get<std::uint64_t>()}));
    EXPECT_EQ(last["cases"].size(), 1U);
    EXPECT_EQ(last["cases"][0]["reason"], "17");
    EXPECT_EQ(last["next_after"], nullptr);
    EXPECT_EQ(last["applications"]["items"][0]["export_id"], exports[0]);
    EXPECT_EQ(last["applications"].at("next_after"), nullptr);

    // The cursors end up as signed 64-bit integers in SQLite, so UINT64_MAX is refused in either
    // position rather than wrapped.
    for (const Read& read : {Read{rule, UINT64_MAX}, Read{rule, 0, UINT64_MAX}}) {
        EXPECT_EQ(refusal(read_rule(database, read)),
                  "out of range integral type conversion attempted");
    }
}

TEST_F(Lookup, ADamagedCaseFailsTheWholeRead) {
    const std::string rule = active_rule(lesson("scope"));
    // A lone bracket is not valid JSON. One such row out of three makes the read fail instead of
    // returning the other two cases.
    must(db.execute("UPDATE experience_cases SET reviews='[' WHERE role='boundary'"));
    EXPECT_TRUE(refusal(read_rule(database, {rule}))
                    .starts_with("Conversion error from type Text at index: 6, "));
}

}  // namespace
}  // namespace talvine::mcp::experience
