#pragma once

#include <QFont>

namespace talvine::desk::theme {

enum class Family { text, display, monospace };

/// A step of the type scale. Sizes are logical pixels before the user's text scale.
struct TextStyle {
    double size = 14;
    /// A factor of the size.
    double lineHeight = 1.43;
    QFont::Weight weight = QFont::Normal;
    Family family = Family::text;
    double letterSpacing = 0;

    constexpr TextStyle sized(double value) const { return with(&TextStyle::size, value); }
    constexpr TextStyle leading(double value) const { return with(&TextStyle::lineHeight, value); }
    constexpr TextStyle spaced(double value) const {
        return with(&TextStyle::letterSpacing, value);
    }
    constexpr TextStyle weighted(QFont::Weight value) const {
        return with(&TextStyle::weight, value);
    }
    constexpr TextStyle bold() const { return weighted(QFont::Bold); }
    constexpr TextStyle monospace() const { return with(&TextStyle::family, Family::monospace); }

    /// The font and the height of a line at the current text scale.
    QFont font() const;
    int linePixels() const;

private:
    template <class Value>
    constexpr TextStyle with(Value TextStyle::*field, Value value) const {
        TextStyle changed = *this;
        changed.*field = value;
        return changed;
    }
};

namespace type {

inline constexpr TextStyle displayLarge{60, 1.1, QFont::Bold, Family::display};
inline constexpr TextStyle displayMedium{45, 1.16, QFont::Normal, Family::display};
inline constexpr TextStyle displaySmall{36, 1.22, QFont::Normal, Family::display};
inline constexpr TextStyle headlineLarge{36, 1.25, QFont::Bold, Family::display};
inline constexpr TextStyle headlineMedium{28, 1.29, QFont::Normal, Family::display};
inline constexpr TextStyle headlineSmall{24, 1.33, QFont::Normal, Family::display};
inline constexpr TextStyle titleLarge{26, 1.35, QFont::Bold, Family::display};
inline constexpr TextStyle titleMedium{20, 1.25, QFont::Bold, Family::display};
inline constexpr TextStyle titleSmall{14, 1.43, QFont::Bold, Family::display, 0.1};
inline constexpr TextStyle bodyLarge{16, 1.8};
inline constexpr TextStyle bodyMedium{14, 1.43};
inline constexpr TextStyle bodySmall{12, 1.42};
inline constexpr TextStyle labelLarge{14, 1.43, QFont::Medium};
inline constexpr TextStyle labelMedium{12, 1.33, QFont::Medium};
inline constexpr TextStyle labelSmall{11, 1.45, QFont::Medium};

}  // namespace type

}  // namespace talvine::desk::theme
