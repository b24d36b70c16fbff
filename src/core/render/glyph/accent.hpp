#pragma once

#include "base/result.hpp"
#include "core/render/glyph/context.hpp"
#include "core/render/glyph/glyph.hpp"
#include "core/text/item.hpp"

namespace talvine::render::glyph::source {

/// The base with its combining mark drawn over it, or under it for the low line.
Result<Glyph> render_accent(GlyphContext& context, const text::Accent& accent, float size,
                            int depth);

}  // namespace talvine::render::glyph::source
