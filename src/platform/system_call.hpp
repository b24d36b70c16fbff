#pragma once

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/os_error.hpp"
#include "platform/paths.hpp"

/// Helpers for the sources of this library only.
namespace talvine::platform {

/// Makes a call that fails with a negative result, again whenever a signal interrupts it.
template <typename Call>
auto system_call(Call call) -> OsResult<decltype(call())> {
    for (;;) {
        const auto result = call();
        if (result >= 0) return result;
        if (errno != EINTR) return last_os_error();
    }
}

/// `system_call` for a call whose result says nothing but success.
template <typename Call>
OsResult<> checked_call(Call call) {
    TRY(system_call(call));
    return {};
}

inline OsResult<> check(const std::error_code& error) {
    if (error) return fail(OsError{error.value()});
    return {};
}

/// Refuses a path with a NUL inside, of which the system would see only the first part.
inline OsResult<const char*> c_path(const std::filesystem::path& path) {
    if (path.native().find('\0') != std::string::npos) return os_error(std::errc::invalid_argument);
    return path.c_str();
}

/// `statx`, with its arguments.
OsResult<Metadata> query_metadata(int base_descriptor, const char* path, int flags);

}  // namespace talvine::platform
