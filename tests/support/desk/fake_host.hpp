#pragma once

#include <QPointer>
#include <QUrl>

#include <vector>

#include "desk/services/host.hpp"
#include "desk/services/preference_store.hpp"

namespace talvine::test {

/// The runner's services, installed for as long as this object lives. A test sets the answers and
/// reads what was asked.
class FakeHost : desk::FileDialogs, desk::HostContext, desk::Clipboard, desk::UrlLauncher {
public:
    FakeHost();
    ~FakeHost() override;

    QStringList filesToOpen;  ///< The next open dialog's answer; empty cancels.
    QString saveDirectory;    ///< Where save dialogs put their suggested name; empty cancels.
    bool urlsOpen = true;
    bool exitAllowed = true;
    double preferredTextScale = 1;
    void setPreferences(bool dark, bool reducedMotion);

    QStringList offeredExtensions;  ///< By the last open dialog.
    QStringList savedPaths;
    QString copiedText;
    QByteArray copiedPng;
    bool clipboardRefuses = false;  ///< For the next image.
    QList<QUrl> openedUrls;
    int exitRequests = 0;

private:
    desk::Task<QStringList> chooseFileToOpen(QStringList extensions) override;
    desk::Task<std::optional<QString>> chooseFileToSave(QString name, QString extension,
                                                        QString mimeType) override;
    QStringList arguments() const override { return {}; }
    bool prefersDark() const override { return dark_; }
    bool prefersReducedMotion() const override { return reducedMotion_; }
    double textScale() const override { return preferredTextScale; }
    void onPreferencesChanged(QObject* owner, std::function<void()> listener) override;
    desk::Task<bool> requestExit() override;
    bool copyText(const QString& text) override {
        copiedText = text;
        return true;
    }
    bool copyPng(const QByteArray& png) override {
        if (clipboardRefuses) return false;
        copiedPng = png;
        return true;
    }
    bool open(const QUrl& url) override;

    desk::Host services_{*this, *this, *this, *this};
    bool dark_ = false;
    bool reducedMotion_ = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> listeners_;
};

class MemoryPreferenceStore : public desk::PreferenceStore {
public:
    QVariantHash values;
    QStringList writtenKeys;
    bool refusesWrites = false;

    QVariant read(const QString& key) const override { return values.value(key); }
    desk::Task<bool> write(QString key, QVariant value) override;
    desk::Task<> flushed() override { co_return; }
};

}  // namespace talvine::test
