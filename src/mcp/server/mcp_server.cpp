/*
 * Builds the one `McpServer` that the tool calls share, or reports the first thing that keeps it
 * from starting. `start_server` finds the font directory and the worker script, then the home
 * directory, and opens the draft store under that home. Its fallible steps are wrapped in `TRY`,
 * so a failure returns at once and no half-built server gets out. Environment variables can
 * override the bundled paths and the home.
 */
#include "mcp/server/mcp_server.hpp"

#include "mcp/drafts/database.hpp"
#include "mcp/error.hpp"
#include "mcp/limits.hpp"
#include "mcp/markdown/worker.hpp"
#include "platform/environment.hpp"
#include "platform/file.hpp"

namespace talvine::mcp {
namespace {

namespace fs = std::filesystem;

Result<fs::path> locate_worker_script(const fs::path& executable_dir) {
    // `resolve_bundled_path` may name a file that is not there, so the failure shows up here and
    // becomes an instruction to the user.
    const auto script = platform::resolve(resolve_bundled_path(
        "TALVINE_MARKDOWN_WORKER", executable_dir, "prepare-text-worker.js", TALVINE_BUILD_WORKER));
    if (script) return *script;
    return refuse(
        "Build the Markdown worker with python scripts/build-text-worker.py, or set "
        "TALVINE_MARKDOWN_WORKER",
        script.error());
}

Result<fs::path> home_directory() {
    // A blank entry in a client's configuration would otherwise make the working folder the home.
    if (const auto home = platform::non_empty_env("TALVINE_MCP_HOME")) return *home;
    if (const auto data = platform::local_data_dir()) return *data / "Talvine/mcp";
    return refuse("Set TALVINE_MCP_HOME to a writable directory");
}

/// Strict, because a mistyped value would silently leave the reviews writable.
Result<bool> read_preserve_reviews() {
    // Unset counts as 0, so reviews are writable by default; values such as `true` or `yes` stop
    // the start-up.
    const std::string value = platform::env("TALVINE_MCP_PRESERVE_REVIEWS").value_or("0");
    if (value != "0" && value != "1") return refuse("TALVINE_MCP_PRESERVE_REVIEWS must be 0 or 1");
    return value == "1";
}

}  // namespace

McpServer::McpServer(engine::EngineState engine, fs::path database_path, storage::Policy policy)
    : storage_state(std::move(policy)),
      database(std::move(database_path)),
      bundled_fonts(engine.font_files),
      local_font_catalog(engine.font_files, kLimits.max_file_bytes),
      render_lock(engine) {
    // Comes after `render_lock` has copied `engine` in the initializer list; moving `font_dir` out
    // any earlier could leave that copy without it.
    local_font_catalog.with_shipped_font_dir(std::move(engine.font_dir));
}

Result<std::unique_ptr<McpServer>> start_server() {
    const fs::path executable_dir = TRY(platform::executable_path()).parent_path();
    if (executable_dir.empty()) return refuse("Missing executable directory");
    engine::EngineState engine = TRY(engine::font_assets_dir(resolve_bundled_path(
        "TALVINE_FONT_DIR", executable_dir, "font_assets", TALVINE_BUILD_FONT_DIR)));
    const fs::path script = TRY(locate_worker_script(executable_dir));

    const fs::path home = TRY(home_directory());
    TRY(platform::create_dirs(home / "exports"));
    fs::path database = TRY(drafts::open_store(home));
    const bool preserve_reviews = TRY(read_preserve_reviews());
    storage::Policy policy = TRY(storage::Policy::from_env(home));

    auto server =
        std::make_unique<McpServer>(std::move(engine), std::move(database), std::move(policy));
    server->preserve_reviews = preserve_reviews;
    // Any value but exactly 1 leaves the tools off without an error, unlike the review setting
    // above.
    server->rsi_mode = platform::env("TALVINE_MCP_RSI") == "1";
    server->worker_script = TRY(markdown::require_utf8(TRY(platform::read_text_file(script))));
    return server;
}

fs::path resolve_bundled_path(const char* variable, const fs::path& executable_dir,
                              const fs::path& shipped_name, const fs::path& source_path) {
    if (const auto configured = platform::env(variable)) return *configured;
    const fs::path shipped = executable_dir / shipped_name;
    // An installation that lacks a file must say so, not borrow one from where it was built.
    const bool installed = platform::is_file(executable_dir / "VERSION");
    // With VERSION present and the file missing, the shipped path is still returned instead of the
    // source path. Without VERSION, a copy beside the program wins and `source_path` is the last
    // resort.
    return installed || platform::metadata(shipped) ? shipped : source_path;
}

}  // namespace talvine::mcp
