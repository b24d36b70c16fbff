/*
 * Checks the color schemes derived from a seed or a pair of accents. The tonal-spot schemes are
 * compared with fixed reference values for both brightnesses, while the handwriting palette is
 * tested partly by exact colors and partly by limits on contrast and saturation that must hold for
 * extreme input too.
 */
#include <gtest/gtest.h>

#include "desk/theme/palette.hpp"

namespace talvine::desk::theme {
namespace {

/// Roles of the tonal-spot scheme as @material/material-color-utilities 0.4.0 computes them.
struct Reference {
    QRgb seed;
    QRgb darkPrimary;
    QRgb lightTertiaryContainer;
    QRgb lightInverseSurface;
    QRgb lightPrimary;
};

// Besides ordinary accents, the seeds include fully saturated colors and a gray. The gray has no
// hue of its own, yet its scheme still gets a colored primary.
constexpr Reference kReferences[] = {
    {0xFF8B6DB5, 0xFFD6BBFB, 0xFFFFD9DF, 0xFF322F35, 0xFF6B538C},
    {0xFF27665D, 0xFF82D5C7, 0xFFCCE5FF, 0xFF2B3230, 0xFF006B60},
    {0xFF845B23, 0xFFF7BB70, 0xFFD6E9B9, 0xFF362F27, 0xFF825512},
    {0xFFFF0000, 0xFFFFB4A8, 0xFFFBDFA6, 0xFF392E2C, 0xFF904B40},
    {0xFF0000FF, 0xFFBEC2FF, 0xFFFFD8EE, 0xFF303036, 0xFF555992},
    {0xFFFFFF00, 0xFFCBCB76, 0xFFBFECD8, 0xFF313128, 0xFF616118},
    {0xFF808080, 0xFF82D3E0, 0xFFDAE2FF, 0xFF2B3133, 0xFF006874},
};

TEST(TonalSpotScheme, AgreesWithMaterialsOwnLibrary) {
    for (const Reference& reference : kReferences) {
        SCOPED_TRACE(hexOf(argb(reference.seed)).toStdString());
        const ColorScheme light = tonalSpotScheme(argb(reference.seed), Brightness::Light);
        const ColorScheme dark = tonalSpotScheme(argb(reference.seed), Brightness::Dark);
        EXPECT_EQ(dark.primary.rgba(), reference.darkPrimary);
        EXPECT_EQ(light.tertiaryContainer.rgba(), reference.lightTertiaryContainer);
        EXPECT_EQ(light.inverseSurface.rgba(), reference.lightInverseSurface);
        EXPECT_EQ(light.primary.rgba(), reference.lightPrimary);
        // The error roles are the same for each seed, so they are written here and not in the
        // table.
        EXPECT_EQ(light.error.rgba(), 0xFFBA1A1A);
        EXPECT_EQ(light.errorContainer.rgba(), 0xFFFFDAD6);
        EXPECT_EQ(dark.error.rgba(), 0xFFFFB4AB);
    }
}

TEST(HandwritingPalette, DefaultPairHasItsOwnNightColorsAndIsJustReadableOnCream) {
    const ColorScheme dark = HandwritingPalette(Brightness::Dark, {}).scheme;
    EXPECT_EQ(dark.primary.rgba(), 0xFFC8BAFF);
    EXPECT_EQ(dark.onSecondaryContainer.rgba(), 0xFFBDCAAB);
    EXPECT_EQ(dark.onSurface.rgba(), 0xFFF5F0E1);

    const ColorScheme light = HandwritingPalette(Brightness::Light, {}).scheme;
    EXPECT_EQ(light.onPrimary.rgba(), 0xFFF5F0E1);
    // 4.5 is the usual minimum contrast for normal text. The upper bound pins the default primary
    // just above it, so making the color even slightly lighter is likely to fail here.
    EXPECT_GE(contrastRatio(light.primary, light.onPrimary), 4.5);
    EXPECT_LT(contrastRatio(light.primary, light.onPrimary), 4.6);
    EXPECT_EQ(light.secondary.rgba(), kDefaultSecondary);
}

TEST(HandwritingPalette, AnyPairGivesQuietSurfacesAndReadableAccents) {
    // White, black and gray offer little or no hue, and yellow is very light, so none of them
    // would be readable in both brightnesses if used unchanged.
    for (const QRgb color : {0xFFFF0000, 0xFFFFFF00, 0xFF808080, 0xFFFFFFFF, 0xFF000000}) {
        for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
            SCOPED_TRACE(color);
            const ColorScheme scheme =
                HandwritingPalette(brightness, {argb(color), argb(color)}).scheme;
            // Even pure red may only tint the surface faintly.
            EXPECT_LE(scheme.surface.hslSaturationF(), 0.11);
            EXPECT_GE(contrastRatio(scheme.secondary, scheme.secondaryContainer), 4.5);
            EXPECT_GE(contrastRatio(scheme.primary, scheme.onPrimary), 4.5);
            EXPECT_GE(contrastRatio(scheme.primary, scheme.surface), 4.5);
        }
    }
}

}  // namespace
}  // namespace talvine::desk::theme
