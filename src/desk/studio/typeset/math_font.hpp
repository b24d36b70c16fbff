#pragma once

#include <hb-ot.h>

#include <QPainterPath>
#include <QRawFont>
#include <optional>
#include <unordered_map>

namespace talvine::desk::typeset {

/// A character's outline and measures, in em.
struct Glyph {
    QPainterPath outline{};
    double advance = 0;
    double italicCorrection = 0;
    double accentCentre = 0;
};

/// DejaVu Math TeX Gyre: its outlines through Qt and its MATH table through HarfBuzz. For the
/// interface thread only.
class MathFont {
public:
    static const MathFont& instance();

    /// False when the font is not installed.
    bool isUsable() const;

    /// A length of the MATH table, in em.
    double length(hb_ot_math_constant_t constant) const;
    /// One of the table's percentages, as a factor.
    double ratio(hb_ot_math_constant_t constant) const;

    /// With `forScript`, the sturdier form drawn for small sizes. A character that the font lacks
    /// comes from the system's text fonts.
    Glyph glyph(char32_t character, bool forScript = false) const;
    /// The character in a form at least `extent` long in that direction.
    Glyph stretched(char32_t character, Qt::Orientation direction, double extent) const;

private:
    MathFont();

    std::optional<hb_codepoint_t> indexOf(char32_t character) const;
    hb_codepoint_t scriptFormOf(char32_t character) const;
    const Glyph& glyphAt(hb_codepoint_t index) const;
    std::optional<Glyph> assembled(hb_codepoint_t index, Qt::Orientation direction,
                                   double extent) const;

    QRawFont outlines_;
    hb_font_t* tables_;
    mutable std::unordered_map<hb_codepoint_t, Glyph> glyphs_;
};

}  // namespace talvine::desk::typeset
