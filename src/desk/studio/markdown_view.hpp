#pragma once

#include <QTextBrowser>
#include <functional>

namespace talvine::desk::studio {

/// Markdown as selectable rich text, as high as its content. The text may come from anywhere, so it
/// loads no pictures or files, and passes on web links only.
class MarkdownView : public QTextBrowser {
public:
    MarkdownView(const QString& markdown, std::function<void(const QUrl&)> openLink);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    void applyLook();
};

}  // namespace talvine::desk::studio
