#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fwd.hpp"

/// The arguments of the tools that drive improvement tasks and their policies.
namespace talvine::mcp::rsi {

/// The arguments of `start_rsi_task`.
struct Start {
    std::string draft_id;
    std::uint32_t revision = 0;
    std::string objective;
    std::string policy_id;
    std::string decision_provider;
};

/// The arguments of `read_rsi_task`.
struct TaskQuery {
    std::string task_id;
};

enum class Action { RequestEvidence, Revise, Select, Stop };
enum class EditTool { TuneHandwriting, AdjustGlyphs, SaveSection, ReplaceSectionText };

/// The arguments of `advance_rsi_task`.
struct Advance {
    std::string task_id;
    std::size_t expected_step = 0;
    std::uint32_t revision = 0;
    Action action{};
    std::string reason;
    std::vector<std::string> review_ids;
    std::optional<EditTool> tool;
    std::optional<std::string> instruction;

    bool operator==(const Advance&) const = default;
};

json::Record<Start> describe(json::Tag<Start>);
json::Record<TaskQuery> describe(json::Tag<TaskQuery>);
json::Enumeration<Action> describe(json::Tag<Action>);
json::Enumeration<EditTool> describe(json::Tag<EditTool>);
json::Record<Advance> describe(json::Tag<Advance>);

namespace policy {

/// A version of the evidence guide.
enum class EvidenceGuide { PaperHomework1, PaperHomework2 };

/// The arguments of `read_rsi_policy`.
struct PolicyQuery {
    std::optional<std::string> policy_id;
    bool include_evidence_guide = false;
    std::optional<EvidenceGuide> evidence_guide_version;
};

/// What a policy version asks of every task pinned to it.
struct Rules {
    std::string execution;
    std::string review;
    std::string selection;
    std::string experiment;
    std::size_t max_steps = 0;
    std::vector<EditTool> allowed_edit_tools;
    bool compare_before_select = false;

    bool operator==(const Rules&) const = default;
};

/// The arguments of `publish_rsi_policy`.
struct Publish {
    std::string policy_id;
    std::string parent_policy_id;
    std::vector<std::string> source_task_ids;
    Rules rules;
};

/// The arguments of `validate_rsi_policy`.
struct Validate {
    std::string policy_id;
    std::vector<std::string> task_ids;
    std::vector<std::string> baseline_task_ids;
    std::string conclusion;
};

json::Enumeration<EvidenceGuide> describe(json::Tag<EvidenceGuide>);
json::Record<PolicyQuery> describe(json::Tag<PolicyQuery>);
json::Record<Rules> describe(json::Tag<Rules>);
json::Record<Publish> describe(json::Tag<Publish>);
json::Record<Validate> describe(json::Tag<Validate>);

}  // namespace policy
}  // namespace talvine::mcp::rsi
