#pragma once

#include "mcp/delivery_fixture.hpp"
#include "mcp/rsi/policy.hpp"
#include "mcp/rsi/store.hpp"
#include "mcp/rsi/tasks.hpp"

namespace talvine::mcp::rsi {

class TasksTest : public DeliveryTest {
protected:
    /// Starts a task at the head of the current draft.
    std::string start(const std::string& policy_id = "pilot-v1") const {
        return must(
            start_task(database, {id, at().revision, "objective", policy_id, "host"}))["task_id"];
    }

    /// A well-formed decision about the head revision, which cites a review of it.
    Advance decision(const std::string& task_id, Action action) {
        Advance advance{.task_id = task_id,
                        .expected_step = must(load_task(db, task_id)).step,
                        .revision = at().revision,
                        .action = action,
                        .reason = "reason",
                        .review_ids = {review("pixels")}};
        if (action == Action::Revise) advance.tool = EditTool::SaveSection;
        if (action == Action::Revise || action == Action::RequestEvidence) {
            advance.instruction = "instruction";
        }
        return advance;
    }

    json::Value take(const std::string& task_id, Action action) {
        return must(advance_task(database, decision(task_id, action)));
    }

    /// Decides on an edit and makes it.
    void revise(const std::string& task_id) {
        const std::string decision_id =
            take(task_id, Action::Revise)["decisions"].back()["decision_id"];
        must(save_with({.rsi_decision_id = decision_id,
                        .markdown = "revised",
                        .draft_id = id,
                        .expected_revision = at().revision}));
    }

    /// A task that selected a new draft of this text at once.
    std::string closed_task(const std::string& text, const std::string& policy_id = "pilot-v1") {
        create(text);
        const std::string task_id = start(policy_id);
        take(task_id, Action::Select);
        return task_id;
    }

    /// A child that allows one more step, learnt from a draft whose text is "source of <child>".
    policy::Publish child_of(const std::string& parent, const std::string& child) {
        policy::Rules rules = must(policy::load_policy(db, parent)).rules;
        ++rules.max_steps;
        return {child, parent, {closed_task("source of " + child, parent)}, rules};
    }
};

}  // namespace talvine::mcp::rsi
