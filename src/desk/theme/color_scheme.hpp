#pragma once

#include <QColor>

namespace talvine::desk::theme {

enum class Brightness { Light, Dark };

/// The Material 3 colour roles of one look.
struct ColorScheme {
    Brightness brightness = Brightness::Light;

    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;

    QColor surface, onSurface, onSurfaceVariant, surfaceDim, surfaceBright;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer;
    QColor surfaceContainerHigh, surfaceContainerHighest;
    QColor outline, outlineVariant;

    QColor inverseSurface, onInverseSurface, inversePrimary;
    QColor shadow, scrim;

    bool isDark() const { return brightness == Brightness::Dark; }

    friend bool operator==(const ColorScheme&, const ColorScheme&) = default;
};

/// Material's dynamic colour scheme for a seed: the tonal-spot variant at standard contrast.
ColorScheme tonalSpotScheme(const QColor& seed, Brightness brightness);

}  // namespace talvine::desk::theme
