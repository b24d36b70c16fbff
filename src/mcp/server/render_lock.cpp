#include "mcp/server/render_lock.hpp"

#include "core/imaging/page_memory.hpp"
#include "mcp/error.hpp"

namespace talvine::mcp {

Result<> RenderLock::run(const std::function<void(engine::EngineState&)>& body) {
    const std::scoped_lock lock(mutex_);
    if (poisoned_) return refuse("Render worker unavailable");
    poisoned_ = true;  // Stays so if the body throws.
    body(state_);
    poisoned_ = false;
    // Pages are large, and the server is idle most of the time. Parsed fonts stay, within the
    // cache's bound: the next call most likely writes in the same ones.
    imaging::release_page_memory();
    return {};
}

}  // namespace talvine::mcp
