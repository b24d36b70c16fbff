/*
 * Checks and keeps the on-disk state of one update attempt. A request becomes a plan only after
 * its directory, its values and its locations have been accepted, in that order. The pending
 * marker beside the installation ties the root to the transaction and to the version being
 * replaced: markPending writes it, pendingTransaction and restorePreviousVersion read it back, and
 * clearPending removes it. Functions that return UpdaterResult pass their first failure on through
 * TRY.
 */
#include "updater/transaction.hpp"

#include "base/json/value.hpp"
#include "base/sha256.hpp"
#include "base/strings.hpp"
#include "platform/paths.hpp"
#include "platform/process.hpp"
#include "updater/platform_files.hpp"
#include "updater/records.hpp"

namespace talvine::updater {
namespace {

constexpr std::string_view kPlatforms[] = {"windows-x64", "macos-arm64", "linux-x64"};
constexpr std::size_t kInstallationKeyDigits = 20;

// Goes two levels up: "/s/updates/transactions/abc" gives "/s/updates".
fs::path updatesDirectoryOf(const Transaction& transaction) {
    return normalised(transaction.directory).parent_path().parent_path();
}

// A sidecar_pid that is present but did not parse is refused rather than taken as absent. The
// parent need only be an object here; UpdatePlan::read parses it last.
bool hasValidValues(const UpdatePlan& plan, const json::Ordered& request) {
    return isOurRecord(request, plan.token) && is_one_of(plan.platform, kPlatforms) &&
           validVersion(plan.release.version) && validVersion(plan.currentVersion) &&
           validSha256(plan.sha256) && validSha256(plan.currentSha256) &&
           (plan.sidecarPid || json::member(request, "sidecar_pid").is_null()) &&
           json::member(request, "parent").is_object() && plan.release.buildNumber > 0 &&
           plan.target.is_absolute() && plan.archive.is_absolute();
}

/// The installation lies apart from the update directory, and the archive is one of its downloads.
bool hasValidLocations(const UpdatePlan& plan, const fs::path& updates) {
    // Nesting counts in both directions, and so does being the same directory.
    const bool overlaps = samePath(plan.target, updates) || isWithin(plan.target, updates) ||
                          isWithin(updates, plan.target);
    // The dash ends the version, so a plan for 1.2.1 does not accept an archive named for 1.2.10.
    return !overlaps && isWithin(plan.archive, updates) &&
           plan.archive.parent_path().filename().string().starts_with(kDownloadPrefix) &&
           plan.archive.filename().string().starts_with(kPackagePrefix + plan.release.version +
                                                        "-");
}

}  // namespace

Transaction Transaction::in(const fs::path& supportDirectory, const std::string& token) {
    return {normalised(supportDirectory) / kUpdatesDirectory / kTransactionsDirectory / token,
            token};
}

// A missing or unreadable report, another transaction's token or a "ready" other than true all
// give false.
bool Transaction::isHealthy() const {
    const auto report = readJson(directory / kHealthyFile);
    return report && isOurRecord(*report, token) &&
           json::as_bool(json::member(*report, "ready")) == true;
}

UpdaterResult<> validateTransactionDirectory(const Transaction& transaction) {
    TRY(checkNativePath(transaction.directory));
    const fs::path updates = updatesDirectoryOf(transaction);
    // Rebuilding the path from the token keeps the layout in Transaction::in alone. A directory
    // whose last name differs from the token fails the comparison.
    const Transaction expected = Transaction::in(updates.parent_path(), transaction.token);
    if (!validToken(transaction.token) || !samePath(transaction.directory, expected.directory)) {
        return reject("invalid_transaction");
    }
    if (!TRY(resolvesToItself(transaction.directory))) return reject("invalid_transaction");
    // This marker belongs to the whole update directory, so no token is compared.
    if (!isOurRecord(TRY(readJson(updates / kUpdatesMarkerFile)))) {
        return reject("invalid_transaction");
    }
    return {};
}

UpdaterResult<UpdatePlan> UpdatePlan::read(const Transaction& transaction) {
    // Comes first, so that the request is read only from a directory that has been accepted.
    TRY(validateTransactionDirectory(transaction));
    const json::Ordered request = TRY(readJson(transaction.directory / kRequestFile));

    UpdatePlan plan;
    plan.token = transaction.token;
    plan.target = TRY(requireString(request, "target"));
    plan.archive = TRY(requireString(request, "archive"));
    plan.platform = TRY(requireString(request, "platform"));
    plan.release.version = TRY(requireString(request, "version"));
    plan.currentVersion = TRY(requireString(request, "current_version"));
    plan.sha256 = TRY(requireString(request, "sha256"));
    plan.currentSha256 = TRY(requireString(request, "current_sha256"));
    // A missing number becomes 0, which hasValidValues then refuses.
    plan.release.buildNumber = positiveInteger(request, "build_number").value_or(0);
    plan.sidecarPid = positiveInteger(request, "sidecar_pid");

    if (!hasValidValues(plan, request)) return reject("invalid_plan");
    TRY(checkNativePath(plan.target));
    TRY(checkNativePath(plan.archive));
    if (!hasValidLocations(plan, updatesDirectoryOf(transaction))) return reject("invalid_source");
    plan.parent = TRY(ProcessIdentity::fromJson(json::member(request, "parent")));
    return plan;
}

// The keys must stay those that read looks up, and hasValidValues checks the record against the
// same token.
json::Ordered UpdatePlan::toJson() const {
    json::Ordered request = newRecord(token);
    request["target"] = target.string();
    request["archive"] = archive.string();
    request["sha256"] = sha256;
    request["platform"] = platform;
    request["version"] = release.version;
    request["build_number"] = release.buildNumber;
    request["current_version"] = currentVersion;
    request["current_sha256"] = currentSha256;
    request["parent"] = parent.toJson();
    if (sidecarPid) request["sidecar_pid"] = *sidecarPid;
    return request;
}

std::string installationKey(const fs::path& root) {
    return sha256_hex(normalised(root).native()).substr(0, kInstallationKeyDigits);
}

// For "/opt/app" the marker lies in "/opt", where the key keeps it apart from the markers of other
// installations.
fs::path pendingPath(const fs::path& root) {
    return normalised(root).parent_path() / (".talvine-pending-" + installationKey(root) + ".json");
}

bool isPending(const fs::path& root) {
    const auto marker = platform::link_metadata(pendingPath(root));
    return marker && marker->owner == platform::current_user_id();
}

// A marker that exists but cannot be read, or lacks a key, is a failure and not an empty result.
// Both values are returned as written; validateTransactionDirectory is what checks them.
UpdaterResult<std::optional<Transaction>> pendingTransaction(const fs::path& root) {
    if (!isPending(root)) return std::nullopt;
    const json::Ordered marker = TRY(readJson(pendingPath(root)));
    Transaction transaction;
    transaction.token = TRY(requireString(marker, "token"));
    transaction.directory = TRY(requireString(marker, "transaction"));
    return transaction;
}

UpdaterResult<> markPending(const fs::path& root, const Transaction& transaction,
                            const InstallInfo& previous) {
    // pendingTransaction and restorePreviousVersion look these keys up by name.
    json::Ordered marker = newRecord(transaction.token);
    marker["transaction"] = transaction.directory.string();
    marker["previous_version"] = previous.version;
    marker["previous_build_number"] = previous.buildNumber;
    return atomicFile(pendingPath(root), marker);
}

UpdaterResult<> restorePreviousVersion(const fs::path& root) {
    const json::Ordered marker = TRY(readJson(pendingPath(root)));
    InstallInfo previous;
    previous.version = TRY(requireString(marker, "previous_version"));
    previous.buildNumber = positiveInteger(marker, "previous_build_number").value_or(0);
    // Checked before the version takes part in choosing the path to read.
    if (!validVersion(previous.version)) return reject("invalid_metadata");
    // The installed version must still match the marker in full, build number included, before
    // anything is switched.
    if (TRY(InstallInfo::read(root / previous.runtime())) != previous) {
        return reject("invalid_installation");
    }
    return activate(root, previous);
}

UpdaterResult<> clearPending(const fs::path& root) {
    TRY(platform::remove_file(pendingPath(root)));
    // Syncing the directory makes the removal last through a power loss; otherwise the marker
    // could reappear.
    TRY(platform::sync_directory(pendingPath(root).parent_path()));
    return {};
}

}  // namespace talvine::updater
