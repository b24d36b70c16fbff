#pragma once

#include "base/result.hpp"
#include "core/render/glyph/context.hpp"
#include "core/render/glyph/glyph.hpp"

namespace talvine::render::glyph {

/// Draws one character, from the job's fonts or with the pen, and caches it.
Result<Glyph> render_char(GlyphContext& context, char32_t c, float size);

}  // namespace talvine::render::glyph
