/*
 * Checks how drafts are stored as a series of revisions. Saving text, committing settings and
 * adjusting glyphs all go through the head revision and produce the next one, while earlier ones
 * stay readable. A change based on an older revision is refused and must leave nothing behind. The
 * last tests follow glyph edits across revisions and tie an edit to a pending RSI decision.
 */
#include <future>

#include "mcp/paper/guides.hpp"
#include "mcp/rsi/store.hpp"
#include "mcp/store/store_fixture.hpp"

namespace talvine::mcp::drafts {
namespace {

class Drafts : public StoreTest {
protected:
    /// "number@source revision:text" of every section.
    std::string sections_at(std::uint32_t revision) const {
        std::string text;
        // A section carries the revision that last wrote it, which may be older than the one asked
        // for.
        for (const PreparedSection& section : must(prepared_sections(database, id, revision))) {
            text += std::to_string(section.number) + "@" + std::to_string(section.revision) + ":" +
                    section.prepared + " ";
        }
        return text;
    }

    PreparedSection first_section(std::uint32_t revision) const {
        return must(prepared_sections(database, id, revision, 1)).front();
    }

    // Commits one glyph adjustment to section 1 and so makes a new revision. It names the head as
    // well as the revision that wrote the section.
    void nudge() const {
        const DraftSettings head = at();
        must(commit_glyph_edits(head, 1, first_section(head.revision).revision,
                                {std::string(64, 'a'), {{.id = 3, .dx = 5}}},
                                json::Value::object()));
    }

