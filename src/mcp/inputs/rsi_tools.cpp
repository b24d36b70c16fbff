/*
 * Describes the requests that start, read and advance improvement tasks, and those that read,
 * publish and validate the policies they follow. A task is started against one policy version,
 * then moved on by decisions that each name an action, a candidate revision and the step the
 * caller expects. Advance and Rules are also members of the stored task and policy structs, so
 * changes to their keys reach saved documents as well as tool calls. Conditions between keys are
 * told to the caller in the descriptions.
 */
#include "mcp/inputs/rsi_tools.hpp"

#include "base/json/record.hpp"

namespace talvine::mcp::rsi {

// Every key is required, including the policy version and the revision, so a caller has to name
// both explicitly instead of relying on a latest one.
json::Record<Start> describe(json::Tag<Start>) {
    return json::record(
        "Start", json::required("draft_id", &Start::draft_id),
        json::required("revision", &Start::revision),
        json::required("objective", &Start::objective,
                       {.doc = "User's outcome, constraints and acceptance criteria."}),
        json::required("policy_id", &Start::policy_id,
                       {.doc = "Immutable version returned by read_rsi_policy."}),
        json::required("decision_provider", &Start::decision_provider,
                       {.doc = "Name supplied by the host model or external decision provider."}));
}

json::Record<TaskQuery> describe(json::Tag<TaskQuery>) {
    return json::record("TaskQuery", json::required("task_id", &TaskQuery::task_id));
}

// Select and stop are the closing actions, and the action decides which optional keys of Advance
// are needed.
json::Enumeration<Action> describe(json::Tag<Action>) {
    return json::enumeration<Action>("Action", {{Action::RequestEvidence, "request_evidence"},
                                                {Action::Revise, "revise"},
                                                {Action::Select, "select"},
                                                {Action::Stop, "stop"}});
}

// One set of names serves two places: the tool of a single decision and the allowed_edit_tools
// list of a policy. A new editing tool needs an enumerator and a name here before either can
// mention it.
json::Enumeration<EditTool> describe(json::Tag<EditTool>) {
    return json::enumeration<EditTool>("EditTool",
                                       {{EditTool::TuneHandwriting, "tune_handwriting"},
                                        {EditTool::AdjustGlyphs, "adjust_glyphs"},
                                        {EditTool::SaveSection, "save_section"},
                                        {EditTool::ReplaceSectionText, "replace_section_text"}});
}

// The keys tool and instruction are optional because their need depends on the action: revise
// calls for both, request_evidence for the instruction alone, and select or stop for neither. An
// omitted review_ids is an empty list. This record is also embedded in each stored decision, so a
// new required key would make decisions saved without it unreadable.
json::Record<Advance> describe(json::Tag<Advance>) {
    return json::record(
        "Advance", json::required("task_id", &Advance::task_id),
        json::required("expected_step", &Advance::expected_step, {.usize = true}),
        json::required("revision", &Advance::revision,
                       {.doc = "Candidate revision to inspect, edit, select or stop on."}),
        json::required("action", &Advance::action),
        json::required(
            "reason", &Advance::reason,
            {.doc =
                 "What the evidence shows, what remains uncertain and why this action follows."}),
        json::defaulted(
            "review_ids", &Advance::review_ids,
            {.doc =
                 "Full-page review_id or task-bound preview evidence_id at this exact candidate."}),
        json::optional("tool", &Advance::tool, {.doc = "Required for revise."}),
        json::optional("instruction", &Advance::instruction,
                       {.doc = "Required for request_evidence and revise. State what to inspect or "
                               "change and the expected result."}));
}

namespace policy {

// The version is part of the name, so a further guide gets its own enumerator and older ones can
// still be requested exactly.
json::Enumeration<EvidenceGuide> describe(json::Tag<EvidenceGuide>) {
    return json::enumeration<EvidenceGuide>("EvidenceGuide",
                                            {{EvidenceGuide::PaperHomework1, "paper-homework/1"},
                                             {EvidenceGuide::PaperHomework2, "paper-homework/2"}});
}

// No key is required, and an empty request lists recent versions. The guide version is a separate
// key because it is chosen independently of the policy: a caller can read an old policy next to
// either guide.
json::Record<PolicyQuery> describe(json::Tag<PolicyQuery>) {
    return json::record(
        "PolicyQuery",
        json::optional(
            "policy_id", &PolicyQuery::policy_id,
            {.doc = "Omit to list recent versions. Use the exact ID to read a pinned document."}),
        json::defaulted(
            "include_evidence_guide", &PolicyQuery::include_evidence_guide,
            {.doc = "Include the current evidence guide alongside the list or policy document."}),
        json::optional("evidence_guide_version", &PolicyQuery::evidence_guide_version,
                       {.doc = "Request an exact guide for comparison or replay, independently of "
                               "the policy version."}));
}

// Published, stored and task-pinned rules share this record, so they have the same form
// throughout. All keys are required, which means a published policy states its whole rule set and
// cannot send just the difference from its parent. The closing decision counts towards max_steps:
// with 5, at most four decisions can come before the final select or stop.
json::Record<Rules> describe(json::Tag<Rules>) {
    return json::record(
        "Rules",
        json::required("execution", &Rules::execution,
                       {.doc = "How the host executes a candidate edit."}),
        json::required("review", &Rules::review,
                       {.doc = "What to measure and which visual evidence to inspect."}),
        json::required("selection", &Rules::selection,
                       {.doc = "How the host chooses between reviewed candidate revisions."}),
        json::required("experiment", &Rules::experiment,
                       {.doc = "Which uncertainty and experiment to prioritize next."}),
        json::required(
            "max_steps", &Rules::max_steps,
            {.doc = "Total decisions per task including its final select or stop.", .usize = true}),
        json::required("allowed_edit_tools", &Rules::allowed_edit_tools),
        json::required("compare_before_select", &Rules::compare_before_select));
}

// The parent is required here although the stored policy allows none, so a policy published
// through this request always names the version it derives from.
json::Record<Publish> describe(json::Tag<Publish>) {
    return json::record(
        "Publish", json::required("policy_id", &Publish::policy_id),
        json::required("parent_policy_id", &Publish::parent_policy_id),
        json::required(
            "source_task_ids", &Publish::source_task_ids,
            {.doc = "Closed tasks on the parent policy whose evidence motivated the change."}),
        json::required("rules", &Publish::rules));
}

// An empty or omitted baseline_task_ids means there is no paired comparison; task_ids and the
// conclusion must still be given. For a paired A/B, the baseline tasks ran on the parent policy,
// in separate drafts with identical starting cases.
json::Record<Validate> describe(json::Tag<Validate>) {
    return json::record(
        "Validate", json::required("policy_id", &Validate::policy_id),
        json::required("task_ids", &Validate::task_ids,
                       {.doc = "Completed tasks using this version on distinct held-out cases."}),
        json::defaulted("baseline_task_ids", &Validate::baseline_task_ids,
                        {.doc = "Optional completed parent-policy tasks. Use separate drafts with "
                                "identical starting cases for paired A/B."}),
        json::required(
            "conclusion", &Validate::conclusion,
            {.doc = "Host-reported outcome including failures, metrics and limitations."}));
}

}  // namespace policy
}  // namespace talvine::mcp::rsi
