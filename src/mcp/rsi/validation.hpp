#pragma once

#include <filesystem>

#include "base/json/fwd.hpp"
#include "base/result.hpp"
#include "mcp/inputs/rsi_tools.hpp"

namespace talvine::mcp::rsi::policy {

/// Measures how a policy fared on cases that neither it nor its ancestors were learnt from, if
/// asked beside its parent on the same cases. Stores the report, and returns it.
Result<json::Value> validate_policy(const std::filesystem::path& database,
                                    const Validate& validate);

}  // namespace talvine::mcp::rsi::policy
