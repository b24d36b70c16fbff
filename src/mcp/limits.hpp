#pragma once

#include "base/resource_limits.hpp"

namespace talvine::mcp {

/// The budgets with which the server checks, imports and renders everything.
inline constexpr ResourceLimits kLimits{
    .max_pixels = 16'000'000,
    .max_text_chars = 100'000,
    .max_pages = 200,
    .max_file_bytes = 32 << 20,
    .max_archive_bytes = 64 << 20,
};

}  // namespace talvine::mcp
