#pragma once

#include "core/render/glyph/symbols/figure.hpp"
#include "core/render/glyph/variant.hpp"

namespace talvine::render::glyph::symbols {

/// What the choice among a symbol's designs depends on.
struct Occasion {
    Variant variant;
    float size = 0;
    /// The fine level is above 15.
    bool newer_shapes = false;
};

/// The stroke templates of a symbol in the loose style, or null. Symbols whose strokes depend on
/// the pen or on the variant's offsets have only their proportions here, or only a first stroke.
const Design* find_loose_design(char32_t c, const Occasion& occasion);

}  // namespace talvine::render::glyph::symbols
