#pragma once

// The botanical drawings. Each stretches its design to `box` and does not clip.

#include <QPainter>

#include "desk/theme/color_scheme.hpp"

namespace talvine::desk::theme {

/// An iris in a gold oval. Without a scheme it keeps its own violet, green and gold.
void paintAtelierIris(QPainter& painter, const QRectF& box, const ColorScheme* scheme);

/// A long vine with six leaves. Without a scheme it keeps its own gold and green.
void paintAtelierTendrils(QPainter& painter, const QRectF& box, const ColorScheme* scheme);

struct BudColors {
    QColor line;
    QColor leaf;
    QColor bud;
};

/// A closed bud on three blades.
void paintAtelierBud(QPainter& painter, const QRectF& box, const BudColors& colors);

inline constexpr QSizeF kQuillDesignSize{224, 208};

/// An ink pot, a quill and an iris on a sheet of paper.
void paintIrisQuill(QPainter& painter, const QRectF& box, const ColorScheme& scheme);

/// A wavy hairline across the box, clipped to it.
void paintWave(QPainter& painter, const QRectF& box, const QColor& line);

/// The hand-drawn disc behind an icon.
void paintSeal(QPainter& painter, const QRectF& box, const QColor& fill, const QColor& ink);

/// The mark of a palette: petals in the primary, stem, leaves and heart in the secondary.
void paintPaletteFlower(QPainter& painter, const QRectF& box, const QColor& primary,
                        const QColor& secondary);

}  // namespace talvine::desk::theme
