#pragma once

#include <optional>

#include "base/result.hpp"
#include "core/render/glyph/context.hpp"
#include "core/render/glyph/glyph.hpp"
#include "core/render/glyph/variant.hpp"
#include "core/text/item.hpp"

namespace talvine::render::glyph::radical {

/// The radicand under its sign, with the index in front.
Result<Glyph> render_radical(GlyphContext& context, const text::Radical& radical, float size,
                             int depth);

/// One of the characters √ ∛ ∜: a sign without a roof. `loose` is its variant in the loose style.
Result<Glyph> draw_sign_alone(GlyphContext& context, char32_t c, float size,
                              std::optional<Variant> loose);

/// How many rows `upper` must rise so that an empty row lies between its ink and the ink of
/// `lower` in the same and the neighbouring columns. Never negative.
int ink_clearance(const PlacedGlyph& upper, const PlacedGlyph& lower);

}  // namespace talvine::render::glyph::radical
