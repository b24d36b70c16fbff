#pragma once

// Running the event loop from a test. Waiting too long throws, which fails the test.

#include <chrono>
#include <functional>
#include <ostream>
#include <stdexcept>

#include "desk/async/async.hpp"
#include "desk/models/failure.hpp"

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace talvine::test {

void waitUntil(const std::function<bool()>& condition);

/// Runs the event loop for a while, to show that something does not happen.
void runFor(std::chrono::milliseconds duration);

/// The result of a task.
template <class T>
T finish(desk::Task<T> task) {
    waitUntil([&] { return task.isReady(); });
    return task.operator co_await().await_resume();
}

/// The value of an outcome, or of a task, that must succeed.
template <class T>
T must(desk::Outcome<T> outcome) {
    if (!outcome) throw std::runtime_error(outcome.error().message.toStdString());
    return detail::take_value(std::move(outcome));
}

template <class T>
T must(desk::Task<desk::Outcome<T>> task) {
    return must(finish(std::move(task)));
}

/// The failure's message, or "ok".
template <class T>
QString messageOf(const desk::Outcome<T>& outcome) {
    return outcome ? "ok" : outcome.error().message;
}

template <class T>
QString messageOf(desk::Task<desk::Outcome<T>> task) {
    return messageOf(finish(std::move(task)));
}

}  // namespace talvine::test
