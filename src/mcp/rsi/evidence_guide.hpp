#pragma once

#include "base/json/fwd.hpp"
#include "mcp/inputs/rsi_tools.hpp"

namespace talvine::mcp::rsi::policy {

inline constexpr EvidenceGuide kCurrentEvidenceGuide = EvidenceGuide::PaperHomework2;

/// Tells the host which calls give the evidence for a decision, what to look for in it and what it
/// cannot prove. Old versions stay as they were, so that an experiment can be replayed.
json::Value evidence_guide(EvidenceGuide version);

}  // namespace talvine::mcp::rsi::policy
