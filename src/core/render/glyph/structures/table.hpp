#pragma once

#include "base/result.hpp"
#include "core/render/glyph/context.hpp"
#include "core/render/glyph/glyph.hpp"
#include "core/text/item.hpp"

namespace talvine::render::glyph::table {

/// Draws a table, a matrix or a case distinction. A plain table is centred on the baseline, the
/// others on the math axis.
Result<Glyph> draw_table_item(GlyphContext& context, const text::Table& table, float size,
                              int depth);

}  // namespace talvine::render::glyph::table
