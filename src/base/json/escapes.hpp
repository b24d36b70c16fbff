#pragma once

#include <algorithm>
#include <array>
#include <string_view>

/// How characters are written inside a JSON string.
namespace talvine::json::detail {

struct ShortEscape {
    char character;
    /// What follows the backslash.
    char letter;
};

inline constexpr auto kShortEscapes = std::to_array<ShortEscape>(
    {{'"', '"'}, {'\\', '\\'}, {'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}});

/// The start of `text`, up to the first byte that cannot stand for itself.
inline std::string_view plain_prefix(std::string_view text) {
    const auto needs_escape = [](unsigned char byte) {
        return byte == '"' || byte == '\\' || byte < ' ';
    };
    return {text.begin(), std::ranges::find_if(text, needs_escape)};
}

}  // namespace talvine::json::detail
