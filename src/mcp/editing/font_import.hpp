#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "mcp/drafts/writes.hpp"
#include "mcp/server/mcp_server.hpp"

/// A font that does not ship with the server is copied into the draft that uses it, so the draft
/// still renders once the file is gone. Its handle carries the revision that imports it.
namespace talvine::mcp::tuning {

/// The copy of a user or system font; none for a shipped one.
Result<std::optional<drafts::StoredFont>> check_font_source(McpServer& server, std::string_view id,
                                                            std::uint32_t revision);

/// Whether a path is absolute and names a TrueType or OpenType file.
bool is_font_path(const std::filesystem::path& path);

Result<drafts::StoredFont> import_font_file(const std::filesystem::path& path,
                                            std::uint32_t revision);

}  // namespace talvine::mcp::tuning
