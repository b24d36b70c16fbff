#pragma once

#include <QColor>

namespace talvine::desk::theme {

/// Material's perceptual colour space: CAM16 hue (degrees) and chroma, and CIELAB lightness as
/// tone.
struct Hct {
    double hue = 0;
    double chroma = 0;
    double tone = 0;

    static Hct of(const QColor& color);

    /// The sRGB colour of this hue and tone with as much of the chroma as the gamut holds.
    QColor toColor() const;
};

}  // namespace talvine::desk::theme
