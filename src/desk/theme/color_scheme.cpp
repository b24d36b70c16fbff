#include "desk/theme/color_scheme.hpp"

#include "desk/theme/hct.hpp"

namespace talvine::desk::theme {
namespace {

/// The tones of one hue and chroma. The hue is an offset from the seed's unless it is `fixed`.
struct TonalPalette {
    double hue;
    double chroma;
    bool fixed = false;
};

constexpr TonalPalette primary{0, 36};
constexpr TonalPalette secondary{0, 16};
constexpr TonalPalette tertiary{60, 24};
constexpr TonalPalette neutral{0, 6};
constexpr TonalPalette neutralVariant{0, 8};
constexpr TonalPalette error{25, 84, true};

struct RoleTones {
    QColor ColorScheme::*role;
    TonalPalette palette;
    double light;
    double dark;
};

constexpr RoleTones roleTones[] = {
    {&ColorScheme::primary, primary, 40, 80},
    {&ColorScheme::onPrimary, primary, 100, 20},
    {&ColorScheme::primaryContainer, primary, 90, 30},
    {&ColorScheme::onPrimaryContainer, primary, 30, 90},
    {&ColorScheme::inversePrimary, primary, 80, 40},
    {&ColorScheme::secondary, secondary, 40, 80},
    {&ColorScheme::onSecondary, secondary, 100, 20},
    {&ColorScheme::secondaryContainer, secondary, 90, 30},
    {&ColorScheme::onSecondaryContainer, secondary, 30, 90},
    {&ColorScheme::tertiary, tertiary, 40, 80},
    {&ColorScheme::onTertiary, tertiary, 100, 20},
    {&ColorScheme::tertiaryContainer, tertiary, 90, 30},
    {&ColorScheme::onTertiaryContainer, tertiary, 30, 90},
    {&ColorScheme::error, error, 40, 80},
    {&ColorScheme::onError, error, 100, 20},
    {&ColorScheme::errorContainer, error, 90, 30},
    {&ColorScheme::onErrorContainer, error, 30, 90},
    {&ColorScheme::surface, neutral, 98, 6},
    {&ColorScheme::onSurface, neutral, 10, 90},
    {&ColorScheme::surfaceDim, neutral, 87, 6},
    {&ColorScheme::surfaceBright, neutral, 98, 24},
    {&ColorScheme::surfaceContainerLowest, neutral, 100, 4},
    {&ColorScheme::surfaceContainerLow, neutral, 96, 10},
    {&ColorScheme::surfaceContainer, neutral, 94, 12},
    {&ColorScheme::surfaceContainerHigh, neutral, 92, 17},
    {&ColorScheme::surfaceContainerHighest, neutral, 90, 22},
    {&ColorScheme::inverseSurface, neutral, 20, 90},
    {&ColorScheme::onInverseSurface, neutral, 95, 20},
    {&ColorScheme::shadow, neutral, 0, 0},
    {&ColorScheme::scrim, neutral, 0, 0},
    {&ColorScheme::onSurfaceVariant, neutralVariant, 30, 80},
    {&ColorScheme::outline, neutralVariant, 50, 60},
    {&ColorScheme::outlineVariant, neutralVariant, 80, 30},
};

}  // namespace

ColorScheme tonalSpotScheme(const QColor& seed, Brightness brightness) {
    const double seedHue = Hct::of(seed).hue;
    ColorScheme scheme;
    scheme.brightness = brightness;
    for (const auto& [role, palette, light, dark] : roleTones) {
        const double hue = palette.fixed ? palette.hue : seedHue + palette.hue;
        scheme.*role = Hct{hue, palette.chroma, scheme.isDark() ? dark : light}.toColor();
    }
    return scheme;
}

}  // namespace talvine::desk::theme
