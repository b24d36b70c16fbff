#pragma once

#include <algorithm>
#include <optional>
#include <vector>

namespace talvine {

/// The middle sample, the larger of two; nothing without samples.
template <typename T>
std::optional<T> upper_median(std::vector<T> samples) {
    if (samples.empty()) return std::nullopt;
    const auto middle = samples.begin() + std::ssize(samples) / 2;
    std::ranges::nth_element(samples, middle);
    return *middle;
}

}  // namespace talvine
