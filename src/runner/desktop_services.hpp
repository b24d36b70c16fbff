#pragma once

// The desktop's own file dialogs, clipboard and URL handlers, as services of the application.

#include "desk/services/host.hpp"

namespace talvine::runner {

class DesktopFileDialogs : public desk::FileDialogs {
public:
    explicit DesktopFileDialogs(QWidget* window) : window_(window) {}

    desk::Task<QStringList> chooseFileToOpen(QStringList extensions) override;
    desk::Task<std::optional<QString>> chooseFileToSave(QString name, QString extension,
                                                        QString mimeType) override;

private:
    QWidget* window_;
};

class DesktopClipboard : public desk::Clipboard {
public:
    bool copyText(const QString& text) override;
    bool copyPng(const QByteArray& png) override;
};

class DesktopUrlLauncher : public desk::UrlLauncher {
public:
    bool open(const QUrl& url) override;
};

}  // namespace talvine::runner
