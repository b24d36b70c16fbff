#pragma once

#include "core/render/glyph/context.hpp"
#include "core/text/item.hpp"

namespace talvine::render::glyph::radical {

/// The width at which a radical sign looks drawn with the same pen as its radicand, whose Latin
/// letters may come from another font and be of another size than the rest.
float pen_width(GlyphContext& context, text::ItemSpan radicand, float size);

}  // namespace talvine::render::glyph::radical
