#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json/value.hpp"
#include "mcp/review/geometry.hpp"

/// What the checks of a page share in writing their replies.
namespace talvine::mcp::review {

/// One page of one revision. A check hands the client the arguments of the preview call that shows
/// what it found.
struct PageAddress {
    std::string draft_id;
    std::uint32_t revision = 0;
    std::uint32_t section = 0;
    std::uint64_t page = 0;

    json::Value arguments(std::string_view view) const;
    /// Measures a region, and shows it at its native size.
    json::Value review_arguments(const Region& region) const;
    /// Shows a region as an export without blur would have it.
    json::Value clear_image_arguments(const Region& region) const;
};

/// Adds a sentence to the reply's "next_step".
void append_next_step(json::Value& reply, std::string_view hint);

template <class T>
json::Value or_null(const std::optional<T>& value) {
    return value ? json::Value(*value) : json::Value();
}

}  // namespace talvine::mcp::review
