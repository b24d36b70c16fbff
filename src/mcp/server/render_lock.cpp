#include "mcp/server/render_lock.hpp"

#include "mcp/error.hpp"

namespace talvine::mcp {

Result<> RenderLock::run(const std::function<void(engine::EngineState&)>& body) {
    const std::scoped_lock lock(mutex_);
    if (poisoned_) return refuse("Render worker unavailable");
    poisoned_ = true;  // Stays so if the body throws.
    body(state_);
    poisoned_ = false;
    // Parsed fonts are large, and the server is idle most of the time.
    state_.font_cache.clear();
    return {};
}

}  // namespace talvine::mcp
