#pragma once

// Searches in small constant tables.

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace talvine {

/// The value of the first row whose key equals `wanted`.
template <typename Key, typename Value, std::size_t Rows, typename Wanted>
constexpr std::optional<Value> look_up(const std::pair<Key, Value> (&table)[Rows],
                                       const Wanted& wanted) {
    for (const auto& [key, value] : table) {
        if (key == wanted) return value;
    }
    return std::nullopt;
}

/// Whether `c` is one of the characters. The terminator of a literal is not among them.
constexpr bool is_among(char32_t c, std::u32string_view characters) {
    return characters.find(c) != std::u32string_view::npos;
}

}  // namespace talvine
