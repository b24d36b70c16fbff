#pragma once

#include <string>

#include "base/result.hpp"
#include "platform/os_error.hpp"

namespace talvine::engine {

/// Why the engine could not start.
class StartupError {
public:
    // NOLINTBEGIN(google-explicit-constructor): TRY converts the errors of every step
    StartupError(const std::string& message);
    StartupError(const CoreError& error);
    StartupError(const platform::OsError& error);
    // NOLINTEND(google-explicit-constructor)

    /// What is printed: a message in quotes, or the error's record.
    const std::string& debug_form() const { return debug_form_; }

private:
    std::string debug_form_;
};

template <typename T = void>
using StartupResult = Result<T, StartupError>;

}  // namespace talvine::engine
