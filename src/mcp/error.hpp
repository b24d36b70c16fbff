#pragma once

#include <string>
#include <string_view>

#include "base/result.hpp"

namespace talvine::mcp {

/// A failure of the server's own, of which the client sees exactly `message`.
[[nodiscard]] tl::unexpected<CoreError> refuse(std::string message);

/// The same, followed by ": " and the text of what caused it.
[[nodiscard]] tl::unexpected<CoreError> refuse(std::string_view message, const CoreError& cause);

/// A refusal of the rendering library that the tool gives as its message alone, without the code.
template <class T>
Result<T> without_code(Result<T> result) {
    if (!result) return refuse(std::move(result.error().message));
    return result;
}

/// What the client is told: "code: message" for an error of the rendering library, and the bare
/// message for the server's own, the JSON reader's, the database's and the system's.
std::string error_text(const CoreError& error);

/// The same for a terminal, with the cause on a line of its own.
std::string error_report(const CoreError& error);

}  // namespace talvine::mcp
