#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os_error.hpp"

namespace talvine::platform {

/// The bytes of an environment variable, which need not be UTF-8.
[[nodiscard]] std::optional<std::string> env(const char* name);

/// As `env`, with an empty value counting as unset.
[[nodiscard]] std::optional<std::string> non_empty_env(const char* name);

/// Where applications keep per-user data: `LOCALAPPDATA`, else `XDG_DATA_HOME`, else
/// `~/.local/share`. Nothing when there is no home either.
[[nodiscard]] std::optional<std::filesystem::path> local_data_dir();

/// `TMPDIR`, else /tmp.
[[nodiscard]] std::filesystem::path temp_dir();

/// "NAME-UID" in the temporary directory, for a program that finds no `local_data_dir`. Anyone may
/// create names there, so it must be a directory that this user owns and nobody else may enter;
/// it is made so when new, and refused otherwise.
OsResult<std::filesystem::path> private_temp_dir(std::string_view name);

/// The running program, with every link resolved.
[[nodiscard]] OsResult<std::filesystem::path> executable_path();
[[nodiscard]] OsResult<std::filesystem::path> executable_dir();

}  // namespace talvine::platform
