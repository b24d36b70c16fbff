/*
 * Adapts the updater's transactions to the interface that start-up works with, converting paths,
 * strings and failures on the way. One route reads the transaction of a relaunch, through which
 * start-up records that it began and acknowledges the engine version. The other recovers an
 * interrupted update, which start-up may then arm or abort. Requests to exit go through the flag
 * shared with other update exits.
 */
#include "desk/updates/desktop_startup_updates.hpp"

#include "desk/models/convert.hpp"
#include "desk/updates/desktop_exit.hpp"
#include "desk/updates/prepared_desktop_update.hpp"

namespace talvine::desk {
namespace {

Failure toFailure(const updater::UpdaterFailure& cause) {
    return {Failure::Kind::State, toQString(cause.text()), toQString(cause.code)};
}

class RelaunchTransaction : public StartupUpdates::Transaction {
public:
    explicit RelaunchTransaction(updater::DesktopUpdateStartup startup)
        : startup_(std::move(startup)) {}

    Outcome<> recordStarted(std::optional<qint64> sidecarPid) override {
        return startup_.recordStarted(sidecarPid).map_error(toFailure);
    }
    Outcome<> acknowledge(const QString& engineVersion) override {
        return startup_.acknowledge(engineVersion.toStdString()).map_error(toFailure);
    }

private:
    updater::DesktopUpdateStartup startup_;
};

class ReadyRecovery : public StartupUpdates::Recovery {
public:
    explicit ReadyRecovery(SharedDesktopUpdate update) : update_(std::move(update)) {}

    Outcome<> arm() override { return update_->arm().map_error(toFailure); }
    void abort() override { update_->abort(); }

private:
    // Shared ownership keeps the conversation with the updater alive for as long as the recovery
    // is held.
    SharedDesktopUpdate update_;
};

class DesktopStartupUpdates : public StartupUpdates {
public:
    std::shared_ptr<Transaction> read(const QString& supportDirectory) override {
        const auto startup = updater::DesktopUpdateStartup::read(toPath(supportDirectory));
        // Null tells the caller that no startup transaction was read.
        return startup ? std::make_shared<RelaunchTransaction>(*startup) : nullptr;
    }

    Task<Outcome<std::shared_ptr<Recovery>>> recover(QString supportDirectory) override {
        const auto update = co_await recoverInterruptedUpdate(toPath(supportDirectory));
        if (!update) co_return fail(toFailure(update.error()));
        // Stays null in a successful outcome when there was nothing to recover; a recovery that
        // failed has already been returned as an error.
        std::shared_ptr<Recovery> recovery;
        if (*update) recovery = std::make_shared<ReadyRecovery>(*update);
        co_return std::move(recovery);
    }

    Task<bool> requestExit() override { return requestDesktopUpdateExit(); }
    bool exiting() const override { return exitingForUpdate(); }
};

}  // namespace

std::shared_ptr<StartupUpdates> createStartupUpdates() {
    return std::make_shared<DesktopStartupUpdates>();
}

}  // namespace talvine::desk
