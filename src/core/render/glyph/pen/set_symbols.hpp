#pragma once

#include <optional>

#include "base/result.hpp"
#include "core/render/glyph/context.hpp"
#include "core/render/glyph/glyph.hpp"
#include "core/render/glyph/variant.hpp"

namespace talvine::render::glyph::pen {

/// Draws a set-theory symbol or a brace, from fine level 5 on: always in the loose style, which
/// `loose` stands for, and in the neat style when the primary font has no good glyph for it.
/// Nothing otherwise.
Result<std::optional<Glyph>> set_theory_symbol(const GlyphContext& context, char32_t c, float size,
                                               std::optional<Variant> loose);

}  // namespace talvine::render::glyph::pen
