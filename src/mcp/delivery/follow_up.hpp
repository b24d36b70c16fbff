#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "mcp/server/tool_result.hpp"

/// The prompts that follow a homework export, by which experience is gathered and validated.
namespace talvine::mcp::delivery {

/// The export that a new piece of experience would cite.
struct Delivered {
    std::string draft_id;
    std::uint32_t revision = 0;
    std::string export_id;
};

/// Asks whether this homework taught anything worth recording, with the receipt to cite if so.
/// `references` are the `reference_pages` of the export's page checks.
void experience_reflection(ToolResult& result, const Delivered& delivered,
                           std::span<const json::Value> references, std::uint64_t reviewed_pages);

/// Offers the candidate rule that this export could validate.
void experience_validation(ToolResult& result, json::Value opportunity);

}  // namespace talvine::mcp::delivery
