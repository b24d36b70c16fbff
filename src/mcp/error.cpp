/*
 * Makes the server's own errors and words errors for the reader: refuse leaves the code empty, or
 * marks it as caused and folds the cause's text into the message, and the text functions go by
 * that code.
 */
#include "mcp/error.hpp"

#include <fmt/core.h>

#include <array>

#include "base/json/fwd.hpp"
#include "base/strings.hpp"

namespace talvine::mcp {
namespace {

/// Marks a message that is followed by its cause.
constexpr std::string_view kCausedCode = "caused";
constexpr std::array<std::string_view, 4> kHiddenCodes{"", kCausedCode, json::kErrorCode,
                                                       "storage_failed"};

}  // namespace

tl::unexpected<CoreError> refuse(std::string message) {
    return fail({}, std::move(message));
}

tl::unexpected<CoreError> refuse(std::string_view message, const CoreError& cause) {
    return fail(kCausedCode, fmt::format("{}: {}", message, error_text(cause)));
}

std::string error_text(const CoreError& error) {
    if (is_one_of(error.code, kHiddenCodes)) return error.message;
    return fmt::format("{}: {}", error.code, error.message);
}

std::string error_report(const CoreError& error) {
    // "Cannot save: disk full" with the caused code puts "disk full" under "Caused by:".
    const auto parts = split_once(error.message, ": ");
    if (error.code != kCausedCode || !parts) return error_text(error);
    return fmt::format("{}\n\nCaused by:\n    {}", parts->first, parts->second);
}

}  // namespace talvine::mcp
