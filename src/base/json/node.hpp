#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json/fwd.hpp"
#include "base/result.hpp"

/// The tree that records are read from. Unlike a `Value` it keeps repeated keys, and it knows
/// where in the text each piece stood.
namespace talvine::json::detail {

/// The most arrays and objects that may enclose a value.
inline constexpr int kMaxDepth = 128;

inline constexpr std::string_view kTooDeep = "recursion limit exceeded";

struct Member;

struct Node {
    using Array = std::vector<Node>;
    using Object = std::vector<Member>;

    /// A `std::int64_t` is always negative.
    std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, Array,
                 Object>
        content;

    /// Byte offsets just past the first token and the last; they differ for containers only.
    std::size_t head_end = 0;
    std::size_t end = 0;

    template <class T>
    const T* get_if() const {
        return std::get_if<T>(&content);
    }

    bool is_null() const { return std::holds_alternative<std::nullptr_t>(content); }
};

struct Member {
    std::string key;
    std::size_t key_end = 0;
    Node value;
};

/// Fails once the text holds more than `max_values` values, before building the rest.
Result<Node> parse_nodes(std::string_view text,
                         std::size_t max_values = std::numeric_limits<std::size_t>::max());

/// Fails only for a value nested deeper than `kMaxDepth`.
Result<Node> to_node(const Value& value);
Result<Node> to_node(const Ordered& value);

void move_into(Node node, Value& out);
void move_into(Node node, Ordered& out);

/// The error that every reader reports.
tl::unexpected<CoreError> invalid_json(std::string message);

/// The same, ending in the line and column reached after `offset` bytes of `text`.
tl::unexpected<CoreError> invalid_json_at(std::string_view message, std::string_view text,
                                          std::size_t offset);

}  // namespace talvine::json::detail
