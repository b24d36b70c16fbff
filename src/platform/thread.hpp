#pragma once

#include <cstddef>
#include <functional>

#include "platform/os_error.hpp"

namespace talvine::platform {

/// Runs `body`, which must not throw, on a new thread with a stack of `stack_bytes`, and waits for
/// it. `name` has at most 15 bytes.
OsResult<> run_on_thread(const char* name, std::size_t stack_bytes, std::function<void()> body);

}  // namespace talvine::platform
