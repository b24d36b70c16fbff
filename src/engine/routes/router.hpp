#pragma once

#include "engine/app_state.hpp"
#include "engine/http/message.hpp"

namespace talvine::engine {

/// The whole application behind the access guard: the routes under /api, and the web build
/// elsewhere. `state` must outlive every call.
http::Service build_service(AppState& state);

}  // namespace talvine::engine
