#pragma once

#include <filesystem>

#include "mcp/server/tool_result.hpp"
#include "platform/file.hpp"

namespace talvine::mcp::delivery {

/// Embeds an exported file in the reply if it is small enough, and says whether it did. A file that
/// cannot be read fails nothing: it has been published all the same.
void file_transfer(ToolResult& result, platform::File file, const std::filesystem::path& path,
                   bool zip);

}  // namespace talvine::mcp::delivery
