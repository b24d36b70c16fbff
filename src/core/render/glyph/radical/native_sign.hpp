#pragma once

#include "base/result.hpp"
#include "core/render/glyph/context.hpp"
#include "core/render/glyph/glyph.hpp"
#include "core/render/glyph/radical/frame.hpp"

namespace talvine::render::glyph::radical {

/// The neat sign up to fine level 11: the primary font's own √, stretched into the frame and given
/// a roof. For a font without a usable √ the sign is traced with the pen.
Result<Glyph> native_sign(const GlyphContext& context, float size, const SignFrame& frame);

}  // namespace talvine::render::glyph::radical
