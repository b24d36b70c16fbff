#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/gate.hpp"
#include "core/fonts/font_cache.hpp"
#include "core/fonts/local_fonts.hpp"
#include "engine/access/rate_table.hpp"
#include "engine/config.hpp"
#include "engine/guarded.hpp"
#include "engine/http/blocking_pool.hpp"
#include "engine/tasks/task_manager.hpp"
#include "platform/file.hpp"

namespace talvine::engine {

/// Everything that outlives a request. No code holds two of its locks at once.
class AppState {
public:
    /// Checks the configuration, prepares and locks the data directory, finds the fonts and opens
    /// the task store. The directory stays locked while the state lives.
    static Result<std::unique_ptr<AppState>> create(Config settings);

private:
    /// First, so that it is released last.
    platform::File data_dir_lock_;

public:
    /// With `data_dir` and `font_dir` resolved.
    const Config config;
    /// The font directory's file names in byte order. Never empty; the first is the default font.
    const std::vector<std::string> fonts;
    /// Only the desktop's sidecar hands out the machine's fonts.
    std::optional<talvine::local_fonts::LocalFontCatalog> local_fonts;
    /// A render job or an import works only while it holds one.
    Gate render_permits;
    Guarded<engine::tasks::TaskManager> tasks;
    Guarded<talvine::fonts::FontCache> font_cache;
    Guarded<access::RateTable> rate_limits;
    /// The runs of the tasks, a thread for each render permit: a run waits its turn in the pool's
    /// queue, in the order in which the tasks lined up for permits. Last, so that the runs end
    /// before anything they use is destroyed.
    http::BlockingPool runs;

private:
    AppState(platform::File data_dir_lock, Config settings, std::vector<std::string> font_files,
             engine::tasks::TaskManager manager);
};

}  // namespace talvine::engine
