/*
 * Captures a widget as a picture, or makes it translucent through a graphics effect that
 * setOpacity() installs, reuses and removes.
 */
#include "desk/kit/fade.hpp"

#include <QGraphicsOpacityEffect>

namespace talvine::desk::kit {

QPixmap snapshot(QWidget* widget, double pixelRatio) {
    QPixmap picture(widget->size() * pixelRatio);
    // A widget without area gives a null pixmap, which cannot be painted on.
    if (picture.isNull()) return picture;
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps unpainted parts transparent.
    widget->render(&picture, {}, {}, QWidget::DrawChildren);
    return picture;
}

void setOpacity(QWidget* widget, double opacity) {
    if (opacity >= 1) {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    // The widget takes ownership of the effect.
    if (!effect) widget->setGraphicsEffect(effect = new QGraphicsOpacityEffect);
    effect->setOpacity(opacity);
}

bool isFading(const QWidget* widget) {
    return widget && (widget->graphicsEffect() || isFading(widget->parentWidget()));
}

}  // namespace talvine::desk::kit
