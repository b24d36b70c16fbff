/*
 * Starts the active version of an installation, for good or on trial, and waits for processes to
 * go. Both kinds of start take their command from runnerCommand and then add the variables that
 * tell the application why it runs. A trial that fails is stopped before launchOnTrial returns, so
 * that the caller can put another version in its place.
 */
#include "updater/program/relaunch.hpp"

#include <thread>

#include "base/json/value.hpp"
#include "platform/child_process.hpp"
#include "updater/records.hpp"

namespace talvine::updater {
namespace {

using namespace std::chrono_literals;
using platform::ChildProcess;

constexpr auto kPollInterval = 50ms;
constexpr auto kExitLimit = 60s;
/// Well above the 30 seconds that the application grants its engine.
constexpr auto kHealthLimit = 90s;
constexpr auto kTerminationGrace = 5s;

/// This process may itself descend from a relaunch, so none of the variables is inherited.
UpdaterResult<platform::Command> runnerCommand(const fs::path& root) {
    // Read anew for each start, so a version must be activated or restored before the call.
    const InstallInfo active = TRY(activeVersion(root));
    platform::Command command{.program = root / active.runtime() / kRunner,
                              .working_dir = root,
                              .errors = platform::Stream::Null,
                              .lifetime = platform::Lifetime::Independent};
    for (const char* variable : {kTransactionVariable, kTokenVariable, kFailureVariable}) {
        command.environment[variable] = std::nullopt;
    }
    return command;
}

// A failed wait counts as an end, so that the polling loops do not go on without an answer.
bool hasEnded(ChildProcess& process) {
    const auto status = process.wait_for(0ms);
    return !status || status->has_value();
}

void stopTrial(ChildProcess& application, const Transaction& transaction) {
    application.terminate();
    if (!waitUntil(kTerminationGrace, [&] { return hasEnded(application); })) application.kill();
    (void)application.wait();

    // Its engine follows by itself, and must let go of the data before the next one starts.
    const auto started = readJson(transaction.directory / kStartedFile);
    if (!started) return;
    if (const auto engine = ProcessIdentity::fromJson(json::member(*started, "sidecar"))) {
        awaitEnd(*engine);
    }
}

}  // namespace

// The condition is tested before the clock, so it is asked at least once, and once more after the
// last sleep. A call can overrun its limit by about one poll interval.
bool waitUntil(std::chrono::seconds limit, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

bool awaitEnd(const ProcessIdentity& process) {
    return waitUntil(kExitLimit, [&] { return !process.isRunning(); });
}

UpdaterResult<> launchOnTrial(const fs::path& root, const Transaction& transaction) {
    platform::Command command = TRY(runnerCommand(root));
    command.environment[kTransactionVariable] = transaction.directory.string();
    command.environment[kTokenVariable] = transaction.token;
    ChildProcess application = TRY(ChildProcess::spawn(command));

    waitUntil(kHealthLimit, [&] { return transaction.isHealthy() || hasEnded(application); });
    // The wait also ends when the application exits or the time runs out, so only this second look
    // decides. An application that confirmed its health and then exited still passes.
    if (transaction.isHealthy()) return {};
    stopTrial(application, transaction);
    return reject("unhealthy_release");
}

UpdaterResult<> relaunch(const fs::path& root, const std::optional<std::string>& failureCode) {
    platform::Command command = TRY(runnerCommand(root));
    // Without a code the variable stays unset, as runnerCommand left it.
    command.environment[kFailureVariable] = failureCode;
    TRY(ChildProcess::spawn(command));
    return {};
}

}  // namespace talvine::updater
