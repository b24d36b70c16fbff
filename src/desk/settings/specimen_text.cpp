#include "desk/settings/specimen_text.hpp"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTransform>
#include <span>

#include "desk/theme/theme.hpp"

namespace talvine::desk {
namespace {

constexpr double kLightInkLuminance = 0.82;
constexpr double kFaintestInk = 0.85;
// In ems of a line's largest font.
constexpr double kLineHeight = 1.3;
constexpr double kBaseline = 0.98;
/// More than any specimen can show.
constexpr std::size_t kMostCharacters = 400;

struct Character {
    QPainterPath outline;
    double advance;
    /// A line may start with it.
    bool canStartLine = false;
};

Character interfaceCharacter(const QString& text) {
    QFont font = theme::type::kBodyMedium.font();
    font.setPixelSize(FontPreviewLoader::kFaceSize);
    QPainterPath outline;
    outline.addText(0, 0, font, text);
    return {outline, QFontMetricsF(font).horizontalAdvance(text)};
}

/// At the size of the loader's faces.
Character unscaledCharacter(char32_t code, const FontFamily& family) {
    const QString text = QString::fromUcs4(&code, 1);
    if (!family) return interfaceCharacter(text);
    for (const QString& candidate : {*family, FontPreviewLoader::kDefaultFamily}) {
        const QRawFont face = FontPreviewLoader::instance().face(candidate);
        const QList<quint32> glyphs =
            face.isValid() ? face.glyphIndexesForString(text) : QList<quint32>();
        if (glyphs.value(0) == 0) continue;
        return {face.pathForGlyph(glyphs.front()),
                face.advancesForGlyphIndexes(glyphs).front().x()};
    }
    return interfaceCharacter(text);
}

Character characterOf(char32_t code, const FontRun& run) {
    const double scale = run.size / FontPreviewLoader::kFaceSize;
    const Character unscaled = unscaledCharacter(code, run.family);
    return {QTransform::fromScale(scale, scale).map(unscaled.outline), unscaled.advance * scale};
}

std::vector<Character> charactersOf(const std::vector<FontRun>& runs) {
    QString whole;
    for (const FontRun& run : runs) {
        whole += run.text;
    }
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, whole);
    std::vector<Character> characters;
    qsizetype utf16Offset = 0;
    for (const FontRun& run : runs) {
        for (const char32_t code : run.text.toUcs4()) {
            if (characters.size() == kMostCharacters) return characters;
            breaks.setPosition(utf16Offset);
            characters.emplace_back(characterOf(code, run)).canStartLine = breaks.isAtBoundary();
            utf16Offset += QChar::requiresSurrogates(code) ? 2 : 1;
        }
    }
    return characters;
}

/// At least one, so that every line makes progress. Blanks may hang past the end.
std::size_t countFitting(std::span<const Character> characters, double width) {
    std::size_t count = 0;
    for (double x = 0; count < characters.size(); ++count) {
        x += characters[count].advance;
        if (x > width && count > 0 && !characters[count].outline.isEmpty()) break;
    }
    return count;
}

/// The last place up to `fitting` at which the line may break, or else `fitting` itself.
std::size_t breakBefore(std::span<const Character> characters, std::size_t fitting) {
    for (std::size_t count = fitting; count > 0; --count) {
        if (characters[count].canStartLine) return count;
    }
    return fitting;
}

}  // namespace

std::vector<FontRun> buildMixedFontSpan(const QString& sample, const SpecimenStyle& style) {
    static const QRegularExpression pieces("([A-Za-z]+)|([0-9]+)|[^A-Za-z0-9]+");
    const FontFamily& latinFamily = style.latinFamily ? style.latinFamily : style.mainFamily;
    const double latinSize = style.fontSize * style.latinFontScale / 100;
    const bool digitsAreLatin = style.latinDigits && style.latinFamily;

    std::vector<FontRun> runs;
    for (const QRegularExpressionMatch& piece : pieces.globalMatch(sample)) {
        const bool isLatin = piece.hasCaptured(1) || (piece.hasCaptured(2) && digitsAreLatin);
        runs.push_back({piece.captured(), isLatin ? latinFamily : style.mainFamily,
                        isLatin ? latinSize : style.fontSize});
    }
    return runs;
}

bool isLightInk(const QColor& ink) {
    return theme::luminance(ink) > kLightInkLuminance;
}

QColor specimenInk(const QColor& ink) {
    if (isLightInk(ink)) return theme::argb(0xFF23201B);
    return theme::withAlpha(ink, std::max<double>(ink.alphaF(), kFaintestInk));
}

SpecimenOutline outlineRuns(const std::vector<FontRun>& runs, double width, int maxLines) {
    SpecimenOutline result{{}, {0, 0}};
    if (runs.empty()) return result;
    result.path.setFillRule(Qt::WindingFill);
    const double em = std::ranges::max(runs, {}, &FontRun::size).size;
    const std::vector<Character> characters = charactersOf(runs);

    std::span<const Character> rest = characters;
    for (int line = 0; line < maxLines && !rest.empty(); ++line) {
        std::size_t count = countFitting(rest, width);
        std::optional<Character> ellipsis;
        if (count < rest.size() && line + 1 == maxLines) {
            ellipsis = characterOf(U'…', runs.back());
            count = countFitting(rest, width - ellipsis->advance);
        } else if (count < rest.size()) {
            count = breakBefore(rest, count);
        }

        QPointF pen(0, (line * kLineHeight + kBaseline) * em);
        const auto write = [&](const Character& character) {
            result.path.addPath(character.outline.translated(pen));
            pen.rx() += character.advance;
        };
        std::ranges::for_each(rest.first(count), write);
        if (ellipsis) write(*ellipsis);
        result.size = result.size.expandedTo({pen.x(), (line + 1) * kLineHeight * em});
        rest = rest.subspan(count);
    }
    return result;
}

}  // namespace talvine::desk
