#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "base/json/fwd.hpp"
#include "mcp/inputs/storage_tools.hpp"
#include "mcp/storage/registry.hpp"

/// Removing the staging files of exports that died, in two steps: a plan lists them, and applying
/// it removes those that have not changed since. Nothing else in the home can be removed this way.
namespace talvine::mcp::storage::cleanup {

struct CleanupPlan {
    std::string draft;
    /// The abandoned files as they were found, by export id.
    std::map<std::string, RegisteredFile> eligible;
};

/// The recent plans of this run. Any thread may call.
class CleanupPlans {
public:
    using Clock = std::chrono::steady_clock;

    /// Returns the plan's new id. Expired plans go, and so does the oldest of too many.
    std::string store(CleanupPlan plan, Clock::time_point now = Clock::now());
    Result<CleanupPlan> find(const std::string& id, Clock::time_point now = Clock::now()) const;

private:
    struct Entry {
        CleanupPlan plan;
        Clock::time_point created;
    };

    mutable std::mutex mutex_;
    std::map<std::string, Entry> plans_;
};

/// Lists one page of a draft's registered files, and keeps the removable ones as a plan.
Result<json::Value> plan_cleanup(const Policy& policy, const std::filesystem::path& database,
                                 CleanupPlans& plans, const CleanupScope& scope);

/// A file that has changed, or will not go, is reported as skipped and fails nothing.
Result<json::Value> apply_cleanup(const Policy& policy, const std::filesystem::path& database,
                                  const CleanupPlans& plans, const ApplyCleanup& request);

}  // namespace talvine::mcp::storage::cleanup
