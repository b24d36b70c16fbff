#pragma once

#include <limits>
#include <optional>

#include "base/cancel.hpp"
#include "base/result.hpp"
#include "core/parameters.hpp"
#include "core/render/ink/coverage.hpp"
#include "core/render/ink/pieces.hpp"
#include "core/render/rng.hpp"

namespace talvine::render::ink {

/// Turns coverage into ink on the canvas, giving each connected piece its own shade, shift and
/// turn. The coverage, which must not be larger than the canvas, ends up empty. No piece moves
/// sideways farther than `max_shift_x` pixels, nor turns farther than `max_turn` radians: a larger
/// draw stops there.
Result<> apply_text_ink(InkCoverage& coverage, RgbaImage& canvas, const Parameters& parameters,
                        Rng& rng, const CancelFlag& cancel,
                        float max_shift_x = std::numeric_limits<float>::infinity(),
                        float max_turn = std::numeric_limits<float>::infinity());

/// `apply_text_ink` of coverage that holds ink only within `inked`, which spares it looking at the
/// rest. Gives a box of the canvas outside which it drew nothing; none if it drew nowhere.
Result<std::optional<PixelBox>> apply_text_ink_within(InkCoverage& coverage, PixelBox inked,
                                                      RgbaImage& canvas,
                                                      const Parameters& parameters, Rng& rng,
                                                      const CancelFlag& cancel, float max_shift_x,
                                                      float max_turn);

/// The hard-edged variant for edits stored at fine levels 0 and 1: solid pixels move to the
/// nearest pixel, and faint ones stay in the coverage.
Result<> apply_component_ink(InkCoverage& coverage, RgbaImage& canvas, const Parameters& parameters,
                             Rng& rng, const CancelFlag& cancel,
                             float max_shift_x = std::numeric_limits<float>::infinity(),
                             float max_turn = std::numeric_limits<float>::infinity());

}  // namespace talvine::render::ink