    // True if the adjustments stored for section 1 still take effect at that revision.
    bool edits_apply(std::uint32_t revision) const {
        return must(glyph_edits_at(at(revision), first_section(revision))).has_value();
    }
};

TEST_F(Drafts, EveryRevisionStaysReadableAfterReopening) {
    const std::vector<inputs::Guide> guides{{0, {10, 100}, {790, 100}}, {5, {10, 300}, {790, 300}}};
    const PaperLayout imported = must(paper::validate_guides(800, 600, guides));
    PaperLayout changed = imported;
    // 56.1 has no exact binary form, so the equality check after reopening demands that the float
    // is stored without loss.
    changed.line_spacing = 56.1F;

    create("一二三", {.paper = StoredPaper{imported, {1, 2}}, .tex_packages = R"([{"id":"p"}])"});
    must(save("two"));
    // The count covers the whole draft in characters, not bytes: one for the new section 1 and
    // three for "two".
    EXPECT_EQ(must(save("一", 1))["prepared_chars"], 4);
    must(commit_settings(at(), {.controls = {{"font_size", 40}},
                                .paper_layout = changed,
                                .font = StoredFont{"mine", {7}}}));
    // Opens the store again, so that the checks below depend on what was written to disk.
    must(open_store(home.path()));

    EXPECT_EQ(sections_at(1), "1@1:一二三 ");
    EXPECT_EQ(sections_at(2), "1@1:一二三 2@2:two ");
    // Revision 4 changed settings only, so the sections keep the numbers 3 and 2 of the saves that
    // wrote them.
    EXPECT_EQ(sections_at(4), "1@3:一 2@2:two ");
    EXPECT_EQ(at(3).paper_layout, imported);
    EXPECT_EQ(at(3).controls, json::Value::object());
    EXPECT_EQ(at(4).paper_layout, changed);
    EXPECT_EQ(at(4).controls["font_size"], 40);
    EXPECT_EQ(must(paper_image(at())), (Bytes{1, 2}));
    EXPECT_EQ(must(font_bytes(at(), "mine")), Bytes{7});
    EXPECT_EQ(must(tex_packages(database, id)).at(0)["id"], "p");
    EXPECT_EQ(refusal(prepared_sections(database, id, 1, 2)), kNoSuchSection);
    // Revisions run from 1 to 4, so these are the nearest numbers outside.
    for (const std::uint32_t revision : {0, 5}) {
        EXPECT_EQ(refusal(load_settings_at(database, id, revision)),
                  "Unknown revision (latest: 4)");
    }
}

TEST_F(Drafts, ARefusedSaveLeavesNoTrace) {
    create("one");
    const std::string beyond = "Choose an existing section or append the next one";
    // The draft has one section at revision 1. A save may therefore name section 1 or append
    // section 2, but not 0 or 3, while a replacement may not append at all.
    const std::tuple<inputs::Save, SaveMode, std::string> cases[] = {
        {{.draft_id = "other"}, SaveMode::Save, "Unknown draft"},
        {{.draft_id = id}, SaveMode::Save, "Draft is at revision 1. Review it before updating."},
        {{.draft_id = id, .expected_revision = 1, .section = 0}, SaveMode::Save, beyond},
        {{.draft_id = id, .expected_revision = 1, .section = 3}, SaveMode::Save, beyond},
        {{.draft_id = id, .expected_revision = 1},
         SaveMode::Replace,
         "Use an existing draft and section for replacement"},
        {{.draft_id = id, .expected_revision = 1, .section = 2},
         SaveMode::Replace,
         "Choose an existing section; replacement cannot append"},
    };
    for (const auto& [request, mode, message] : cases) {
        EXPECT_EQ(refusal(save_with(request, {}, mode)), message);
    }
    // Without a draft ID the save would begin a new draft, which cannot start at section 2. The
    // query below shows that no second draft was left behind.
    EXPECT_EQ(refusal(save_with({.section = 2}, {.style = inputs::Style{}})), beyond);
    EXPECT_EQ(must(db.query_all<std::uint32_t>("SELECT revision FROM drafts")), std::vector{1U});

    // Sets the section count directly, which spares two hundred saves.
    must(db.execute("UPDATE drafts SET sections=200"));
    EXPECT_EQ(refusal(save("more")), "Too many sections");
}

TEST_F(Drafts, TheTextLimitCoversAllSectionsButNotTheirPictures) {
    // The picture's 50,000 characters of data do not count, so it fits beside 60,000 letters.
    // Another 40,000 letters do not. Replacing section 1 with 90,000 passes, because the 60,000 it
    // held drop out of the sum.
    create(std::string(60'000, 'a'));
    const std::string picture = "![](data:image/png;base64," + std::string(50'000, 'A') + ")";
    EXPECT_EQ(refusal(save(picture)), "ok");
    EXPECT_TRUE(refusal(save(std::string(40'000, 'b'))).starts_with("text_limit: "));
    EXPECT_EQ(refusal(save(std::string(90'000, 'c'), 1)), "ok");
}

TEST_F(Drafts, OfRivalChangesFromOneRevisionExactlyOneCommits) {
    create("one");
    // The rivals all start from revision 1: the settings commits through this copy, the saves
    // through their expected revision.
    const DraftSettings read = at();
    std::vector<std::future<bool>> rivals;
    for (int i = 0; i < 3; ++i) {
        rivals.push_back(std::async([&] { return commit_settings(read, {}).has_value(); }));
        rivals.push_back(std::async(
            [&] { return save_with({.draft_id = id, .expected_revision = 1}).has_value(); }));
    }
    // `get` may be called once per future, and `count_if` applies its predicate exactly once to
    // each element.
    EXPECT_EQ(std::ranges::count_if(rivals, [](auto& rival) { return rival.get(); }), 1);
    EXPECT_EQ(at().head_revision, 2);
    // The copy still names revision 1, so it stays refused after the race is over.
    EXPECT_EQ(refusal(commit_settings(read, {})), kRevisionConflict);
}

TEST_F(Drafts, GlyphEditsLastUntilTheLayoutOrTheTextChanges) {
    create("one");
    // Revision 2 is a new layout. Revision 3 holds the adjustment, and 4 and 5 leave the layout
    // alone, so `layout_revision` stays at 2 and the adjustment still applies.
    must(commit_settings(at(), {}));
    nudge();
    must(commit_settings(at(), {.layout_unchanged = true}));
    must(commit_settings(at(), {.layout_unchanged = true}));
    EXPECT_EQ(at().layout_revision, 2);
    EXPECT_TRUE(refusal(check_reflow(at()))
                    .starts_with("Reflow would stop applying local glyph adjustments in section 1 "
                                 "of revision 5."));
    // Revision 4 has adjustments too, but it is no longer the head, and that is what gets
    // reported.
    EXPECT_EQ(refusal(check_reflow(at(4))), kRevisionConflict);

    // Revision 6 lays the text out anew, which ends the adjustment, so a reflow has nothing left
    // to lose. The next `nudge` makes revision 7.
    must(commit_settings(at(), {}));
    EXPECT_EQ(refusal(check_reflow(at())), "ok");
    nudge();
    inputs::ReplaceText replace{.draft_id = id, .expected_revision = 7, .section = 1};
    EXPECT_TRUE(refusal(load_section_for_replace(database, replace))
                    .starts_with("Section has saved glyph adjustments."));
    // Revision 8 has new text without adjustments, so the section can be replaced again.
    must(save("new", 1));
    replace.expected_revision = 8;
    EXPECT_EQ(must(load_section_for_replace(database, replace)).source, "new");

    std::vector<std::uint32_t> applied;
    for (std::uint32_t revision = 1; revision <= 8; ++revision) {
        if (edits_apply(revision)) applied.push_back(revision);
    }
    // 1 and 2 come before the first adjustment, 6 changed the layout and 8 the text.
    EXPECT_EQ(applied, (std::vector{3U, 4U, 5U, 7U}));
}

TEST_F(Drafts, AnEditFulfilsItsPendingDecisionOnceOrRollsBack) {
    create("one");
    const rsi::Advance revise{
        .revision = 1, .action = rsi::Action::Revise, .tool = rsi::EditTool::TuneHandwriting};
    must(db.execute("INSERT INTO rsi_tasks VALUES ('t', '')"));
    // The decision has no result revision yet, so it is pending, and the task has no candidates.
    must(rsi::store_task(
        db, {.task_id = "t", .draft_id = id, .status = "active", .decisions = {{"t/1", revise}}}));
    const auto tune = [&](const char* decision) {
        return refusal(commit_settings(at(), {.details = {{"rsi_decision_id", decision}}}));
    };
    const std::string mismatch =
        "RSI edit does not match the pending decision, tool, draft or revision";

    // The IDs fail in turn: one without a number, one of an unknown task, and one that is not the
    // pending decision. The save names the right decision but is not the tool it calls for.
    EXPECT_EQ(tune("t"), "Invalid rsi_decision_id");
    EXPECT_EQ(tune("u/1"), "Unknown RSI task");
    EXPECT_EQ(tune("t/2"), mismatch);
    EXPECT_EQ(
        refusal(save_with({.rsi_decision_id = "t/1", .draft_id = id, .expected_revision = 1})),
        mismatch);
    // An unchanged head shows that the refused edits were rolled back along with their decisions.
    EXPECT_EQ(at().revision, 1);

    EXPECT_EQ(tune("t/1"), "ok");
    // The decision now has its result and cannot be used for a second edit.
    EXPECT_EQ(tune("t/1"), mismatch);
    const rsi::Task task = must(rsi::load_task(db, "t"));
    EXPECT_EQ(task.decisions.back().result_revision, 2);
    EXPECT_EQ(task.candidate_revisions, std::vector{2U});
}

}  // namespace
}  // namespace talvine::mcp::drafts
