#pragma once

#include <string>
#include <system_error>

#include "base/result.hpp"

namespace talvine::platform {

/// A failed system call. `TRY` turns it into the general error `storage_failed`; callers that
/// care about the cause look at it first.
struct OsError {
    int number = 0;  ///< The `errno` value.

    [[nodiscard]] bool is(std::errc condition) const {
        return number == static_cast<int>(condition);
    }
    [[nodiscard]] bool not_found() const { return is(std::errc::no_such_file_or_directory); }

    /// For example "No such file or directory (os error 2)".
    [[nodiscard]] std::string message() const;

    operator CoreError() const;  // NOLINT(google-explicit-constructor): TRY relies on it
};

template <typename T = void>
using OsResult = Result<T, OsError>;

/// The failure that `errno` holds now.
[[nodiscard]] tl::unexpected<OsError> last_os_error();
[[nodiscard]] tl::unexpected<OsError> os_error(std::errc condition);

}  // namespace talvine::platform
