#include "desk/pdf_workbench/pdf_writing.hpp"

#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <limits>
#include <map>

#include "core/fonts/shipped_fonts.hpp"
#include "desk/models/convert.hpp"
#include "desk/services/font_preview_loader.hpp"

namespace talvine::desk {
namespace {

constexpr double kMaxAnswerSize = 32;

/// Lays text out in ems: the font size and the line height are both 1. QTextLayout cannot be given
/// a font's own outlines together with a fallback.
class Typesetter {
public:
    explicit Typesetter(const PdfHandwritingFont& font) : font_(font) {}

    double width(const QString& text) const {
        double sum = 0;
        for (const char32_t character : text.toUcs4()) {
            sum += glyphOf(character).advance;
        }
        return sum;
    }

    /// Breaks between words or Chinese characters, and within a word that is too long by itself.
    QStringList wrap(const QString& paragraph, double limit) const {
        QStringList lines{QString()};
        double used = 0;
        const auto place = [&](const QString& piece) {
            if (!lines.back().isEmpty() && used + width(piece.trimmed()) > limit) {
                lines.emplace_back();
                used = 0;
            }
            lines.back() += piece;
            used += width(piece);
        };
        for (const QString& word : split(paragraph, QTextBoundaryFinder::Line)) {
            const bool fits = width(word.trimmed()) <= limit;
            std::ranges::for_each(
                fits ? QStringList{word} : split(word, QTextBoundaryFinder::Grapheme), place);
        }
        return lines;
    }

    QPainterPath outline(const QStringList& lines) const {
        const QRawFont& face = font_.face;
        QPointF pen(0, face.ascent() / std::max(1.0, face.ascent() + face.descent()));
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (const QString& line : lines) {
            for (const char32_t character : line.toUcs4()) {
                const Glyph& glyph = glyphOf(character);
                path.addPath(glyph.outline.translated(pen));
                pen.rx() += glyph.advance;
            }
            pen = {0, pen.y() + 1};
        }
        return path;
    }

private:
    struct Glyph {
        QPainterPath outline;
        double advance = 0;
    };

    static QStringList split(const QString& text, QTextBoundaryFinder::BoundaryType type) {
        QStringList pieces;
        QTextBoundaryFinder finder(type, text);
        for (qsizetype start = 0; finder.toNextBoundary() > 0; start = finder.position()) {
            pieces << text.mid(start, finder.position() - start);
        }
        return pieces;
    }

    const Glyph& glyphOf(char32_t character) const {
        const auto [entry, isNew] = glyphs_.try_emplace(character);
        if (isNew) entry->second = readGlyph(character == U'\t' ? U' ' : character);
        return entry->second;
    }

    Glyph readGlyph(char32_t character) const {
        if (QChar::category(character) == QChar::Other_Control) return {};
        const bool borrowed = !font_.face.supportsCharacter(character) && font_.fallback.isValid();
        const QRawFont& face = borrowed ? font_.fallback : font_.face;
        const quint32 index = face.glyphIndexesForString(QString::fromUcs4(&character, 1)).value(0);
        const double em = 1 / face.pixelSize();
        return {QTransform::fromScale(em, em).map(face.pathForGlyph(index)),
                face.advancesForGlyphIndexes({index}).value(0).x() * em};
    }

    const PdfHandwritingFont& font_;
    mutable std::map<char32_t, Glyph> glyphs_;
};

void paintBox(QPainter& painter, const PdfWritingBox& box, const Typesetter& typesetter,
              const QColor& color) {
    const QRectF& rect = box.rect;
    const double size = box.userDrawn ? std::min(rect.height(), kMaxAnswerSize) : rect.height();
    const double limit =
        box.userDrawn ? rect.width() / size : std::numeric_limits<double>::infinity();

    QStringList lines;
    double width = 0;
    for (const QString& paragraph : box.text.split('\n')) {
        lines << typesetter.wrap(paragraph, limit);
        width = std::max(width, std::min(typesetter.width(paragraph), limit));
    }
    if (!(width > 0 && size > 0)) return;

    const auto height = static_cast<double>(lines.size());
    const double em = std::min({rect.width() / width, rect.height() / height, size});
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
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
