#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/result.hpp"
#include "engine/http/message.hpp"

namespace talvine::engine {

/// The engine's errors are the library's: a stable code and a message for the user.
using ApiError = CoreError;

/// "code: message", for the log.
std::string to_string(const ApiError& error);

/// The JSON error reply. Its status follows from the code alone.
http::Response error_response(const ApiError& error);

/// The answer to a body that was not read while others held the memory for bodies: like a full
/// queue, it asks the client to try again in a while.
ApiError bodies_busy();

/// Runs `work`, which returns a `Result`. An exception becomes an error with this code, so that one
/// job cannot take the engine down.
template <typename Work>
std::invoke_result_t<Work> failing_as(std::string_view code, Work work) {
    try {
        return work();
    } catch (const std::exception& exception) {
        return fail(code, std::string("The work ended unexpectedly: ") + exception.what());
    } catch (...) {
        return fail(code, "The work ended unexpectedly");
    }
}

}  // namespace talvine::engine
