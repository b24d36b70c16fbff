#pragma once

#include <array>
#include <csetjmp>
#include <cstdio>
#include <string>

namespace talvine::imaging::codecs {

/// Catches the errors of C libraries whose error callback must not return.
class ErrorTrap {
public:
    /// Runs `calls` and tells whether they ended without a `raise`. An error leaves them by
    /// `longjmp`, so they must not hold anything that has a destructor.
    template <class Calls>
    [[nodiscard]] bool run(const Calls& calls) {
        if (setjmp(exit_) != 0) return false;
        calls();
        return true;
    }

    [[noreturn]] void raise(const char* message) {
        std::snprintf(message_.data(), message_.size(), "%s", message);
        std::longjmp(exit_, 1);
    }

    std::string message() const { return message_.data(); }

private:
    std::jmp_buf exit_{};
    std::array<char, 256> message_{};
};

}  // namespace talvine::imaging::codecs
