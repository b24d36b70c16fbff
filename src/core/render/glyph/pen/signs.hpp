#pragma once

#include <optional>

#include "base/result.hpp"
#include "core/render/glyph/context.hpp"
#include "core/render/glyph/glyph.hpp"
#include "core/render/glyph/variant.hpp"
#include "core/text/item.hpp"

/// Signs that are always drawn with the pen. `loose` holds the variant in the loose style, of
/// which only the index counts, and nothing in the neat style.
namespace talvine::render::glyph::pen {

/// ¬ ≠ ≤ ≥ and the simple arrows; nothing for any other character.
Result<std::optional<Glyph>> draw_symbol(const GlyphContext& context, char32_t c, float size,
                                         std::optional<Variant> loose);

/// `length` is the distance from the tail to the tip.
Result<Glyph> draw_arrow(const GlyphContext& context, text::ArrowStyle style, float size,
                         float length, std::optional<Variant> loose);

}  // namespace talvine::render::glyph::pen
