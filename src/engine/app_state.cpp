/*
 * Builds the engine's shared state from its configuration, or returns the first error met.
 * `create` does the steps that can fail, in an order that matters, and the constructor only takes
 * over the results. The data directory is locked before the task manager opens it, and the lock is
 * then held by the state.
 */
#include "engine/app_state.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "base/utf.hpp"
#include "platform/paths.hpp"

namespace talvine::engine {
namespace {

namespace fs = std::filesystem;

// Matched exactly as written, so a name ending in `.TTF` is passed over.
constexpr std::array<std::string_view, 3> kFontExtensions{".ttf", ".otf", ".ttc"};

bool is_font_file(const fs::path& path) {
    const std::string name = path.filename();
    const auto entry = platform::link_metadata(path);
    return entry && entry->kind == platform::FileKind::Regular && is_valid_utf8(name) &&
           std::ranges::any_of(kFontExtensions,
                               [&](auto ending) { return name.ends_with(ending); });
}

Result<std::vector<std::string>> scan_fonts(const fs::path& font_dir) {
    const auto paths = TRY(platform::list_directory(font_dir));
    std::vector<std::string> names;
    for (const fs::path& path : paths) {
        if (is_font_file(path)) names.push_back(path.filename());
    }
    // Finding no font is an error, so `create` fails at once and not at the first page rendered.
    if (names.empty()) return fail("invalid_config", "未找到默认字体");
    return names;
}

/// A second engine would take the first one's running tasks for what a crash left behind, and
/// delete their files.
Result<platform::File> lock_data_dir(const fs::path& dir) {
    platform::File handle = TRY(platform::File::open_directory(dir));
    // `TRY` passes on a failure of the locking itself; false means that another holder has the
    // lock, which gets its own message.
    if (!TRY(handle.try_lock())) {
        return fail("storage_failed",
                    fmt::format("另一个引擎正在使用数据目录 {}", to_valid_utf8(dir.string())));
    }
    // The lock belongs to this handle, so the caller must keep it for as long as it uses the
    // directory.
    return handle;
}

}  // namespace

Result<std::unique_ptr<AppState>> AppState::create(Config settings) {
    TRY(settings.validate());
    // Created first, so that there is a directory to resolve and lock.
    TRY(platform::create_dirs(settings.data_dir));
    settings.data_dir = TRY(platform::resolve(settings.data_dir));
    platform::File data_dir_lock = TRY(lock_data_dir(settings.data_dir));
    settings.font_dir = TRY(platform::resolve(settings.font_dir));
    if (settings.web_dir && !platform::is_file(*settings.web_dir / "index.html")) {
        return fail("invalid_config", "Web 目录必须包含 index.html");
    }
    auto font_files = TRY(scan_fonts(settings.font_dir));
    // Must follow the lock, since opening the tasks may clear away files that another engine is
    // still using.
    auto manager = TRY(tasks::TaskManager::open(settings.data_dir, settings.task_ttl_seconds));
    return std::unique_ptr<AppState>(new AppState(std::move(data_dir_lock), std::move(settings),
                                                  std::move(font_files), std::move(manager)));
}

// Members are initialised in the order of their declaration, so `config` has to be declared ahead
// of `render_permits` and `runs`. They read it because `settings` has been moved from by then.
AppState::AppState(platform::File data_dir_lock, Config settings,
                   std::vector<std::string> font_files, tasks::TaskManager manager)
    : data_dir_lock_(std::move(data_dir_lock)),
      config(std::move(settings)),
      fonts(std::move(font_files)),
      render_permits(config.concurrency),
      tasks(std::move(manager)),
      runs(config.concurrency) {
    // The shipped fonts are listed by a route of their own, so the catalog is told of none.
    if (config.desktop_sidecar) {
        // Outside a sidecar `local_fonts` stays empty, so its users must test it first.
        local_fonts.emplace(std::vector<std::string>{}, config.limits.max_file_bytes);
    }
}

}  // namespace talvine::engine
