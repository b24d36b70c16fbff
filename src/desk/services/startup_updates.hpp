#pragma once

#include <memory>
#include <optional>

#include "desk/async/async.hpp"
#include "desk/models/failure.hpp"

namespace talvine::desk {

/// What start-up needs of application updates.
class StartupUpdates {
public:
    /// The update that relaunched this application, and that waits to hear how it went.
    class Transaction {
    public:
        virtual ~Transaction() = default;
        virtual Outcome<> recordStarted(std::optional<qint64> sidecarPid) = 0;
        virtual Outcome<> acknowledge(const QString& engineVersion) = 0;
    };

    /// An updater that is ready to finish an interrupted update once the application has exited.
    class Recovery {
    public:
        virtual ~Recovery() = default;
        virtual Outcome<> arm() = 0;
        virtual void abort() = 0;
    };

    virtual ~StartupUpdates() = default;

    /// Null on an ordinary start.
    virtual std::shared_ptr<Transaction> read(const QString& supportDirectory) = 0;
    /// Null when no update was interrupted.
    virtual Task<Outcome<std::shared_ptr<Recovery>>> recover(QString supportDirectory) = 0;
    /// Yields whether the application will exit.
    virtual Task<bool> requestExit() = 0;
    /// Whether the exit under way is for an update.
    virtual bool exiting() const = 0;
};

}  // namespace talvine::desk
