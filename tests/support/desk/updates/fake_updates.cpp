/*
 * Plays the release feed, the installed application and the prepared update for one
 * UpdateController. The controller receives this same object in two roles, so it must be owned by
 * a shared_ptr, or shared_from_this throws. Downloading and preparing pass through perform, which
 * logs the step and can hold it until it is cancelled.
 */
#include "support/desk/updates/fake_updates.hpp"

namespace talvine::test {

using namespace desk;

AppRelease sampleRelease(const QString& version) {
    // Version 1.1.0 gives desktop-Talvine-1.1.0-linux-x64.tar.gz, and the second asset adds .json
    // to that.
    const QString name = "desktop-Talvine-" + version + "-linux-x64.tar.gz";
    return {.version = version,
            .body = "- Tables keep their rules across pages\n- Faster previews of long drafts",
            .assets = {{.name = name, .size = 50 << 20}, {.name = name + ".json"}}};
}

std::unique_ptr<UpdateController> FakeUpdates::controller(
    std::shared_ptr<PreferenceStore> preferences) {
    return std::make_unique<UpdateController>(shared_from_this(), std::move(preferences),
                                              shared_from_this());
}

Task<> FakeUpdates::perform(QString step, SharedCancellation cancellation) {
    steps << step;
    if (step != stalledStep) co_return;
    const Completion<> cancelled;
    // Cancelling runs this hook, which completes the wait below; until then the step stays under
    // way.
    cancellation->setHook([cancelled] { cancelled.complete(); });
    co_await cancelled.wait();
}

FakeUpdates::Answer<AppRelease> FakeUpdates::latest() {
    co_return UpdateResult<AppRelease>(feed);
}

FakeUpdates::Answer<VerifiedPackage> FakeUpdates::verifiedPackage(AppRelease release,
                                                                  UpdateTarget target) {
    VerifiedPackage package{*release.packageFor(target)};
    co_return std::move(package);
}

FakeUpdates::Answer<InstalledApp> FakeUpdates::installed() {
    co_return InstalledApp(app);
}

FakeUpdates::Answer<QString> FakeUpdates::download(VerifiedPackage package,
                                                   SharedCancellation cancellation,
                                                   DownloadProgress progress) {
    // Half is reported before the step can stall: 26,214,400 of 52,428,800 bytes for the sample
    // release.
    progress(package.asset.size / 2, package.asset.size);
    co_await perform("download", cancellation);
    co_return QString("/downloads/" + package.asset.name);
}

FakeUpdates::Answer<> FakeUpdates::open(QString) {
    steps << "open";
    co_return {};
}

FakeUpdates::Answer<std::shared_ptr<PreparedUpdate>> FakeUpdates::prepareRestart(
    QString, VerifiedPackage, QString, SharedCancellation cancellation) {
    // Taken before the wait, this reference keeps the object alive while the step stalls. It is
    // then returned as the prepared update, so arm and abort are logged here too.
    const auto self = shared_from_this();
    co_await perform("prepare", cancellation);
    if (preparationProblem) co_return fail(*preparationProblem);
    co_return std::shared_ptr<PreparedUpdate>(self);
}

UpdateResult<> FakeUpdates::arm() {
    steps << "arm";
    return {};
}

}  // namespace talvine::test
