#pragma once

#include <cstddef>
#include <vector>

namespace talvine::mcp {

/// Queries ask for one row more than a page holds, which saves counting. Drops that row, and says
/// whether it was there.
template <class Item>
bool cut_to_page(std::vector<Item>& items, std::size_t page_size) {
    if (items.size() <= page_size) return false;
    items.resize(page_size);
    return true;
}

}  // namespace talvine::mcp
