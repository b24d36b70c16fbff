#pragma once

#include <QColor>
#include <QPainterPath>
#include <QTransform>
#include <optional>
#include <vector>

class QPainter;

namespace talvine::desk::typeset {

/// A typeset piece of a formula. Lengths are in em of the whole formula; the origin is the left end
/// of the baseline, and y grows downwards.
struct Box {
    /// A filled outline. Without a valid colour it takes that of the whole formula.
    struct Ink {
        QPainterPath outline;
        QTransform placement;
        QColor color;
    };

    double width = 0;
    double ascent = 0;
    double descent = 0;
    /// The part of the width that is only the slant of the last glyph; a subscript tucks under it.
    double italicCorrection = 0;
    /// Where an accent is centred. Only a box of one character has it.
    std::optional<double> accentCentre{};
    std::vector<Ink> inks{};

    double height() const { return ascent + descent; }

    /// Draws `part` with its origin at (x, y), and grows to hold it.
    void place(Box part, double x, double y);
    /// Continues the line with `part`.
    void append(Box part);
    /// The same content, lower by `drop`.
    Box lowered(double drop) &&;

    /// Paints in the painter's coordinates, one unit to the em.
    void paint(QPainter& painter, const QColor& color) const;
};

}  // namespace talvine::desk::typeset
