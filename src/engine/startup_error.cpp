/*
 * Turns each kind of startup failure into its printable text at construction, with messages
 * written as JSON strings so that quotes and line breaks stay escaped.
 */
#include "engine/startup_error.hpp"

#include <fmt/format.h>

#include "base/json/record.hpp"

namespace talvine::engine {

StartupError::StartupError(const std::string& message) : debug_form_(json::to_text(message)) {}

// Doubled braces print as single ones.
StartupError::StartupError(const CoreError& error)
    : debug_form_(fmt::format(R"(Error {{ code: "{}", message: {} }})", error.code,
                              json::to_text(error.message))) {}

StartupError::StartupError(const platform::OsError& error)
    : debug_form_(fmt::format("Os {{ code: {}, message: {} }}", error.number,
                              json::to_text(error.message()))) {}

}  // namespace talvine::engine
