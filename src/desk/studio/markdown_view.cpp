#include "desk/studio/markdown_view.hpp"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextTable>

#include "base/numeric.hpp"
#include "desk/kit/text_input.hpp"

namespace talvine::desk::studio {
namespace {

using namespace kit;

constexpr double kBlockGap = 8;
constexpr double kListItemGap = 2;
constexpr double kCellPadding = 6;
constexpr double kIndent = 24;

/// Qt's own Markdown reader sets one paragraph directly under the other.
void spaceBlocks(QTextDocument& document) {
    document.setIndentWidth(kIndent);
    QTextCursor edit(&document);
    edit.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        // Each line of code is a block of its own.
        const bool inCode = format.hasProperty(QTextFormat::BlockCodeLanguage) &&
                            block.next().blockFormat().hasProperty(QTextFormat::BlockCodeLanguage);
        const bool inList = block.textList() && block.next().textList();
        format.setTopMargin(0);
        format.setBottomMargin(inCode || cursor.currentTable() ? 0
                               : inList                        ? kListItemGap
                                                               : kBlockGap);
        cursor.setBlockFormat(format);
    }
    edit.endEditBlock();
}

void ruleTables(QTextDocument& document, const QColor& line) {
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

MarkdownView::MarkdownView(const QString& markdown, std::function<void(const QUrl&)> openLink) {
    adoptTextInput(this);
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, [open = std::move(openLink)](const QUrl& address) {
        if (address.scheme() == "http" || address.scheme() == "https") open(address);
    });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF& size) { setFixedHeight(ceil_to<int>(size.height())); });

    document()->setDefaultFont(type::kBodyMedium.font());
    document()->setMarkdown(markdown,
                            {QTextDocument::MarkdownDialectGitHub, QTextDocument::MarkdownNoHTML});
    spaceBlocks(*document());
    applyLook();
    onLookChange(this, [this] { applyLook(); });
}

QVariant MarkdownView::loadResource(int, const QUrl&) {
    // Given no picture, Qt would go on to look for the file itself.
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    return blank;
}

void MarkdownView::applyLook() {
    styleTextInput(this, type::kBodyMedium, colors().onSurface);
    QTextCharFormat link;
    link.setForeground(colors().primary);
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    ruleTables(*document(), colors().outlineVariant);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange& run : block.textFormats()) {
            if (!run.format.isAnchor()) continue;
            cursor.setPosition(block.position() + run.start);
            cursor.setPosition(cursor.position() + run.length, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(link);
        }
    }
    cursor.endEditBlock();
}

}  // namespace talvine::desk::studio
