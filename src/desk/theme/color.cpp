/*
 * Colour arithmetic on QColor. Mixing works directly on the encoded 8-bit channels, whereas
 * luminance and contrast first undo the sRGB curve and ignore alpha.
 */
#include "desk/theme/color.hpp"

#include <algorithm>
#include <cmath>

namespace talvine::desk::theme {
namespace {

/// Above this luminance black has more contrast than white.
constexpr double kBrightFillLuminance = 0.179;

}  // namespace

QColor withAlpha(QColor color, double alpha) {
    color.setAlpha(qRound(std::clamp(alpha, 0.0, 1.0) * 255));
    return color;
}

QColor lerp(const QColor& from, const QColor& to, double t) {
    const auto mix = [t](int start, int end) { return qRound(start + (end - start) * t); };
    return {mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()),
            mix(from.alpha(), to.alpha())};
}

QColor over(const QColor& top, const QColor& bottom) {
    // The alpha of top serves as the weight: black with alpha 51 (0.2) over white gives 204 in
    // each channel.
    return lerp(bottom, withAlpha(top, 1), top.alphaF());
}

double linearized(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double delinearized(double linear) {
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

double luminance(const QColor& color) {
    return 0.2126 * linearized(color.red() / 255.0) + 0.7152 * linearized(color.green() / 255.0) +
           0.0722 * linearized(color.blue() / 255.0);
}

double contrastRatio(const QColor& first, const QColor& second) {
    // The braces select the overload that returns values, so no reference to a temporary is left
    // behind. Sorting makes the argument order irrelevant.
    const auto [darker, brighter] = std::minmax({luminance(first), luminance(second)});
    return (brighter + 0.05) / (darker + 0.05);
}

QColor onSolidColor(const QColor& fill) {
    // Contrast is (L + 0.05) / 0.05 against black and 1.05 / (L + 0.05) against white; they are
    // equal at about L = 0.179.
    return luminance(fill) > kBrightFillLuminance ? Qt::black : Qt::white;
}

QString hexOf(const QColor& color) {
    return color.name(QColor::HexRgb).toUpper();
}

}  // namespace talvine::desk::theme
