#pragma once

// Drawing steps that the kit's controls, and screens with painting of their own, share.

#include <QPainter>
#include <QPainterPath>

#include "desk/theme/theme.hpp"

namespace talvine::desk::kit {

/// Material's colours for the content and the container of a disabled control.
QColor disabledContent();
QColor disabledContainer();

/// `color`, or the disabled colour while the widget is disabled.
QColor contentColor(const QWidget* widget, const QColor& color);

/// A radius of more than half the shorter side gives a stadium.
QPainterPath roundedPath(const QRectF& box, double radius);
void fillRounded(QPainter& painter, const QRectF& box, double radius, const QColor& color);
/// The line lies inside the box.
void strokeRounded(QPainter& painter, const QRectF& box, double radius, const QColor& color,
                   double width = 1);
void fillCircle(QPainter& painter, const QPointF& centre, double radius, const QColor& color);

inline constexpr double kStadium = 1000;

/// A box of `size` that starts at `left` and is centred in the height of `line`.
QRectF boxAt(double left, const QSizeF& size, const QRectF& line);

int textWidth(const QString& text, const theme::TextStyle& style);

/// One line of text, centred in the height of `box` and cut with an ellipsis at its width.
void paintText(QPainter& painter, const QRectF& box, const QString& text,
               const theme::TextStyle& style, const QColor& color,
               Qt::Alignment horizontal = Qt::AlignLeft);

/// Plain text broken into lines of its style's height.
class Paragraph {
public:
    /// With `maxLines` above 0, what does not fit in that many lines is cut with an ellipsis.
    Paragraph(const QString& text, const theme::TextStyle& style, int width, int maxLines = 0);

    /// The width is that of the longest line.
    QSize size() const;
    void paint(QPainter& painter, const QRectF& box, const QColor& color,
               Qt::Alignment horizontal = Qt::AlignLeft) const;

private:
    theme::TextStyle style_;
    QStringList lines_;
};

}  // namespace talvine::desk::kit
