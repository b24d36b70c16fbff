#pragma once

#include <QTextBrowser>
#include <functional>

namespace talvine::desk::studio {

/// Markdown as selectable rich text, as high as its content. The text may come from anywhere, so it
/// shows only the pictures embedded in it, loads no files, and passes on web links only.
class MarkdownView : public QTextBrowser {
public:
    MarkdownView(const QString& markdown, std::function<void(const QUrl&)> openLink);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    /// Null for an address that holds no picture, or too large a one.
    QImage embeddedPicture(const QUrl& address);
    void applyLook();

    qint64 pixelsLeft_;
};

}  // namespace talvine::desk::studio
