#pragma once

#include <functional>
#include <mutex>

#include "base/result.hpp"
#include "mcp/engine/engine_state.hpp"

namespace talvine::mcp {

/// Owns the rendering state and lends it to one body at a time.
class RenderLock {
public:
    explicit RenderLock(engine::EngineState state) : state_(std::move(state)) {}

    /// A body that throws may leave the state half changed, so every later one is refused.
    Result<> run(const std::function<void(engine::EngineState&)>& body);

private:
    std::mutex mutex_;
    engine::EngineState state_;
    bool poisoned_ = false;
};

}  // namespace talvine::mcp
