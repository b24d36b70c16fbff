/*
 * Draws the kit's rounded shapes and its text. Fills and strokes take their outline from
 * `roundedPath`, which keeps the radius within what the box allows. Text is drawn a line at a time
 * by `paintText`, which cuts and aligns it. `Paragraph` breaks its text once, on construction, and
 * both `size` and `paint` work from those stored lines, so measuring and painting agree on the
 * breaks.
 */
#include "desk/kit/paint.hpp"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>

#include "base/numeric.hpp"

namespace talvine::desk::kit {
namespace {

/// How far below a line's middle its baseline lies, in ems. Fixed, because the metrics of the
/// Latin and the Chinese font disagree and a text must not jump when the language changes.
constexpr double kBaselineDrop = 0.36;

// A wrapped line still holds the space or newline it was broken at, which would widen it and push
// centred or right-aligned text aside.
QString withoutTrailingSpace(QString line) {
    while (!line.isEmpty() && line.back().isSpace()) {
        line.chop(1);
    }
    return line;
}

}  // namespace

QColor disabledContent() {
    return theme::withAlpha(theme::colors().onSurface, 0.38);
}

QColor disabledContainer() {
    return theme::withAlpha(theme::colors().onSurface, 0.12);
}

QColor contentColor(const QWidget* widget, const QColor& color) {
    return widget->isEnabled() ? color : disabledContent();
}

QPainterPath roundedPath(const QRectF& box, double radius) {
    // For a box of 100 by 40 a radius of 1000 becomes 20. A negative radius, as `strokeRounded`
    // can pass, becomes 0.
    const double fitting = std::max(0.0, std::min({radius, box.width() / 2, box.height() / 2}));
    QPainterPath path;
    path.addRoundedRect(box, fitting, fitting);
    return path;
}

void fillRounded(QPainter& painter, const QRectF& box, double radius, const QColor& color) {
    if (color.alpha() == 0) return;
    // The hint stays set on the caller's painter.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedPath(box, radius), color);
}

void strokeRounded(QPainter& painter, const QRectF& box, double radius, const QColor& color,
                   double width) {
    if (color.alpha() == 0) return;
    // A pen straddles its path, so the path moves in by half the width and its radius shrinks as
    // much. With width 2 and radius 8 the path has radius 7 and the outer edge 8.
    const double half = width / 2;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(roundedPath(box.adjusted(half, half, -half, -half), radius - half),
                       QPen(color, width));
}

void fillCircle(QPainter& painter, const QPointF& centre, double radius, const QColor& color) {
    const QPointF reach(radius, radius);
    fillRounded(painter, {centre - reach, centre + reach}, radius, color);
}

QRectF boxAt(double left, const QSizeF& size, const QRectF& line) {
    return {QPointF(left, line.center().y() - size.height() / 2), size};
}

int textWidth(const QString& text, const theme::TextStyle& style) {
    return ceil_to<int>(QFontMetricsF(style.font()).horizontalAdvance(text));
}

void paintText(QPainter& painter, const QRectF& box, const QString& text,
               const theme::TextStyle& style, const QColor& color, Qt::Alignment horizontal) {
    const QFont font = style.font();
    const QFontMetricsF metrics(font);
    // The same half pixel is granted when `Paragraph` wraps, so a line that just fitted there is
    // not cut here.
    const bool fits = metrics.horizontalAdvance(text) <= box.width() + 0.5;
    const QString shown = fits ? text : metrics.elidedText(text, Qt::ElideRight, box.width());
    // Measured on the text as shown, so a cut line is aligned by its shortened width.
    const double spare = box.width() - metrics.horizontalAdvance(shown);
    const double indent = horizontal & Qt::AlignRight     ? spare
                          : horizontal & Qt::AlignHCenter ? spare / 2
                                                          : 0;
    painter.setFont(font);
    painter.setPen(color);
    // Needs a font sized in pixels. With the middle at 20 and a size of 14 the baseline is at
    // 25.04, rounded to 25.
    painter.drawText(
        QPointF(box.left() + indent, qRound(box.center().y() + kBaselineDrop * font.pixelSize())),
        shown);
}

Paragraph::Paragraph(const QString& text, const theme::TextStyle& style, int width, int maxLines)
    : style_(style) {
    QString source = text;
    // `QTextLayout` breaks at a line separator, not at a newline. One character replaces one, so
    // positions in the layout are valid in `text` too.
    QTextLayout layout(source.replace('\n', QChar::LineSeparator), style.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width + 0.5);
        // With `maxLines` 2 the first line wraps and the second takes the rest. With 0 this is
        // never true, so the lines are unlimited.
        if (lines_.size() + 1 == maxLines) {
            // The last line takes all the rest, so that painting cuts it.
            lines_.append(text.mid(line.textStart()).replace('\n', ' '));
            break;
        }
        lines_.append(withoutTrailingSpace(text.mid(line.textStart(), line.textLength())));
    }
    layout.endLayout();
}

QSize Paragraph::size() const {
    int width = 0;
    for (const QString& line : lines_) {
        width = std::max(width, textWidth(line, style_));
    }
    return {width, static_cast<int>(lines_.size()) * style_.linePixels()};
}

void Paragraph::paint(QPainter& painter, const QRectF& box, const QColor& color,
                      Qt::Alignment horizontal) const {
    // Only the top and width of `box` count; lines run on below it if it is too low.
    QRectF lineBox(box.left(), box.top(), box.width(), style_.linePixels());
    for (const QString& line : lines_) {
        paintText(painter, lineBox, line, style_, color, horizontal);
        lineBox.translate(0, lineBox.height());
    }
}

}  // namespace talvine::desk::kit
