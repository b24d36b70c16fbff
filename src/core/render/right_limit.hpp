#pragma once

#include <algorithm>
#include <cstdint>

#include "core/parameters.hpp"

namespace talvine::render {

/// The x that no ink may pass: a little way into the right margin, but never off the page.
inline float right_limit(const Parameters& config, std::uint32_t page_width) {
    const auto width = static_cast<float>(page_width);
    return std::min(width - config.right_margin + 2 * config.word_spacing, width);
}

}  // namespace talvine::render
