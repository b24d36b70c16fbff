#pragma once

#include <optional>

#include "base/result.hpp"
#include "core/render/glyph/context.hpp"
#include "core/render/glyph/glyph.hpp"
#include "core/render/glyph/radical/frame.hpp"
#include "core/render/glyph/variant.hpp"

namespace talvine::render::glyph::radical {

struct SignPen {
    /// The font size.
    float size = 0;
    float width = 0;
    /// Present in the loose style.
    std::optional<Variant> loose;
};

/// The sign with its roof, in the way of the context's style and fine level.
Result<Glyph> draw_radical(const GlyphContext& context, const SignPen& pen, const SignFrame& frame);

/// The sign up to the top of its upstroke.
Result<Glyph> draw_roofless(const GlyphContext& context, const SignPen& pen,
                            const SignFrame& frame);

}  // namespace talvine::render::glyph::radical
