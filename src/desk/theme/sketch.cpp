/*
 * Parses short path strings into painter paths and draws them in a design's own units. The parser
 * eats its view from the front: each helper cuts what it has read off the caller's view. A
 * `Sketch` borrows its painter and holds one saved state for as long as it lives, so sketches on
 * the same painter must end in the reverse order of their creation.
 */
#include "desk/theme/sketch.hpp"

#include <charconv>

namespace talvine::desk::theme {
namespace {

void skipSeparators(std::string_view& text) {
    // With nothing but separators left the search returns `npos`; the minimum then empties the
    // view instead of cutting past its end.
    text.remove_prefix(std::min(text.find_first_not_of(" ,"), text.size()));
}

double takeNumber(std::string_view& text) {
    double number = 0;
    skipSeparators(text);
    const char* end = std::from_chars(text.data(), text.data() + text.size(), number).ptr;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return number;
}

QPointF takePoint(std::string_view& text) {
    const double x = takeNumber(text);
    return {x, takeNumber(text)};
}

}  // namespace

QPainterPath pathOf(std::string_view commands) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // Every segment needs its own letter, as the character found here is always taken for one.
    // Whatever is not M, L, Q or Z is read as a cubic with three points.
    for (skipSeparators(commands); !commands.empty(); skipSeparators(commands)) {
        const char command = commands.front();
        commands.remove_prefix(1);
        if (command == 'Z') {
            path.closeSubpath();
            continue;
        }
        const QPointF first = takePoint(commands);
        if (command == 'M') {
            path.moveTo(first);
        } else if (command == 'L') {
            path.lineTo(first);
        } else if (command == 'Q') {
            path.quadTo(first, takePoint(commands));
        } else {
            // Named first, since C++ leaves the evaluation order of arguments open and each call
            // consumes text.
            const QPointF second = takePoint(commands);
            path.cubicTo(first, second, takePoint(commands));
        }
    }
    return path;
}

Sketch::Sketch(QPainter& painter, const QRectF& box, const QSizeF& designSize) : painter_(painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // Shifting before scaling keeps the corner in the caller's units: with a 104-unit design in a
    // box 208 wide at x 10, the design's x 52 lands on 114.
    painter.translate(box.topLeft());
    painter.scale(box.width() / designSize.width(), box.height() / designSize.height());
}

void Sketch::setLine(const QColor& color, double width, Qt::PenCapStyle cap) {
    painter_.setPen(QPen(color, width, Qt::SolidLine, cap, Qt::RoundJoin));
}

void Sketch::line(std::string_view path) {
    painter_.strokePath(pathOf(path), painter_.pen());
}

void Sketch::shape(std::string_view path, const QColor& color) {
    // The fill goes first; otherwise it would cover the inner half of the outline.
    fill(path, color);
    line(path);
}

void Sketch::fill(std::string_view path, const QColor& color) {
    painter_.fillPath(pathOf(path), color);
}

void Sketch::fillEllipse(const QRectF& bounds, const QColor& color) {
    QPainterPath ellipse;
    ellipse.addEllipse(bounds);
    painter_.fillPath(ellipse, color);
}

}  // namespace talvine::desk::theme
