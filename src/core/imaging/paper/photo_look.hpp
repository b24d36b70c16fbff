#pragma once

#include "base/cancel.hpp"
#include "base/result.hpp"
#include "core/imaging/image.hpp"
#include "core/imaging/paper/projection.hpp"
#include "core/parameters.hpp"

namespace talvine::imaging {

/// Puts a finished page into the photograph of its paper, with the light and focus that
/// `parameters` ask for. The result has the photograph's size.
Result<RgbaImage> apply_photo_look(const PaperProjection& projection, const RgbaImage& photo,
                                   const RgbaImage& page, const Parameters& parameters,
                                   const CancelFlag& cancel);

/// Composites the page, warped into photo space, over `destination`.
Result<RgbaImage> project_onto_photo(const PaperProjection& projection, RgbaImage destination,
                                     const RgbaImage& page, const CancelFlag& cancel);

/// Composites the page's bilinear sample at `position` over `pixel`, if the page reaches there.
void sample_over(Rgba& pixel, const RgbaImage& page, PaperPoint position);

}  // namespace talvine::imaging
