#pragma once

#include <optional>

#include "base/result.hpp"
#include "core/render/glyph/context.hpp"
#include "core/render/glyph/glyph.hpp"
#include "core/render/glyph/variant.hpp"

namespace talvine::render::glyph::symbols {

/// An operator or a Greek letter as a quick hand writes it; nothing when the character has no such
/// drawing in this variant.
Result<std::optional<Glyph>> draw_loose_symbol(const GlyphContext& context, char32_t c, float size,
                                               Variant variant);

}  // namespace talvine::render::glyph::symbols
