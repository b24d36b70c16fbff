#pragma once

// A versioned installation: a root that holds versions side by side and names the active one.

#include <cstdint>
#include <optional>
#include <string>

#include "base/json/fwd.hpp"
#include "platform/file.hpp"
#include "updater/protocol.hpp"
#include "updater/updater_failure.hpp"

namespace talvine::updater {

/// The name of the install marker, which the root and every version directory hold.
std::string markerFor();

/// What the install marker says of its version.
struct InstallInfo {
    std::string version;
    std::int64_t buildNumber = 0;

    static UpdaterResult<InstallInfo> read(const fs::path& versionDirectory);
    json::Ordered toJson() const;

    /// The version's directory, relative to the root.
    std::string runtime() const;

    bool operator==(const InstallInfo&) const = default;
};

/// The version that `active.json` names, once its directory has been checked.
UpdaterResult<InstallInfo> activeVersion(const fs::path& root);
/// Makes a version the one that starts, in one atomic step.
UpdaterResult<> activate(const fs::path& root, const InstallInfo& version);

/// Held by whoever changes the installation. Nothing while somebody else holds it.
UpdaterResult<std::optional<platform::File>> tryLockInstallation(const fs::path& root);

/// The installation whose active version this process is the runner of.
struct RunningInstallation {
    fs::path root;
    fs::path versionDirectory;
    InstallInfo info;

    static UpdaterResult<RunningInstallation> detect();
    /// The same for any runner, given by its resolved path.
    static UpdaterResult<RunningInstallation> of(const fs::path& runner);

    /// The updater shipped with this version.
    fs::path helper() const;
};

}  // namespace talvine::updater
