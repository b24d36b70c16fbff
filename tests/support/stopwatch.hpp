#pragma once

#include <chrono>

namespace talvine::test {

/// How long `work` takes, by the wall clock.
template <typename Work>
double milliseconds_of(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace talvine::test
