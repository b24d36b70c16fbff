/*
 * Stores copies of glyphs by key and counts their bitmap bytes, dropping all of them before an
 * insertion that would pass either limit.
 */
#include "core/render/glyph/glyph_cache.hpp"

namespace talvine::render::glyph {

const Glyph* GlyphCache::find(const Key& key) const {
    const auto found = glyphs_.find(key);
    return found == glyphs_.end() ? nullptr : &found->second;
}

void GlyphCache::insert(const Key& key, const Glyph& glyph) {
    const std::size_t bytes = glyph.bitmap.pixels.size();
    if (glyphs_.size() >= kMaxEntries || bytes_ + bytes > kMaxBytes) clear();
    // `emplace` ignores a key already present, whose bytes would then be counted twice.
    bytes_ += bytes;
    glyphs_.emplace(key, glyph);
}

void GlyphCache::clear() {
    glyphs_.clear();
    bytes_ = 0;
}

}  // namespace talvine::render::glyph
