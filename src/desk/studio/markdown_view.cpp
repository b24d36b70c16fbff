/*
 * Lets Qt parse Markdown into the view's document, then restyles that document in place. The
 * constructor labels bare pictures, parses, spaces the blocks once and applies the colours, which
 * applyLook() repeats whenever the look changes. Qt asks loadResource() for each picture; that
 * decodes only data embedded in the address and charges it to a pixel budget the whole view
 * shares.
 */
#include "desk/studio/markdown_view.hpp"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextTable>

#include "base/numeric.hpp"
#include "core/imaging/decode.hpp"
#include "desk/kit/text_input.hpp"
#include "desk/models/convert.hpp"
#include "desk/services/picture.hpp"
#include "prepare/markdown/code_spans.hpp"

namespace talvine::desk::studio {
namespace {

using namespace kit;

constexpr double kBlockGap = 8;
constexpr double kListItemGap = 2;
constexpr double kCellPadding = 6;
constexpr double kIndent = 24;
constexpr QSize kLargestPicture{560, 400};
/// Of all pictures together, since they are decoded while the window waits.
constexpr qint64 kPixelBudget = 16'000'000;

/// The file in a Base64 data address; empty for any other address.
QByteArray embeddedFile(const QUrl& address) {
    // The declared media type is not consulted, only skipped: a path of "image/gif;base64,QUJD"
    // yields the three bytes "ABC". Data without this marker gives an empty result.
    static const QByteArray separator = ";base64,";
    if (address.scheme() != "data") return {};
    const QByteArray data = address.path().toLatin1();
    const qsizetype head = data.indexOf(separator);
    return head < 0 ? QByteArray() : QByteArray::fromBase64(data.mid(head + separator.size()));
}

/// Qt's Markdown reader leaves out a picture that has no label.
QString withLabelledPictures(const QString& markdown) {
    const prepare::Utf16View text = utf16View(markdown);
    prepare::Rewriter rewriter(text);
    for (const prepare::TextRange prose : prepare::illustrationTextRanges(text)) {
        // A single space is label enough. Text outside these ranges keeps its "![]" as written.
        rewriter.replace(prose.start, prose.end,
                         prepare::replaceAll(prose.in(text), u"![]", u"![ ]"));
    }
    return toQString(rewriter.finish());
}

bool isCode(const QTextBlock& block) {
    // Asks whether the property is present, whatever language it names.
    return block.blockFormat().hasProperty(QTextFormat::BlockCodeLanguage);
}

double gapBelow(const QTextBlock& block) {
    // Each line of code is a block of its own.
    if (isCode(block) && isCode(block.next())) return 0;
    if (QTextCursor(block).currentTable()) return 0;
    // Three list items in a row get 2, 2 and 8 below them when a paragraph follows.
    return block.textList() && block.next().textList() ? kListItemGap : kBlockGap;
}

/// Qt's own Markdown reader sets one paragraph directly under the other.
void spaceBlocks(QTextDocument& document) {
    document.setIndentWidth(kIndent);
    QTextCursor edit(&document);
    edit.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // setBlockFormat() replaces the whole format, so the margins are changed on a copy of the
        // block's own; otherwise heading levels and list membership would be lost. With no top
        // margins, the gap between two blocks comes from the upper one alone.
        QTextBlockFormat format = block.blockFormat();
        format.setTopMargin(0);
        format.setBottomMargin(gapBelow(block));
        QTextCursor(block).setBlockFormat(format);
    }
    edit.endEditBlock();
}

void ruleTables(QTextDocument& document, const QColor& line) {
    // Visits only the frames directly under the root.
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table) continue;
        QTextTableFormat format = table->format();
        format.setBorderCollapse(true);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderBrush(line);
        format.setCellSpacing(0);
        format.setCellPadding(kCellPadding);
        format.setTopMargin(kBlockGap);
        table->setFormat(format);
    }
}

}  // namespace

MarkdownView::MarkdownView(const QString& markdown, std::function<void(const QUrl&)> openLink)
    : pixelsLeft_(kPixelBudget) {
    adoptTextInput(this);
    // QTextBrowser would otherwise navigate to a clicked link itself. It still emits
    // anchorClicked, which decides below what is passed on.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, [open = std::move(openLink)](const QUrl& address) {
        if (address.scheme() == "http" || address.scheme() == "https") open(address);
    });
    // Connected before the text is set, so that the first layout already fixes the height.
    // Rounding up keeps the last line whole: 240.3 becomes 241.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF& size) { setFixedHeight(ceil_to<int>(size.height())); });

    document()->setDefaultFont(type::kBodyMedium.font());
    document()->setMarkdown(withLabelledPictures(markdown),
                            {QTextDocument::MarkdownDialectGitHub, QTextDocument::MarkdownNoHTML});
    // Spacing and colours work on finished blocks, so both must follow setMarkdown().
    spaceBlocks(*document());
    applyLook();
    onLookChange(this, [this] { applyLook(); });
}

QVariant MarkdownView::loadResource(int, const QUrl& name) {
    if (const QImage picture = embeddedPicture(name); !picture.isNull()) return picture;
    // Given no picture, Qt would go on to look for the file itself.
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    return blank;
}

QImage MarkdownView::embeddedPicture(const QUrl& address) {
    const QByteArray file = embeddedFile(address);
    // Qt would also read SVG, which can name other files.
    if (!imaging::recognise_format(byteSpan(file))) return {};
    // The size is checked before decoding, so a picture that overruns the budget is never decoded.
    const auto size = pictureSize(file);
    if (!size) return {};
    // Widened before multiplying, as 50,000 × 50,000 would overflow a 32-bit int.
    const qint64 pixels = qint64{size->width()} * size->height();
    if (pixels > pixelsLeft_) return {};
    // Charged at the picture's own size, not the size shown, and not given back if decoding fails.
    // After one of 4000 × 3000, 4,000,000 pixels are left: one of 2500 × 2000 is refused, while a
    // later 1000 × 1000 still fits.
    pixelsLeft_ -= pixels;
    return decodePicture(file, kLargestPicture).value_or(QImage());
}

void MarkdownView::applyLook() {
    styleTextInput(this, type::kBodyMedium, colors().onSurface);
    QTextCharFormat link;
    // Merging sets the colour alone, so bold or italic links stay so.
    link.setForeground(colors().primary);
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    ruleTables(*document(), colors().outlineVariant);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange& run : block.textFormats()) {
            if (!run.format.isAnchor()) continue;
            // A run's start counts from its block: in a block at 40, a run at 5 of length 8
            // selects 45 to 53. Only formats change here, so the positions of later runs stay
            // valid.
            cursor.setPosition(block.position() + run.start);
            cursor.setPosition(cursor.position() + run.length, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(link);
        }
    }
    cursor.endEditBlock();
}

}  // namespace talvine::desk::studio
