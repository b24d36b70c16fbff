/*
 * Carries out an update transaction, or settles one that was interrupted. Both paths open the
 * conversation, claim the installation, wait for consent and for the application's exit, and only
 * then touch the active version. The claim holds the lock until the function returns, so it also
 * covers the trial and a rollback. A pending mark is set before the switch and cleared after a
 * confirmed trial or a restored version; if the updater dies in between, the mark is what
 * recoverUpdate works from.
 */
#include "updater/program/update.hpp"

#include "base/scope_exit.hpp"
#include "platform/programs.hpp"
#include "updater/platform_files.hpp"
#include "updater/program/conversation.hpp"
#include "updater/program/relaunch.hpp"
#include "updater/program/unpack.hpp"
#include "updater/semantic_version.hpp"

namespace talvine::updater {
namespace {

/// Long enough for an updater that was just aborted to clean up.
constexpr std::chrono::seconds kLockLimit{3};
constexpr char kStagingName[] = ".staging";

/// The right to change an installation, and the application that is to make way.
struct Claim {
    UpdatePlan plan;
    platform::File lock;
    ProcessIdentity application;
    InstallInfo installed;
};

// Polls only while another process holds the lock; an error ends the wait at once and is passed on
// below. Once settled without an error, the optional is filled and can be dereferenced.
UpdaterResult<platform::File> lockInstallation(const fs::path& root) {
    UpdaterResult<std::optional<platform::File>> lock;
    const bool settled = waitUntil(kLockLimit, [&] {
        lock = tryLockInstallation(root);
        return !lock || lock->has_value();
    });
    if (!settled) return reject(kAnotherInstanceCode);
    return *TRY(std::move(lock));
}

UpdaterResult<> requireSoleInstance(const fs::path& root, const ProcessIdentity& application) {
    const auto processes = TRY(platform::running_processes());
    for (const platform::ProcessInfo& process : processes) {
        // The asking application is exempt, and so is a runner that belongs to an installation
        // elsewhere.
        if (process.pid != application.pid && process.executable.filename() == kRunner &&
            isWithin(process.executable, root / kVersionsDirectory)) {
            return reject(kAnotherInstanceCode);
        }
    }
    return {};
}

/// Only the active runner of the planned installation may ask, and only while it runs alone.
UpdaterResult<Claim> claimInstallation(const Transaction& transaction) {
    TRY(requireUnprivilegedProcess());
    Claim claim;
    claim.plan = TRY(UpdatePlan::read(transaction));
    const fs::path& root = claim.plan.target;
    TRY(verifyWritableInstallation(root));
    claim.lock = TRY(lockInstallation(root));

    // If the application has already exited, Linux has given this process another parent, whose
    // executable is not expected in this installation, so the claim fails.
    const auto parent = TRY(ProcessIdentity::capture(platform::parent_pid()));
    if (!parent) return reject("invalid_parent");
    const auto installation = RunningInstallation::of(parent->executable);
    if (!installation || !samePath(installation->root, root)) return reject("invalid_parent");
    claim.application = *parent;
    claim.installed = installation->info;
    TRY(requireSoleInstance(root, *parent));
    return claim;
}

UpdaterResult<> checkPlan(const Claim& claim) {
    const UpdatePlan& plan = claim.plan;
    // The plan was written earlier, so it is held against what was just captured. Identities
    // compare by id, executable and start mark, so a reused process id does not pass.
    if (plan.parent != claim.application || plan.currentVersion != claim.installed.version ||
        hashFile(plan.parent.executable) != plan.currentSha256) {
        return reject("invalid_parent");
    }
    if (plan.platform != kPlatform) return reject("invalid_plan");
    if (!isNewerVersion(plan.release.version, plan.currentVersion)) return reject("not_newer");
    // recoverUpdate has to settle an earlier transaction first. It does not call checkPlan, since
    // the application that asks it may already be the new release.
    if (TRY(pendingTransaction(plan.target))) return reject("update_pending");
    return {};
}

UpdaterResult<> stageRelease(const UpdatePlan& plan, const fs::path& staging,
                             const Conversation& conversation) {
    // One handle, so that what is unpacked is the file that was hashed.
    platform::File archive = TRY(platform::File::open(plan.archive, platform::Links::Refuse));
    if (TRY(hashFile(archive)) != plan.sha256) return reject("archive_changed");
    // Hashing has moved the offset, and unpacking reads from wherever it stands.
    TRY(archive.seek(0));
    // An updater that died may have left files here, which must not mix with the new ones.
    TRY(platform::remove_tree(staging));
    return unpackRelease(archive, plan.release, staging,
                         [&] { return conversation.interrupted(); });
}

UpdaterResult<> switchToRelease(const Claim& claim, const Transaction& transaction,
                                const fs::path& staging) {
    const fs::path& root = claim.plan.target;
    const fs::path directory = root / claim.plan.release.runtime();
    // Comes before the first change, so that an interruption at any later step can be recognised.
    TRY(markPending(root, transaction, claim.installed));
    // An interrupted attempt may have left one. It is not in use, being newer than the active one.
    TRY(platform::remove_tree(directory));
    TRY(platform::move_without_replacing(staging, directory));
    // The new name must be durable before the active record refers to it; otherwise a power loss
    // could leave a record that points to no directory.
    TRY(platform::sync_directory(directory.parent_path()));
    TRY(activate(root, claim.plan.release));
    return launchOnTrial(root, transaction);
}

/// Returns to the version before, and has it tell the user.
UpdaterResult<> rollBack(const UpdatePlan& plan, const std::string& reason) {
    // Nothing is pending when the failure came before the switch, as with an engine that does not
    // end. Then the old version is still active and only needs starting.
    if (isPending(plan.target)) {
        // The old version becomes active before the new directory goes, so the active record does
        // not name a removed one.
        TRY(restorePreviousVersion(plan.target));
        (void)platform::remove_tree(plan.target / plan.release.runtime());
        // Before the relaunch, which would otherwise begin a recovery of its own.
        TRY(clearPending(plan.target));
    }
    TRY(relaunch(plan.target, reason));
    // A rollback that succeeds is still a failed update, so the reason reaches the caller either
    // way.
    return reject(reason);
}

}  // namespace

// Until the application has exited, a failure simply returns, because the application is still
// there to go on. After that, a failed wait for the engine or a failed switch goes through
// rollBack, which starts it again.
UpdaterResult<> performUpdate(const Transaction& transaction) {
    Conversation conversation = TRY(Conversation::open(transaction.token));
    const Claim claim = TRY(claimInstallation(transaction));
    const UpdatePlan& plan = claim.plan;
    TRY(checkPlan(claim));
    std::optional<ProcessIdentity> engine;
    // Captured while the application still runs, because the id could belong to another process
    // later. An engine that has already ended yields nothing and is not waited for.
    if (plan.sidecarPid) engine = TRY(ProcessIdentity::capture(*plan.sidecarPid));

    const fs::path staging = plan.target / kVersionsDirectory / kStagingName;
    // Set up before staging begins, so a partly unpacked tree is removed too. After a successful
    // switch the directory has been moved away and nothing is left to remove.
    const ScopeExit cleanUp([&] { (void)platform::remove_tree(staging); });
    TRY(stageRelease(plan, staging, conversation));

    TRY(conversation.awaitConsent());
    if (!awaitEnd(claim.application)) return reject("application_still_running");
    if (engine && !awaitEnd(*engine)) return rollBack(plan, "engine_still_running");

    const auto switched = switchToRelease(claim, transaction, staging);
    if (!switched) return rollBack(plan, switched.error().code);
    return clearPending(plan.target);
}

UpdaterResult<> recoverUpdate(const Transaction& transaction) {
    Conversation conversation = TRY(Conversation::open(transaction.token));
    const Claim claim = TRY(claimInstallation(transaction));
    const UpdatePlan& plan = claim.plan;
    const auto pending = TRY(pendingTransaction(plan.target));
    if (!pending || pending->token != transaction.token) return reject("invalid_transaction");

    TRY(conversation.awaitConsent());
    if (!awaitEnd(claim.application)) return reject("application_still_running");

    (void)platform::remove_tree(plan.target / kVersionsDirectory / kStagingName);
    // If the updater died during the trial, before health was confirmed, the old version returns.
    // If it died after that but before clearing the mark, the new release stays, provided that it
    // is the one that asked.
    if (!transaction.isHealthy() || claim.installed != plan.release) {
        return rollBack(plan, "interrupted");
    }
    TRY(clearPending(plan.target));
    return relaunch(plan.target, std::nullopt);
}

}  // namespace talvine::updater
