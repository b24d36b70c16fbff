/*
 * Connects the update steps to this machine: it reads the installed version, downloads packages,
 * opens them through the system or has the updater prepared for a restart. A successful download
 * records the path and its hash in a map, and both opening and preparing refuse a path that is not
 * there, so a download must come first. The map lives in memory, which means a package from an
 * earlier run has to be downloaded again.
 */
#include "desk/updates/update_host_native.hpp"

#include <QCoreApplication>
#include <QHash>

#include "base/json/value.hpp"
#include "desk/models/convert.hpp"
#include "desk/services/desktop_backend.hpp"
#include "desk/services/host.hpp"
#include "desk/updates/prepared_desktop_update.hpp"
#include "desk/updates/update_download.hpp"
#include "platform/environment.hpp"
#include "updater/records.hpp"

namespace talvine::desk {
namespace {

UpdateResult<InstalledApp> readInstalledApp(const std::filesystem::path& dataDirectory) {
    const auto build = updater::readJson(dataDirectory / "version.json");
    if (!build) return fail(UpdateProblem::unknownVersion);
    const std::string version = updater::requireString(*build, "version").value_or("");
    // Both values must match: 0.1.0 with build 1 is reported with an empty version, while 0.1.0
    // with build 2 stays "0.1.0".
    const bool development =
        version == "0.1.0" && updater::positiveInteger(*build, "build_number") == 1;
    return InstalledApp{
        .version = development ? QString() : toQString(version),
        .target = {updater::kSystem, updater::kArchitecture},
        .automaticUpdate = updater::supportsAutomaticDesktopUpdate(),
        .failedPreviousUpdate = platform::non_empty_env(updater::kFailureVariable).has_value()};
}

// The failure's text goes only to the log, since callers receive just the enum value.
UpdateProblem problemOf(const updater::UpdaterFailure& failure) {
    qWarning().noquote() << "Update preparation failed:" << toQString(failure.text());
    return failure.code == updater::kAnotherInstanceCode ? UpdateProblem::anotherInstance
                                                         : UpdateProblem::desktopUnavailable;
}

// Adapts the updater's own handle to the interface that the controller knows, sharing ownership of
// it.
class ReadyUpdater : public PreparedUpdate {
public:
    explicit ReadyUpdater(SharedDesktopUpdate update) : update_(std::move(update)) {}

    UpdateResult<> arm() override {
        if (!update_->arm()) return fail(UpdateProblem::openFailed);
        return {};
    }
    void abort() override { update_->abort(); }

private:
    SharedDesktopUpdate update_;
};

// Must be owned by a shared pointer, because a download takes a reference to its own host.
class NativeUpdateHost : public UpdateHost, public std::enable_shared_from_this<NativeUpdateHost> {
public:
    NativeUpdateHost(QString supportDirectory, QString dataDirectory)
        : supportDirectory_(std::move(supportDirectory)),
          dataDirectory_(std::move(dataDirectory)) {}

    Task<UpdateResult<InstalledApp>> installed() override {
        // The path is copied into the job, so the background thread never touches this object.
        return inBackground(std::bind_front(readInstalledApp, toPath(dataDirectory_)));
    }

    Task<UpdateResult<QString>> download(VerifiedPackage package, SharedCancellation cancellation,
                                         DownloadProgress progress) override {
        // The map is written after the wait, so the host has to live until then even if its owner
        // lets go.
        const auto keepAlive = shared_from_this();
        const QString updates = supportDirectory_ + '/' + updater::kUpdatesDirectory;
        auto path = co_await downloadVerifiedUpdate(package, updates, cancellation, progress);
        if (path) verified_.insert(*path, package.sha256);
        co_return std::move(path);
    }

    Task<UpdateResult<>> open(QString path) override {
        if (!verified_.contains(path)) co_return fail(UpdateProblem::verification);
        const QString expected = verified_.value(path);
        // The file may have changed on disk since it was downloaded, so the recorded hash is
        // compared afresh. Changed content is a verification problem, whereas a file that cannot
        // be read counts as a failure to open and is not handed to the system.
        const std::optional<QString> digest = co_await hashInBackground(path);
        if (digest && *digest != expected) co_return fail(UpdateProblem::verification);
        if (!digest || !host().urls.open(QUrl::fromLocalFile(path))) {
            co_return fail(UpdateProblem::openFailed);
        }
        co_return {};
    }

    Task<UpdateResult<std::shared_ptr<PreparedUpdate>>> prepareRestart(
        QString path, VerifiedPackage package, QString version,
        SharedCancellation cancellation) override {
        // Knowing the path is not enough: a file downloaded for one release is refused when it
        // comes with the package of another.
        if (!verified_.contains(path) || verified_.value(path) != package.sha256) {
            co_return fail(UpdateProblem::verification);
        }
        const updater::UpdateRequest request{.archive = toPath(path),
                                             .sha256 = package.sha256.toStdString(),
                                             .release = {version.toStdString(), package.buildCode},
                                             .sidecarPid = engineProcessId(),
                                             .supportDirectory = toPath(supportDirectory_)};
        // The hook is set before the flag is read. A cancel that came earlier found no hook to
        // run, so the updater is aborted here instead.
        const UpdaterStarted abortOnCancel = [cancellation](const SharedDesktopUpdate& started) {
            cancellation->setHook([started] { started->abort(); });
            if (cancellation->cancelled()) started->abort();
        };
        const auto update = co_await prepareDesktopUpdate(request, abortOnCancel);
        // From here on a cancel no longer reaches the updater, and stopping it takes the returned
        // object's abort.
        cancellation->setHook({});

        // Tested before the result, so that a preparation aborted by the user is reported as
        // cancelled and not as a failure.
        if (cancellation->cancelled()) co_return fail(UpdateProblem::cancelled);
        if (!update) co_return fail(problemOf(update.error()));
        co_return std::shared_ptr<PreparedUpdate>(std::make_shared<ReadyUpdater>(*update));
    }

private:
    QString supportDirectory_;
    QString dataDirectory_;
    /// The SHA-256 of each package downloaded in this run, by its path.
    QHash<QString, QString> verified_;
};

}  // namespace

std::shared_ptr<UpdateHost> createUpdateHost(QString supportDirectory, QString dataDirectory) {
    if (dataDirectory.isEmpty()) dataDirectory = QCoreApplication::applicationDirPath() + "/data";
    return std::make_shared<NativeUpdateHost>(std::move(supportDirectory),
                                              std::move(dataDirectory));
}

}  // namespace talvine::desk
