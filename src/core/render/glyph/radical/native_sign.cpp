/*
 * Builds a radical sign from the font's own √. native_sign stretches its bitmap over the hook part
 * of the frame, has a roof made that starts from the stretched image, and merges the two. The roof
 * must be made before the sign is moved into the result, since draw_roof may repaint the sign's
 * bitmap. If the font has no √, or no roof can be attached, traced_sign draws hook and roof as one
 * pen line instead. Errors, such as an exceeded raster budget, are passed on and do not lead to
 * that fallback.
 */
#include "core/render/glyph/radical/native_sign.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "core/imaging/resample.hpp"
#include "core/render/glyph/budget.hpp"
#include "core/render/glyph/compose.hpp"
#include "core/render/glyph/font_glyph.hpp"
#include "core/render/glyph/pen/pen.hpp"
#include "core/render/glyph/radical/native_roof.hpp"

namespace talvine::render::glyph::radical {
namespace {

// The budget is checked first, so that an oversized target is refused before it is resized.
Result<GrayImage> stretch(const GrayImage& image, int width, int height) {
    TRY(check_raster_budget(width, height));
    return imaging::resize(image, width, height, imaging::Filter::Triangle);
}

/// Lengthens a hyphen in its middle, so that its two ends keep their shape.
Result<GrayImage> stitch_stretched(const GrayImage& hyphen, int length) {
    const auto width = static_cast<int>(hyphen.width);
    const auto height = static_cast<int>(hyphen.height);
    // With fewer than 4 columns the caps would be empty, and a bar that does not grow has no
    // middle to lengthen; both are resized as a whole.
    if (length <= width || width < 4) return stretch(hyphen, length, height);

    TRY(check_raster_budget(length, height));
    // A hyphen of 10 columns brought to 30 keeps caps of 2: its middle 6 columns become 26, and
    // the right cap lands in column 28.
    const int cap = std::min(4, width / 4);
    const GrayImage middle =
        TRY(stretch(hyphen.crop(cap, 0, width - 2 * cap, height), length - 2 * cap, height));
    InkCoverage bar(length, height);
    bar.blit_max(hyphen.crop(0, 0, cap, height), 0, 0);
    bar.blit_max(middle, cap, 0);
    bar.blit_max(hyphen.crop(width - cap, 0, cap, height), length - cap, 0);
    return bar;
}

// Goes column by column, so it finds the topmost solid pixel of the first column that has one and
// passes over a faint left edge.
std::optional<PixelPoint> leftmost_solid_pixel(const GrayImage& image) {
    for (int x = 0; std::cmp_less(x, image.width); ++x) {
        for (int y = 0; std::cmp_less(y, image.height); ++y) {
            if (image.at(x, y) >= InkCoverage::kSolid) return PixelPoint{x, y};
        }
    }
    return std::nullopt;
}

/// The roof up to fine level 9: the font's hyphen, starting on the top end of the sign. Nothing
/// when the sign has no ink.
Result<std::optional<Glyph>> hyphen_roof(const GlyphContext& context, float size,
                                         const GrayImage& sign, const SignFrame& frame) {
    const std::optional<PixelPoint> tip = native_roof::top_end(sign);
    if (!tip) return std::nullopt;
    // The tip is counted from the corner of the sign's bitmap, which lies at the frame's left and
    // top.
    const PixelPoint start{frame.left() + tip->x, frame.top + tip->y};
    const auto advance = static_cast<float>(frame.right);

    if (const auto hyphen = source::native_glyph(context.fonts->primary(), U'-', size)) {
        // The length counts both ends: from column 12 to a right end of 40 it is 29.
        GrayImage bar =
            TRY(stitch_stretched(hyphen->bitmap, std::max(2, frame.right - start.x + 1)));
        if (const auto anchor = leftmost_solid_pixel(bar)) {
            // Subtracting the anchor puts the bar's first solid pixel exactly on the tip. A bar
            // without a solid pixel gives no anchor, and the pen line below replaces it.
            return Glyph{std::move(bar), advance, start.x - anchor->x, start.y - anchor->y, true};
        }
    }
    return pen::trace_polylines(context, size, advance, {{point_at(start), frame.roof_end()}},
                                context.bow_factor);
}

// One line runs from the tick down to the vertex, up to the corner and along the roof. The vertex
// lies one row above `bottom`, which is already outside the sign.
Result<Glyph> traced_sign(const GlyphContext& context, float size, const SignFrame& frame) {
    const float left = frame.left();
    const float span = frame.hook_span();
    const float height = frame.height();
    const float vertex_offset = context.radical_vertex_x * span;
    const Point vertex{left + vertex_offset, frame.bottom - 1.0F};

    Polyline line{{left, frame.top + context.radical_start_height * height}};
    append_quadratic(
        line, {left + 0.45F * vertex_offset, frame.top + context.radical_bend_height * height},
        vertex, /*steps=*/24);
    // The last control point is level with the corner, so the upstroke arrives there horizontally
    // and runs into the roof without a kink.
    append_cubic(line, vertex + Point{0.12F * span, -0.18F * height},
                 frame.corner() - Point{0.13F * span, 0}, frame.corner());
    line.push_back(frame.roof_end());
    return pen::trace_polylines(context, size, frame.advance(size), {line}, context.bow_factor);
}

}  // namespace

Result<Glyph> native_sign(const GlyphContext& context, float size, const SignFrame& frame) {
    const std::optional<Glyph> own = source::native_glyph(context.fonts->primary(), U'√', size);
    if (!own) return traced_sign(context, size, frame);

    Glyph sign{.left = frame.left(), .top = frame.top, .inked = true};
    // With x0 = 0 and a hook width of 20 the image takes 17 columns, 1 to 17, and ends just before
    // the corner in column 18.
    sign.bitmap =
        TRY(stretch(own->bitmap, std::max(2, frame.hook_width - 3), std::max(2, frame.height())));
    std::optional<Glyph> roof =
        TRY(context.fine_level() >= 10 ? native_roof::draw_roof(sign.bitmap, frame)
                                       : hyphen_roof(context, size, sign.bitmap, frame));
    // Without a roof the stretched image is dropped too, because the traced sign brings its own
    // hook.
    if (!roof) return traced_sign(context, size, frame);
    return rasterize(frame.advance(size),
                     std::array{PlacedGlyph{std::move(sign)}, PlacedGlyph{std::move(*roof)}});
}

}  // namespace talvine::render::glyph::radical
