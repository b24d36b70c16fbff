/*
 * Turns a sample string into a vector outline in two steps. `buildMixedFontSpan` cuts the string
 * into runs that carry a family and a size. `outlineRuns` then splits the runs into characters,
 * measures each one alone, breaks lines by those widths, and shapes each finished line again in
 * longer stretches for the actual drawing. Text is shaped at the one size of the loader's faces
 * and scaled afterwards. Two separate functions fit the ink's colour to the paper.
 */
#include "desk/settings/specimen_text.hpp"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTransform>
#include <span>

#include "desk/services/text_shaping.hpp"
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

/// A letter with its accents.
struct Character {
    QString text;
    /// Invalid for the interface's own font.
    QRawFont face;
    double size;
    /// Standing alone, which is close enough for breaking lines.
    double advance = 0;
    /// A line may start with it.
    bool canStartLine = false;
};

struct Writing {
    QPainterPath outline;
    double advance;
};

/// At the size of the loader's faces.
Writing unscaledWriting(const QString& text, const QRawFont& face) {
    // Both branches must work at `kFaceSize`, because `writingOf` applies one scale to whichever
    // result it gets.
    if (face.isValid()) {
        const ShapedText shaped(text, face);
        return {shaped.outline(), shaped.advance()};
    }
    QFont font = theme::type::kBodyMedium.font();
    font.setPixelSize(FontPreviewLoader::kFaceSize);
    QPainterPath outline;
    outline.addText(0, 0, font, text);
    return {outline, QFontMetricsF(font).horizontalAdvance(text)};
}

Writing writingOf(const QString& text, const QRawFont& face, double size) {
    // Outline and advance share this factor; at half of `kFaceSize` both are halved. Scaling only
    // one would set the following stretch in the wrong place.
    const double scale = size / FontPreviewLoader::kFaceSize;
    const Writing unscaled = unscaledWriting(text, face);
    return {QTransform::fromScale(scale, scale).map(unscaled.outline), unscaled.advance * scale};
}

QRawFont faceFor(char32_t code, const FontFamily& family) {
    // A run without a family does not try the default family but goes straight to the interface's
    // font. That font is also the last resort when neither candidate has a valid face with the
    // character.
    if (!family) return {};
    for (const QString& candidate : {*family, FontPreviewLoader::kDefaultFamily}) {
        const QRawFont face = FontPreviewLoader::instance().face(candidate);
        if (face.isValid() && face.supportsCharacter(code)) return face;
    }
    return {};
}

Character characterOf(const QString& text, const FontRun& run) {
    // The first code point alone picks the face, so a letter with a combining accent follows the
    // letter. The text must not be empty.
    const QRawFont face = faceFor(text.toUcs4().front(), run.family);
    return {text, face, run.size, writingOf(text, face, run.size).advance};
}

std::vector<Character> charactersOf(const std::vector<FontRun>& runs) {
    QString whole;
    for (const FontRun& run : runs) {
        whole += run.text;
    }
    // Line breaks are sought in the joined text, since the edge of a run need not be a place to
    // break. In "Talvine 2026" the runs start at offsets 0, 7 and 8; a line may start at 8, with
    // the "2", but not at 7, with the blank.
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, whole);
    std::vector<Character> characters;
    qsizetype utf16Offset = 0;
    for (const FontRun& run : runs) {
        for (const QString& text : splitAtBoundaries(run.text, QTextBoundaryFinder::Grapheme)) {
            // Bounds the work, as every character is shaped by itself here.
            if (characters.size() == kMostCharacters) return characters;
            breaks.setPosition(utf16Offset);
            characters.emplace_back(characterOf(text, run)).canStartLine = breaks.isAtBoundary();
            utf16Offset += text.size();
        }
    }
    return characters;
}

/// At least one, so that every line makes progress. Blanks may hang past the end.
std::size_t countFitting(std::span<const Character> characters, double width) {
    std::size_t count = 0;
    for (double x = 0; count < characters.size(); ++count) {
        x += characters[count].advance;
        // With a width of 25 and advances of 10, two letters fit. If the third character is a
        // blank it is counted as well, and the letter after it ends the line.
        if (x > width && count > 0 && !characters[count].text.front().isSpace()) break;
    }
    return count;
}

