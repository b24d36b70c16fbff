#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/result.hpp"
#include "core/fonts/font_face.hpp"
#include "core/render/glyph/glyph.hpp"

namespace talvine::render::glyph::source {

/// A character as the font draws it. One that the font lacks shows the missing-glyph shape, unless
/// it is white space or a control character, which stay blank.
Result<Glyph> font_glyph(const fonts::FontFace& font, char32_t c, float size);

/// The same, but only if the font has a design of its own for the character: visible, and not a
/// copy of the missing-glyph shape.
std::optional<Glyph> native_glyph(const fonts::FontFace& font, char32_t c, float size);

/// The glyphs that `font_glyph` keeps for later jobs, and the bytes that they take.
struct KeptGlyphs {
    std::size_t count = 0;
    std::uint64_t bytes = 0;
};
KeptGlyphs kept_glyphs();

}  // namespace talvine::render::glyph::source
