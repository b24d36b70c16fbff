#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "core/fonts/font_face.hpp"

namespace talvine::fonts {

/// The fonts of one job in fallback order. Read-only once built, so threads may share it.
class FontSet {
public:
    /// For characters whose font is already known: 0 is the primary font, i the i-th fallback.
    using CodePointCache = std::unordered_map<char32_t, std::size_t>;

    explicit FontSet(FontRef primary, std::vector<FontRef> fallbacks = {},
                     CodePointCache cache = {});

    /// The font that the user chose.
    const FontFace& primary() const { return *fonts_.front(); }
    /// The primary font, then the fallbacks.
    const std::vector<FontRef>& fonts() const { return fonts_; }

    /// The first font that draws the character; the primary one when none does.
    const FontFace& font_for_char(char32_t c) const;

private:
    std::vector<FontRef> fonts_;
    CodePointCache cache_;
};

}  // namespace talvine::fonts
