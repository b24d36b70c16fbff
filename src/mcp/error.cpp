#include "mcp/error.hpp"

#include <fmt/core.h>

#include "base/json/fwd.hpp"

namespace talvine::mcp {

tl::unexpected<CoreError> refuse(std::string message) {
    return fail({}, std::move(message));
}

tl::unexpected<CoreError> refuse(std::string_view message, const CoreError& cause) {
    return refuse(fmt::format("{}: {}", message, error_text(cause)));
}

std::string error_text(const CoreError& error) {
    if (error.code.empty() || error.code == json::kErrorCode) {
        return error.message;
    }
    return fmt::format("{}: {}", error.code, error.message);
}

}  // namespace talvine::mcp
