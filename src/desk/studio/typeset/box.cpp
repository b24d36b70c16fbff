/*
 * Joins boxes by moving their outlines and widening the measures to match. `append` and `lowered`
 * both build on `place`, so ink and measures are kept together there.
 */
#include "desk/studio/typeset/box.hpp"

#include <QPainter>
#include <algorithm>

namespace talvine::desk::typeset {

void Box::place(Box part, double x, double y) {
    width = std::max(width, x + part.width);
    ascent = std::max(ascent, part.ascent - y);
    descent = std::max(descent, part.descent + y);
    accentCentre.reset();
    for (Ink& ink : part.inks) {
        // Multiplied on the right, the shift applies after the ink's own scaling and is not scaled
        // by it.
        ink.placement *= QTransform::fromTranslate(x, y);
        inks.push_back(std::move(ink));
    }
}

void Box::append(Box part) {
    // A negative space makes the line shorter.
    const double end = width + part.width;
    italicCorrection = part.italicCorrection;
    place(std::move(part), width, 0);
    // `place` never shrinks: appending -0.2 to a width of 1 leaves 1, and this sets 0.8.
    width = end;
}

Box Box::lowered(double drop) && {
    Box result{.italicCorrection = italicCorrection};
    result.place(std::move(*this), 0, drop);
    return result;
}

void Box::paint(QPainter& painter, const QColor& color) const {
    const QTransform base = painter.transform();
    for (const Ink& ink : inks) {
        painter.setTransform(ink.placement * base);
        painter.fillPath(ink.outline, ink.color.isValid() ? ink.color : color);
    }
    painter.setTransform(base);
}

}  // namespace talvine::desk::typeset
