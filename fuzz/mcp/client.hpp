#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "mcp/server/mcp_server.hpp"
#include "mcp/server/tool_registry.hpp"
#include "support/temp_dir.hpp"

namespace talvine::fuzz {

/// Ids are random, so in a request "$draft_id" and its like stand for the latest that a reply held.
inline constexpr auto kIdKeys =
    std::to_array<std::string_view>({"draft_id", "review_id", "export_id", "plan_id", "rule_id",
                                     "task_id", "decision_id", "evidence_id", "next_cursor"});

/// Every tool, with those of the improvement tasks.
const mcp::ToolRegistry& all_tools();

/// Talks to an MCP server in this process. Its home is furnished once, with small fonts and small
/// pages, so that a single quick request gets far:
///
/// - `$draft_id` is at revision 2, with `$review_id`, `$export_id`, `$rule_id` and `$task_id`;
/// - `$photo_draft_id` is at revision 1, on the photograph at `$paper_path`;
/// - `$font_path` is a font file.
class McpClient {
public:
    McpClient();

    /// Starts a new server on the home as it was furnished.
    void restart();

    /// Sends one line and returns the replies to it.
    std::string send(std::string line);

private:
    using Placeholders = std::map<std::string, std::string>;

    void write_files();
    void furnish();
    void call(std::string_view tool, std::string_view arguments);
    void remember_ids(std::string_view replies);

    test::TempDir folder_;
    std::unique_ptr<mcp::McpServer> server_;
    Placeholders placeholders_;

    std::string furnished_database_;
    std::set<std::filesystem::path> furnished_exports_;
    Placeholders furnished_placeholders_;
};

}  // namespace talvine::fuzz
