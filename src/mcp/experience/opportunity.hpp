#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "base/json/value.hpp"

namespace talvine::mcp::experience::opportunity {

/// The pending rule, if any, that a published export could best serve as an independent test of,
/// with the arguments to validate it. `pages` are the `tagged_reference_pages` of its page checks.
Result<std::optional<json::Value>> validation_opportunity(const std::filesystem::path& database,
                                                          std::string_view draft_id,
                                                          std::uint32_t revision,
                                                          std::string_view export_id,
                                                          const std::vector<json::Value>& pages);

}  // namespace talvine::mcp::experience::opportunity
