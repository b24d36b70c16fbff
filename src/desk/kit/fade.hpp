#pragma once

#include <QPixmap>
#include <QWidget>

namespace talvine::desk::kit {

/// A picture of the widget and its children, clear where they paint nothing.
QPixmap snapshot(QWidget* widget, double pixelRatio);

/// Draws a live widget half transparent. At 1 the effect, which is costly, is removed again.
void setOpacity(QWidget* widget, double opacity);

/// True when the widget or one around it is half transparent. Qt cannot nest such effects.
bool isFading(const QWidget* widget);

}  // namespace talvine::desk::kit
