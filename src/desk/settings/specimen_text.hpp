#pragma once

#include <QColor>
#include <QPainterPath>
#include <vector>

#include "desk/services/font_preview_loader.hpp"

namespace talvine::desk {

struct SpecimenStyle {
    FontFamily mainFamily;
    FontFamily latinFamily;
    double fontSize = 22;
    /// Percent of the font size.
    int latinFontScale = 100;
    bool latinDigits = false;

    bool operator==(const SpecimenStyle&) const = default;
};

/// A stretch of a sample in one font. Without a family it is in the interface's own font.
struct FontRun {
    QString text;
    FontFamily family;
    double size;

    bool operator==(const FontRun&) const = default;
};

/// Cuts a sample into runs of ASCII letters, ASCII digits and everything else, each in its font.
std::vector<FontRun> buildMixedFontSpan(const QString& sample, const SpecimenStyle& style);

/// Ink so light that it would vanish on the specimen's paper.
bool isLightInk(const QColor& ink);
QColor specimenInk(const QColor& ink);

/// Runs turned into outlines and broken into lines.
struct SpecimenOutline {
    QPainterPath path;
    QSizeF size;
};

/// What does not fit into `maxLines` of `width` is cut with an ellipsis. A character that a run's
/// font lacks is written in the default handwriting font.
SpecimenOutline outlineRuns(const std::vector<FontRun>& runs, double width, int maxLines);

}  // namespace talvine::desk
