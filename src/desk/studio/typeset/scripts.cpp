// Scripts, limits, labels and accents.

#include <algorithm>

#include "base/lookup.hpp"
#include "desk/studio/typeset/layout.hpp"

namespace talvine::desk::typeset {
namespace {

// In em.
constexpr double kAccentGap = 0.1;
// Between a base and what is set right over or under it.
constexpr double kLabelGap = 0.14;
// The arrow's length when its labels are short or absent.
constexpr double kShortestArrow = 1.4;
// What an arrow has beyond its wider label, both ends together.
constexpr double kArrowOverhang = 0.8;

constexpr std::u16string_view kBar = u"¯";

/// The combining marks, which are the forms that the font can stretch.
constexpr std::pair<std::u16string_view, char32_t> kMarks[] = {
    {u"`", 0x300},  {u"´", 0x301},  {u"^", 0x302},  {u"~", 0x303},  {kBar, 0x304},
    {u"˘", 0x306},  {u"˙", 0x307},  {u"¨", 0x308},  {u"˚", 0x30A},  {u"ˇ", 0x30C},
    {u"←", 0x20D6}, {u"→", 0x20D7}, {u"…", 0x20DB}, {u"↔", 0x20E1},
};

/// A base's lower and upper companions.
struct Scripts {
    // Unset means that there is no script. An empty row still gives a box, which counts as a
    // script in the spacing.
    std::optional<Box> lower;
    std::optional<Box> upper;
};

Scripts layOutScripts(const std::optional<tex::Row>& lower, const std::optional<tex::Row>& upper,
                      const Context& context) {
    Scripts scripts;
    // The lower script is cramped, as in TeX, which keeps superscripts inside it low.
    if (lower) scripts.lower = layOut(*lower, context.forScript().cramp());
    if (upper) scripts.upper = layOut(*upper, context.forScript());
    return scripts;
}

/// How far the baselines of the scripts lie below and above that of their base.
struct Shifts {
    // Both are distances, so `up` is negated when it becomes a y coordinate.
    double down;
    double up;
};

Shifts scriptShifts(const Box& base, const Scripts& scripts, const Context& context) {
    double down = context.length(HB_OT_MATH_CONSTANT_SUBSCRIPT_SHIFT_DOWN);
    double up = context.length(context.cramped ? HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP_CRAMPED
                                               : HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP);
    // The scripts of single characters line up; those of anything else follow its height.
    if (!base.accentCentre) {
        down = std::max(
            down, base.descent + context.length(HB_OT_MATH_CONSTANT_SUBSCRIPT_BASELINE_DROP_MIN));
        up = std::max(
            up, base.ascent - context.length(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BASELINE_DROP_MAX));
    }
    const auto& [lower, upper] = scripts;
    if (lower) {
        // Keeps the top of the subscript from rising too far above the baseline: with an ascent of
        // 0.7 and a limit of 0.4, it goes down by at least 0.3.
        down =
            std::max(down, lower->ascent - context.length(HB_OT_MATH_CONSTANT_SUBSCRIPT_TOP_MAX));
    }
    if (upper) {
        // Likewise the superscript's lowest point must stay a minimum above the baseline.
        up = std::max(up,
                      upper->descent + context.length(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MIN));
    }
    if (lower && upper) {
        // From the bottom of the upper script to the top of the lower. With up 0.4, descent 0.1,
        // down 0.2 and ascent 0.4 it is 0.3 - 0.2 = 0.1; if 0.2 is required, each script moves
        // 0.05 further out.
        const double gap = (up - upper->descent) + (down - lower->ascent);
        const double lacking =
            std::max(0.0, context.length(HB_OT_MATH_CONSTANT_SUB_SUPERSCRIPT_GAP_MIN) - gap);
        down += lacking / 2;
        up += lacking / 2;
    }
    return {down, up};
}

Box withCornerScripts(Box base, Scripts scripts, const Context& context) {
    // The shifts and the right edge are taken from the bare base, before placing a script changes
    // its box.
    const auto [down, up] = scriptShifts(base, scripts, context);
    const double right = base.width;
    // The base's width includes its slant, so the subscript moves back by it to tuck in under the
    // letter. For a width of 0.6 with a slant of 0.1, the subscript starts at 0.5 and the
    // superscript at 0.6. The finished box has no slant left, so it is not taken off twice.
    const double slant = std::exchange(base.italicCorrection, 0);
    if (scripts.lower) base.place(*std::move(scripts.lower), right - slant, down);
    if (scripts.upper) base.place(*std::move(scripts.upper), right, -up);
    base.width += context.length(HB_OT_MATH_CONSTANT_SPACE_AFTER_SCRIPT);
    return base;
}

/// Centres the three on one another, `gap` apart.
Box stacked(Box base, Scripts scripts, double gap) {
    auto& [lower, upper] = scripts;
    Box whole{.width = std::max({base.width, lower ? lower->width : 0, upper ? upper->width : 0})};
    const auto centre = [&whole](Box& part, double y) {
        const double left = (whole.width - part.width) / 2;
        whole.place(std::move(part), left, y);
    };
    // Both companions are placed before the base, because centre() moves its argument away and
    // these lines still read the base's measures. With a descent of 0.2, a gap of 0.14 and an
    // ascent of 0.5, the lower baseline lies 0.84 down.
    if (lower) centre(*lower, base.descent + gap + lower->ascent);
    if (upper) centre(*upper, -base.ascent - gap - upper->descent);
    centre(base, 0);
    return whole;
}

Box withScripts(Box base, Scripts scripts, tex::Limits limits, const Context& context) {
    // Without scripts the base goes back untouched, with its slant and accentCentre.
    if (!scripts.lower && !scripts.upper) return base;
    // Limits meant for display go to the corners in other styles.
    if (limits == tex::Limits::Always ||
        (limits == tex::Limits::InDisplay && context.isDisplay())) {
        return stacked(std::move(base), std::move(scripts), kLabelGap * context.em());
    }
    return withCornerScripts(std::move(base), std::move(scripts), context);
}

/// The mark of an accent, at least `width` wide.
Box accentMark(std::u16string_view label, double width, const Context& context) {
    // A bar that has a width to cover is drawn as a rule of exactly that width; one with width 0
    // is a glyph from kMarks.
    if (label == kBar && width > 0) return context.rule(width, context.ruleThickness());
    // A label that is not in kMarks stands for itself. front() is evaluated even when the lookup
    // succeeds, so the label must not be empty.
    return context.stretched(look_up(kMarks, label).value_or(label.front()), Qt::Horizontal, width);
}

}  // namespace

Box layOut(const tex::Multiscript& node, const Context& context) {
    return withScripts(layOut(node.base, context), layOutScripts(node.sub, node.sup, context),
                       node.limits, context);
}

Box layOut(const tex::Over& node, const Context& context) {
    return withScripts(layOut(node.base, context), {{}, layOut(node.above, context.forScript())},
                       tex::Limits::Always, context);
}

Box layOut(const tex::Under& node, const Context& context) {
    return withScripts(layOut(node.base, context), {layOut(node.below, context.forScript()), {}},
                       tex::Limits::Always, context);
}

Box layOut(const tex::NaryOperator& node, const Context& context) {
    // A height of 0 sets no minimum, so the operator keeps its ordinary size outside display
    // style.
    const double height =
        context.isDisplay() ? context.length(HB_OT_MATH_CONSTANT_DISPLAY_OPERATOR_MIN_HEIGHT) : 0;
    return withScripts(context.delimiter(node.symbol, height),
                       layOutScripts(node.lower, node.upper, context), node.limits, context);
}

Box layOut(const tex::StretchyOperator& node, const Context& context) {
    // The labels are laid out first, since the arrow's length depends on them.
    Scripts labels = layOutScripts(node.below, node.above, context);
    const double widest =
        std::max(labels.lower ? labels.lower->width : 0, labels.upper ? labels.upper->width : 0);
    // In em, a label 1.0 wide gives an arrow of 1.8, while one of 0.3 would give 1.1 and so gets
    // the shortest, 1.4.
    const double length =
        std::max(kShortestArrow * context.em(), widest + kArrowOverhang * context.em());
    // The labels reach into the height of the arrow's head, which lies beyond their ends.
    return stacked(context.stretched(node.symbol.front(), Qt::Horizontal, length),
                   std::move(labels), context.ruleThickness());
}

Box layOut(const tex::Accent& node, const Context& context) {
    Box base = layOut(node.base, context.cramp());
    // Width 0 leaves a mark that does not stretch at its natural size.
    Box mark = accentMark(node.label, node.stretchy ? base.width : 0, context);
    const double gap = kAccentGap * context.em();
    if (node.stretchy) return stacked(std::move(base), {{}, std::move(mark)}, gap);

    // A small accent may overhang: the base keeps its width and the places of its scripts.
    const double width = base.width;
    const std::optional<double> centre = base.accentCentre;
    // Puts the middle of the mark over the base's accent point, or over half its width if it has
    // none, and the mark's lowest point a gap above the base. With a centre of 0.3, a mark 0.2
    // wide starts at 0.2.
    const QPointF origin(centre.value_or(width / 2) - mark.width / 2,
                         -base.ascent - gap - mark.descent);
    base.place(std::move(mark), origin.x(), origin.y());
    base.width = width;
    // With its centre restored, an accented character still counts as a single character in
    // scriptShifts.
    base.accentCentre = centre;
    return base;
}

Box layOut(const tex::UnderAccent& node, const Context& context) {
    Box base = layOut(node.base, context);
    // The mark spans the base in each case, as no choice of stretching is read from the node.
    Box mark = accentMark(node.label, base.width, context);
    return stacked(std::move(base), {std::move(mark), {}}, kAccentGap * context.em());
}

}  // namespace talvine::desk::typeset
