// Fractions, roots, fences and frames: lines that are sized by what they hold.

#include <algorithm>

#include "desk/studio/typeset/layout.hpp"

namespace talvine::desk::typeset {
namespace {

// In em.
constexpr double kFractionMargin = 0.1;
constexpr double kBarOverhang = 0.05;
constexpr double kFramePadding = 0.28;
/// A delimiter covers this share of its content, and falls short of it by at most this length.
constexpr double kDelimiterFactor = 0.9;
constexpr double kDelimiterShortfall = 0.5;

// The delimiter is centred on the axis, so the side that reaches farther from it decides for both.
// At an em of 1, a reach of 1 gives 1.8 (90 percent) and a reach of 4 gives 7.5 (0.5 short of 8).
// Without segments the height is 0.
double delimiterHeight(const std::vector<Box>& segments, const Context& context) {
    double reach = 0;
    for (const Box& segment : segments) {
        reach =
            std::max({reach, segment.ascent - context.axis(), segment.descent + context.axis()});
    }
    return std::max(2 * reach * kDelimiterFactor, 2 * reach - kDelimiterShortfall * context.em());
}

QLineF strikeThrough(const Box& box, tex::Strike strike, const Context& context) {
    switch (strike) {
        case tex::Strike::Rising: return {0, box.descent, box.width, -box.ascent};
        case tex::Strike::Falling: return {0, -box.ascent, box.width, box.descent};
        case tex::Strike::Horizontal: break;
    }
    // Runs at the height of the axis, not through the middle of the box.
    return {0, -context.axis(), box.width, -context.axis()};
}

Box framed(Box content, const Context& context) {
    const double padding = kFramePadding * context.em();
    Box whole{content.width + 2 * padding, content.ascent + padding, content.descent + padding};
    whole.place(std::move(content), padding, 0);
    // Lines are drawn around their centre, so the corners move in by half a thickness to keep the
    // outer edge on the box's edge.
    const double half = context.ruleThickness() / 2;
    const QPolygonF corners(
        QRectF(0, -whole.ascent, whole.width, whole.height()).adjusted(half, half, -half, -half));
    // A polygon made from a rectangle repeats its first corner at the end, so these steps draw all
    // four sides.
    for (qsizetype i = 1; i < corners.size(); ++i) {
        context.drawLine(whole, {corners[i - 1], corners[i]});
    }
    return whole;
}

}  // namespace

Box layOut(const tex::Fraction& node, const Context& outer) {
    // A size set on the fraction itself replaces the inherited one, and all measures below follow
    // from it.
    const Context context = outer.sized(node.size.value_or(outer.size));
    Box numerator = layOut(node.numerator, context.forFractionPart());
    Box denominator = layOut(node.denominator, context.forFractionPart().cramp());

    const double thickness = context.ruleThickness();
    // Measured from the axis, on which the bar is centred: half the bar, then the gap.
    const double clearance =
        thickness / 2 + context.length(HB_OT_MATH_CONSTANT_FRACTION_NUM_DISPLAY_STYLE_GAP_MIN,
                                       HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_GAP_MIN);
    // The font's usual shift, or more when a deep numerator would come too close to the bar. With
    // descent 0.2, clearance 0.1 and axis 0.25 it is at least 0.55.
    const double up =
        std::max(context.length(HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_DISPLAY_STYLE_SHIFT_UP,
                                HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_SHIFT_UP),
                 numerator.descent + clearance + context.axis());
    // The axis lies above the baseline, so here its height is subtracted.
    const double down =
        std::max(context.length(HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_DISPLAY_STYLE_SHIFT_DOWN,
                                HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_SHIFT_DOWN),
                 denominator.ascent + clearance - context.axis());

    const double margin = node.bar ? kFractionMargin * context.em() : 0;
    const double barWidth =
        std::max(numerator.width, denominator.width) + 2 * kBarOverhang * context.em();
    Box whole{.width = barWidth + 2 * margin};
    // Both offsets are taken before the boxes are moved from.
    const double numeratorLeft = (whole.width - numerator.width) / 2;
    const double denominatorLeft = (whole.width - denominator.width) / 2;
    whole.place(std::move(numerator), numeratorLeft, -up);
    whole.place(std::move(denominator), denominatorLeft, down);
    if (node.bar) {
        // A rule stands on its baseline. With thickness 0.04 and axis 0.25 it goes to -0.23 and
        // spans -0.27 to -0.23, centred on the axis.
        whole.place(context.rule(barWidth, thickness), margin, thickness / 2 - context.axis());
    }
    return whole;
}

Box layOut(const tex::Root& node, const Context& context) {
    Box radicand = layOut(node.radicand, context.cramp());
    const double thickness = context.length(HB_OT_MATH_CONSTANT_RADICAL_RULE_THICKNESS);
    const double gap = context.length(HB_OT_MATH_CONSTANT_RADICAL_DISPLAY_STYLE_VERTICAL_GAP,
                                      HB_OT_MATH_CONSTANT_RADICAL_VERTICAL_GAP);
    // With ascent 0.7, descent 0.3, gap 0.1 and thickness 0.05 this is 1.15. A sign of 1.35 has
    // 0.2 to spare, so `top` becomes 0.95 and the sign ends 0.1 below the radicand.
    const double needed = radicand.height() + gap + thickness;
    Box sign = context.stretched(U'√', Qt::Vertical, needed);
    // A sign that is taller than needed spreads its excess above and below.
    const double top = radicand.ascent + gap + thickness + (sign.height() - needed) / 2;

    Box whole;
    double left = 0;
    if (node.index) {
        Box index = layOut(*node.index, context.sized(tex::MathSize::ScriptScript));
        const double raise =
            sign.height() *
            MathFont::instance().ratio(HB_OT_MATH_CONSTANT_RADICAL_DEGREE_BOTTOM_RAISE_PERCENT);
        // The sign's lower end is `sign.height() - top` below the baseline. From there the index
        // is raised by a share of the sign's height, and its descent is taken off so that its
        // lower edge, not its baseline, lands there.
        const double baseline = sign.height() - top - raise - index.descent;
        const double before = context.length(HB_OT_MATH_CONSTANT_RADICAL_KERN_BEFORE_DEGREE);
        whole.place(std::move(index), before, baseline);
        // A negative kern pulls the sign back under the index, but never past the left edge of the
        // box.
        left = std::max(
            0.0, whole.width + context.length(HB_OT_MATH_CONSTANT_RADICAL_KERN_AFTER_DEGREE));
    }
    const double inside = left + sign.width;
    // Read before the sign is moved from, like `inside` above. The drop brings the sign's upper
    // end to `top`.
    const double signDrop = sign.ascent - top;
    whole.place(std::move(sign), left, signDrop);
    // Puts the upper edge of the bar at `top`, level with the sign.
    whole.place(context.rule(radicand.width, thickness), inside, thickness - top);
    whole.place(std::move(radicand), inside, 0);
    // Adds empty room above and moves no ink, so it comes after everything is placed.
    whole.ascent += context.length(HB_OT_MATH_CONSTANT_RADICAL_EXTRA_ASCENDER);
    return whole;
}

Box layOut(const tex::LeftRight& node, const Context& context) {
    std::vector<Box> segments;
    for (const tex::Row& segment : node.body) {
        segments.push_back(layOut(segment, context));
    }
    // Needs every segment, so all are laid out before the first delimiter is drawn; this way the
    // delimiters ask for one common height.
    const double height = delimiterHeight(segments, context);
    Box whole = context.delimiter(node.left, height);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        whole.append(std::move(segments[i]));
        // Three segments with two middle delimiters give left, a, m0, b, m1, c, right. The right
        // one closes the line when there is one middle delimiter fewer than segments.
        whole.append(
            context.delimiter(i < node.middle.size() ? node.middle[i] : node.right, height));
    }
    return whole;
}

Box layOut(const tex::FramedGroup& node, const Context& context) {
    Box content = layOut(node.base, context);
    // The frame is drawn only when there are no strikes; a struck group gets no frame.
    if (node.strikes.empty()) return framed(std::move(content), context);
    for (const tex::Strike strike : node.strikes) {
        // Drawing leaves the measures alone, so several strikes all span the same box.
        context.drawLine(content, strikeThrough(content, strike, context));
    }
    return content;
}

}  // namespace talvine::desk::typeset
