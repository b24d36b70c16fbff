#pragma once

#include "base/cancel.hpp"
#include "base/result.hpp"
#include "core/fine_edit/glyph_image.hpp"
#include "core/fine_edit/pose.hpp"
#include "core/imaging/illustration.hpp"
#include "core/parameters.hpp"
#include "core/render/ink/effects.hpp"

namespace talvine::fine_edit {

/// Draws a glyph in the job's ink, changed by `adjustment` unless that is null.
Result<> apply_fine_edits(RgbaImage& canvas, const FineGlyphImage& glyph,
                          const Parameters& parameters, const Adjustment* adjustment,
                          const CancelFlag& cancel);

// The stages of the above, for the application, which caches between them. A default
// `Adjustment` changes nothing.

/// The look of illustrations that do not take the pen's.
inline constexpr render::ink::InkLook kIllustrationLook{.color = imaging::kSketchColor};

/// A look with the adjustment's colour, thickness and softness. Shape the glyph's coverage for it
/// with `render::ink::adjust_coverage`.
render::ink::InkLook adjusted_look(render::ink::InkLook look, const Adjustment& adjustment);

/// Multiplies the look's strength and the adjustment's opacity and ramp into shaped coverage.
Result<InkCoverage> fade_coverage(InkCoverage coverage, const render::ink::InkLook& look,
                                  const Adjustment& adjustment, const CancelFlag& cancel);

/// Draws faded coverage at a pose. The coverage is the alpha: that of `color` is not used.
Result<> draw_posed(RgbaImage& canvas, const GrayImage& coverage, const GlyphPose& pose, Rgba color,
                    const CancelFlag& cancel);

}  // namespace talvine::fine_edit
