#include "desk/pdf_workbench/pdf_writing.hpp"

#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <limits>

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
        for (const Glyph& glyph : glyphsOf(text)) {
            sum += glyph.advance;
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
            for (const Glyph& glyph : glyphsOf(line)) {
                const double em = 1 / glyph.face->pixelSize();
                path.addPath(QTransform(em, 0, 0, em, pen.x(), pen.y())
                                 .map(glyph.face->pathForGlyph(glyph.index)));
                pen.rx() += glyph.advance;
            }
            pen = {0, pen.y() + 1};
        }
        return path;
    }

private:
    struct Glyph {
        const QRawFont* face;
        quint32 index;
        double advance;
    };

    static QStringList split(const QString& text, QTextBoundaryFinder::BoundaryType type) {
        QStringList pieces;
        QTextBoundaryFinder finder(type, text);
        for (qsizetype start = 0; finder.toNextBoundary() > 0; start = finder.position()) {
            pieces << text.mid(start, finder.position() - start);
        }
        return pieces;
    }

    std::vector<Glyph> glyphsOf(const QString& text) const {
        std::vector<Glyph> glyphs;
        for (char32_t character : text.toUcs4()) {
            if (character == U'\t') character = U' ';
            if (QChar::category(character) == QChar::Other_Control) continue;
            const bool borrowed =
                !font_.face.supportsCharacter(character) && font_.fallback.isValid();
            const QRawFont* face = borrowed ? &font_.fallback : &font_.face;
            const quint32 index =
                face->glyphIndexesForString(QString::fromUcs4(&character, 1)).value(0);
            const double advance = face->advancesForGlyphIndexes({index}).value(0).x();
            glyphs.push_back({face, index, advance / face->pixelSize()});
        }
        return glyphs;
    }

    const PdfHandwritingFont& font_;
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
