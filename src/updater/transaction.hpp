#pragma once

// One attempt to update an installation: its directory, its plan and its pending marker.

#include <cstdint>
#include <optional>
#include <string>

#include "updater/installation.hpp"
#include "updater/process_identity.hpp"

namespace talvine::updater {

/// Names a transaction.
struct Transaction {
    fs::path directory;
    std::string token;

    /// Where the transaction with this token belongs.
    static Transaction in(const fs::path& supportDirectory, const std::string& token);

    /// Whether the relaunched application has confirmed that it works.
    bool isHealthy() const;
};

/// Accepts only "updates/transactions/<token>" of a marked update directory, without links.
UpdaterResult<> validateTransactionDirectory(const Transaction& transaction);

/// What the application asks of the updater.
struct UpdatePlan {
    std::string token;
    fs::path target;  ///< The installation's root.
    fs::path archive;
    std::string sha256;
    std::string platform;
    InstallInfo release;  ///< The version to install.
    std::string currentVersion;
    std::string currentSha256;  ///< Of the running runner.
    ProcessIdentity parent;
    std::optional<std::int64_t> sidecarPid;

    static UpdaterResult<UpdatePlan> read(const Transaction& transaction);
    json::Ordered toJson() const;
};

/// Twenty hexadecimal digits that tell one root from its neighbours.
std::string installationKey(const fs::path& root);
/// The pending marker, which exists from before `active.json` is switched until the outcome is
/// settled.
fs::path pendingPath(const fs::path& root);
/// Whether this user has left a marker. It lies beside the root, where others may be able to write,
/// and theirs must not choose the version that starts.
bool isPending(const fs::path& root);

/// The transaction that the pending marker names; nothing without a marker.
UpdaterResult<std::optional<Transaction>> pendingTransaction(const fs::path& root);
/// Writes the marker, with the version to return to.
UpdaterResult<> markPending(const fs::path& root, const Transaction& transaction,
                            const InstallInfo& previous);
/// Makes the version that the marker remembers the active one again. The marker stays.
UpdaterResult<> restorePreviousVersion(const fs::path& root);
UpdaterResult<> clearPending(const fs::path& root);

}  // namespace talvine::updater
