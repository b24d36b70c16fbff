#pragma once

// The files that the application reads and writes for an update. Its conversation with the running
// updater is in desk/updates/prepared_desktop_update.hpp.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "updater/transaction.hpp"

namespace talvine::updater {

/// Whether this process may replace the installation that it runs from.
bool supportsAutomaticDesktopUpdate();

/// A verified package to install.
struct UpdateRequest {
    fs::path archive;
    std::string sha256;
    InstallInfo release;
    std::optional<std::int64_t> sidecarPid;  ///< The engine, if one runs.
    fs::path supportDirectory;
};

/// Writes a new transaction for the running installation, with its own copy of the updater.
UpdaterResult<Transaction> createTransaction(const UpdateRequest& request);

/// The unfinished transaction of the running installation, with its updater checked.
UpdaterResult<std::optional<Transaction>> interruptedTransaction(const fs::path& supportDirectory);

/// Makes sure that the transaction holds the updater that `helper.json` describes. A missing one is
/// copied from `source`; a recovery has no source.
UpdaterResult<> provideHelper(const Transaction& transaction,
                              const std::optional<fs::path>& source);

/// The transaction that relaunched this application, and that waits to hear how it went.
struct DesktopUpdateStartup {
    Transaction transaction;
    UpdatePlan plan;

    /// Nothing unless the environment names a transaction that installed this very version.
    static std::optional<DesktopUpdateStartup> read(const fs::path& supportDirectory);

    UpdaterResult<> recordStarted(std::optional<std::int64_t> sidecarPid = std::nullopt) const;
    /// Confirms that the update works, if the engine is of the planned version.
    UpdaterResult<> acknowledge(std::string_view engineVersion) const;
};

}  // namespace talvine::updater
