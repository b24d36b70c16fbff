#pragma once

#include <QObject>
#include <concepts>
#include <deque>
#include <functional>

#include "desk/theme/palette.hpp"
#include "desk/theme/typography.hpp"

namespace talvine::desk::theme {

/// What decides the colours on screen.
struct Appearance {
    Brightness brightness = Brightness::Light;
    ColorPair colors{};

    friend bool operator==(const Appearance&, const Appearance&) = default;
};

/// The look in force. Controls read it when they paint, so a change needs only a repaint.
class Theme : public QObject {
    Q_OBJECT

public:
    static Theme& instance();

    const Appearance& appearance() const { return appearance_; }
    void setAppearance(const Appearance& appearance);
    const HandwritingPalette& palette() const;

    /// True when either the user or the system asks for it; animations then take no time.
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);

    double textScale() const { return textScale_; }
    void setTextScale(double scale);

signals:
    /// The old colours are still in force: the last chance to capture them.
    void appearanceAboutToChange();
    /// The colours or the text scale changed.
    void changed();
    void reduceMotionChanged();

private:
    struct DerivedPair {
        ColorPair colors;
        HandwritingPalette light;
        HandwritingPalette dark;
    };

    Theme();
    void bringToFront(const ColorPair& colors);

    Appearance appearance_;
    /// The pairs used last, the current one first.
    std::deque<DerivedPair> recent_;
    bool reduceMotion_ = false;
    double textScale_ = 1;
};

const ColorScheme& colors();

/// A length that grows with the user's text scale.
double scaled(double length);

/// A colour that follows the theme: a role (`&ColorScheme::primary`), a function of the scheme, or
/// a fixed colour. The default one is unset, which a control reads as "my usual colour".
class ThemedColor {
public:
    ThemedColor() = default;
    ThemedColor(const QColor& fixed) : pick_([fixed](const ColorScheme&) { return fixed; }) {}
    template <std::invocable<const ColorScheme&> Pick>
    ThemedColor(Pick pick) : pick_(std::move(pick)) {}

    explicit operator bool() const { return static_cast<bool>(pick_); }
    QColor valueOr(const QColor& usual) const { return pick_ ? pick_(colors()) : usual; }
    QColor value() const { return valueOr(Qt::transparent); }

private:
    std::function<QColor(const ColorScheme&)> pick_;
};

ThemedColor faded(ThemedColor color, double alpha);
ThemedColor byBrightness(ThemedColor light, ThemedColor dark);

}  // namespace talvine::desk::theme
