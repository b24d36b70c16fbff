#pragma once

#include <algorithm>
#include <ranges>

#include "prepare/text/text.hpp"

namespace talvine::prepare {

/// The row of a table whose `name` member is `name`, or null.
template <typename Table>
constexpr const std::ranges::range_value_t<Table>* findByName(const Table& table, Utf16View name) {
    const auto row = std::ranges::find(table, name, &std::ranges::range_value_t<Table>::name);
    return row == std::ranges::end(table) ? nullptr : &*row;
}

/// The row of a table that maps one text to another.
struct Mapping {
    Utf16View name;
    Utf16View value;
};

}  // namespace talvine::prepare
