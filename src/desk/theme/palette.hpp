#pragma once

#include <QLinearGradient>
#include <QRectF>
#include <span>

#include "desk/l10n/text.hpp"
#include "desk/theme/color.hpp"
#include "desk/theme/color_scheme.hpp"

namespace talvine::desk::theme {

inline constexpr QRgb kDefaultPrimary = 0xFF8B6DB5;
inline constexpr QRgb kDefaultSecondary = 0xFF2D5016;

/// The two colours from which the whole look is derived.
struct ColorPair {
    QColor primary = argb(kDefaultPrimary);
    QColor secondary = argb(kDefaultSecondary);

    bool isDefault() const { return *this == ColorPair{}; }

    friend bool operator==(const ColorPair&, const ColorPair&) = default;
};

struct NamedPalette {
    QString id;
    Text name;
    ColorPair colors;
};

/// The palettes on offer, the default first.
std::span<const NamedPalette> namedPalettes();

/// The named palette with exactly these colours; null for a custom pair.
const NamedPalette* findNamedPalette(const ColorPair& colors);

/// Every colour of the interface for one brightness and pair.
struct HandwritingPalette {
    HandwritingPalette(Brightness brightness, const ColorPair& colors);

    QColor onTrim() const { return onSolidColor(trim); }

    ColorScheme scheme;
    /// The top bar.
    QColor barTint;
    /// A mid-light version of the primary: the hover colour of filled buttons in the light look.
    QColor trim;
};

/// The diagonal gradient behind the workbench's panes in the dark look.
QLinearGradient nightBackdrop(const QColor& surface, const QRectF& area);

}  // namespace talvine::desk::theme
