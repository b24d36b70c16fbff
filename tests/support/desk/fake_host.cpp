/*
 * Stands in for the desktop services: public fields hold the answers a test sets, and others
 * record what the application asked. The object registers its own Host on construction and takes
 * it away with a null on destruction, so one instance serves at a time. Preference changes go out
 * through the listeners the application registered.
 */
#include "support/desk/fake_host.hpp"

namespace talvine::test {

FakeHost::FakeHost() {
    desk::installHost(&services_);
}

FakeHost::~FakeHost() {
    desk::installHost(nullptr);
}

void FakeHost::setPreferences(bool dark, bool reducedMotion) {
    dark_ = dark;
    reducedMotion_ = reducedMotion;
    for (const auto& [owner, listener] : listeners_) {
        // The QPointer turns null once its QObject is destroyed, so the listener of a dead owner
        // stays listed but is no longer called.
        if (owner) listener();
    }
}

desk::Task<QStringList> FakeHost::chooseFileToOpen(QStringList extensions) {
    offeredExtensions = extensions;
    // The exchange empties the answer, so another dialog without a new one counts as cancelled.
    co_return std::exchange(filesToOpen, {});
}

desk::Task<std::optional<QString>> FakeHost::chooseFileToSave(QString name, QString extension,
                                                              QString) {
    if (saveDirectory.isEmpty()) co_return std::nullopt;
    savedPaths.append(saveDirectory + '/' + name + '.' + extension);
    co_return QString(savedPaths.back());
}

void FakeHost::onPreferencesChanged(QObject* owner, std::function<void()> listener) {
    listeners_.emplace_back(owner, std::move(listener));
}

desk::Task<bool> FakeHost::requestExit() {
    ++exitRequests;
    co_return bool{exitAllowed};
}

bool FakeHost::open(const QUrl& url) {
    openedUrls.append(url);
    return urlsOpen;
}

desk::Task<bool> MemoryPreferenceStore::write(QString key, QVariant value) {
    if (refusesWrites) co_return false;
    values[key] = value;
    writtenKeys.append(key);
    co_return true;
}

}  // namespace talvine::test
