/*
 * Checks what is stored when a preview is recorded as evidence for a task. `record` takes either a
 * plain tool result or a whole page review, and the tests compare its reply with the row counts in
 * the database, so a refusal must also leave no rows behind.
 */
#include "mcp/rsi/evidence.hpp"

#include "mcp/rsi/tasks_fixture.hpp"

namespace talvine::mcp::rsi::evidence {
namespace {

class Evidence : public TasksTest {
protected:
    // The task is kept as loaded here, so later decisions change the database but not this copy.
    void SetUp() override {
        create("text");
        task = must(load_task(db, start()));
    }

    Result<ToolResult> record(review::PreviewOutput output) const {
        return record_preview_evidence(database, task, 1, json::Value::object(), std::move(output));
    }

    // The number alone tells previews apart: the same number again is a repeat.
    static ToolResult preview(int number) { return json_tool_result({{"number", number}}); }

    review::PageReview page_review() const {
        return {.address = {id, 1, 1, 1},
                .pixel_sha256 = "new pixels",
                .evidence = json::Value::object(),
                .entries = json::Value::object()};
    }

    Task task;
};

TEST_F(Evidence, AFullTaskTakesOnlyRepeatsAndFilesNoFurtherReview) {
    const ToolResult first = must(record(preview(0)));
    for (int number = 1; number < 64; ++number)
        must(record(preview(number)));
    EXPECT_EQ(refusal(record(page_review())),
              "Task preview limit reached; cite the existing evidence or stop");
    EXPECT_EQ(count_rows("review_observations"), 0);
    // A repeat is answered with the stored evidence even at the limit of 64 and adds no row.
    EXPECT_EQ(must(record(preview(0))).structured_content, first.structured_content);
    EXPECT_EQ(count_rows("rsi_previews"), 64);
}

TEST_F(Evidence, APreviewThatADecisionOvertookLeavesNothing) {
    EXPECT_EQ(refusal(record(ToolResult{})), "Preview did not return evidence");
    // Advances the stored task, which leaves `task` one step behind, as when a decision arrives
    // during rendering.
    take(task.task_id, Action::RequestEvidence);
    // Counted after the decision, so that reviews filed for it are not blamed on the refused
    // preview.
    const int reviews = count_rows("review_observations");
    EXPECT_EQ(refusal(record(page_review())),
              "Task advanced while rendering; review the current task");
    EXPECT_EQ(count_rows("review_observations"), reviews);
    EXPECT_EQ(count_rows("rsi_previews"), 0);
}

}  // namespace
}  // namespace talvine::mcp::rsi::evidence
