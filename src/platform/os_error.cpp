/*
 * Carries failures as bare `errno` numbers and words them only when a message is needed.
 */
#include "platform/os_error.hpp"

#include <cerrno>

namespace talvine::platform {

std::string OsError::message() const {
    return std::generic_category().message(number) + " (os error " + std::to_string(number) + ")";
}

OsError::operator CoreError() const {
    return {message(), "storage_failed"};
}

tl::unexpected<OsError> last_os_error() {
    // Later calls may overwrite `errno`, so this must directly follow the failed one.
    return fail(OsError{errno});
}

tl::unexpected<OsError> os_error(std::errc condition) {
    return fail(OsError{static_cast<int>(condition)});
}

}  // namespace talvine::platform
