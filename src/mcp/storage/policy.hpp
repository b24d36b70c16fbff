#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "base/result.hpp"
#include "platform/file.hpp"

namespace talvine::mcp::storage {

/// How large the home may grow, and where its files are. An unset limit does not apply.
struct Policy {
    std::optional<std::uint64_t> warn_bytes;
    std::optional<std::uint64_t> max_home_bytes;
    std::optional<std::uint64_t> min_free_bytes;
    /// Absolute, with links resolved.
    std::filesystem::path home_dir;
    std::filesystem::path exports_dir;

    /// Reads the limits, and checks the exports directory and the lock file of `home`.
    static Result<Policy> from_env(const std::filesystem::path& home);
};

/// A byte count from the environment. A variable that is set must hold one.
Result<std::optional<std::uint64_t>> read_env_bytes(const char* name);

/// Refuses an exports directory that is a link, through which files could land anywhere.
Result<> check_exports_dir(const Policy& policy);

/// Opens or creates the file whose lock admits one large write at a time, without locking it.
Result<platform::File> open_lock_file(const std::filesystem::path& home);

}  // namespace talvine::mcp::storage
