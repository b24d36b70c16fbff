/*
 * Covers finding and reading section text: choosing a section, locating the revision that added a
 * passage, paging drafts, cutting windows out of a source and pointing past a section's last page.
 * Tests build their drafts by successive saves, so revision and section numbers follow from the
 * order of the calls. Exact replies are compared, because the refusals carry the hints that tell
 * the caller what to ask for next.
 */
#include "mcp/drafts/section_text.hpp"

#include "base/strings.hpp"
#include "mcp/store/store_fixture.hpp"

namespace talvine::mcp::drafts {
namespace {

using SectionText = StoreTest;
using inputs::ReadView;

TEST_F(SectionText, AnUnclearSectionIsRefusedWithPreviews) {
    create("first \n line ![](data:image/png;base64,AAAA)");
    // Without a number the section is clear as long as the draft has just one.
    EXPECT_EQ(must(require_section(at(), {})), 1);
    for (const char* text : {"data:x", "3", "4", "5", "6"})
        must(save(text));

    EXPECT_EQ(refusal(require_section(at(), 0)), "section starts at 1");
    // Previews join whitespace and leave pictures out, so the first reads "first line". The bare
    // data address of section 2 yields an empty preview, hence the trailing blank.
    EXPECT_EQ(refusal(require_section(at(2), 3)),
              "第 2 版还没有第 3 节。请保留所查版本和页码，按待查正文选择已有的节："
              "section=1 first line · section=2 ");
    // Of the six sections the first four are previewed, and the closing words refer the caller to
    // the excerpt view for the rest.
    EXPECT_TRUE(
        refusal(require_section(at(), {})).ends_with("section=4 4 · 其余节可用 view=excerpt 查阅"));
}

TEST_F(SectionText, APassageNamesARevisionOnlyIfItWasAddedOnce) {
    create("start");
    must(save("start, then more", 1));
    must(save("start, then more still", 1));
    const auto locate = [&](const std::string& passage) {
        return locate_before_text(database, id, passage);
    };
    // Revision 3 still contains "more" but did not add it, so revision 2 is the single answer.
    EXPECT_EQ(must(locate("more")).revision, 2);
    // "start" was there from revision 1, so no earlier revision without it can be offered.
    EXPECT_TRUE(refusal(locate("start")).starts_with("before_text already occurs"));
    EXPECT_TRUE(refusal(locate("MORE")).starts_with("No section contains"));
    EXPECT_TRUE(refusal(locate(" ")).starts_with("before_text needs 1..160"));

    // Appends section 2 at revision 4, a second addition of the passage. The refusal now lists
    // both places and, for each, the revision before it.
    must(save("more"));
    const std::string twice = refusal(locate("more"));
    EXPECT_TRUE(contains(twice,
                         "\n第 2 版在第 1 节加入了这段原文。加入前查 revision=1；"
                         "该版可查的正文：section=1 start\n第 4 版在第 2 节"))
        << twice;
    EXPECT_FALSE(contains(twice, "这里只列最早两次"));
    must(save("more"));
    // A third addition brings the note that just the earliest two are listed.
    EXPECT_TRUE(contains(refusal(locate("more")), "这里只列最早两次"));
}

TEST_F(SectionText, DraftsArePagedNewestFirst) {
    create("oldest");
    const std::string oldest = id;
    // With the oldest this makes 21 drafts, one more than a page holds. Each create also moves
    // `id` on, so it ends at the newest.
    for (int i = 0; i < 20; ++i)
        create("newer");

    json::Value first = must(list_drafts(database, {}));
    EXPECT_EQ(first["drafts"].size(), 20);
    EXPECT_EQ(first["drafts"][0]["draft_id"], id);
    const std::string next = first["next_before_draft_id"];
    json::Value second = must(list_drafts(database, {.before_draft_id = next}));
    EXPECT_EQ(json::dump(second), R"({"drafts":[{"draft_id":")" + oldest +
                                      R"(","revision":1,"sections":1,"title":"Untitled"}],)"
                                      R"("offset":0})");
    // Skipping one leaves exactly 20. A full page with nothing after it must not offer a
    // continuation.
    EXPECT_FALSE(must(list_drafts(database, {.offset = 1})).contains("next_before_draft_id"));
    EXPECT_EQ(refusal(list_drafts(database, {.before_draft_id = "x"})), "Unknown before_draft_id");
    // An explicit offset counts as given even when it is 0.
    EXPECT_EQ(refusal(list_drafts(database, {0, next})), "Omit offset when using before_draft_id");
}

TEST_F(SectionText, WindowsCountCodePointsAndExcerptsDropPictures) {
    // The text has 34 code points: two characters, 4 for "![](", 26 for the address, then ")" and
    // "!". The first character lies outside the basic plane, so counting bytes or UTF-16 units
    // would shift the windows below.
    create("𝒜字![](data:image/png;base64,AAAA)!");
    const auto read = [&](ReadView view, std::uint32_t offset, std::uint32_t limit) {
        return read_source(database, id, 1, 1, {offset, limit}, view);
    };
    // Offset 1 with limit 9 ends at 10. UINT32_MAX plus 4000 would wrap in 32 bits, yet the window
    // must simply be empty. The excerpt swaps the picture's address for a short word, while
    // source_chars still counts the source.
    const std::tuple<ReadView, std::uint32_t, std::uint32_t, std::string, std::string> cases[] = {
        {ReadView::Source, 1, 9, "字![](data", "10"},
        {ReadView::Source, 33, 1, "!", "null"},
        {ReadView::Source, UINT32_MAX, 4000, "", "null"},
        {ReadView::Excerpt, 0, 4000, "𝒜字![](attachment)!", "null"},
    };
    for (const auto& [view, offset, limit, markdown, next_offset] : cases) {
        json::Value reply = must(read(view, offset, limit));
        EXPECT_EQ(reply["markdown"], markdown);
        EXPECT_EQ(json::dump(reply["next_offset"]), next_offset) << markdown;
        EXPECT_EQ(reply["source_chars"], 34);
    }
    EXPECT_FALSE(must(read(ReadView::Summary, 0, 1)).contains("markdown"));
    // The limit is checked even in the summary view, which returns no text.
    EXPECT_EQ(refusal(read(ReadView::Summary, 0, 4001)), "limit must be 1..4000 characters");
}

TEST_F(SectionText, APageBeyondItsSectionPointsToTheNext) {
    create("one");
    must(save("two"));
    const CoreError beyond{"No page 9", "invalid_page"};
    EXPECT_EQ(error_text(next_section(at(), 1, beyond)),
              "No page 9 (revision 2, section 1). Pages start at 1 within each section. To "
              "continue after this section, use section=2, page=1.");
    // At revision 1 the second section does not exist yet, so there is nothing to continue with.
    EXPECT_TRUE(next_section(at(1), 1, beyond).message.ends_with("last section at this revision."));
    const CoreError other{"Stopped", "cancelled"};
    // Errors with a code other than the page one pass through unchanged.
    EXPECT_EQ(next_section(at(), 1, other), other);
}

}  // namespace
}  // namespace talvine::mcp::drafts
