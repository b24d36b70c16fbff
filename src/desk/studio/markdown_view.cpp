#include "desk/studio/markdown_view.hpp"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>

#include "base/numeric.hpp"
#include "desk/kit/text_input.hpp"

namespace talvine::desk::studio {

using namespace kit;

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
