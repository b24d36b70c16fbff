/*
 * Draws ¬, ≠, ≤, ≥ and arrows from strokes whose proportions follow from the font size, the pen
 * width and the x height. `draw_symbol` picks a sign by character, while `draw_arrow` takes a
 * style and a length, and both lead to `draw_sign`, which moves the strokes to the axis, shapes
 * them and calls the pen. The exception is a neat ≤ or ≥ with a usable sample, which combines the
 * font's scaled bracket with a drawn underline.
 */
#include "core/render/glyph/pen/signs.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "base/numeric.hpp"
#include "core/imaging/resample.hpp"
#include "core/render/glyph/budget.hpp"
#include "core/render/glyph/compose.hpp"
#include "core/render/glyph/pen/pen.hpp"
#include "core/render/glyph/pen/shape.hpp"
#include "core/render/glyph/stroke.hpp"

namespace talvine::render::glyph::pen {
namespace {

using text::ArrowStyle;

/// The proportions that all signs of one size share, in pixels. Their strokes are built around
/// y = 0 and then moved to the axis.
struct SignMetrics {
    // Has to stay the first member: members are initialised in the order of declaration, and the
    // others are computed from it.
    float size;
    float pen;
    float axis;
    /// Of a sign, and the length of a simple arrow.
    float width;
    /// Half the height of an arrowhead or an angle.
    float half_gap;

    // The lower limits keep a sign from collapsing at small sizes. At size 40 with an x height of
    // 0.45, `width` is 25.2 and `half_gap` 5.94.
    SignMetrics(const GlyphContext& context, float font_size)
        : size(font_size),
          pen(context.pen_width(size)),
          axis(context.x_center * size),
          width(std::max(6.0F, (context.x_height + 0.18F) * size)),
          half_gap(std::max(2.5F, 0.33F * context.x_height * size)) {}

