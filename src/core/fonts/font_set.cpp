/*
 * Picks the font that draws a character, from the cache first and otherwise by a scan in fallback
 * order.
 */
#include "core/fonts/font_set.hpp"

#include <utility>

namespace talvine::fonts {

FontSet::FontSet(FontRef primary, std::vector<FontRef> fallbacks, CodePointCache cache)
    : fonts_(std::move(fallbacks)), cache_(std::move(cache)) {
    fonts_.insert(fonts_.begin(), std::move(primary));
}

const FontFace& FontSet::font_for_char(char32_t c) const {
    if (fonts_.size() == 1) return primary();
    // A cached index must be below fonts_.size(), with the primary font counted as 0.
    if (const auto known = cache_.find(c); known != cache_.end()) return *fonts_[known->second];
    for (const FontRef& font : fonts_) {
        if (has_visible_glyph(*font, c)) return *font;
    }
    return primary();
}

}  // namespace talvine::fonts
