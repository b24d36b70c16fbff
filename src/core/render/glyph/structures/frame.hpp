#pragma once

#include "core/render/glyph/geometry.hpp"
#include "core/render/glyph/variant.hpp"
#include "core/text/item.hpp"

/// The outline of a box. A double frame is two of them.
namespace talvine::render::glyph::source {

struct FrameRect {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    FrameRect inset(float by) const { return {left + by, top + by, right - by, bottom - by}; }
};

/// Four straight edges, clockwise from the top, or their dashes.
Polylines frame_polylines(FrameRect rect, float size, text::BoxStyle style);

/// One closed line, or its dashes, whose corners shift and whose sides bend by up to `amplitude`.
Polylines sketched_frame_polylines(FrameRect rect, float size, float pen_width, float amplitude,
                                   Variant variant, text::BoxStyle style);

}  // namespace talvine::render::glyph::source
