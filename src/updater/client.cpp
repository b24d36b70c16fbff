/*
 * Writes and checks the files through which the application and its updater hand over an update.
 * `createTransaction` makes a directory under a fresh token, writes the plan and copies the
 * helper; `interruptedTransaction` finds such a directory again through the installation's pending
 * record. After a relaunch, `DesktopUpdateStartup::read` matches the environment with the plan,
 * and `recordStarted` and `acknowledge` leave their reports in the same directory.
 */
#include "updater/client.hpp"

#include "base/json/value.hpp"
#include "platform/environment.hpp"
#include "platform/process.hpp"
#include "updater/platform_files.hpp"
#include "updater/records.hpp"
#include "updater/semantic_version.hpp"

namespace talvine::updater {
namespace {

// Read, write and execute for the owner alone, since the copy is a program to be started.
constexpr unsigned kHelperMode = 0700;

UpdaterResult<Transaction> createTransactionDirectory(const fs::path& supportDirectory) {
    const fs::path updates = normalised(supportDirectory) / kUpdatesDirectory;
    TRY(platform::create_dirs(updates));
    // A link on the way would put the transactions somewhere else. The directory is created first,
    // because only an existing path can be resolved.
    if (!TRY(resolvesToItself(updates))) return reject("invalid_transaction");
    TRY(atomicFile(updates / kUpdatesMarkerFile, newRecord()));

    Transaction transaction = Transaction::in(supportDirectory, secureToken());
    TRY(platform::create_dirs(transaction.directory));
    return transaction;
}

UpdaterResult<> copyProgram(const fs::path& source, const fs::path& copy) {
    const Bytes program = TRY(platform::read_file(source));
    platform::File file = TRY(platform::File::create_new(copy, kHelperMode));
    TRY(file.write_all(program));
    // A recovery needs it after a power cut.
    TRY(file.sync());
    return {};
}

}  // namespace

// Every failure counts as false, whichever check it comes from. The call is not free of effects:
// the last check creates a probe directory beside the root and removes it again.
bool supportsAutomaticDesktopUpdate() {
    if (!requireUnprivilegedProcess()) return false;
    const auto installation = RunningInstallation::detect();
    return installation && isRegularFile(installation->helper()) &&
           verifyWritableInstallation(installation->root);
}

UpdaterResult<Transaction> createTransaction(const UpdateRequest& request) {
    TRY(requireUnprivilegedProcess());
    const RunningInstallation installation = TRY(RunningInstallation::detect());
    Transaction transaction = TRY(createTransactionDirectory(request.supportDirectory));
    const std::string runnerHash = TRY(hashFile(installation.versionDirectory / kRunner));
    const auto self = TRY(ProcessIdentity::capture(platform::current_pid()));
    // Empty would mean that no process has this id, and the plan cannot do without its parent.
    if (!self) return reject("invalid_parent");

    const UpdatePlan plan{.token = transaction.token,
                          .target = installation.root,
                          .archive = request.archive,
                          .sha256 = request.sha256,
                          .platform = kPlatform,
                          .release = request.release,
                          .currentVersion = installation.info.version,
                          .currentSha256 = runnerHash,
                          .parent = *self,
                          .sidecarPid = request.sidecarPid};
    TRY(atomicFile(transaction.directory / kRequestFile, plan.toJson()));
    TRY(provideHelper(transaction, installation.helper()));
    return transaction;
}

// Without a recognised installation or a pending record the result is empty, not a failure. Once
// there is a record, its directory has to be the one that its token gives under
// `supportDirectory`, and its plan has to target this root.
UpdaterResult<std::optional<Transaction>> interruptedTransaction(const fs::path& supportDirectory) {
    const auto installation = RunningInstallation::detect();
    if (!installation) return std::nullopt;
    const auto pending = TRY(pendingTransaction(installation->root));
    if (!pending) return std::nullopt;

    Transaction transaction = Transaction::in(supportDirectory, pending->token);
    if (!samePath(pending->directory, transaction.directory)) return reject("invalid_transaction");
    const UpdatePlan plan = TRY(UpdatePlan::read(transaction));
    if (!samePath(plan.target, installation->root)) return reject("invalid_target");
    // Without a source, a lost helper ends in `missing_recovery_helper` and is not replaced by the
    // one of the running version.
    TRY(provideHelper(transaction, std::nullopt));
    return transaction;
}

// A copy that exists has to match the token and hash of its record and is never overwritten.
// Otherwise one is made from `source`, and its record is written last, once the copy has proved
// equal.
UpdaterResult<> provideHelper(const Transaction& transaction,
                              const std::optional<fs::path>& source) {
    TRY(validateTransactionDirectory(transaction));
    const fs::path copy = transaction.directory / kUpdaterProgram;
    const fs::path identityFile = transaction.directory / kHelperFile;

    if (platform::is_file(copy)) {
        const json::Ordered identity = TRY(readJson(identityFile));
        const std::string hash = TRY(hashFile(copy));
        if (!isOurRecord(identity, transaction.token) || !hasText(identity, "sha256", hash)) {
            return reject("helper_changed");
        }
        return {};
    }

    if (!source) return reject("missing_recovery_helper");
    TRY(copyProgram(*source, copy));
    // Both files are read again after the copying, so a source that changed in the meantime is
    // noticed as well as a damaged copy.
    const std::string hash = TRY(hashFile(*source));
    if (TRY(hashFile(copy)) != hash) return reject("helper_changed");
    json::Ordered identity = newRecord(transaction.token);
    identity["sha256"] = hash;
    return atomicFile(identityFile, identity);
}

std::optional<DesktopUpdateStartup> DesktopUpdateStartup::read(const fs::path& supportDirectory) {
    const std::string token = platform::env(kTokenVariable).value_or("");
    // The token comes from the environment, so its form is checked before a path is built from it.
    if (!validToken(token)) return std::nullopt;
    const Transaction transaction = Transaction::in(supportDirectory, token);
    if (!samePath(platform::env(kTransactionVariable).value_or(""), transaction.directory)) {
        return std::nullopt;
    }
    const auto installation = RunningInstallation::detect();
    const auto plan = UpdatePlan::read(transaction);
    // The release has to equal the running version in both version and build number. A previous
    // version that is started with the same variables therefore gets nothing and cannot report on
    // the update.
    if (!installation || !plan || !samePath(plan->target, installation->root) ||
        plan->release != installation->info) {
        return std::nullopt;
    }
    return DesktopUpdateStartup{transaction, *plan};
}

// An engine that has already ended is recorded like one that was never named. If its process
// cannot be inspected, the call fails before a report is written.
UpdaterResult<> DesktopUpdateStartup::recordStarted(std::optional<std::int64_t> sidecarPid) const {
    std::optional<ProcessIdentity> sidecar;
    if (sidecarPid) sidecar = TRY(ProcessIdentity::capture(*sidecarPid));
    json::Ordered report = newRecord(plan.token);
    report["gui_pid"] = platform::current_pid();
    report["sidecar"] = sidecar ? sidecar->toJson() : json::Ordered();
    return atomicFile(transaction.directory / kStartedFile, report);
}

UpdaterResult<> DesktopUpdateStartup::acknowledge(std::string_view engineVersion) const {
    // On a mismatch no file is written, so nothing in the directory claims that the update is
    // healthy.
    if (withoutVersionPrefix(engineVersion) != plan.release.version) {
        return reject("backend_version_mismatch");
    }
    json::Ordered report = newRecord(plan.token);
    report["version"] = plan.release.version;
    report["build_number"] = plan.release.buildNumber;
    report["gui_pid"] = platform::current_pid();
    report["ready"] = true;
    return atomicFile(transaction.directory / kHealthyFile, report);
}

}  // namespace talvine::updater
