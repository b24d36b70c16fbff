#pragma once

#include "base/json/fwd.hpp"
#include "mcp/inputs/paper_layout.hpp"

namespace talvine::mcp::paper {

/// What a client is told of a draft's paper: its scene, its measures and how it was aligned.
json::Value alignment_report(const PaperLayout& layout);

}  // namespace talvine::mcp::paper
