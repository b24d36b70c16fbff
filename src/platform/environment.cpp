/*
 * Turns environment variables and /proc links into the paths a program works with. Both the data
 * and the temporary directory are looked up through one helper that counts an empty value as
 * unset, so the search moves on to the next choice. Nothing is cached: a changed variable shows in
 * the next call.
 */
#include "platform/environment.hpp"

#include <cstdlib>

#include "platform/paths.hpp"
#include "platform/process.hpp"
#include "platform/system_call.hpp"

namespace talvine::platform {

std::optional<std::string> env(const char* name) {
    const char* value = std::getenv(name);
    // Tested first because a std::string cannot be built from a null pointer.
    if (value == nullptr) return std::nullopt;
    return value;
}

std::optional<std::string> non_empty_env(const char* name) {
    auto value = env(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

std::optional<std::filesystem::path> local_data_dir() {
    for (const char* name : {"LOCALAPPDATA", "XDG_DATA_HOME"}) {
        if (const auto dir = non_empty_env(name)) return *dir;
    }
    if (const auto home = non_empty_env("HOME")) {
        return std::filesystem::path(*home) / ".local" / "share";
    }
    return std::nullopt;
}

std::filesystem::path temp_dir() {
    return non_empty_env("TMPDIR").value_or("/tmp");
}

OsResult<std::filesystem::path> private_temp_dir(std::string_view name) {
    std::filesystem::path dir =
        temp_dir() / (std::string(name) + '-' + std::to_string(current_user_id()));
    // An error returns from here, so the caller gets the path only once the directory has passed
    // its checks.
    TRY(ensure_private_dir(dir));
    return dir;
}

OsResult<std::filesystem::path> executable_path() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    TRY(check(error));
    return path;
}

OsResult<std::filesystem::path> executable_dir() {
    return TRY(executable_path()).parent_path();
}

}  // namespace talvine::platform
