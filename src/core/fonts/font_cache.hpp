#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/fonts/font_face.hpp"

namespace talvine::fonts {

/// Parsed fonts by name, as many of the most recently used as fit within a number of bytes. Not
/// thread-safe.
class FontCache {
public:
    /// Every shipped font at once, with room for a few of the machine's.
    static constexpr std::uint64_t kDefaultBytes = std::uint64_t{64} << 20;

    FontCache() = default;
    explicit FontCache(std::uint64_t max_bytes) : max_bytes_(max_bytes) {}

    /// Null when absent. A font found becomes the most recently used.
    FontRef find(const std::string& name);
    /// Replaces a font of the same name, then lets go of the least recently used until the rest
    /// fit. The font just inserted is kept even when it alone is over the bound.
    void insert(const std::string& name, FontRef font);
    void clear();

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    /// What the fonts held hold, by `FontFace::held_bytes`.
    std::uint64_t bytes() const { return bytes_; }

private:
    struct Entry {
        std::string name;
        FontRef font;
    };

    std::uint64_t max_bytes_ = kDefaultBytes;
    std::uint64_t bytes_ = 0;
    /// The least recently used first. A page needs a handful, so a search is short.
    std::vector<Entry> entries_;
};

}  // namespace talvine::fonts
