#pragma once

#include <QPainter>
#include <QPainterPath>
#include <string_view>

namespace talvine::desk::theme {

/// Builds a path from absolute M, L, C, Q and Z commands: "M 0,0 Q 4,8 8,0 Z".
QPainterPath pathOf(std::string_view commands);

/// Draws a design in its own units, stretched to a box. The painter is restored afterwards.
class Sketch {
public:
    Sketch(QPainter& painter, const QRectF& box, const QSizeF& designSize);
    ~Sketch() { painter_.restore(); }
    Sketch(const Sketch&) = delete;
    Sketch& operator=(const Sketch&) = delete;

    /// The pen of all later lines and outlines.
    void setLine(const QColor& color, double width, Qt::PenCapStyle cap = Qt::RoundCap);

    void line(std::string_view path);
    /// Fills the path and outlines it.
    void shape(std::string_view path, const QColor& color);
    void fill(std::string_view path, const QColor& color);
    void fillEllipse(const QRectF& bounds, const QColor& color);

private:
    QPainter& painter_;
};

}  // namespace talvine::desk::theme
