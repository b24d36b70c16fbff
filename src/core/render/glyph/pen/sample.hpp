#pragma once

#include "base/result.hpp"
#include "core/fonts/font_set.hpp"
#include "core/parameters.hpp"
#include "core/render/glyph/context.hpp"

namespace talvine::render::glyph::pen::sample {

/// Measures the primary font and takes over the job's settings. `fonts` must outlive the context.
/// Fails only when the chosen built-in Latin font does not parse.
Result<GlyphContext> build_glyph_context(const fonts::FontSet& fonts, const Parameters& parameters);

}  // namespace talvine::render::glyph::pen::sample
