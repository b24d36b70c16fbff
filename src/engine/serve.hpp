#pragma once

#include "engine/startup_error.hpp"

namespace talvine::engine {

/// The life of the engine: reads the environment, prints the ready line and serves until a signal
/// or, for the desktop's sidecar, the end of standard input.
StartupResult<> serve_main();

}  // namespace talvine::engine
