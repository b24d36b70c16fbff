#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "desk/services/api.hpp"

namespace talvine::desk {

/// The process id of the engine that this application runs, while there is one.
std::optional<qint64> engineProcessId();

struct BackendTiming {
    std::chrono::milliseconds ready = std::chrono::seconds(30);
    std::chrono::milliseconds health = std::chrono::seconds(30);
    std::chrono::milliseconds exit = std::chrono::seconds(5);  ///< Before the engine is killed.
};

/// The engine server as a child process, on a loopback port with a fresh access token.
class DesktopBackend {
public:
    using ProcessStarted = std::function<Outcome<>(qint64 processId)>;

    /// "backend/talvine-engine" beside the running program.
    static QString bundledExecutable();
    /// Whether an engine holds the data directory. Only one can, so another instance of this
    /// application works with that data.
    static bool dataInUse(const QString& dataDirectory);

    explicit DesktopBackend(QString executable = bundledExecutable(), BackendTiming timing = {});
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;
    /// Stops the engine without waiting.
    ~DesktopBackend();

    /// Yields a client once the engine is ready and healthy. On failure no process is left.
    Task<Outcome<std::shared_ptr<HandwritingApi>>> start(QString dataDirectory,
                                                         ProcessStarted onStarted = {});

    /// Closes the engine's input, which asks it to end, and waits; it is killed if it does not.
    Task<> stop();

    /// Yields the exit code of the process last started. Call it after `start`.
    Task<int> exited() const;

private:
    class Child;

    QString executable_;
    BackendTiming timing_;
    std::shared_ptr<Child> child_;
};

}  // namespace talvine::desk
