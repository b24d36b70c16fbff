/*
 * Drives tasks through decisions and checks what the store accepts. A test starts a task at the
 * draft's head, builds a valid decision with the fixture, and passes it to `advance_task`,
 * sometimes spoiled first. A revise decision is followed by a save that carries its ID, which
 * gives the task another candidate. Export then reads the selection back from the closed task.
 */
#include <functional>

#include "mcp/rsi/export_revision.hpp"
#include "mcp/rsi/tasks_fixture.hpp"

namespace talvine::mcp::rsi {
namespace {

using Tasks = TasksTest;

TEST_F(Tasks, AFaultyDecisionChangesNothing) {
    create("other");
    // The review has to be made before the second `create`, while `id` still names the other
    // draft.
    const std::string foreign = review("pixels");
    create("text");
    const std::string task = start();
    const Task before = must(load_task(db, task));

    // Each entry spoils one valid Revise decision. The entry that saves must stay last, because it
    // moves the head to revision 2 and later decisions would no longer be built on the task's
    // candidate.
    const std::pair<std::function<void(Advance&)>, std::string> cases[] = {
        {[](Advance& a) { a.task_id = "nobody"; }, "Unknown RSI task"},
        {[](Advance& a) { a.expected_step = 1; },
         "Task is closed or step changed; call read_rsi_task before retrying"},
        {[](Advance& a) { a.revision = 2; }, "Revision is not a task candidate"},
        {[](Advance& a) { a.reason = " "; }, "reason must contain 1..1600 characters"},
        {[](Advance& a) { a.instruction.reset(); },
         "Only revise and request_evidence take instruction"},
        {[](Advance& a) { a.action = Action::Stop; },
         "Only revise and request_evidence take instruction"},
        {[](Advance& a) { a.instruction = ""; }, "instruction must contain 1..1600 characters"},
        {[](Advance& a) { a.tool.reset(); }, "Only revise takes an edit tool"},
        {[](Advance& a) { a.action = Action::RequestEvidence; }, "Only revise takes an edit tool"},
        {[](Advance& a) {
             // Two references are far below sixteen, so it is the repetition that is refused.
             a.review_ids = {"x", "x"};
         },
         "Use at most 16 distinct references"},
        {[&](Advance& a) { a.review_ids.push_back(foreign); },
         "Evidence does not belong to this task draft and candidate revision: " + foreign},
        {[](Advance& a) { a.review_ids.clear(); },
         "Review this candidate and cite its evidence first"},
        {[&](Advance&) { must(save("an edit outside the task")); },
         "Edits require the current draft head; select a candidate or stop"},
    };
    for (const auto& [spoil, message] : cases) {
        Advance advance = decision(task, Action::Revise);
        spoil(advance);
        EXPECT_EQ(refusal(advance_task(database, advance)), message);
    }
    // Comparing the whole task after the loop shows that neither the refusals nor the reviews
    // filed for each decision altered it.
    EXPECT_EQ(must(load_task(db, task)), before);
}

TEST_F(Tasks, ThePinnedPolicyLimitsToolsAndDemandsAComparison) {
    policy::Publish strict = child_of("pilot-v1", "strict");
    strict.rules.allowed_edit_tools = {EditTool::SaveSection};
    strict.rules.compare_before_select = true;
    must(policy::publish_policy(database, strict));
    // No `create` is needed: `child_of` has already made a draft, and this second task starts at
    // its head, revision 1.
    const std::string task = start("strict");

    Advance tune = decision(task, Action::Revise);
    tune.tool = EditTool::TuneHandwriting;
    EXPECT_EQ(refusal(advance_task(database, tune)), "Pinned policy does not allow this edit tool");
    // Asking for evidence keeps the task open but adds no candidate, so the reviews cited so far
    // all concern revision 1.
    take(task, Action::RequestEvidence);
    EXPECT_EQ(refusal(advance_task(database, decision(task, Action::Select))),
              "Pinned policy requires evidence for a second candidate before selection");
    // The edit makes revision 2, and the Select below cites a review of it, which completes the
    // comparison.
    revise(task);
    EXPECT_EQ(take(task, Action::Select)["export_arguments"]["revision"], 2);
}

TEST_F(Tasks, OnlyTheSelectedRevisionIsExported) {
    create("text");
    const std::string stopped = start();
    EXPECT_FALSE(take(stopped, Action::Stop).contains("export_arguments"));
    EXPECT_EQ(refusal(task_export_revision(database, stopped, id, 1)),
              "RSI task has no selected revision");

    // This is a new draft, selected at revision 1. The save moves its head to 2, so an omitted
    // revision must resolve to the selection and not to the head.
    const std::string task = closed_task("text");
    must(save("later"));
    EXPECT_EQ(must(task_export_revision(database, task, id, std::nullopt)), 1U);
    EXPECT_EQ(refusal(task_export_revision(database, task, id, 2)),
              "RSI task selected revision 1. Use its export_arguments or omit revision.");
    EXPECT_EQ(refusal(task_export_revision(database, task, "other", 1)),
              "RSI task belongs to a different draft");
}

TEST_F(Tasks, TheFingerprintFollowsTheTextAtTheStartButNotTheSeed) {
    const auto fingerprint_at = [&](std::uint32_t revision) {
        return must(start_task(database, {id, revision, "o", "pilot-v1", "p"}))["case_fingerprint"];
    };
    create("text");
    const json::Value original = fingerprint_at(1);
    // A second draft of the same text: revision 2 changes section 1, revision 3 restores it and
    // revision 4 appends another section. Hence 1 and 3 match the first draft, while 2 and 4
    // differ.
    create("text");
    must(save("test", 1));
    must(save("text", 1));
    must(save("text"));
    EXPECT_EQ(fingerprint_at(1), original);
    EXPECT_NE(fingerprint_at(2), original);
    EXPECT_EQ(fingerprint_at(3), original);
    EXPECT_NE(fingerprint_at(4), original);
}

}  // namespace
}  // namespace talvine::mcp::rsi
