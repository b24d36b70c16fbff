#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/gate.hpp"
#include "base/result.hpp"
#include "core/fonts/local_fonts.hpp"
#include "mcp/paper/edge_samples.hpp"
#include "mcp/server/render_lock.hpp"
#include "mcp/storage/cleanup.hpp"
#include "mcp/storage/policy.hpp"

namespace talvine::mcp {

/// The state that all calls share. It is built once, at start-up; only the members with a lock of
/// their own change afterwards.
struct McpServer {
    McpServer(engine::EngineState engine, std::filesystem::path database_path,
              storage::Policy policy);

    const storage::Policy storage_state;
    /// The draft database. Each operation opens its own connection.
    const std::filesystem::path database;
    /// File names, in byte order.
    const std::vector<std::string> bundled_fonts;
    local_fonts::LocalFontCatalog local_font_catalog;
    paper::focus::PaperEdgeCache paper_edge_cache;
    storage::cleanup::CleanupPlans cleanup_plans;
    /// The text-preparation script.
    std::string worker_script;
    /// Stored reviews are read-only on this connection.
    bool preserve_reviews = false;
    /// The improvement-task tools are offered.
    bool rsi_mode = false;

    /// Handlers reach these three through their `ToolCall`.
    Gate render_gate;
    Gate text_gate;
    RenderLock render_lock;
};

/// Finds the fonts, the script and the home directory, and opens the draft store.
Result<std::unique_ptr<McpServer>> start_server();

/// The path in the environment `variable`; else `shipped_name` in `executable_dir`; else, for a
/// program that is not installed, `source_path`, where the build took the file from.
std::filesystem::path resolve_bundled_path(const char* variable,
                                           const std::filesystem::path& executable_dir,
                                           const std::filesystem::path& shipped_name,
                                           const std::filesystem::path& source_path);

}  // namespace talvine::mcp
