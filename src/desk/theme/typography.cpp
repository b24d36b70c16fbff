/*
 * Turns a text style into a `QFont` and a line height at the text scale of the moment, so a font
 * that a caller keeps does not follow later changes.
 */
#include "desk/theme/typography.hpp"

#include <QStringList>

#include "desk/theme/theme.hpp"

namespace talvine::desk::theme {
namespace {

const QStringList& familiesOf(Family family) {
    static const QString chinese = "Noto Sans CJK SC";
    // Qt tries the families in order, so Chinese text falls through to the second where the first
    // lacks the glyphs.
    static const QStringList text{"Roboto", chinese, "sans-serif"};
    static const QStringList display{"EB Garamond 12", chinese, "Georgia", "serif"};
    static const QStringList monospace{"DejaVu Sans Mono", chinese, "monospace"};
    return family == Family::Text ? text : family == Family::Display ? display : monospace;
}

}  // namespace

QFont TextStyle::font() const {
    QFont font(familiesOf(family));
    font.setPixelSize(qRound(scaled(size)));
    font.setWeight(weight);
    // Unhinted advances keep a text's width the same at every device scale.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    if (letterSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

int TextStyle::linePixels() const {
    // Rounded once, from the unrounded size: 14 at a scale of 1.25 is 17.5, which times 1.43 gives
    // 25, though the font itself is 18 pixels.
    return qRound(scaled(size) * lineHeight);
}

}  // namespace talvine::desk::theme
