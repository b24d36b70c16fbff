/*
 * Builds a whole colour scheme from the hue of one seed. A constant table gives each role a
 * palette and a tone for light and dark looks, and a single loop turns every row into a colour
 * through Hct. The seed's own chroma and tone have no influence, so a pale and a vivid seed of
 * equal hue give the same scheme.
 */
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

constexpr TonalPalette kPrimary{0, 36};
constexpr TonalPalette kSecondary{0, 16};
constexpr TonalPalette kTertiary{60, 24};
constexpr TonalPalette kNeutral{0, 6};
constexpr TonalPalette kNeutralVariant{0, 8};
constexpr TonalPalette kError{25, 84, true};

// The member pointer names the field to fill, which lets one loop write them all. The tones run
// from 0, black, to 100, white.
struct RoleTones {
    QColor ColorScheme::*role;
    TonalPalette palette;
    double light;
    double dark;
};

// A colour role needs a row here, or it stays an invalid QColor. Roles used on top of each other
// must keep their tones far apart in both looks: primary and onPrimary have 40 and 100 in light,
// 80 and 20 in dark.
constexpr RoleTones kRoleTones[] = {
    {&ColorScheme::primary, kPrimary, 40, 80},
    {&ColorScheme::onPrimary, kPrimary, 100, 20},
    {&ColorScheme::primaryContainer, kPrimary, 90, 30},
    {&ColorScheme::onPrimaryContainer, kPrimary, 30, 90},
    {&ColorScheme::inversePrimary, kPrimary, 80, 40},
    {&ColorScheme::secondary, kSecondary, 40, 80},
    {&ColorScheme::onSecondary, kSecondary, 100, 20},
    {&ColorScheme::secondaryContainer, kSecondary, 90, 30},
    {&ColorScheme::onSecondaryContainer, kSecondary, 30, 90},
    {&ColorScheme::tertiary, kTertiary, 40, 80},
    {&ColorScheme::onTertiary, kTertiary, 100, 20},
    {&ColorScheme::tertiaryContainer, kTertiary, 90, 30},
    {&ColorScheme::onTertiaryContainer, kTertiary, 30, 90},
    {&ColorScheme::error, kError, 40, 80},
    {&ColorScheme::onError, kError, 100, 20},
    {&ColorScheme::errorContainer, kError, 90, 30},
    {&ColorScheme::onErrorContainer, kError, 30, 90},
    {&ColorScheme::surface, kNeutral, 98, 6},
    {&ColorScheme::onSurface, kNeutral, 10, 90},
    {&ColorScheme::surfaceDim, kNeutral, 87, 6},
    {&ColorScheme::surfaceBright, kNeutral, 98, 24},
    {&ColorScheme::surfaceContainerLowest, kNeutral, 100, 4},
    {&ColorScheme::surfaceContainerLow, kNeutral, 96, 10},
    {&ColorScheme::surfaceContainer, kNeutral, 94, 12},
    {&ColorScheme::surfaceContainerHigh, kNeutral, 92, 17},
    {&ColorScheme::surfaceContainerHighest, kNeutral, 90, 22},
    {&ColorScheme::inverseSurface, kNeutral, 20, 90},
    {&ColorScheme::onInverseSurface, kNeutral, 95, 20},
    {&ColorScheme::shadow, kNeutral, 0, 0},
    {&ColorScheme::scrim, kNeutral, 0, 0},
    {&ColorScheme::onSurfaceVariant, kNeutralVariant, 30, 80},
    {&ColorScheme::outline, kNeutralVariant, 50, 60},
    {&ColorScheme::outlineVariant, kNeutralVariant, 80, 30},
};

}  // namespace

ColorScheme tonalSpotScheme(const QColor& seed, Brightness brightness) {
    const double seedHue = Hct::of(seed).hue;
    ColorScheme scheme;
    // Must be set before the loop, where isDark() picks the tone column.
    scheme.brightness = brightness;
    for (const auto& [role, palette, light, dark] : kRoleTones) {
        // The sum may pass 360, as in 330 + 60 = 390 for the tertiary palette. That does no harm,
        // since toColor uses the hue only through sines and cosines.
        const double hue = palette.fixed ? palette.hue : seedHue + palette.hue;
        scheme.*role = Hct{hue, palette.chroma, scheme.isDark() ? dark : light}.toColor();
    }
    return scheme;
}

}  // namespace talvine::desk::theme
