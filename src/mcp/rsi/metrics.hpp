#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/json/fwd.hpp"
#include "base/sqlite.hpp"
#include "mcp/inputs/rsi_documents.hpp"

namespace talvine::mcp::rsi::policy {

/// The origin of what the server measured in its own tables, as opposed to what the host says.
inline constexpr std::string_view kLedgerOrigin = "server_ledger";

/// How a set of tasks fared. Only published exports count as deliveries.
struct Observed {
    std::string origin{kLedgerOrigin};
    std::uint64_t tasks = 0;
    std::uint64_t distinct_drafts = 0;
    std::int64_t selected = 0;
    std::int64_t stopped = 0;
    /// Tasks with a delivery; with one whose pages matched their reviews; whose first one did.
    std::int64_t delivered = 0;
    std::int64_t pixel_matched_deliveries = 0;
    std::int64_t first_pixel_matched_deliveries = 0;
    std::int64_t published_exports = 0;
    std::int64_t tasks_with_multiple_published_exports = 0;
    /// Tasks that went back to a candidate before their newest.
    std::int64_t non_monotonic_selections = 0;
    std::uint64_t total_steps = 0;
    /// To two decimals.
    double mean_steps = 0;
    std::uint64_t edit_steps = 0;
    std::uint64_t evidence_requests = 0;
    std::int64_t total_previews = 0;
};

json::Record<Observed> describe(json::Tag<Observed>);

Result<Observed> task_metrics(sqlite::Database& db, std::span<const Task> tasks);

/// `candidate` minus `baseline`, for the figures by which two policies are compared.
json::Value metrics_delta(const Observed& baseline, const Observed& candidate);

}  // namespace talvine::mcp::rsi::policy
