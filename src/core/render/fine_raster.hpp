#pragma once

#include <vector>

#include "base/cancel.hpp"
#include "base/result.hpp"
#include "core/fine_edit/glyph_image.hpp"
#include "core/parameters.hpp"
#include "core/render/placed_glyph.hpp"

/// Inks glyphs one by one for fine editing. Each has a generator seeded from its id, so that its
/// look does not depend on what was drawn before it.
namespace talvine::render::fine {

/// The blank pixels on every side of an image's ink, into which edits may thicken or soften it.
inline constexpr int kImageMargin = 4;

/// An image of `ink`, whose top-left pixel lies at (x, y) on the page, with the margin around it.
fine_edit::FineGlyphImage image_with_margin(const GrayImage& ink, int x, int y);

/// One image for the unit, or one for each of its pieces; none for what has no ink.
Result<std::vector<fine_edit::FineGlyphImage>> render_fine_unit(const PlacedGlyph& placed,
                                                                int baseline,
                                                                const Parameters& config, bool hard,
                                                                const CancelFlag& cancel);

}  // namespace talvine::render::fine
