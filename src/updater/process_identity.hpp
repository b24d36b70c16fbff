#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json/fwd.hpp"
#include "updater/protocol.hpp"
#include "updater/updater_failure.hpp"

namespace talvine::updater {

/// One run of a process: a later process that reuses the id has another start mark.
struct ProcessIdentity {
    int pid = 0;
    fs::path executable;
    std::string started;

    /// Nothing when the process does not exist or has ended.
    static UpdaterResult<std::optional<ProcessIdentity>> capture(std::int64_t pid);
    static UpdaterResult<ProcessIdentity> fromJson(const json::Ordered& object);
    json::Ordered toJson() const;

    bool isRunning() const;

    bool operator==(const ProcessIdentity&) const = default;
};

}  // namespace talvine::updater
