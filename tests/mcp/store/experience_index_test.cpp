/*
 * Checks how text becomes search terms, how the index of experience rules is rebuilt, and how
 * topic tags are derived from paper and text. Rules and queries meet in the full-text table
 * through the terms they share.
 */
#include "base/strings.hpp"
#include "mcp/experience/fulltext.hpp"
#include "mcp/experience/topic_tags.hpp"
#include "mcp/store/store_fixture.hpp"

namespace talvine::mcp::experience {
namespace {

using ExperienceIndex = StoreTest;

TEST(FullText, TermsAreWordsAndPairsOfIdeographs) {
    // Words are lowercased and split at punctuation. A run of ideographs gives overlapping pairs,
    // so four characters make three terms, while a single one stands alone.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Ruled-Paper 2x", "ruled paper 2x"},
        {"ABC学习方法def", "abc 学习 习方 方法 def"},
        {"写a", "写 a"},
        {"かな漢字", "かな 漢字"},
        {"ΟΔΟΣ", "οδος"},
        {"，!", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(join(fulltext::terms(text), " "), expected);
    // Quotes keep NOT from acting as an operator, and the repeated word appears once.
    EXPECT_EQ(must(fulltext::match_query("Table NOT \"table\"*")), R"("not" OR "table")");
    EXPECT_EQ(refusal(fulltext::match_query(" ")), "query must contain 1..1200 characters");
    EXPECT_EQ(refusal(fulltext::match_query("?")), "Supply words in the homework description");
}

TEST_F(ExperienceIndex, AMissingIndexIsRebuiltFromTheActiveRules) {
    must(db.execute_batch(
        "INSERT INTO experience_rules VALUES ('a', '1', '横线纸', '', '', 'active', NULL),"
        "  ('p', '2', '横线纸', '', '', 'pending', NULL);"
        "DROP TABLE experience_fts"));
    // Opening twice must not index the rule twice. The pending rule has the same text but must not
    // be found.
    must(drafts::open_store(home.path()));
    must(drafts::open_store(home.path()));
    // The query and the rule share just the pair 横线, which is enough because the terms are joined
    // with OR.
    EXPECT_EQ(must(db.query_all<std::string>(
                  "SELECT rule_id FROM experience_fts WHERE experience_fts MATCH ?",
                  {must(fulltext::match_query("写在横线上"))})),
              std::vector<std::string>{"a"});
}

TEST(TopicTags, FollowThePaperAndTheText) {
    // 2024/12 reads as a date, but there is no month 13, so 2024/13 counts as a formula.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"due 2024/12", "homework"},
        {"2024/13", "homework formula"},
        {"x^{2}", "homework formula"},
        {"![](data:image/png;base64,AAAA)", "homework illustration"},
    };
    for (const auto& [text, tags] : cases) {
        EXPECT_EQ(join(detect_topic_tags({}, std::nullopt, text, text), " "), tags) << text;
    }
    // The layout and the requested paper each add their tags, so ruled and grid appear together.
    const PaperLayout photo{.ruled = true, .photo_size = std::array{8U, 8U}};
    EXPECT_EQ(join(detect_topic_tags({.paper = inputs::Paper::Grid}, photo, "x", "$x$"), " "),
              "homework imported-paper photographed-paper ruled-paper grid-paper formula");
}

}  // namespace
}  // namespace talvine::mcp::experience
