/*
 * Reads and writes the records of a versioned installation: install markers, and the active file
 * in the root that names one version. `activeVersion` goes from the root down and accepts that
 * name only if the directory's own marker agrees. `RunningInstallation::of` goes from a runner up
 * to the root, and then requires that `activeVersion` leads back to the same directory.
 */
#include "updater/installation.hpp"

#include <fmt/format.h>

#include "base/json/value.hpp"
#include "platform/environment.hpp"
#include "updater/platform_files.hpp"
#include "updater/records.hpp"

namespace talvine::updater {
namespace {

/// The version and build that a record names, if it is one of ours and they are well formed.
std::optional<InstallInfo> namedVersion(const json::Ordered& record, std::string version) {
    const auto build = positiveInteger(record, "build_number");
    if (!isOurRecord(record) || !validVersion(version) || !build) return std::nullopt;
    return InstallInfo{std::move(version), *build};
}

}  // namespace

std::string markerFor() {
    return "talvine-install.json";
}

UpdaterResult<InstallInfo> InstallInfo::read(const fs::path& versionDirectory) {
    const json::Ordered marker = TRY(readJson(versionDirectory / markerFor()));
    const std::string version = TRY(requireString(marker, "version"));
    const std::string layout = TRY(requireString(marker, "layout"));
    const auto info = namedVersion(marker, version);
    // These have to be the values that `toJson` writes, so a marker for another platform is
    // rejected even if its version is well formed.
    if (!info || layout != kLayout || !hasText(marker, "platform", kPlatform) ||
        !hasText(marker, "executable", kRunner)) {
        return reject("invalid_installation");
    }
    return *info;
}

json::Ordered InstallInfo::toJson() const {
    json::Ordered marker = newRecord();
    marker["platform"] = kPlatform;
    marker["version"] = version;
    marker["build_number"] = buildNumber;
    marker["layout"] = kLayout;
    marker["executable"] = kRunner;
    return marker;
}

// Version 1.4.0 with build 27 gives a directory named `1.4.0-27`, so two builds of one version can
// lie side by side.
std::string InstallInfo::runtime() const {
    return fmt::format("{}/{}-{}", kVersionsDirectory, version, buildNumber);
}

UpdaterResult<InstallInfo> activeVersion(const fs::path& root) {
    const json::Ordered active = TRY(readJson(root / kActiveFile));
    const std::string version = TRY(requireString(active, "version"));
    const std::string runtime = TRY(requireString(active, "runtime"));
    const auto info = namedVersion(active, version);
    // The recorded path has to equal the one derived from version and build. A record for 1.4.0
    // and build 27 whose path ends in `1.4.0-26` is refused, and none can lead to a directory of
    // another name.
    if (!info || runtime != info->runtime()) return reject("invalid_active_version");

    const fs::path directory = root / runtime;
    if (!TRY(resolvesToItself(directory))) return reject("invalid_active_version");
    if (TRY(InstallInfo::read(directory)) != *info || !platform::is_file(directory / kRunner)) {
        return reject("invalid_active_version");
    }
    return *info;
}

// Does not look at the version's directory. It has to be complete beforehand, or the next
// `activeVersion` fails.
UpdaterResult<> activate(const fs::path& root, const InstallInfo& version) {
    json::Ordered active = newRecord();
    active["version"] = version.version;
    active["runtime"] = version.runtime();
    active["build_number"] = version.buildNumber;
    return atomicFile(root / kActiveFile, active);
}

// The returned file carries the lock, so the caller has to keep it for as long as it changes the
// installation.
UpdaterResult<std::optional<platform::File>> tryLockInstallation(const fs::path& root) {
    // The root's marker is never replaced, so it can carry the lock.
    platform::File marker = TRY(platform::File::open(root / markerFor(), platform::Links::Refuse));
    if (!TRY(marker.try_lock())) return std::nullopt;
    return std::optional(std::move(marker));
}

UpdaterResult<RunningInstallation> RunningInstallation::detect() {
    return of(TRY(platform::executable_path()));
}

UpdaterResult<RunningInstallation> RunningInstallation::of(const fs::path& runner) {
    const fs::path directory = runner.parent_path();
    const InstallInfo info = TRY(InstallInfo::read(directory));
    const fs::path versions = directory.parent_path();
    if (runner.filename() != kRunner || versions.filename() != kVersionsDirectory) {
        return reject("invalid_target");
    }
    const fs::path root = versions.parent_path();
    const InstallInfo active = TRY(activeVersion(root));
    // An inactive version has a valid marker too, so only this comparison refuses it. That
    // includes a runner that is still open after `activate` has named another version.
    if (root / active.runtime() != directory) return reject("invalid_target");
    return RunningInstallation{root, directory, info};
}

// Only builds the path; whether a file is there is for the caller to check.
fs::path RunningInstallation::helper() const {
    return versionDirectory / kBackendDirectory / kUpdaterProgram;
}

}  // namespace talvine::updater
