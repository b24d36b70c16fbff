#pragma once

#include <filesystem>

#include "base/json/fwd.hpp"
#include "mcp/inputs/storage_tools.hpp"
#include "mcp/storage/policy.hpp"

namespace talvine::mcp::storage {

/// The reply of `storage_usage`: what the home holds, and how near it is to its limits.
Result<json::Value> usage(const Policy& policy, const std::filesystem::path& database,
                          const Usage& request);

}  // namespace talvine::mcp::storage
