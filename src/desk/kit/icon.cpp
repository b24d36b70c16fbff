/*
 * Turns embedded SVG data into pixmaps and wraps drawings as Graphic values that controls can size
 * and paint. Icons pass through paintIcon, which picks the pixel size for the device and takes a
 * tinted pixmap from the shared QPixmapCache, rendering it on a miss. The ready-made graphics read
 * the theme's colours inside their paint callbacks, so each paint uses the colours current at that
 * moment.
 */
#include "desk/kit/icon.hpp"

#include <QIcon>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include "desk/kit/icon_files.hpp"
#include "desk/theme/ornaments.hpp"

namespace talvine::desk::kit {
namespace {

using theme::colors;

QPixmap rendered(const char* svg, int pixels) {
    QPixmap picture(pixels, pixels);
    // A new QPixmap holds undefined pixels, and the tinting relies on the area around the shape
    // being transparent.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QSvgRenderer(QByteArray(svg)).render(&painter);
    return picture;
}

QPixmap tintedIcon(Icon icon, int pixels, const QColor& color) {
    const int index = static_cast<int>(icon);
    // The key holds everything that changes the pixels, including the colour's alpha, so a new
    // theme colour or device scale never finds an old picture.
    const QString key = QStringLiteral("icon-%1-%2-%3").arg(index).arg(pixels).arg(color.rgba());
    QPixmap picture;
    if (QPixmapCache::find(key, &picture)) return picture;

    picture = rendered(iconFile(index), pixels);
    QPainter painter(&picture);
    // SourceIn keeps the icon's alpha and replaces its colour, so the fill shows only where the
    // SVG has drawn.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(picture.rect(), color);
    painter.end();
    QPixmapCache::insert(key, picture);
    return picture;
}

}  // namespace

void paintIcon(QPainter& painter, Icon icon, const QRectF& box, const QColor& color) {
    // Renders at device resolution: a box 24 wide at scale 1.5 needs 36 pixels. Only the width is
    // used, as the box is square.
    const int pixels = qRound(box.width() * painter.device()->devicePixelRatio());
    if (pixels <= 0) return;
    const QPixmap picture = tintedIcon(icon, pixels, color);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // An icon between pixels would blur.
    painter.drawPixmap(QRectF(box.topLeft().toPoint(), box.size()), picture, picture.rect());
    painter.restore();
}

QIcon logoIcon() {
    QIcon logo;
    for (const int pixels : {16, 24, 32, 48, 64, 128, 256}) {
        logo.addPixmap(rendered(logoFile(), pixels));
    }
    return logo;
}

Graphic::Graphic(Icon icon)
    : paint_([icon](QPainter& painter, const QRectF& box, const QColor& foreground) {
          paintIcon(painter, icon, box, foreground);
      }) {}

QSize Graphic::size(int iconSize) const {
    if (!paint_) return {0, 0};
    // A default QSize is empty as well, which is how graphics made from an Icon follow the
    // control's icon size.
    return size_.isEmpty() ? QSize(iconSize, iconSize) : size_;
}

void Graphic::paint(QPainter& painter, const QRectF& box, const QColor& foreground) const {
    if (!paint_) return;
    // Paint callbacks change pen and brush freely; saving keeps that from reaching the caller's
    // later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paint_(painter, box, foreground);
    painter.restore();
}

Graphic withDot(Icon icon, theme::ThemedColor dot) {
    return {
        {}, [icon, dot](QPainter& painter, const QRectF& box, const QColor& foreground) {
            constexpr double kDiameter = 8;
            paintIcon(painter, icon, box, foreground);
            painter.setPen(Qt::NoPen);
            painter.setBrush(dot.valueOr(colors().error));
            painter.drawEllipse(QRectF(box.right() - kDiameter, box.top(), kDiameter, kDiameter));
        }};
}

Graphic colorSwatch(const QColor& color) {
    return {{28, 18}, [color](QPainter& painter, const QRectF& box, const QColor&) {
                // The half-unit inset keeps the one-wide outline inside the box. At 28 by 18 the
                // shape is 27 by 17, and the radius of 8.5 makes its ends half circles.
                const QRectF shape = box.adjusted(0.5, 0.5, -0.5, -0.5);
                painter.setPen(colors().outline);
                painter.setBrush(theme::withAlpha(color, 1));
                painter.drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
            }};
}

Graphic iconSeal(Icon icon) {
    return {{36, 36}, [icon](QPainter& painter, const QRectF& box, const QColor&) {
                QRectF iconBox(0, 0, 17, 17);
                iconBox.moveCenter(box.center());
                theme::paintSeal(painter, box, colors().secondaryContainer, colors().secondary);
                paintIcon(painter, icon, iconBox, colors().onSecondaryContainer);
            }};
}

}  // namespace talvine::desk::kit
