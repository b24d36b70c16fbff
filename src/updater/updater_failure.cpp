/*
 * Puts a failure into one line, naming the system's error number only when there is one, and wraps
 * failures for return.
 */
#include "updater/updater_failure.hpp"

#include <fmt/format.h>

namespace talvine::updater {

std::string UpdaterFailure::text() const {
    if (!osError) return fmt::format("UpdaterFailure({})", code);
    return fmt::format("UpdaterFailure({}, osError: {})", code, *osError);
}

tl::unexpected<UpdaterFailure> reject(std::string code, std::optional<int> osError) {
    return tl::unexpected(UpdaterFailure(std::move(code), osError));
}

}  // namespace talvine::updater
