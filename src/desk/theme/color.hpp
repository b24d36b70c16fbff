#pragma once

#include <QColor>

namespace talvine::desk::theme {

/// A colour from 0xAARRGGBB.
inline QColor argb(QRgb value) {
    return QColor::fromRgba(value);
}

/// The colour with its opacity replaced.
QColor withAlpha(QColor color, double alpha);

/// Mixes every channel, alpha included; `t` = 0 gives `from`.
QColor lerp(const QColor& from, const QColor& to, double t);

/// Composites `top` onto the opaque `bottom`.
QColor over(const QColor& top, const QColor& bottom);

/// The sRGB transfer function and its inverse, on 0..1.
double linearized(double encoded);
double delinearized(double linear);

/// WCAG 2 relative luminance.
double luminance(const QColor& color);
double contrastRatio(const QColor& first, const QColor& second);

/// Black or white, whichever reads better on a solid fill of the colour.
QColor onSolidColor(const QColor& fill);

/// "#RRGGBB" in upper case, without the alpha.
QString hexOf(const QColor& color);

}  // namespace talvine::desk::theme
