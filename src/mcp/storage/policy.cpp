/*
 * Builds the storage policy from a home directory and three environment variables, and fails when
 * the exports directory or the lock file is of the wrong kind. An unset variable leaves its limit
 * off, but a set one must parse, so a mistyped number stops the setup instead of silently lifting
 * the limit. The two checks on the disk are functions of their own because usage and
 * list_export_files run them again later, when the directory may have changed.
 */
#include "mcp/storage/policy.hpp"

#include <fmt/core.h>

#include "base/number_text.hpp"
#include "base/utf.hpp"
#include "mcp/error.hpp"
#include "platform/environment.hpp"

namespace talvine::mcp::storage {

Result<Policy> Policy::from_env(const std::filesystem::path& home) {
    Policy policy;
    policy.home_dir = TRY(platform::resolve(home));
    policy.exports_dir = policy.home_dir / "exports";
    policy.warn_bytes = TRY(read_env_bytes("TALVINE_MCP_WARN_BYTES"));
    policy.max_home_bytes = TRY(read_env_bytes("TALVINE_MCP_MAX_HOME_BYTES"));
    policy.min_free_bytes = TRY(read_env_bytes("TALVINE_MCP_MIN_FREE_BYTES"));
    TRY(check_exports_dir(policy));
    // The handle is dropped at once; this only shows that the lock file can be opened or created.
    TRY(open_lock_file(policy.home_dir));
    return policy;
}

Result<std::optional<std::uint64_t>> read_env_bytes(const char* name) {
    const std::optional<std::string> value = platform::env(name);
    if (!value) return std::nullopt;
    if (!is_valid_utf8(*value)) return refuse("Invalid environment value");
    const auto bytes = parse_integer<std::uint64_t>(*value);
    if (!bytes) return refuse(fmt::format("{} must be an unsigned byte count", name));
    return bytes;
}

Result<> check_exports_dir(const Policy& policy) {
    // The metadata is that of the link itself, so even a link to a proper directory has the wrong
    // kind.
    if (TRY(platform::link_metadata(policy.exports_dir)).kind != platform::FileKind::Directory) {
        return refuse("Expected a local exports directory");
    }
    return {};
}

Result<platform::File> open_lock_file(const std::filesystem::path& home) {
    const std::filesystem::path path = home / ".large-writes.lock";
    const auto existing = TRY(platform::metadata_if_exists(path));
    if (existing && existing->kind != platform::FileKind::Regular) {
        return refuse("Invalid storage lock");
    }
    return TRY(platform::File::open_or_create(path));
}

}  // namespace talvine::mcp::storage
