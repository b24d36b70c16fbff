#pragma once

// Coroutines on the interface's event loop. Four rules keep them safe:
//  - Take parameters by value: a reference dangles after the first wait.
//  - After every wait, check through a QPointer that the owner is still alive.
//  - Give a lambda or a braced aggregate a name before passing it inside a co_await expression:
//    g++ 12 destroys such temporaries twice.
//  - `co_return` moves from whatever it is given: copy a member before returning it.

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/result.hpp"

namespace talvine::desk {

/// An operation that starts at once, and runs to its end whether or not anybody awaits it.
template <class T = void>
using Task = QCoro::Task<T>;

/// Runs `work` on a later turn of the interface's event loop. Callable from any thread.
void postToInterface(std::function<void()> work);

/// Runs `work` on a thread of the shared pool.
void postToBackground(std::function<void()> work);

/// The value of a completion that carries none.
struct Done {};

/// A value that arrives once and that any number of coroutines can await. Copies share it. Waiters
/// resume from the event loop, never from inside `complete`.
template <class T = Done>
class Completion {
public:
    /// Only the first value counts.
    void complete(T value = {}) const {
        if (state_->value) return;
        state_->value.emplace(std::move(value));
        for (const std::coroutine_handle<> waiter : std::exchange(state_->waiters, {})) {
            postToInterface([waiter] { waiter.resume(); });
        }
    }

    bool isComplete() const { return state_->value.has_value(); }

    /// Yields a copy of the value.
    Task<T> wait() const { return copyOf(state_); }

    /// Yields the value itself, for a completion with a single waiter.
    Task<T> take() const { return moveFrom(state_); }

private:
    struct State {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };

    struct Awaiter {
        State* state;
        bool await_ready() const noexcept { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
        void await_resume() const noexcept {}
    };

    static Task<T> copyOf(std::shared_ptr<State> state) {
        Awaiter arrival{state.get()};
        co_await arrival;
        co_return T(*state->value);
    }

    static Task<T> moveFrom(std::shared_ptr<State> state) {
        Awaiter arrival{state.get()};
        co_await arrival;
        co_return std::move(*state->value);
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

Task<> delay(std::chrono::milliseconds duration);

/// Calls `work` off the interface thread and yields what it returns. It must own what it touches.
template <class Work, class T = std::invoke_result_t<Work&>>
Task<T> inBackground(Work work) {
    const Completion<T> result;
    postToBackground([result, work = std::move(work)]() mutable {
        auto value = std::make_shared<T>(work());
        postToInterface([result, value] { result.complete(std::move(*value)); });
    });
    return result.take();
}

/// Lets asynchronous steps run one after another, in the order in which they asked.
class SerialChain {
public:
    /// Held while a step runs; the next step starts when it is destroyed.
    using Turn = std::shared_ptr<void>;

    /// Yields once every earlier turn has ended.
    Task<Turn> turn();

    /// Completes when every turn asked for so far has ended.
    Task<> drained() const;

private:
    std::optional<Completion<>> tail_;
};

}  // namespace talvine::desk

/// `TRY` for coroutines: `CO_TRY(const QString id, co_await submit(request));`.
#define CO_TRY(declaration, ...) CO_TRY_NAMED_(CO_TRY_NAME_(__LINE__), declaration, __VA_ARGS__)
#define CO_TRY_NAME_(line) CO_TRY_JOIN_(outcome_, line)
#define CO_TRY_JOIN_(left, right) left##right
#define CO_TRY_NAMED_(outcome, declaration, ...)                         \
    auto outcome = (__VA_ARGS__);                                        \
    if (!outcome) co_return ::talvine::fail(std::move(outcome).error()); \
    declaration = *std::move(outcome)

/// `CO_TRY` for an outcome whose value is not needed.
#define CO_CHECK(...)                                                          \
    do {                                                                       \
        auto outcome_ = (__VA_ARGS__);                                         \
        if (!outcome_) co_return ::talvine::fail(std::move(outcome_).error()); \
    } while (false)
