#pragma once

#include "core/fonts/font_face.hpp"

namespace talvine::fonts {

/// The font's typical stroke thickness in pixels at `size`, or `fallback` for a font without any
/// of the probe characters. At least 1.
float stem_width(const FontFace& font, float size, float fallback);

}  // namespace talvine::fonts
