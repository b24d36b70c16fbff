#pragma once

#include "base/result.hpp"
#include "core/render/glyph/context.hpp"
#include "core/render/glyph/glyph.hpp"

/// Documents set their lists with solid discs, squares and diamonds the size of a character. A
/// student marks a list with a quick touch of the pen instead, so these are drawn in the hand's own
/// weight rather than taken from a font.
namespace talvine::render::glyph::symbols {

/// Whether `c` is a solid mark that lists are set with: • ● ⬤ ▪ ■ ◼ ◾ ◆.
bool is_list_mark(char32_t c);

/// A list mark as the pen makes it: a small dot, square or diamond about three pen widths across,
/// in the middle of the lowercase band.
Result<Glyph> draw_list_mark(const GlyphContext& context, char32_t c, float size);

}  // namespace talvine::render::glyph::symbols
