/*
 * Keeps parsed fonts in one vector ordered by use, with a running byte total that must change with
 * every entry added or removed.
 */
#include "core/fonts/font_cache.hpp"

#include <algorithm>

namespace talvine::fonts {

FontRef FontCache::find(const std::string& name) {
    const auto found = std::ranges::find(entries_, name, &Entry::name);
    if (found == entries_.end()) return nullptr;
    // Moves the hit to the back and keeps the others in order.
    std::rotate(found, std::next(found), entries_.end());
    return entries_.back().font;
}

void FontCache::insert(const std::string& name, FontRef font) {
    if (const auto same = std::ranges::find(entries_, name, &Entry::name); same != entries_.end()) {
        bytes_ -= same->font->held_bytes();
        entries_.erase(same);
    }
    bytes_ += font->held_bytes();
    entries_.push_back({name, std::move(font)});
    auto oldest = entries_.begin();
    // With a bound of 10 and fonts of 4, 5 and 6 bytes, the total of 15 drops to 11, then to 6,
    // and only the newest stays.
    for (; bytes_ > max_bytes_ && std::next(oldest) != entries_.end(); ++oldest) {
        bytes_ -= oldest->font->held_bytes();
    }
    entries_.erase(entries_.begin(), oldest);
}

void FontCache::clear() {
    entries_.clear();
    bytes_ = 0;
}

}  // namespace talvine::fonts
