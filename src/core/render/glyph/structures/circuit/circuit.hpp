#pragma once

#include "base/result.hpp"
#include "core/render/glyph/context.hpp"
#include "core/render/glyph/glyph.hpp"
#include "core/text/circuit.hpp"

namespace talvine::render::glyph::circuit {

/// Draws a circuit diagram or a flowchart with all its texts, centred on the baseline.
Result<Glyph> render_circuit(GlyphContext& context, const text::Circuit& circuit, float size,
                             int depth);

}  // namespace talvine::render::glyph::circuit
