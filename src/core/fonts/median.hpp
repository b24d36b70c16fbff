#pragma once

#include <algorithm>
#include <optional>
#include <vector>

namespace talvine::fonts {

/// The middle sample, the larger of two; nothing without samples.
inline std::optional<float> upper_median(std::vector<float> samples) {
    if (samples.empty()) return std::nullopt;
    const auto middle = samples.begin() + std::ssize(samples) / 2;
    std::ranges::nth_element(samples, middle);
    return *middle;
}

}  // namespace talvine::fonts
