/*
 * Loads the handwriting fonts and draws the text of page boxes as filled outlines. For each box,
 * paintBox splits the text into paragraphs, has the typesetter break and measure them in ems,
 * finds the largest em that fits the rectangle, and scales the outlines to it through the painter.
 * One Typesetter serves all boxes of a call, so they share its cache of widths.
 */
#include "desk/pdf_workbench/pdf_writing.hpp"

#include <QPainterPath>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <limits>
#include <map>

#include "core/fonts/shipped_fonts.hpp"
#include "desk/models/convert.hpp"
#include "desk/services/font_preview_loader.hpp"
#include "desk/services/text_shaping.hpp"

namespace talvine::desk {
namespace {

// The largest em for a user's text, in page pixels.
constexpr double kMaxAnswerSize = 32;
// Turns the outlines and advances of shaped text into ems, so the faces must have been made at
// kFaceSize.
constexpr double kEmPerPixel = 1.0 / FontPreviewLoader::kFaceSize;

/// The lines of a text, with blanks for tabs and without other control characters.
QStringList paragraphsOf(QString text) {
    // The double negative matches every control character except the line break.
    static const QRegularExpression control(R"([^\P{Cc}\n])");
    // Tabs must be replaced before the removal, as they are control characters too: "a\tb" would
    // otherwise become "ab".
    text.replace('\t', ' ').replace(QChar::LineSeparator, '\n');
    return text.remove(control).split('\n');
}

/// Lays text out in ems: the font size and the line height are both 1. QTextLayout takes only one
/// font by its bytes, so it shapes each stretch of one face, and the lines are broken here.
class Typesetter {
public:
    explicit Typesetter(const PdfHandwritingFont& font) : font_(font) {}

    double width(const QString& text) const {
        const auto [entry, isNew] = widths_.try_emplace(text);
        // Measures by shaping with a callback that draws nothing, once for each distinct string.
        if (isNew) entry->second = shape(text, [](const ShapedText&, double) {});
        return entry->second;
    }

    /// Breaks between words or Chinese characters, and within a word that is too long by itself.
    QStringList wrap(const QString& paragraph, double limit) const {
        // Starts with one empty line, so an empty paragraph still takes up a line.
        QStringList lines{QString()};
        double used = 0;
        const auto place = [&](const QString& piece) {
            // Blanks at the end of a piece may hang over the limit: at a limit of 5 with 3 used, a
            // word of 2 plus a blank of 0.5 stays on the line. A piece is put on an empty line
            // whatever its width, so a single character that is too wide cannot cause endless
            // breaks.
            if (!lines.back().isEmpty() && used + width(piece.trimmed()) > limit) {
                lines.emplace_back();
                used = 0;
            }
            lines.back() += piece;
            used += width(piece);
        };
        for (const QString& word : splitAtBoundaries(paragraph, QTextBoundaryFinder::Line)) {
            // A word wider than a whole line is placed grapheme by grapheme, starting on the
            // current line. With an infinite limit every word fits, and the paragraph stays one
            // line.
            const bool fits = width(word.trimmed()) <= limit;
            std::ranges::for_each(
                fits ? QStringList{word} : splitAtBoundaries(word, QTextBoundaryFinder::Grapheme),
                place);
        }
        return lines;
    }

    QPainterPath outline(const QStringList& lines) const {
        const QRawFont& face = font_.face;
        // With an ascent of 80 and a descent of 20 the first baseline lies at 0.8 em, and each
        // later one 1 em lower. The lower bound of 1 prevents a division by zero.
        double baseline = face.ascent() / std::max(1.0, face.ascent() + face.descent());
        QPainterPath path;
        // Strokes of neighbouring glyphs may overlap; the odd-even rule would leave holes there.
        path.setFillRule(Qt::WindingFill);
        for (const QString& line : lines) {
            shape(line, [&](const ShapedText& stretch, double left) {
                const QTransform toEms(kEmPerPixel, 0, 0, kEmPerPixel, left, baseline);
                path.addPath(toEms.map(stretch.outline()));
            });
            baseline += 1;
        }
        return path;
    }

private:
    struct Stretch {
        const QRawFont* face;
        QString text;
    };

