#pragma once

#include "desk/studio/typeset/box.hpp"
#include "desk/studio/typeset/math_font.hpp"
#include "prepare/tex/formula_tree.hpp"

namespace talvine::desk::typeset {

namespace tex = prepare::tex;

/// What a piece of a formula inherits from those around it, and the marks that it can draw in that
/// size and colour.
struct Context {
    tex::MathSize size = tex::MathSize::Display;
    /// Under a bar or an accent, where superscripts rise less.
    bool cramped = false;
    tex::Font font{tex::FontFamily::Math, tex::FontShape::Italic};
    QColor color{};
    /// The em outside scripts.
    double scale = 1;

    bool isDisplay() const { return size == tex::MathSize::Display; }
    bool isScript() const { return size >= tex::MathSize::Script; }

    Context sized(tex::MathSize other) const;
    Context cramp() const;
    Context forScript() const;
    Context forFractionPart() const;
    Context styled(const tex::Style& style) const;

    /// The em of this size.
    double em() const;
    double length(hb_ot_math_constant_t constant) const;
    /// The first constant in display size, else the second.
    double length(hb_ot_math_constant_t inDisplay, hb_ot_math_constant_t otherwise) const;
    /// The height of fraction bars and minus signs, on which tall things are centred.
    double axis() const { return length(HB_OT_MATH_CONSTANT_AXIS_HEIGHT); }
    double ruleThickness() const { return length(HB_OT_MATH_CONSTANT_FRACTION_RULE_THICKNESS); }

    Box box(const Glyph& glyph) const;
    /// A character at least `extent` long. A horizontal one is exactly as wide as its ink.
    Box stretched(char32_t character, Qt::Orientation direction, double extent) const;
    /// A delimiter of at least that height, centred on the axis.
    Box delimiter(std::u16string_view text, double height) const;
    Box centredOnAxis(Box content) const;
    /// A filled rectangle that stands on the baseline.
    Box rule(double width, double height) const;
    /// Draws a thin line over `target` without changing its measures.
    void drawLine(Box& target, const QLineF& line, Qt::PenStyle dashes = Qt::SolidLine) const;
};

}  // namespace talvine::desk::typeset
