#pragma once

#include <cstdint>
#include <optional>

#include "base/result.hpp"
#include "core/fonts/font_face.hpp"
#include "core/render/glyph/context.hpp"
#include "core/render/glyph/glyph.hpp"
#include "core/render/glyph/variant.hpp"

/// Few handwriting fonts have Greek letters, and those of a fallback font would not match, so the
/// common ones are drawn with the pen from built-in skeletons.
namespace talvine::render::glyph::symbols {

struct GreekChoice {
    bool use_skeleton = false;
    /// The letter whose skeleton to draw, or the character to take from the fonts: the one asked
    /// for, a Latin look-alike, or the twin of µ or Ω.
    char32_t code = 0;

    bool operator==(const GreekChoice&) const = default;
};

/// How to draw `c`, which may be any character, given the primary font.
GreekChoice greek_choice(const fonts::FontFace& font, char32_t c, std::uint8_t fine_level,
                         bool loose);

/// Draws a letter for which `greek_choice` chose the skeleton.
Result<Glyph> draw_skeleton(const GlyphContext& context, char32_t letter, float size,
                            std::optional<Variant> loose);

}  // namespace talvine::render::glyph::symbols
