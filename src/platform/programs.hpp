#pragma once

// What launching and replacing whole programs needs.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os_error.hpp"
#include "platform/process.hpp"

namespace talvine::platform {

[[nodiscard]] int parent_pid();

/// Every process that this user may inspect.
OsResult<std::vector<ProcessInfo>> running_processes();

/// Turns this process into `program`, keeping its id, streams and environment. Returns only the
/// reason why that failed.
[[nodiscard]] OsError become_program(const std::filesystem::path& program,
                                     std::vector<std::string> arguments);

}  // namespace talvine::platform
