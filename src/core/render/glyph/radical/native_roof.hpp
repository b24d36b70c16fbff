#pragma once

#include <optional>

#include "base/result.hpp"
#include "core/imaging/image.hpp"
#include "core/render/glyph/glyph.hpp"
#include "core/render/glyph/radical/frame.hpp"

/// Continues the image of a font's √, already stretched into its frame, with a roof.
namespace talvine::render::glyph::radical::native_roof {

/// The last ink pixel of the first row that has one.
std::optional<PixelPoint> top_end(const GrayImage& sign);

/// A clean bar as thick as the sign's upstroke. If the sign has a top bar of its own, that is
/// redrawn in `sign` so that the two meet without a seam. Nothing when no upstroke is found.
Result<std::optional<Glyph>> draw_roof(GrayImage& sign, const SignFrame& frame);

}  // namespace talvine::render::glyph::radical::native_roof
