#pragma once

#include <string>

#include "mcp/error.hpp"

namespace talvine::test {

/// What a client would be told of a failed result, or "ok".
template <typename T>
std::string refusal(const Result<T>& result) {
    return result ? "ok" : mcp::error_text(result.error());
}

}  // namespace talvine::test
