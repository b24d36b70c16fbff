/*
 * Links a thread's open scopes into a list, innermost first, which polling walks outward until a
 * token has expired.
 */
#include "prepare/cancel_token.hpp"

#include <utility>

namespace talvine::prepare {
namespace {

thread_local const CancelScope* innermostScope = nullptr;

}  // namespace

bool CancelToken::expired() const {
    return stop.stop_requested() ||
           (deadline != Clock::time_point::max() && Clock::now() >= deadline);
}

CancelScope::CancelScope(CancelToken token)
    : token_(std::move(token)), outer_(std::exchange(innermostScope, this)) {}

CancelScope::~CancelScope() {
    // Right only if scopes close in the reverse order of opening, on the thread that opened them.
    innermostScope = outer_;
}

bool CancelScope::anyExpired() {
    for (const CancelScope* scope = innermostScope; scope; scope = scope->outer_) {
        if (scope->token_.expired()) return true;
    }
    return false;
}

void pollCancellation() {
    if (CancelScope::anyExpired()) throw Interrupted{};
}

}  // namespace talvine::prepare
