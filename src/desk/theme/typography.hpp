#pragma once

#include <QFont>

namespace talvine::desk::theme {

enum class Family { Text, Display, Monospace };

/// A step of the type scale. Sizes are logical pixels before the user's text scale.
struct TextStyle {
    double size = 14;
    /// A factor of the size.
    double lineHeight = 1.43;
    QFont::Weight weight = QFont::Normal;
    Family family = Family::Text;
    double letterSpacing = 0;

    /// This style, but for one field.
    template <class Value>
    constexpr TextStyle with(Value TextStyle::*field, Value value) const {
        TextStyle changed = *this;
        changed.*field = value;
        return changed;
    }
    constexpr TextStyle sized(double value) const { return with(&TextStyle::size, value); }
    constexpr TextStyle leading(double value) const { return with(&TextStyle::lineHeight, value); }
    constexpr TextStyle spaced(double value) const {
        return with(&TextStyle::letterSpacing, value);
    }
    constexpr TextStyle weighted(QFont::Weight value) const {
        return with(&TextStyle::weight, value);
    }
    constexpr TextStyle bold() const { return weighted(QFont::Bold); }
    constexpr TextStyle monospace() const { return with(&TextStyle::family, Family::Monospace); }

    /// The font and the height of a line at the current text scale.
    QFont font() const;
    int linePixels() const;
};

namespace type {

inline constexpr TextStyle kHeadlineLarge{36, 1.25, QFont::Bold, Family::Display};
inline constexpr TextStyle kHeadlineMedium{28, 1.29, QFont::Normal, Family::Display};
inline constexpr TextStyle kHeadlineSmall{24, 1.33, QFont::Normal, Family::Display};
inline constexpr TextStyle kTitleLarge{26, 1.35, QFont::Bold, Family::Display};
inline constexpr TextStyle kTitleMedium{20, 1.25, QFont::Bold, Family::Display};
inline constexpr TextStyle kTitleSmall{14, 1.43, QFont::Bold, Family::Display, 0.1};
inline constexpr TextStyle kBodyLarge{16, 1.8};
inline constexpr TextStyle kBodyMedium{14, 1.43};
inline constexpr TextStyle kBodySmall{12, 1.42};
inline constexpr TextStyle kLabelLarge{14, 1.43, QFont::Medium};
inline constexpr TextStyle kLabelMedium{12, 1.33, QFont::Medium};
inline constexpr TextStyle kLabelSmall{11, 1.45, QFont::Medium};

}  // namespace type

}  // namespace talvine::desk::theme
