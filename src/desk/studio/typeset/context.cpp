/*
 * Hands size, font and colour down the formula tree and turns glyphs into boxes at the current
 * size. The functions that change a property return a new context, so siblings are unaffected.
 * Font measures are multiplied by `em()`, while extents, heights and widths passed in are already
 * in em of the whole formula.
 */
#include "desk/studio/typeset/context.hpp"

#include <QPainterPathStroker>

namespace talvine::desk::typeset {
namespace {

/// The room that an absent delimiter takes, in em.
constexpr double kNullDelimiter = 0.12;

}  // namespace

Context Context::sized(tex::MathSize other) const {
    return {other, cramped, font, color, scale};
}

Context Context::cramp() const {
    return {size, true, font, color, scale};
}

Context Context::forScript() const {
    // Stops at the second level: a script within it shrinks no further.
    return sized(isScript() ? tex::MathSize::ScriptScript : tex::MathSize::Script);
}

Context Context::forFractionPart() const {
    // Nested fractions step down one size at a time: display, text, script, then script of script.
    return isDisplay() ? sized(tex::MathSize::Text) : forScript();
}

Context Context::styled(const tex::Style& style) const {
    // A missing or unknown colour leaves `named` invalid, and the inherited one stays.
    const QColor named = style.color ? QColor::fromString(QStringView(*style.color)) : QColor();
    // A scale replaces the inherited one and is not multiplied with it: 2 inside 1.5 gives 2.
    return {style.size.value_or(size), cramped, style.font.value_or(font),
            named.isValid() ? named : color, style.scale ? *style.scale : scale};
}

double Context::em() const {
    if (!isScript()) return scale;
    const auto reduction = size == tex::MathSize::Script
                               ? HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN
                               : HB_OT_MATH_CONSTANT_SCRIPT_SCRIPT_PERCENT_SCALE_DOWN;
    return scale * MathFont::instance().ratio(reduction);
}

double Context::length(hb_ot_math_constant_t constant) const {
    return MathFont::instance().length(constant) * em();
}

double Context::length(hb_ot_math_constant_t inDisplay, hb_ot_math_constant_t otherwise) const {
    return length(isDisplay() ? inDisplay : otherwise);
}

Box Context::box(const Glyph& glyph) const {
    const double factor = em();
    const QRectF bounds = glyph.outline.boundingRect();
    // y grows downwards, so ink above the baseline has a negative top. A glyph that floats above
    // the baseline gets a negative descent.
    return {.width = glyph.advance * factor,
            .ascent = -bounds.top() * factor,
            .descent = bounds.bottom() * factor,
            .italicCorrection = glyph.italicCorrection * factor,
            .inks = {{glyph.outline, QTransform::fromScale(factor, factor), color}}};
}

Box Context::stretched(char32_t character, Qt::Orientation direction, double extent) const {
    // The font measures in its own em: an extent of 1.4 at an em of 0.7 asks for 2, and `box`
    // scales the glyph back.
    Glyph glyph = MathFont::instance().stretched(character, direction, extent / em());
    if (direction == Qt::Horizontal) {
        const QRectF bounds = glyph.outline.boundingRect();
        glyph = {glyph.outline.translated(-bounds.left(), 0), bounds.width()};
    }
    return box(glyph);
}

Box Context::delimiter(std::u16string_view text, double height) const {
    if (text.empty()) return {.width = kNullDelimiter * em()};
    return centredOnAxis(stretched(text.front(), Qt::Vertical, height));
}

Box Context::centredOnAxis(Box content) const {
    // With ascent 1, descent 0.4 and the axis at 0.25, the box drops by 0.05; 0.95 and 0.45 then
    // lie evenly about the axis.
    const double drop = (content.ascent - content.descent) / 2 - axis();
    return std::move(content).lowered(drop);
}

Box Context::rule(double width, double height) const {
    QPainterPath outline;
    outline.addRect(0, -height, width, height);
    return {.width = width, .ascent = height, .inks = {{outline, {}, color}}};
}

void Context::drawLine(Box& target, const QLineF& line, Qt::PenStyle dashes) const {
    QPainterPath path(line.p1());
    path.lineTo(line.p2());
    QPainterPathStroker stroker;
    stroker.setWidth(ruleThickness());
    stroker.setDashPattern(dashes);
    // Square caps fill the corner where two solid lines meet. On dashes they would eat into the
    // gaps.
    stroker.setCapStyle(dashes == Qt::SolidLine ? Qt::SquareCap : Qt::FlatCap);
    target.inks.push_back({stroker.createStroke(path), {}, color});
}

}  // namespace talvine::desk::typeset