    // Joins neighbouring graphemes that use the same face. In "ab中c", with 中 found only in the
    // fallback, this gives three stretches.
    std::vector<Stretch> stretchesOf(const QString& text) const {
        std::vector<Stretch> stretches;
        for (const QString& cluster : splitAtBoundaries(text, QTextBoundaryFinder::Grapheme)) {
            // The first code point decides for the whole cluster, so combining marks stay with
            // their base. What neither face supports goes to the main face.
            const char32_t base = cluster.toUcs4().front();
            const bool borrowed =
                !font_.face.supportsCharacter(base) && font_.fallback.supportsCharacter(base);
            const QRawFont* face = borrowed ? &font_.fallback : &font_.face;
            if (stretches.empty() || stretches.back().face != face) stretches.push_back({face});
            stretches.back().text += cluster;
        }
        return stretches;
    }

    /// Hands over the stretches of one line, with where each starts, and yields its width.
    double shape(const QString& text,
                 const std::function<void(const ShapedText&, double left)>& take) const {
        double left = 0;
        for (const auto& [face, characters] : stretchesOf(text)) {
            const ShapedText stretch(characters, *face);
            take(stretch, left);
            left += stretch.advance() * kEmPerPixel;
        }
        return left;
    }

    // Held by reference, so the font must outlive the typesetter; the stretches also point to its
    // two faces.
    const PdfHandwritingFont& font_;
    mutable std::map<QString, double> widths_;
};

void paintBox(QPainter& painter, const PdfWritingBox& box, const Typesetter& typesetter,
              const QColor& color) {
    const QRectF& rect = box.rect;
    const double size = box.userDrawn ? std::min(rect.height(), kMaxAnswerSize) : rect.height();
    const double limit =
        box.userDrawn ? rect.width() / size : std::numeric_limits<double>::infinity();

    QStringList lines;
    double width = 0;
    for (const QString& paragraph : paragraphsOf(box.text)) {
        lines << typesetter.wrap(paragraph, limit);
        // A paragraph beyond the limit has been wrapped, so it counts as no wider than the limit.
        width = std::max(width, std::min(typesetter.width(paragraph), limit));
    }
    // Keeps the divisions below from a zero width, as with empty text, and is worded so that NaN
    // returns as well.
    if (!(width > 0 && size > 0)) return;

    const auto height = static_cast<double>(lines.size());
    // If the box of 200 by 50 holds two full lines of 6.25 ems, the candidates are 32, 25 and 32,
    // so the em is 25. The line breaks stay as they were found at 32.
    const double em = std::min({rect.width() / width, rect.height() / height, size});
    painter.save();
    // Cuts off glyphs that reach beyond their box, within whatever clip the painter already has.
    painter.setClipRect(rect, Qt::IntersectClip);
    // An engine line is centred in its height: an em of 30 in a rectangle 40 high starts 5 below
    // the top.
    painter.translate(rect.left(),
                      rect.top() + (box.userDrawn ? 0 : (rect.height() - height * em) / 2));
    painter.scale(em, em);
    painter.fillPath(typesetter.outline(lines), color);
    painter.restore();
}

}  // namespace

Task<Outcome<PdfHandwritingFont>> loadPdfHandwritingFont(std::optional<Upload> uploaded,
                                                         std::optional<QString> fontOption) {
    FontPreviewLoader& loader = FontPreviewLoader::instance();
    const std::optional<QString> name = fontOption.value_or(toQString(fonts::kDefaultFont));
    const FontFamily family = co_await loader.loadPrimaryFont(uploaded, name);
    const QRawFont face = loader.face(family.value_or(QString()));
    if (!face.isValid()) co_return formatError("Unable to load the handwriting font");

    const std::optional<Upload> noUpload;
    const std::optional<QString> fallbackName = toQString(fonts::kWideCoverageFont);
    const FontFamily fallback = co_await loader.loadPrimaryFont(noUpload, fallbackName);
    // Only the main face is required. The fallback goes out unchecked, because stretchesOf passes
    // over one that is invalid.
    co_return PdfHandwritingFont{face, loader.face(fallback.value_or(QString()))};
}

void paintPdfWriting(QPainter& painter, const PdfWritingBoxes& boxes,
                     const PdfHandwritingFont& font, const QColor& color) {
    const Typesetter typesetter(font);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PdfWritingBox& box : boxes) {
        paintBox(painter, box, typesetter, color);
    }
}

}  // namespace talvine::desk
