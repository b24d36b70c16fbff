#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/json/fwd.hpp"

namespace talvine::mcp::storage {

/// The arguments of `storage_usage`.
struct Usage {
    std::optional<std::string> draft_id;
};

json::Record<Usage> describe(json::Tag<Usage>);

namespace cleanup {

/// The arguments of `plan_cleanup`.
struct CleanupScope {
    std::string draft_id;
    std::optional<std::string> after_id;
};

/// The arguments of `apply_cleanup`.
struct ApplyCleanup {
    std::string plan_id;
    std::vector<std::string> candidate_ids;
};

json::Record<CleanupScope> describe(json::Tag<CleanupScope>);
json::Record<ApplyCleanup> describe(json::Tag<ApplyCleanup>);

}  // namespace cleanup
}  // namespace talvine::mcp::storage
