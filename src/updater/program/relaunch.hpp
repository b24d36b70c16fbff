#pragma once

// Waiting for the application to go, and starting it again.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "updater/transaction.hpp"

namespace talvine::updater {

/// Yields whether `condition` came to hold within `limit`.
bool waitUntil(std::chrono::seconds limit, const std::function<bool()>& condition);

/// Yields whether the process ended in good time.
bool awaitEnd(const ProcessIdentity& process);

/// Starts the active version on trial. Unless it confirms its health it is stopped again.
UpdaterResult<> launchOnTrial(const fs::path& root, const Transaction& transaction);

/// Starts the active version for good; with a code it tells the user that the update failed.
UpdaterResult<> relaunch(const fs::path& root, const std::optional<std::string>& failureCode);

}  // namespace talvine::updater
