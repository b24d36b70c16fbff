#pragma once

#include <optional>
#include <string>

#include "base/result.hpp"
#include "platform/os_error.hpp"

namespace talvine::updater {

/// Why a step of an update failed. It carries no text for users.
struct UpdaterFailure {
    UpdaterFailure(std::string code, std::optional<int> osError)
        : code(std::move(code)), osError(osError) {}
    // NOLINTBEGIN(google-explicit-constructor): TRY relies on these
    UpdaterFailure(platform::OsError error) : UpdaterFailure("system_error", error.number) {}
    UpdaterFailure(const CoreError& error) : UpdaterFailure(std::string(error.code), {}) {}
    // NOLINTEND(google-explicit-constructor)

    /// For example "UpdaterFailure(atomic_write_failed, osError: 13)".
    std::string text() const;

    std::string code;  ///< In snake_case.
    std::optional<int> osError;
};

template <class T = void>
using UpdaterResult = Result<T, UpdaterFailure>;

/// A failure to return: `return reject("invalid_plan");`.
[[nodiscard]] tl::unexpected<UpdaterFailure> reject(std::string code,
                                                    std::optional<int> osError = std::nullopt);

}  // namespace talvine::updater
