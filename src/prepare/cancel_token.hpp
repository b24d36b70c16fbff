#pragma once

#include <chrono>
#include <stop_token>

namespace talvine::prepare {

/// Ends a preparation early: when another thread asks for it, or at a deadline. The default
/// token never does.
struct CancelToken {
    using Clock = std::chrono::steady_clock;

    std::stop_token stop{};
    Clock::time_point deadline = Clock::time_point::max();

    bool expired() const;
};

/// Thrown by `pollCancellation`; whoever opened the `CancelScope` catches it.
struct Interrupted {};

/// Puts a token in force on this thread, beside those of the enclosing scopes. It is ambient
/// because the regular-expression engine polls it too, and nearly every function matches patterns.
class CancelScope {
public:
    explicit CancelScope(CancelToken token);
    ~CancelScope();
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

    static bool anyExpired();

private:
    CancelToken token_;
    const CancelScope* outer_;
};

/// Throws `Interrupted` when a token in force has expired.
void pollCancellation();

}  // namespace talvine::prepare
