#pragma once

#include "desk/updates/update_controller.hpp"

namespace talvine::test {

/// A release with a Linux package of 50 MB and its manifest.
desk::AppRelease sampleRelease(const QString& version);

/// The feed, the machine and the updater in one. A test sets the answers and reads what was done.
class FakeUpdates : public desk::UpdateHost,
                    public desk::UpdateRepository,
                    public desk::PreparedUpdate,
                    public std::enable_shared_from_this<FakeUpdates> {
public:
    template <class T = void>
    using Answer = desk::Task<desk::UpdateResult<T>>;

    desk::InstalledApp app{.version = "1.0.0", .target = {"linux", "x64"}, .automaticUpdate = true};
    desk::UpdateResult<desk::AppRelease> feed = sampleRelease("1.1.0");
    std::optional<desk::UpdateProblem> preparationProblem;
    /// The step, "download" (halfway) or "prepare", that waits until it is cancelled.
    QString stalledStep;
    /// "download", "open", "prepare", "arm" and "abort", as they happened.
    QStringList steps;

    std::unique_ptr<desk::UpdateController> controller(
        std::shared_ptr<desk::PreferenceStore> preferences);

private:
    desk::Task<> perform(QString step, desk::SharedCancellation cancellation);

    Answer<desk::AppRelease> latest() override;
    Answer<desk::VerifiedPackage> verifiedPackage(desk::AppRelease release,
                                                  desk::UpdateTarget target) override;
    void close() override {}
    Answer<desk::InstalledApp> installed() override;
    Answer<QString> download(desk::VerifiedPackage package, desk::SharedCancellation cancellation,
                             desk::DownloadProgress progress) override;
    Answer<> open(QString path) override;
    Answer<std::shared_ptr<desk::PreparedUpdate>> prepareRestart(
        QString path, desk::VerifiedPackage package, QString version,
        desk::SharedCancellation cancellation) override;
    desk::UpdateResult<> arm() override;
    void abort() override { steps << "abort"; }
};

}  // namespace talvine::test
