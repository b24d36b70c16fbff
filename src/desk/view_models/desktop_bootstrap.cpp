/*
 * Runs the application's start and exit as coroutines. start clears away the previous attempt and
 * calls bringUp, which deals with a pending update, starts the engine and ends in openWorkspace;
 * from then on watchEngine waits for the engine to exit. The object may close or be destroyed
 * during any wait, so the steps test whileOpen before they touch members again. prepareToExit sets
 * closing_, which makes those tests fail.
 */
#include "desk/view_models/desktop_bootstrap.hpp"

#include <QPointer>

namespace talvine::desk {

DesktopBootstrap::DesktopBootstrap(BootstrapOptions options) : options_(std::move(options)) {}

DesktopBootstrap::~DesktopBootstrap() {
    // The workspace goes before its engine is told to stop.
    workspace_.reset();
    if (backend_) backend_->stop();
}

std::function<bool()> DesktopBootstrap::whileOpen() {
    // The guarded pointer is tested before closing_, so the test can still be called after this
    // object is gone.
    return [self = QPointer(this)] { return self && !self->closing_; };
}

void DesktopBootstrap::setPhase(Phase phase) {
    phase_ = phase;
    emit phaseChanged();
}

Task<> DesktopBootstrap::start() {
    if (closing_ || (phase_ != Phase::idle && phase_ != Phase::failed)) co_return;
    const auto open = whileOpen();
    dataInUse_ = false;
    // Set before the first wait, so a second call of start returns at once.
    setPhase(Phase::startingEngine);
    co_await releasePreviousAttempt();
    if (!open()) co_return;

    const Outcome<> outcome = co_await bringUp();
    // An attempt abandoned because of closing also yields success, and so never shows as a
    // failure.
    if (outcome || !open()) co_return;
    co_await releasePreviousAttempt();
    qWarning().noquote() << "Bundled backend startup failed:" << outcome.error().message;
    if (!open()) co_return;
    // Asked only after this attempt's own engine has been stopped, so that it is not mistaken for
    // another's.
    dataInUse_ = DesktopBackend::dataInUse(options_.supportDirectory);
    setPhase(Phase::failed);
}

Task<> DesktopBootstrap::releasePreviousAttempt() {
    // Copied because this object may be gone once the draft has been saved. The engine is stopped
    // after that, and the local workspace is destroyed in between.
    const auto backend = backend_;
    if (const auto workspace = std::move(workspace_)) {
        workspace->dispose();
        // The next workspace must find this one's last draft.
        co_await workspace->persist();
    }
    if (backend) co_await backend->stop();
}

Task<Outcome<>> DesktopBootstrap::bringUp() {
    const auto open = whileOpen();
    if (options_.supportDirectory.isEmpty()) {
        CO_TRY(options_.supportDirectory, applicationSupportDirectory());
    }
    const QString directory = options_.supportDirectory;
    // Another instance works with this data, and its update is not ours to finish.
    if (DesktopBackend::dataInUse(directory)) {
        co_return failure(Failure::Kind::State, "An engine already runs on " + directory);
    }
    if (const auto updates = options_.updates) {
        transaction_ = updates->read(directory);
        // A transaction means that an update is waiting to hear from this version. The start is
        // recorded without a process id here, and again with one when the engine runs. With no
        // transaction, an interrupted update may still need recovery.
        if (transaction_) {
            CO_CHECK(transaction_->recordStarted(std::nullopt));
        } else {
            CO_TRY(const auto recovery, co_await updates->recover(directory));
            if (recovery && !open()) recovery->abort();
            if (!open()) co_return {};
            if (recovery) co_return co_await recoverAndExit(recovery);
        }
    }

    const auto backend = std::make_shared<DesktopBackend>(options_.engineExecutable);
    backend_ = backend;
    // The transaction is captured by value, so the callback does not reach into this object.
    const DesktopBackend::ProcessStarted record = [transaction = transaction_](qint64 pid) {
        return transaction ? transaction->recordStarted(pid) : Outcome<>();
    };
    CO_TRY(const auto api, co_await backend->start(directory, record));
    if (!open()) co_return {};
    co_return co_await openWorkspace(api);
}

Task<Outcome<>> DesktopBootstrap::recoverAndExit(
    std::shared_ptr<StartupUpdates::Recovery> recovery) {
    // The recovery is armed before the exit is requested, and aborted if either step fails.
    // Nothing of this object is used after the wait.
    Outcome<> outcome = recovery->arm();
    if (outcome) {
        const bool exiting = co_await options_.updates->requestExit();
        if (!exiting) outcome = failure(Failure::Kind::State, "The exit for an update was refused");
    }
    if (!outcome) recovery->abort();
    co_return std::move(outcome);
}

Task<Outcome<>> DesktopBootstrap::openWorkspace(std::shared_ptr<HandwritingApi> api) {
    const auto open = whileOpen();
    setPhase(Phase::openingWorkspace);
    // The store is opened once and kept for later starts, unlike the workspace.
    if (!preferences_) {
        auto preferences = co_await FilePreferenceStore::open(options_.supportDirectory);
        if (!open()) co_return {};
        preferences_ = std::move(preferences);
    }
    workspace_ =
        std::make_unique<Workspace>(WorkspaceOptions{.api = std::move(api),
                                                     .managedBackend = true,
                                                     .supportDirectory = options_.supportDirectory,
                                                     .preferences = preferences_,
                                                     .timing = options_.timing});
    co_await workspace_->initialize();
    if (!open()) co_return {};
    if (!workspace_->connected()) {
        co_return failure(Failure::Kind::State,
                          "Workspace connection failed: " + workspace_->generation().message());
    }
    setPhase(Phase::ready);
    watchEngine();
    co_return {};
}

Task<> DesktopBootstrap::watchEngine() {
    const auto open = whileOpen();
    const auto backend = backend_;
    co_await backend->exited();
    // A deliberate stop is not a failure: during a restart the phase is no longer ready, and later
    // backend_ is another engine. An old watcher therefore changes nothing.
    if (open() && phase_ == Phase::ready && backend_ == backend) setPhase(Phase::failed);
}

void DesktopBootstrap::confirmHealth() {
    // The phase is tested before the workspace is used, because only ready guarantees that there
    // is one.
    if (closing_ || phase_ != Phase::ready || !workspace_->connected() || !transaction_) return;
    if (const Outcome<> done = transaction_->acknowledge(workspace_->engineVersion()); !done) {
        qWarning().noquote() << "Update health confirmation failed:" << done.error().message;
    }
}

void DesktopBootstrap::paused() {
    if (workspace_) workspace_->api()->cancelAll();
}

Task<> DesktopBootstrap::prepareToExit() {
    // Comes first, so that a start under way gives up at its next test.
    closing_ = true;
    const QPointer workspace(workspace_.get());
    const auto preferences = preferences_;
    const auto backend = backend_;
    // An update waits for the engine itself, which ends when its input closes with this process.
    const bool stopsEngine = backend && !(options_.updates && options_.updates->exiting());

    // The first flush runs before the engine is stopped. The members were copied above, so the
    // waits do not depend on this object.
    if (workspace) co_await workspace->flush();
    if (stopsEngine) co_await backend->stop();
    if (workspace && stopsEngine) co_await workspace->api()->cancelAll();
    // The window has stayed open meanwhile, and may have taken more input.
    if (workspace && workspace->savePending()) co_await workspace->flush();
    if (preferences) co_await preferences->flushed();
}

}  // namespace talvine::desk
