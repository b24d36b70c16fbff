/*
 * Builds arrows, labelled stacks and boxes by rendering their inner runs first and fitting the
 * lines to the measured result. Arrows and stacks pass their smaller labels to stack_labels, while
 * a box derives a BoxLayout from its content, draws a straight or sketched frame from it and
 * composes the two. The context is shared and its counters advance while drawing, so the order of
 * calls matters.
 */
#include "core/render/glyph/structures/constructs.hpp"

#include <algorithm>

#include "core/render/glyph/compose.hpp"
#include "core/render/glyph/layout.hpp"
#include "core/render/glyph/pen/pen.hpp"
#include "core/render/glyph/pen/signs.hpp"
#include "core/render/glyph/structures/frame.hpp"

namespace talvine::render::glyph::source {
namespace {

using text::BoxStyle;

constexpr float kLeastLabelSize = 8;
/// Between the edges of the two pens of a double frame: each edge fades over about a pixel, and
/// two blank pixels stay between the fringes, so that a broad pen does not run them together.
constexpr float kDoubleClearance = 4;

/// Where the frame of a box runs, and where its content goes.
struct BoxLayout {
    FrameRect rect;
    /// Between the two outlines of a double frame, else 0.
    float double_gap = 0;
    /// How far a sketched frame may stray without touching the content.
    float amplitude = 0;
    // The shift of the content's origin, with the glyph's own left offset already taken off, so
    // that its ink starts at the margin.
    int content_x = 0;
    float advance = 0;
};

BoxLayout layout_box(const GlyphContext& context, const Glyph& content, BoxStyle style,
                     float size) {
    const float pen_width = context.pen_width(size);
    const float side_margin = std::max(3.0F, 0.18F * size);
    const float vertical_margin = std::max(3.0F, 0.14F * size);
    // The gap runs between the centre lines of the two pens, so one pen width is added to the
    // clearance. At size 20 with a pen of 1.5 it is max(5.5, 2) = 5.5.
    const float gap =
        style == BoxStyle::Double ? std::max(kDoubleClearance + pen_width, 0.1F * size) : 0;
    // Leaves space for the outer half of the pen: a pen of 1.5 gives 3, and the advance adds the
    // same 3 after the right edge.
    const float left = std::ceil(pen_width) + 1;
    const float right = left + static_cast<float>(content.width()) + 2 * (side_margin + gap);

    // What the narrower margin leaves after half the pen, half a pixel and one spare pixel. At
    // size 20 the margins are 3.6 and 3, so a pen of 1 leaves 1 and a pen of 3 leaves 0. A broader
    // pen makes it negative, and so the amplitude too, for which draw_box_item chooses the
    // straight frame.
    const float room = std::min(vertical_margin, side_margin) - 0.5F * (1 + pen_width) - 1;
    const float looseness = context.math_loose ? 0.13F : 0.1F;
    // The rectangle is the outer outline, so the gap is added outside the margins and the content
    // keeps its full margin from the inner one.
    return {
        .rect = {left, static_cast<float>(content.top) - vertical_margin - gap, right,
                 static_cast<float>(content.bottom()) + vertical_margin + gap},
        .double_gap = gap,
        .amplitude = std::min(0.75F * room, std::max(context.bow_factor, 0.25F) * looseness * size),
        .content_x = round_to<int>(left + gap + side_margin) - content.left,
        .advance = left + right,
    };
}

/// The lines that `outline` gives for the frame's rectangle, and for the inner one if it is double.
template <typename Outline>
Polylines frame_lines(const BoxLayout& layout, BoxStyle style, Outline outline) {
    Polylines lines = outline(layout.rect);
    if (style == BoxStyle::Double) {
        std::ranges::move(outline(layout.rect.inset(layout.double_gap)), std::back_inserter(lines));
    }
    return lines;
}

Result<Glyph> draw_straight_frame(const GlyphContext& context, const BoxLayout& layout,
                                  BoxStyle style, float size) {
    const Polylines lines = frame_lines(
        layout, style, [&](FrameRect rect) { return frame_polylines(rect, size, style); });
    return pen::trace_polylines(context, size, layout.advance, lines, context.bow_factor);
}

Result<Glyph> draw_sketched_frame(GlyphContext& context, const BoxLayout& layout, BoxStyle style,
                                  float size) {
    const bool varies = context.bow_factor > 0;
    const Variant variant = varies ? pen::box_variant_code(context) : Variant{};
    // Advances even when the default variant was taken, so the count of sketched frames does not
    // depend on the bow factor.
    ++context.box_counter;

    const float pen_width = context.pen_width(size);
    // Both outlines of a double frame get the same variant and amplitude, so they bend nearly
    // alike and stay apart.
    const Polylines lines = frame_lines(layout, style, [&](FrameRect rect) {
        return sketched_frame_polylines(rect, size, pen_width, layout.amplitude, variant, style);
    });
    const auto pressure = varies && context.math_loose ? std::optional(variant) : std::nullopt;
    return pen::stroke_polylines(pen_width, layout.advance, lines, pressure);
}

}  // namespace

Result<Glyph> draw_arrow_item(GlyphContext& context, const text::Arrow& arrow, float size,
                              int depth) {
    const float label_size = reduced_size(size, 0.62F, kLeastLabelSize);
    // The labels come before the shaft because the wider one sets its length.
    Glyph above = TRY(render_math_run(context, arrow.above, label_size, depth + 1));
    Glyph below = TRY(render_math_run(context, arrow.below, label_size, depth + 1));

    const auto label_width = static_cast<float>(std::max(above.width(), below.width()));
    const float margin = std::max(4.0F, 0.24F * size);
    // At size 20 the margin is 4.8: a label 30 wide gives 39.6, while one 4 wide would give 13.6
    // and the floor of 23 applies.
    const float length = std::max({label_width + 2 * margin, 16.0F, 1.15F * size});
    std::optional<Variant> loose;
    // The counter is used up in loose mode only, and after the labels have been rendered, so it
    // includes whatever they added to it.
    if (context.math_loose) loose = Variant{cycling_index(context.seed, context.symbol_counter++)};

    Glyph shaft = TRY(pen::draw_arrow(context, arrow.style, size, length, loose));
    return stack_labels(std::move(shaft), std::move(above), std::move(below), size);
}

Result<Glyph> draw_stack_item(GlyphContext& context, const text::Stack& stack, float size,
                              int depth) {
    const float label_size = reduced_size(size, 0.6F, kLeastLabelSize);
    Glyph body = TRY(render_math_run(context, stack.body, size, depth + 1));
    Glyph above = TRY(render_math_run(context, stack.above, label_size, depth + 1));
    Glyph below = TRY(render_math_run(context, stack.below, label_size, depth + 1));
    return stack_labels(std::move(body), std::move(above), std::move(below), size);
}

Result<Glyph> draw_box_item(GlyphContext& context, const text::Box& box, float size, int depth) {
    Glyph content = TRY(render_run(context, box.body, size, depth + 1));
    const BoxLayout layout = layout_box(context, content, box.style, size);
    Glyph frame = TRY(layout.amplitude > 0 && context.fine_selected_18_19
                          ? draw_sketched_frame(context, layout, box.style, size)
                          : draw_straight_frame(context, layout, box.style, size));
    // The frame needs no shift, as its rectangle is already in the coordinates of the finished
    // item; the content moves sideways only.
    const PlacedGlyph parts[] = {{std::move(content), layout.content_x, 0}, {std::move(frame)}};
    return compose_placed(layout.advance, parts);
}

}  // namespace talvine::render::glyph::source
