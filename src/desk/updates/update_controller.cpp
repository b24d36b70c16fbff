/*
 * Drives an update through checking, downloading, and opening or installing, and emits `changed`
 * as the shared `state_` moves on. The steps are coroutines that await the host, the repository or
 * the updater and write the outcome into `state_`. The controller may be disposed during a wait,
 * so the code after one tests `whileAlive()` or the cancellation before it touches members.
 * `cancel()` reaches running work through `cancellation_`, `restartWanted_` and `prepared_`.
 */
#include "desk/updates/update_controller.hpp"

#include <QPointer>

#include "desk/updates/desktop_exit.hpp"
#include "updater/semantic_version.hpp"

namespace talvine::desk {
namespace {

constexpr char kAutoCheckKey[] = "talvine.updates.autoCheck";

}  // namespace

bool UpdateState::installing() const {
    return phase == UpdatePhase::preparing || phase == UpdatePhase::restarting;
}

// `opening` is tested separately because the phase stays `ready` while the package is being
// opened.
bool UpdateState::busy() const {
    return phase == UpdatePhase::checking || phase == UpdatePhase::downloading || installing() ||
           opening;
}

bool UpdateState::releaseIsNewer() const {
    return installed && release &&
           updater::isNewerVersion(release->version.toStdString(),
                                   installed->version.toStdString());
}

bool UpdateState::canDownload() const {
    return releaseIsNewer() && release->packageFor(installed->target);
}

UpdateController::UpdateController(std::shared_ptr<UpdateHost> host,
                                   std::shared_ptr<PreferenceStore> preferences,
                                   std::shared_ptr<UpdateRepository> repository)
    : host_(std::move(host)),
      preferences_(std::move(preferences)),
      repository_(std::move(repository)) {}

UpdateController::~UpdateController() {
    dispose();
}

void UpdateController::dispose() {
    // Set first, so that `cancel()` below emits nothing.
    disposed_ = true;
    state_.notice.reset();
    // An armed updater is waiting for the application to exit; cancelling now would abort the
    // installation.
    if (state_.phase != UpdatePhase::restarting) cancel();
    repository_->close();
}

std::function<bool()> UpdateController::whileAlive() {
    // The pointer is tested before the flag, because the controller may have been deleted during
    // the wait and not merely disposed.
    return [self = QPointer(this)] { return self && !self->disposed_; };
}

void UpdateController::notify() {
    if (!disposed_) emit changed();
}

void UpdateController::enter(UpdatePhase phase) {
    state_.phase = phase;
    state_.problem.reset();
    state_.notice.reset();
    notify();
}

// ---- Checking

Task<> UpdateController::initialize() {
    const auto alive = whileAlive();
    const QVariant stored = preferences_ ? preferences_->read(kAutoCheckKey) : QVariant();
    const bool isTruthValue = stored.typeId() == QMetaType::Bool;
    // Checking is on unless a stored `false` turns it off. A value of another type, say the text
    // `false`, leaves it on and raises the error; a missing value raises none.
    state_.autoCheck = !isTruthValue || stored.toBool();
    state_.preferenceError = !preferences_ || (stored.isValid() && !isTruthValue);

    const UpdateResult<InstalledApp> installed = co_await host_->installed();
    if (!alive()) co_return;
    if (installed) {
        state_.installed = *installed;
    } else {
        state_.problem = UpdateProblem::unknownVersion;
    }
    notify();
    if (state_.autoCheck) co_await check(true);
}

Task<> UpdateController::check(bool automatic) {
    if (!isFree()) co_return;
    const auto alive = whileAlive();
    enter(UpdatePhase::checking);
    const UpdateResult<> found = co_await findRelease();
    if (!alive()) co_return;

    if (!found) {
        state_.phase = UpdatePhase::failed;
        state_.problem = found.error();
    } else if (!state_.releaseIsNewer()) {
        state_.phase = UpdatePhase::current;
    } else {
        state_.phase = UpdatePhase::available;
        // A newer release stays `available` even when `problemFor` reports something for this
        // target.
        state_.problem = state_.release->problemFor(state_.installed->target);
        state_.notice =
            UpdateNotice{++lastSerial_, "release:" + state_.release->version, automatic};
    }
    notify();
}

Task<UpdateResult<>> UpdateController::findRelease() {
    const auto alive = whileAlive();
    // `initialize` may have failed to read the installed version, so a check tries again.
    if (!state_.installed) {
        const UpdateResult<InstalledApp> installed = co_await host_->installed();
        if (!alive() || !installed) co_return fail(UpdateProblem::unknownVersion);
        state_.installed = *installed;
    }
    if (!updater::parseAppVersion(state_.installed->version.toStdString())) {
        co_return fail(UpdateProblem::unknownVersion);
    }
    CO_TRY(const AppRelease release, co_await repository_->latest());
    if (alive()) state_.release = release;
    co_return {};
}

bool UpdateController::claimNotice(const UpdateNotice& notice) {
    if (state_.phase != UpdatePhase::available || state_.notice != notice ||
        notice.serial <= lastClaimedSerial_) {
        return false;
    }
    // The serial is spent even if the claim is refused below. Say automatic notice 5 for a version
    // was claimed: automatic notice 6 for the same version is refused, while notice 7 from a
    // manual check is granted.
    lastClaimedSerial_ = notice.serial;
    if (notice.automatic && claimedIdentifiers_.contains(notice.identifier)) return false;
    claimedIdentifiers_.insert(notice.identifier);
    return true;
}

Task<> UpdateController::setAutoCheck(bool enabled) {
    if (disposed_) co_return;
    const auto alive = whileAlive();
    // The choice shows before it is stored. A failed write, or having no store, raises the error
    // but leaves the choice in place.
    state_.autoCheck = enabled;
    state_.preferenceError = false;
    notify();

    bool stored = false;
    if (preferences_) stored = co_await preferences_->write(kAutoCheckKey, enabled);
    if (!alive()) co_return;
    state_.preferenceError = !stored;
    notify();
}

// ---- Downloading

Task<> UpdateController::download() {
    if (isFree() && state_.releaseIsNewer()) co_await runDownload();
}

Task<> UpdateController::runDownload() {
    const auto alive = whileAlive();
    state_.received = state_.total = 0;
    state_.downloadedPath.reset();
    // Made before the phase is announced, so that a `cancel()` from a `changed` handler reaches
    // this download.
    cancellation_ = std::make_shared<DownloadCancellation>();
    enter(UpdatePhase::downloading);

    const UpdateResult<> fetched = co_await fetchPackage(cancellation_);
    if (!alive()) co_return;
    if (fetched) {
        state_.phase = UpdatePhase::ready;
    } else {
        const bool cancelled = fetched.error() == UpdateProblem::cancelled;
        // Cancelling leaves the release on offer instead of marking the update as failed.
        state_.phase = cancelled ? UpdatePhase::available : UpdatePhase::failed;
        state_.problem = fetched.error();
    }
    cancellation_.reset();
    notify();
}

/// Disposal cancels, so this object is alive for as long as `cancellation` is not set.
Task<UpdateResult<>> UpdateController::fetchPackage(SharedCancellation cancellation) {
    const auto package =
        co_await repository_->verifiedPackage(*state_.release, state_.installed->target);
    // Must come before `state_` is used: disposal sets the cancellation, and `this` may be gone by
    // now.
    if (cancellation->cancelled()) co_return fail(UpdateProblem::cancelled);
    if (!package) co_return fail(package.error());
    state_.package = *package;

    const DownloadProgress progress = [this, cancellation](qint64 received, qint64 total) {
        if (cancellation->cancelled()) return;
        state_.received = received;
        state_.total = total;
        notify();
    };
    CO_TRY(const QString path, co_await host_->download(*package, cancellation, progress));
    // A download that finished despite the cancellation is not recorded, and the phase does not
    // become `ready`.
    if (cancellation->cancelled()) co_return fail(UpdateProblem::cancelled);
    state_.downloadedPath = path;
    co_return {};
}

Task<> UpdateController::open() {
    if (!isFree() || state_.phase != UpdatePhase::ready) co_return;
    const auto alive = whileAlive();
    state_.opening = true;
    state_.problem.reset();
    notify();

    const UpdateResult<> opened = co_await host_->open(*state_.downloadedPath);
    if (!alive()) co_return;
    // The phase remains `ready`, so opening can be tried again.
    if (!opened) state_.problem = opened.error();
    state_.opening = false;
    notify();
}

// ---- Installing

Task<> UpdateController::updateAndRestart(CanRestart canRestart, SaveWork saveWork) {
    if (!isFree() || !state_.desktopAutomatic() || !state_.releaseIsNewer()) co_return;
    const auto alive = whileAlive();
    restartRunning_ = restartWanted_ = true;
    if (state_.phase != UpdatePhase::ready) co_await runDownload();
    if (!alive()) co_return;

    if (restartWanted_ && state_.phase == UpdatePhase::ready) {
        const UpdateResult<> exiting = co_await prepareAndExit(canRestart, saveWork);
        if (!alive()) co_return;
        if (!exiting) {
            abortPrepared();
            // The downloaded path is still recorded, so a new attempt from `ready` skips the
            // download.
            state_.phase = UpdatePhase::ready;
            state_.problem = exiting.error();
        }
    }
    restartRunning_ = false;
    cancellation_.reset();
    notify();
}

Task<UpdateResult<>> UpdateController::prepareAndExit(CanRestart canRestart, SaveWork saveWork) {
    if (!canRestart()) co_return fail(UpdateProblem::restartDeferred);
    const auto alive = whileAlive();
    cancellation_ = std::make_shared<DownloadCancellation>();
    enter(UpdatePhase::preparing);

    CO_TRY(const auto prepared,
           co_await host_->prepareRestart(*state_.downloadedPath, *state_.package,
                                          state_.release->version, cancellation_));
    // `prepared_` was not set during the wait, so a `cancel()` made then could not abort this
    // updater; it is done here. `alive()` comes first, which keeps `restartWanted_` unread once
    // the controller is gone.
    if (!alive() || !restartWanted_) {
        prepared->abort();
        co_return fail(UpdateProblem::cancelled);
    }
    prepared_ = prepared;

    const bool saved = co_await saveWork();
    if (!saved) co_return fail(UpdateProblem::saveFailed);
    // Saving may take a while, so the wish to restart and the permission given at the start are
    // tested again.
    if (!alive() || !restartWanted_ || !canRestart()) {
        co_return fail(UpdateProblem::restartDeferred);
    }

    // Arming follows saving and the last checks, because an armed updater installs once the
    // application has exited. If the exit is refused, the caller aborts the updater.
    CO_CHECK(prepared->arm());
    enter(UpdatePhase::restarting);
    const bool exiting = co_await requestDesktopUpdateExit();
    if (!exiting) co_return fail(UpdateProblem::restartCancelled);
    co_return {};
}

void UpdateController::cancel() {
    restartWanted_ = false;
    if (cancellation_) cancellation_->cancel();
    // Without a prepared updater, a running coroutine reports the outcome itself. With one, the
    // updater is withdrawn and the phase reset here at once.
    if (!prepared_) return;
    abortPrepared();
    state_.phase = UpdatePhase::ready;
    state_.problem = UpdateProblem::restartCancelled;
    notify();
}

void UpdateController::abortPrepared() {
    // Emptied before the call, so a repeated call finds nothing to abort.
    if (const auto prepared = std::exchange(prepared_, nullptr)) prepared->abort();
}

}  // namespace talvine::desk
