#pragma once

// Splitting and searching. Returned views point into the text that was passed in.

#include <algorithm>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace talvine {

/// Whether a range has an element equal to `value`.
template <std::ranges::range Range, typename Value>
constexpr bool is_one_of(const Value& value, const Range& range) {
    return std::find(std::begin(range), std::end(range), value) != std::end(range);
}

constexpr bool contains(std::string_view text, std::string_view needle) {
    return text.find(needle) != std::string_view::npos;
}

/// The pieces between separators, empty ones included. `separator` must not be empty.
std::vector<std::string_view> split(std::string_view text, std::string_view separator);

/// What stands before and after the first separator.
std::optional<std::pair<std::string_view, std::string_view>> split_once(std::string_view text,
                                                                        std::string_view separator);

/// The lines, without their "\n" or "\r\n". A final line end starts no further line.
std::vector<std::string_view> split_lines(std::string_view text);

/// The non-empty runs between Unicode white space.
std::vector<std::string_view> split_white_space(std::string_view text);

std::optional<std::string_view> strip_prefix(std::string_view text, std::string_view prefix);
std::optional<std::string_view> strip_suffix(std::string_view text, std::string_view suffix);

/// Replaces every occurrence of `from`, which must not be empty.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

template <std::ranges::range Pieces>
std::string join(const Pieces& pieces, std::string_view separator) {
    std::string result;
    std::string_view gap;
    for (const auto& piece : pieces) {
        result.append(std::exchange(gap, separator)).append(piece);
    }
    return result;
}

}  // namespace talvine
