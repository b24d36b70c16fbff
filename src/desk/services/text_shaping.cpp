/*
 * Lays out a line of text with Qt and turns it into glyph outlines; a separate function cuts a
 * text at its boundaries. Layout happens once, in the constructor, which keeps only the glyph runs
 * and the width for later calls.
 */
#include "desk/services/text_shaping.hpp"

#include <QTextLayout>

namespace talvine::desk {

ShapedText::ShapedText(const QString& text, const QRawFont& face) {
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    option.setTextDirection(Qt::LeftToRight);

    QTextLayout layout(text);
    layout.setRawFont(face);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // As many columns as the text has UTF-16 units, so that it all stays on this one line.
    line.setNumColumns(static_cast<int>(text.size()));
    // Puts the baseline at y = 0: with an ascent of 12 the line starts at -12.
    line.setPosition({0, -line.ascent()});
    layout.endLayout();
    runs_ = line.glyphRuns();
    advance_ = line.horizontalAdvance();
}

QPainterPath ShapedText::outline() const {
    QPainterPath path;
    for (const QGlyphRun& run : runs_) {
        // Glyph indexes have a meaning only in the font of their own run.
        const QRawFont face = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            path.addPath(face.pathForGlyph(indexes[i]).translated(positions[i]));
        }
    }
    return path;
}

QStringList splitAtBoundaries(const QString& text, QTextBoundaryFinder::BoundaryType type) {
    QStringList pieces;
    QTextBoundaryFinder finder(type, text);
    // By words, "ab cd" has boundaries at 2, 3 and 5, which gives "ab", " " and "cd". The finder
    // returns -1 past the end, so an empty text gives no pieces.
    for (qsizetype start = 0; finder.toNextBoundary() > 0; start = finder.position()) {
        pieces << text.mid(start, finder.position() - start);
    }
    return pieces;
}

}  // namespace talvine::desk
