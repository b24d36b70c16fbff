#pragma once

#include <concepts>
#include <utility>

#include "mcp/error.hpp"

namespace talvine::mcp {

/// An argument as the smaller integer type that the store works with, if it fits.
template <std::integral To, std::integral From>
Result<To> narrow(From value) {
    if (!std::in_range<To>(value)) return refuse("out of range integral type conversion attempted");
    return static_cast<To>(value);
}

}  // namespace talvine::mcp
