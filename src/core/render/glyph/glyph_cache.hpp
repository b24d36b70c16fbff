#pragma once

#include <compare>
#include <cstddef>
#include <map>
#include <optional>

#include "core/render/glyph/glyph.hpp"
#include "core/render/glyph/variant.hpp"

namespace talvine::render::glyph {

/// The characters already drawn in one render. When full it is emptied whole.
class GlyphCache {
public:
    struct Key {
        char32_t code = 0;
        int pixel_size = 0;
        std::optional<Variant> variant;

        auto operator<=>(const Key&) const = default;
    };

    static constexpr std::size_t kMaxEntries = 1024;
    static constexpr std::size_t kMaxBytes = 8 * 1024 * 1024;

    /// Null when absent. Valid until the next change of the cache.
    const Glyph* find(const Key& key) const;
    /// Keeps a copy under a key that is not in the cache yet.
    void insert(const Key& key, const Glyph& glyph);
    void clear();

    std::size_t size() const { return glyphs_.size(); }

private:
    std::map<Key, Glyph> glyphs_;
    std::size_t bytes_ = 0;
};

}  // namespace talvine::render::glyph