/// The last place up to `fitting` at which the line may break, or else `fitting` itself.
std::size_t breakBefore(std::span<const Character> characters, std::size_t fitting) {
    // Reads `characters[fitting]`, so `fitting` must be less than the size. The index names the
    // first character of the next line: for "ab cdef" with 5 fitting, the search goes back from
    // "e" to "c" and returns 3. It stops short of 0, which would make an empty line.
    for (std::size_t count = fitting; count > 0; --count) {
        if (characters[count].canStartLine) return count;
    }
    return fitting;
}

/// Neighbours of one face and size are shaped together, so that they are kerned and joined.
Writing lineOf(const std::vector<Character>& characters) {
    Writing line{{}, 0};
    for (auto next = characters.begin(); next != characters.end();) {
        const Character& first = *next;
        QString text;
        // Compares the faces really chosen, not the runs: a character taken from the default
        // family splits a run, and adjoining runs with equal face and size merge.
        for (; next != characters.end() && next->face == first.face && next->size == first.size;
             ++next) {
            text += next->text;
        }
        const Writing stretch = writingOf(text, first.face, first.size);
        line.outline.addPath(stretch.outline.translated(line.advance, 0));
        line.advance += stretch.advance;
    }
    return line;
}

}  // namespace

std::vector<FontRun> buildMixedFontSpan(const QString& sample, const SpecimenStyle& style) {
    // Each character falls under one of the three alternatives, so the runs together give back the
    // whole sample. The third has no group, which is how it is told apart below. Accented letters
    // belong to it.
    static const QRegularExpression pieces("([A-Za-z]+)|([0-9]+)|[^A-Za-z0-9]+");
    // Without a Latin family, letters use the main family but still take the Latin scale, while
    // digits keep the full size. A size of 22 at 90 percent gives 19.8.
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
    // Ink with an alpha of 0.5 is raised to 0.85, and opaque ink stays as it is.
    return theme::withAlpha(ink, std::max<double>(ink.alphaF(), kFaintestInk));
}

SpecimenOutline outlineRuns(const std::vector<FontRun>& runs, double width, int maxLines) {
    SpecimenOutline result{{}, {0, 0}};
    // Both the search for the largest size and `runs.back()` below need at least one run.
    if (runs.empty()) return result;
    // With the default odd-even rule, overlapping strokes would leave holes.
    result.path.setFillRule(Qt::WindingFill);
    // Taken over the whole sample, so all lines are equally high, even one that holds only the
    // smaller font.
    const double em = std::ranges::max(runs, {}, &FontRun::size).size;
    const std::vector<Character> characters = charactersOf(runs);

    std::span<const Character> rest = characters;
    for (int line = 0; line < maxLines && !rest.empty(); ++line) {
        std::size_t count = countFitting(rest, width);
        std::optional<Character> ellipsis;
        if (count < rest.size() && line + 1 == maxLines) {
            ellipsis = characterOf("…", runs.back());
            // Measured again in the width the ellipsis leaves: 88 of 100 if it takes 12. No word
            // break is sought here, so the last line may be cut inside a word.
            count = countFitting(rest, width - ellipsis->advance);
        } else if (count < rest.size()) {
            count = breakBefore(rest, count);
        }

        std::vector<Character> shown(rest.begin(), rest.first(count).end());
        if (ellipsis) shown.push_back(*ellipsis);
        const Writing writing = lineOf(shown);
        // With an em of 22, the baselines of the first two lines lie at 21.56 and 50.16, and the
        // two lines are 57.2 high.
        result.path.addPath(writing.outline.translated(0, (line * kLineHeight + kBaseline) * em));
        result.size = result.size.expandedTo({writing.advance, (line + 1) * kLineHeight * em});
        rest = rest.subspan(count);
    }
    return result;
}

}  // namespace talvine::desk
