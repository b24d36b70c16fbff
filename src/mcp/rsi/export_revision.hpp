#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "base/result.hpp"

namespace talvine::mcp::rsi {

/// The revision that an export made for a task must have: the one that the task selected.
Result<std::uint32_t> task_export_revision(const std::filesystem::path& database,
                                           std::string_view task_id, std::string_view draft_id,
                                           std::optional<std::uint32_t> requested);

}  // namespace talvine::mcp::rsi
