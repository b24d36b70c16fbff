#pragma once

#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBoundaryFinder>

namespace talvine::desk {

/// One line in one face, with its kerning, ligatures and joined forms. Lengths are in the face's
/// pixels, from the left end of the baseline.
class ShapedText {
public:
    ShapedText(const QString& text, const QRawFont& face);

    double advance() const { return advance_; }
    QPainterPath outline() const;

private:
    QList<QGlyphRun> runs_;
    double advance_;
};

/// The pieces of a text between its boundaries of that type.
QStringList splitAtBoundaries(const QString& text, QTextBoundaryFinder::BoundaryType type);

}  // namespace talvine::desk
