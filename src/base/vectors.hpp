#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace talvine {

/// Removes the items whose places `marked` marks, the others keeping their order; places beyond
/// the marks are unmarked, so that marks never made leave every item where it is.
template <typename T>
void erase_marked(std::vector<T>& items, const std::vector<bool>& marked) {
    std::size_t kept = 0;
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (index < marked.size() && marked[index]) continue;
        if (kept != index) items[kept] = std::move(items[index]);
        ++kept;
    }
    items.resize(kept);
}

}  // namespace talvine
