#pragma once

#include <stdexcept>
#include <string>

#include "base/result.hpp"

namespace talvine::test {

/// "code: message" of a failed result, or "ok": one comparison checks both.
template <typename T>
std::string outcome(const Result<T>& result) {
    return result ? "ok" : std::string(result.error().code) + ": " + result.error().message;
}

/// The value of a result that must succeed; an error is thrown, which fails the test with its text.
template <typename T>
T must(Result<T> result) {
    if (!result) throw std::runtime_error(outcome(result));
    return detail::take_value(std::move(result));
}

}  // namespace talvine::test
