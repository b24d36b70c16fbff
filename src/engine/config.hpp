#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/resource_limits.hpp"
#include "base/version.hpp"
#include "engine/http/socket_address.hpp"
#include "engine/startup_error.hpp"

namespace talvine::engine {

/// What must be known before the listener is bound.
struct SecurityConfig {
    http::SocketAddress listen_addr;
    std::optional<std::string> access_token;
    /// The engine is the desktop application's child process.
    bool desktop_sidecar = false;

    static StartupResult<SecurityConfig> from_env();
};

/// The budgets of a job when no setting changes them.
inline constexpr ResourceLimits kDefaultLimits{.max_pixels = 16'000'000,
                                               .max_text_chars = 100'000,
                                               .max_pages = 200,
                                               .max_file_bytes = 32 << 20,
                                               .max_archive_bytes = 64 << 20};

/// All settings of the engine. docs/http-api.md lists their environment variables.
struct Config {
    std::filesystem::path data_dir;
    std::filesystem::path font_dir;
    std::vector<std::string> allowed_origins;
    std::string app_version = core_version();
    std::optional<std::filesystem::path> web_dir;
    std::optional<std::string> access_token;
    ResourceLimits limits = kDefaultLimits;
    /// The number of render permits.
    std::uint64_t concurrency = 2;
    /// The most tasks that may be pending, processing or cancelling at once.
    std::uint64_t max_active = 8;
    /// How long a finished task and its result are kept.
    double task_ttl_seconds = 1800;
    bool desktop_sidecar = false;

    /// The default origins depend on the address that was actually bound.
    static StartupResult<Config> from_env(const SecurityConfig& security,
                                          const http::SocketAddress& bound);

    /// Fails with `invalid_config` when the values do not make sense together.
    Result<> validate() const;

    /// The most bytes of one request body.
    std::uint64_t body_limit() const;
};

}  // namespace talvine::engine
