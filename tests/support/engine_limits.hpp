#pragma once

#include <chrono>

#include "base/resource_limits.hpp"

namespace talvine::test {

/// The limits of the engine when no setting changes them, for measuring imports as it runs them.
inline constexpr ResourceLimits kEngineLimits{.max_pixels = 16'000'000,
                                              .max_text_chars = 100'000,
                                              .max_pages = 200,
                                              .max_file_bytes = 32 << 20,
                                              .max_archive_bytes = 64 << 20};

/// How long `work` takes, by the wall clock.
template <typename Work>
double milliseconds_of(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace talvine::test