    float head_length() const { return 0.28F * width; }
    /// Half the distance between the two shafts of a double arrow.
    float shaft_offset() const { return std::max(0.42F * half_gap, 1.2F + pen); }
};

struct Sign {
    Polylines lines;
    float width;
};

Result<Glyph> draw_sign(const GlyphContext& context, const SignMetrics& metrics, Sign sign,
                        std::optional<Variant> loose) {
    translate(sign.lines, {0, metrics.axis});
    shape_symbol(sign.lines, context, metrics.size, sign.width, metrics.axis, loose);
    return draw_polylines(context, metrics.size, symbol_advance(metrics.size, sign.width),
                          sign.lines, loose.has_value());
}

Sign not_sign(const SignMetrics& metrics) {
    const float width = 0.76F * metrics.width;
    return {{{{0, 0}, {width, 0}, {width, 0.8F * metrics.half_gap}}}, width};
}

Sign not_equal_sign(const SignMetrics& metrics) {
    const float width = 0.78F * metrics.width;
    const float bar = 0.45F * metrics.half_gap;
    const float slash = 1.25F * metrics.half_gap;
    return {{{{0, -bar}, {width, -bar}},
             {{0, bar}, {width, bar}},
             {{0.2F * width, slash}, {0.8F * width, -slash}}},
            width};
}

Sign comparison_sign(const SignMetrics& metrics, bool less) {
    const float width = 0.74F * metrics.width;
    const float gap = metrics.half_gap;
    // The angle is raised by about a third of the gap to leave room for the bar. With a gap of 6
    // and a pen of 2 it ends at 3.9, and the bar lies at 3.9 + 5.1 = 9.
    const float middle = -0.35F * gap;
    // The tip lies on the opposite side, at `width - open_x`, so one list of points serves both
    // signs.
    const float open_x = less ? width : 0;
    const float underline = middle + gap + std::max(0.85F * gap, metrics.pen + 2.5F);
    return {{{{open_x, middle - 0.92F * gap},
              {width - open_x, middle + 0.08F * gap},
              {open_x - 0.04F * width, middle + gap}},
             {{0, underline}, {width, underline}}},
            width};
}

// The sample was taken at `kProbeSize`, so at half that size a side of 30 pixels becomes 15. No
// side falls below 3.
Result<GrayImage> scale_sample(const GlyphContext& context, const GrayImage& sample, float size) {
    const auto scaled = [&](std::uint32_t side) {
        return std::max(3, round_to<int>(side * size / kProbeSize));
    };
    const int width = scaled(sample.width);
    const int height = scaled(sample.height);
    // Checked before a bitmap of this size is made.
    TRY(check_raster_budget(width, height));
    const bool shrinks = size < kProbeSize;
    // There are two ways of shrinking, chosen by the context; enlarging takes the triangle filter
    // in either case.
    if (shrinks && !context.fine_below_2()) return stroke::resample_mask(sample, width, height);

    GrayImage result = imaging::resize(sample, width, height, imaging::Filter::Triangle);
    if (shrinks) stroke::project_max(sample, result);
    return result;
}

/// ≤ or ≥ as the font's own < or >, underlined with the pen.
Result<Glyph> underline_sample(const GlyphContext& context, const SignMetrics& metrics,
                               const GrayImage& sample) {
    const float size = metrics.size;
    Glyph angle{.inked = true};
    angle.bitmap = TRY(scale_sample(context, sample, size));
    const float gap = std::max(3.0F, 0.06F * size);
    // Centres bracket, gap and bar together on the axis. With the axis at -12, a gap of 3, 18 rows
    // and a pen of 3, the whole is 24 high and starts at -24; the middle of the bar then lies at
    // -1.5.
    angle.top = round_to<int>(metrics.axis - (gap + angle.height() + metrics.pen) / 2);

    const float y = angle.bottom() + gap + metrics.pen / 2;
    const Polyline bar{{0, y}, {angle.width() - 1.0F, y - 0.08F * context.slant * size}};
    const float advance = symbol_advance(size, angle.width());
    Glyph underline = TRY(trace_polylines(context, size, advance, {bar}, context.bow_factor));
    return rasterize(advance,
                     std::array{PlacedGlyph{std::move(angle)}, PlacedGlyph{std::move(underline)}});
}

Result<Glyph> draw_comparison(const GlyphContext& context, const SignMetrics& metrics, bool less,
                              std::optional<Variant> loose) {
    const std::optional<GrayImage>& sample = less ? context.less_sample : context.greater_sample;
    if (sample && !loose) return underline_sample(context, metrics, *sample);
    return draw_sign(context, metrics, comparison_sign(metrics, less), loose);
}

// One table serves two lookups: `draw_symbol` searches it by character and `arrow_lines` by style.
struct ArrowShape {
    char32_t character;
    ArrowStyle style;
    bool left_head;
    bool right_head;
    bool double_shaft;
};

constexpr std::array<ArrowShape, 6> kArrows{{
    {U'→', ArrowStyle::Right, false, true, false},
    {U'←', ArrowStyle::Left, true, false, false},
    {U'↔', ArrowStyle::Both, true, true, false},
    {U'⇒', ArrowStyle::DoubleRight, false, true, true},
    {U'⇐', ArrowStyle::DoubleLeft, true, false, true},
    {U'⇔', ArrowStyle::DoubleBoth, true, true, true},
}};

Polylines plain_arrow(const SignMetrics& metrics, const ArrowShape& shape, float length) {
    const float head = metrics.head_length();
    const float half = metrics.half_gap;
    Polylines lines;
    if (shape.double_shaft) {
        // The shafts stop where they meet the sides of a head.
        const float offset = metrics.shaft_offset();
        // The side of a head climbs `half` over `head` columns, so at height `offset` it is this
        // far behind the tip: 7 * 3 / 6 = 3.5 pixels.
        const float inset = head * offset / half;
        const float from = shape.left_head ? inset : 0;
        const float to = shape.right_head ? length - inset : length;
        lines = {{{from, -offset}, {to, -offset}}, {{from, offset}, {to, offset}}};
    } else {
        lines.push_back({{0, 0}, {length, 0}});
    }
    if (shape.left_head) lines.push_back({{head, -half}, {0, 0}, {head, half}});
    if (shape.right_head) {
        lines.push_back({{length - head, -half}, {length, 0}, {length - head, half}});
    }
    return lines;
}

// The upper line points right and the lower one left, each with a single barb on its outer side.
Polylines harpoons(const SignMetrics& metrics, float length) {
    const float head = metrics.head_length();
    const float offset = metrics.shaft_offset();
    const float barb = offset + metrics.half_gap;
    return {{{0, -offset}, {length, -offset}, {length - head, -barb}},
            {{length, offset}, {0, offset}, {head, barb}}};
}

/// ⇒ in two strokes: the upper shaft starts late and runs on into the head.
Polylines hurried_implication(const SignMetrics& metrics, float length, Variant variant) {
    const float head = metrics.head_length();
    const float offset = metrics.shaft_offset();
    // Makes the head reach at least a pen width beyond the shafts, which also keeps `shaft_end`
    // between the back of the head and its tip.
    const float half = std::max(metrics.half_gap, metrics.pen + offset);
    // Bounded by the font size in a long arrow: at size 40 and length 200 the shaft starts 6 or
    // 9.6 pixels late, not 30 or 48.
    const float late_start = std::min(metrics.size, length) * (variant.odd() ? 0.15F : 0.24F);
    const float shaft_end = length - head * offset / half;
    return {{{late_start, -0.87F * offset},
             {shaft_end, -offset},
             {length - 0.78F * head, -0.78F * half},
             {length, 0},
             {length - head, half}},
            {{0, 1.18F * offset}, {shaft_end, offset}}};
}

Polylines arrow_lines(const SignMetrics& metrics, ArrowStyle style, float length,
                      std::optional<Variant> loose) {
    if (style == ArrowStyle::Equilibrium) return harpoons(metrics, length);
    if (loose && (style == ArrowStyle::DoubleRight || style == ArrowStyle::DoubleLeft)) {
        Polylines lines = hurried_implication(metrics, length, *loose);
        if (style == ArrowStyle::DoubleLeft) mirror(lines, length);
        return lines;
    }
    // A style that reaches this line needs an entry in `kArrows`; `Equilibrium` has none and is
    // handled above.
    return plain_arrow(metrics, *std::ranges::find(kArrows, style, &ArrowShape::style), length);
}

}  // namespace

Result<std::optional<Glyph>> draw_symbol(const GlyphContext& context, char32_t c, float size,
                                         std::optional<Variant> loose) {
    const SignMetrics metrics(context, size);
    if (c == U'¬') return draw_sign(context, metrics, not_sign(metrics), loose);
    if (c == U'≠') return draw_sign(context, metrics, not_equal_sign(metrics), loose);
    if (c == U'≤' || c == U'≥') return draw_comparison(context, metrics, c == U'≤', loose);

    const auto arrow = std::ranges::find(kArrows, c, &ArrowShape::character);
    if (arrow == kArrows.end()) return std::nullopt;
    return draw_arrow(context, arrow->style, size, metrics.width, loose);
}

// Head and shaft spacing do not depend on `length`, so a longer arrow gets longer shafts but the
// same head.
Result<Glyph> draw_arrow(const GlyphContext& context, ArrowStyle style, float size, float length,
                         std::optional<Variant> loose) {
    const SignMetrics metrics(context, size);
    return draw_sign(context, metrics, {arrow_lines(metrics, style, length, loose), length}, loose);
}

}  // namespace talvine::render::glyph::pen
