/*
 * Checks how versions of a policy are published, validated against tasks and read back. A version
 * cites closed tasks of its parent as sources; a validation then needs tasks on the new version
 * whose cases are separate from those sources, and may compare them with baseline tasks on the
 * parent. The fixture's `id` names the current draft, so the order in which the tests create
 * drafts and tasks matters. Refusals are checked by their message and by the row count, which must
 * not grow.
 */
#include <functional>

#include "mcp/rsi/tasks_fixture.hpp"
#include "mcp/rsi/validation.hpp"
#include "support/paths.hpp"

namespace talvine::mcp::rsi::policy {
namespace {

class Policies : public TasksTest {
protected:
    // Records one export of a task. `matched` is stored in the delivery row, while `published`
    // belongs to the registered export, so a task can have a delivery that was not published.
    void deliver(const std::string& task_id, bool matched, bool published = true) {
        must(db.execute("INSERT INTO rsi_exports VALUES(?,?,1,'pdf',?)",
                        {task_id, register_export(published), matched}));
    }

    Result<json::Value> validate(const std::string& policy_id, std::vector<std::string> tasks,
                                 std::vector<std::string> baselines = {}) const {
        return validate_policy(database, {policy_id, std::move(tasks), std::move(baselines), "ok"});
    }
};

TEST_F(Policies, AFaultyVersionIsNotPublished) {
    const Publish good = child_of("pilot-v1", "v2");
    const std::string open = start();
    const std::string without_evidence = start();
    Advance stop = decision(without_evidence, Action::Stop);
    // Stopping without review IDs closes the task but leaves it with no evidence cited, which
    // makes it unfit as a source.
    stop.review_ids.clear();
    must(advance_task(database, stop));

    constexpr std::string_view kUnfitSource =
        "Source tasks must be closed, cite evidence, and use the named parent policy";
    // Each entry puts one fault into a copy of a valid version, so the message can only come from
    // that fault. A blank rule counts as empty, and growing the tool list to five fills it with a
    // repeated value. Lowering `max_steps` by one makes the rules equal to the parent's again. The
    // last two captures refer to the open task and the one without evidence.
    const std::pair<std::function<void(Publish&)>, std::string_view> cases[] = {
        {[](Publish& p) { p.policy_id.assign(81, 'v'); },
         "policy_id must contain 1..80 characters"},
        {[](Publish& p) { p.policy_id = "版本2"; },
         "Use an alphanumeric version ID with hyphen, underscore or dot"},
        {[](Publish& p) { p.source_task_ids.clear(); }, "Cite at least one completed source task"},
        {[](Publish& p) { p.rules.experiment = " "; },
         "policy rule must contain 1..1600 characters"},
        {[](Publish& p) { p.rules.max_steps = 1; }, "max_steps must be 2..16"},
        {[](Publish& p) { p.rules.max_steps = 17; }, "max_steps must be 2..16"},
        {[](Publish& p) { p.rules.allowed_edit_tools.resize(5); }, "Duplicate edit tool"},
        {[](Publish& p) { p.parent_policy_id = "v0"; },
         "Unknown policy; use read_rsi_policy to list versions"},
        {[](Publish& p) { --p.rules.max_steps; }, "Change a rule to publish a new version"},
        {[&](Publish& p) { p.source_task_ids.push_back(open); }, kUnfitSource},
        {[&](Publish& p) { p.source_task_ids.push_back(without_evidence); }, kUnfitSource},
        {[](Publish& p) { p.policy_id = "pilot-v1"; },
         "Policy version already exists and is immutable"},
    };
    for (const auto& [spoil, message] : cases) {
        Publish publish = good;
        spoil(publish);
        EXPECT_EQ(refusal(publish_policy(database, publish)), message);
    }
    // Only `pilot-v1` is left, so none of the attempts stored a version.
    EXPECT_EQ(count_rows("rsi_policies"), 1);
}

TEST_F(Policies, ValidationTakesOnlyDistinctHeldOutCases) {
    must(publish_policy(database, child_of("pilot-v1", "v2")));
    // Taken between the two publications, so it is the source draft of v2, the parent of the
    // version validated below.
    const std::string ancestor_draft = id;
    must(publish_policy(database, child_of("v2", "v3")));
    // Edits the current draft before starting, so the task has a new starting text but still
    // belongs to the same draft.
    const auto task_after_an_edit = [&] {
        must(save("changes the case"));
        const std::string task = start("v3");
        take(task, Action::Stop);
        return task;
    };

    constexpr std::string_view kNotHeldOut =
        "Validation cases must be separate from policy source drafts and their starting cases";
    // Going back to this draft shows that an edited text does not make a source draft held out,
    // and that the sources of an ancestor count too.
    id = ancestor_draft;
    EXPECT_EQ(refusal(validate("v3", {task_after_an_edit()})), kNotHeldOut);
    // Here the draft is new but its text is the one from which the source task of v2 started,
    // which is refused as well.
    EXPECT_EQ(refusal(validate("v3", {closed_task("source of v2", "v3")})), kNotHeldOut);

    constexpr std::string_view kRepeated = "Validation tasks must use distinct evaluation cases";
    const std::string fit = closed_task("new", "v3");
    // The same draft with another text repeats the case of `fit`.
    EXPECT_EQ(refusal(validate("v3", {fit, task_after_an_edit()})), kRepeated);
    // Another draft with the same text repeats it too.
    EXPECT_EQ(refusal(validate("v3", {fit, closed_task("new", "v3")})), kRepeated);

    EXPECT_EQ(refusal(validate("v3", {})), "Cite at least one validation task");
    // The baseline runs on v3 itself, while it has to run on the parent v2.
    EXPECT_EQ(refusal(validate("v3", {fit}, {fit})),
              "Validation requires closed tasks citing evidence on policy v2");
    EXPECT_EQ(refusal(validate("v3", {fit}, {closed_task("unrelated", "v2")})),
              "Baseline and candidate tasks must share at least one held-out case for paired "
              "comparison");
    EXPECT_EQ(refusal(validate("pilot-v1", {closed_task("new")}, {fit})),
              "Paired validation requires a parent policy");
    EXPECT_EQ(count_rows("rsi_validations"), 0);
}

TEST_F(Policies, AReportMeasuresAllTasksAndComparesThePairs) {
    must(publish_policy(database, child_of("pilot-v1", "v2")));
    const std::string baseline = closed_task("paired");
    deliver(baseline, false);
    // Two published exports, of which only the second matches, so the baseline counts as delivered
    // and matched but not at the first attempt.
    deliver(baseline, true);

    // Uses the text of the baseline in a separate draft, which is what makes the two tasks a pair.
    create("paired");
    const std::string candidate = start("v2");
    // Built before the revision, so it still selects the first one. Applying it after the edit is
    // what counts as a selection that is not monotonic.
    Advance back_to_the_first = decision(candidate, Action::Select);
    take(candidate, Action::RequestEvidence);
    revise(candidate);
    // The request for evidence and the edit have moved the task on by two steps, and the decision
    // has to name the current step.
    back_to_the_first.expected_step = 2;
    must(advance_task(database, back_to_the_first));
    // An export that was not published does not count, so the matching one after it is still the
    // first.
    deliver(candidate, false, /*published=*/false);
    deliver(candidate, true);

    const std::vector tasks{candidate, closed_task("second", "v2"), closed_task("third", "v2")};
    // The candidate takes 3 steps and the other two tasks 1 each, so the total is 5 and the mean 5
    // / 3 = 1.67.
    const json::Value report = must(validate("v2", tasks, {baseline}));
    EXPECT_EQ(report["observed"], must(json::parse(R"({
        "origin": "server_ledger", "tasks": 3, "distinct_drafts": 3, "selected": 3, "stopped": 0,
        "delivered": 1, "pixel_matched_deliveries": 1, "first_pixel_matched_deliveries": 1,
        "published_exports": 1, "tasks_with_multiple_published_exports": 0,
        "non_monotonic_selections": 1, "total_steps": 5, "mean_steps": 1.67, "edit_steps": 1,
        "evidence_requests": 1, "total_previews": 0})")));
    EXPECT_EQ(report["paired_comparison"]["isolated_draft_pairs"], 1);
    // The delta covers the pair alone, candidate minus baseline: 3 - 1 = 2 steps on average, and 1
    // - 2 = -1 published exports.
    EXPECT_EQ(json::dump(report["paired_comparison"]["delta"]),
              R"({"delivered":0,"first_pixel_matched_deliveries":1,"mean_steps":2.0,)"
              R"("non_monotonic_selections":1,"pixel_matched_deliveries":0,"published_exports":-1,)"
              R"("selected":0,"tasks_with_multiple_published_exports":-1})");

    // Repeating the same validation must not add a second report, as the list and the count of 1
    // below show.
    must(validate("v2", tasks, {baseline}));
    EXPECT_EQ(must(read_policy(database, {"v2"}))["recent_validations"],
              json::Value::array({report}));
    EXPECT_EQ(must(read_policy(database, {}))["policy_summaries"], must(json::parse(R"([
        {"policy_id": "v2", "parent_policy_id": "pilot-v1", "validation_count": 1,
         "latest_summary": {"tasks": 3, "delivered": 1, "pixel_matched_deliveries": 1,
                            "mean_steps": 1.67, "has_paired_comparison": true}},
        {"policy_id": "pilot-v1", "parent_policy_id": null, "validation_count": 0,
         "latest_summary": null}])")));
}

TEST_F(Policies, TheGuidesNameFilesOfThisRepository) {
    // The number of checks is fixed here, so adding or removing one in a guide needs a change to
    // this table.
    const std::pair<PolicyQuery, std::size_t> guides[] = {
        {{.include_evidence_guide = true}, 7},
        {{.evidence_guide_version = EvidenceGuide::PaperHomework1}, 5},
    };
    for (const auto& [query, check_count] : guides) {
        const json::Value checks = must(read_policy(database, query))["evidence_guide"]["checks"];
        EXPECT_EQ(checks.size(), check_count);
        for (const json::Value& check : checks) {
            for (const std::string path : check["sources"]) {
                // Source paths are relative to the root of the repository, so renaming a file that
                // a guide cites fails here until the guide is changed.
                EXPECT_TRUE(std::filesystem::is_regular_file(test::source_dir() / path)) << path;
            }
        }
    }
}

}  // namespace
}  // namespace talvine::mcp::rsi::policy
