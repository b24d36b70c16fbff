#pragma once

#include "base/result.hpp"
#include "core/render/glyph/context.hpp"
#include "core/render/glyph/glyph.hpp"
#include "core/text/item.hpp"

namespace talvine::render::glyph::source {

/// Draws one item of any kind. Structures come back here, through `layout_run`, for the items they
/// hold; each level of nesting adds at least 2 to `depth`, which is limited.
Result<Glyph> render_source(GlyphContext& context, const text::TextItem& item, float size,
                            int depth);

}  // namespace talvine::render::glyph::source
