#pragma once

// The application's conversation with a running updater.

#include <QObject>

#include <functional>
#include <memory>

#include "desk/async/async.hpp"
#include "platform/child_process.hpp"
#include "updater/client.hpp"

namespace talvine::desk {

/// A started updater. It outlives this object and the application; unless it was armed, it then
/// gives up.
class PreparedDesktopUpdate : public QObject {
public:
    PreparedDesktopUpdate(platform::ChildProcess process, std::string token);

    /// Completes when the updater is ready, or cannot become so.
    Task<updater::UpdaterResult<>> ready() const { return ready_.wait(); }

    /// Has the updater install once the application has exited. Fails after `abort`.
    updater::UpdaterResult<> arm();
    void abort();

private:
    void readLines(platform::File& stream, std::function<void(std::string_view)> onLine,
                   std::function<void()> onEnd);

    std::shared_ptr<platform::ChildProcess> process_;
    std::string token_;
    Completion<updater::UpdaterResult<>> ready_;
    int openStreams_ = 2;
    bool aborted_ = false;
};

using SharedDesktopUpdate = std::shared_ptr<PreparedDesktopUpdate>;
/// Gets the update before it is ready, so that the wait can be aborted.
using UpdaterStarted = std::function<void(const SharedDesktopUpdate&)>;

/// Starts the transaction's copy of the updater with `option`, and waits until it is ready.
Task<updater::UpdaterResult<SharedDesktopUpdate>> launchPreparedHelper(
    updater::Transaction transaction, std::string option, UpdaterStarted onStarted = {});

/// Writes a transaction and yields its updater once that is ready.
Task<updater::UpdaterResult<SharedDesktopUpdate>> prepareDesktopUpdate(
    updater::UpdateRequest request, UpdaterStarted onStarted = {});

/// The ready updater of an interrupted transaction, or null when there is none.
Task<updater::UpdaterResult<SharedDesktopUpdate>> recoverInterruptedUpdate(
    std::filesystem::path supportDirectory);

}  // namespace talvine::desk
