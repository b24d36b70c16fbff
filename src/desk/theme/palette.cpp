/*
 * Turns a brightness and a pair of colours into the colours of the interface. `tonalSpotScheme`
 * supplies a full scheme, and the derive functions then overwrite roles in it. Their order
 * matters: the neutrals come first because the primary is measured against them and washed over
 * them, and the dark outline later blends in the primary. Roles that no step touches keep their
 * value from `tonalSpotScheme`. The default pair has night colours of its own.
 */
#include "desk/theme/palette.hpp"

#include <algorithm>

namespace talvine::desk::theme {
namespace {

// The ink on dark surfaces and, in the light look, the text on the default primary.
constexpr QRgb kCream = 0xFFF5F0E1;
/// What the default pair turns into in the dark look.
constexpr QRgb kNightPrimary = 0xFFC8BAFF;
constexpr QRgb kNightSecondary = 0xFFBDCAAB;
constexpr QRgb kNightTertiary = 0xFFB8A982;

constexpr double kReadableContrast = 4.5;

struct NeutralRole {
    QColor ColorScheme::*role;
    double darkLightness;
    double lightLightness;
};

// In the light look the two high containers are darker than the surface and the others lighter; in
// the dark look every container is darker than the surface.
constexpr NeutralRole kNeutralRoles[] = {
    {&ColorScheme::surface, 0.285, 0.943},
    {&ColorScheme::surfaceContainer, 0.232, 0.982},
    {&ColorScheme::onSurfaceVariant, 0.788, 0.355},
    {&ColorScheme::outline, 0.66, 0.45},
    {&ColorScheme::surfaceDim, 0.166, 0.907},
    {&ColorScheme::surfaceBright, 0.315, 0.995},
    {&ColorScheme::surfaceContainerLowest, 0.198, 0.963},
    {&ColorScheme::surfaceContainerLow, 0.212, 0.971},
    {&ColorScheme::surfaceContainerHigh, 0.258, 0.924},
    {&ColorScheme::surfaceContainerHighest, 0.28, 0.899},
};

/// The colour's hue at an HSL lightness, its saturation capped, in 8 bits a channel.
QColor atLightness(const QColor& color, double lightness, float maxSaturation = 1) {
    // A grey has no hue, which Qt reports as -1, and a saturation of 0, so it comes back as a
    // grey.
    const float saturation = std::min(color.hslSaturationF(), maxSaturation);
    // `rgb()` rounds the channels and drops the alpha, so contrast is measured on the opaque
    // colour that will be painted.
    return argb(QColor::fromHslF(color.hslHueF(), saturation, static_cast<float>(lightness)).rgb());
}

/// A near-grey tinted with the seed's hue.
QColor neutralTone(const QColor& seed, double lightness, bool dark) {
    return atLightness(seed, lightness, dark ? 0.035F : 0.085F);
}

QColor readableAccent(const QColor& accent, const QColor& surface, const QColor& ink) {
    return contrastRatio(accent, surface) >= kReadableContrast ? accent : lerp(accent, ink, 0.8);
}

/// The colour, made just light or dark enough to be read on the background.
QColor contrastingInk(const QColor& color, const QColor& background, bool lighten) {
    constexpr int kHalvings = 8;
    const auto isReadable = [&](const QColor& ink) {
        const double ratio = (luminance(ink) + 0.05) / (luminance(background) + 0.05);
        return (lighten ? ratio : 1 / ratio) >= kReadableContrast;
    };
    if (isReadable(color)) return color;

    // A binary search between a lightness that fails and the far end, white or black, which is
    // taken to pass. Going down from 0.57, the first try is 0.285. Eight halvings leave 1/256 of
    // the gap, and returning `passing` picks the side that met the ratio.
    double failing = color.lightnessF();
    double passing = lighten ? 1 : 0;
    for (int step = 0; step < kHalvings; ++step) {
        const double middle = (failing + passing) / 2;
        (isReadable(atLightness(color, middle)) ? passing : failing) = middle;
    }
    return atLightness(color, passing);
}

void deriveNeutrals(ColorScheme& scheme, const QColor& seed) {
    const bool dark = scheme.isDark();
    for (const auto& [role, darkLightness, lightLightness] : kNeutralRoles) {
        scheme.*role = neutralTone(seed, dark ? darkLightness : lightLightness, dark);
    }
    scheme.onSurface = dark ? argb(kCream) : neutralTone(seed, 0.17, dark);
}

// Must follow `deriveNeutrals`, whose surfaces and ink it reads. In the dark look a custom seed
// takes neither branch and keeps the primary from `tonalSpotScheme`.
void derivePrimary(ColorScheme& scheme, const QColor& seed) {
    const bool dark = scheme.isDark();
    const bool isDefault = seed.rgba() == kDefaultPrimary;
    if (isDefault) {
        scheme.primary = dark ? argb(kNightPrimary) : contrastingInk(seed, argb(kCream), false);
    } else if (!dark) {
        scheme.primary = readableAccent(seed, scheme.surface, scheme.onSurface);
    }
    // The light default primary has just been fitted against cream, so cream serves as its ink.
    scheme.onPrimary = isDefault && !dark ? argb(kCream) : onSolidColor(scheme.primary);
    const QColor wash = dark ? withAlpha(scheme.primary, 0.16) : withAlpha(seed, 0.2);
    scheme.primaryContainer = over(wash, scheme.surfaceContainer);
    scheme.onPrimaryContainer = scheme.onSurface;
}

void deriveSecondary(ColorScheme& scheme, const QColor& chosen) {
    const bool dark = scheme.isDark();
    const bool isNightDefault = dark && chosen.rgba() == kDefaultSecondary;
    const QColor accent = isNightDefault ? argb(kNightSecondary) : chosen;
    // The container is settled first because the secondary is then fitted to it, and that same
    // colour becomes the ink on the container.
    scheme.secondaryContainer = dark ? over(withAlpha(accent, 0.16), argb(0xFF383B41))
                                     : over(withAlpha(accent, 0.13), argb(0xFFFAF9F7));
    scheme.secondary =
        isNightDefault ? accent : contrastingInk(accent, scheme.secondaryContainer, dark);
    scheme.onSecondaryContainer = scheme.secondary;
    scheme.onSecondary = onSolidColor(scheme.secondary);
}

}  // namespace

std::span<const NamedPalette> namedPalettes() {
    // Static, so that the span and pointers into it stay valid after the call. Iris has empty
    // braces and so takes `ColorPair`'s defaults, which makes it the match for the default pair.
    static const NamedPalette palettes[] = {
        {"iris", {"Iris", "鸢尾"}, {}},
        {"celadon", {"Celadon", "青瓷"}, {argb(0xFF27665D), argb(0xFFA28247)}},
        {"coral", {"Coral rose", "珊瑚玫瑰"}, {argb(0xFF924E56), argb(0xFF597C70)}},
        {"indigo", {"Indigo & copper", "靛蓝赤铜"}, {argb(0xFF355780), argb(0xFF995C40)}},
        {"amber", {"Amber & slate", "琥珀石青"}, {argb(0xFF845B23), argb(0xFF486D76)}},
    };
    return palettes;
}

const NamedPalette* findNamedPalette(const ColorPair& colors) {
    const auto palettes = namedPalettes();
    const auto found = std::ranges::find(palettes, colors, &NamedPalette::colors);
    return found == palettes.end() ? nullptr : &*found;
}

HandwritingPalette::HandwritingPalette(Brightness brightness, const ColorPair& colors) {
    const bool dark = brightness == Brightness::Dark;
    const QColor& seed = colors.primary;
    const bool isNightDefault = dark && seed.rgba() == kDefaultPrimary;
    // For the default primary at night the scheme grows from the night primary, but the neutrals
    // and the trim keep the hue of the original seed.
    scheme = tonalSpotScheme(isNightDefault ? argb(kNightPrimary) : seed, brightness);
    deriveNeutrals(scheme, seed);
    derivePrimary(scheme, seed);
    deriveSecondary(scheme, colors.secondary);

    trim = atLightness(seed, 0.6);
    if (dark) {
        scheme.outlineVariant = lerp(neutralTone(seed, 0.325, dark), scheme.primary, 0.08);
        scheme.tertiary = argb(kNightTertiary);
        // Black at alpha 0x52, or 82/255, darkens the surface by about 32%.
        barTint = over(argb(0x52000000), scheme.surface);
    } else {
        scheme.outlineVariant = lerp(neutralTone(seed, 0.81, dark), trim, 0.15);
        scheme.tertiary = atLightness(seed, 0.34);
        barTint = neutralTone(seed, 0.966, dark);
    }
}

QLinearGradient nightBackdrop(const QColor& surface, const QRectF& area) {
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, lerp(surface, argb(0xFFA7A8AD), 0.22));
    gradient.setColorAt(0.5, surface);
    gradient.setColorAt(1, lerp(surface, argb(0xFF202124), 0.48));
    return gradient;
}

}  // namespace talvine::desk::theme
