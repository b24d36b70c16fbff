/*
 * Adds up a group of tasks into one set of counts and subtracts one such set from another.
 * `task_metrics` goes over the tasks once, taking decisions from each task itself and deliveries
 * and previews from the database, and works out the mean and the number of drafts at the end. A
 * failed query ends the whole count, so partial figures are never returned.
 */
#include "mcp/rsi/metrics.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/decimal.hpp"
#include "base/json/record.hpp"
#include "base/json/value.hpp"
#include "mcp/rsi/store.hpp"

namespace talvine::mcp::rsi::policy {
namespace {

// Only exports whose file is published count as deliveries, and the one with the lowest rowid is
// taken as the first. `coalesce` turns the nulls of a task without deliveries into 0. A task with
// an unmatched delivery followed by a matched one gives 2, 1, 0 and its number of previews.
constexpr std::string_view kDeliveryLedger = R"(
WITH deliveries AS (
    SELECT r.rowid AS seq, r.pixel_matched AS matched
    FROM rsi_exports r JOIN export_files e ON e.id=r.export_id
    WHERE r.task_id=?1 AND e.published=1
)
SELECT count(*), coalesce(max(matched=1),0),
    coalesce((SELECT matched=1 FROM deliveries ORDER BY seq LIMIT 1),0),
    (SELECT count(*) FROM rsi_previews WHERE task=?1)
FROM deliveries
)";

// The names become keys of the delta and are the same as in `describe`. A row is all that a
// further `std::int64_t` count needs to be compared; `mean_steps` needs rounding and is handled in
// `metrics_delta`.
constexpr std::pair<const char*, std::int64_t Observed::*> kComparedCounts[] = {
    {"selected", &Observed::selected},
    {"delivered", &Observed::delivered},
    {"pixel_matched_deliveries", &Observed::pixel_matched_deliveries},
    {"first_pixel_matched_deliveries", &Observed::first_pixel_matched_deliveries},
    {"published_exports", &Observed::published_exports},
    {"tasks_with_multiple_published_exports", &Observed::tasks_with_multiple_published_exports},
    {"non_monotonic_selections", &Observed::non_monotonic_selections},
};

/// The number of a task's deliveries, whether any and whether the first matched, and its previews.
auto query_delivery_ledger(sqlite::Database& db, const Task& task) {
    return db.query_one<std::int64_t, bool, bool, std::int64_t>(kDeliveryLedger, {task.task_id});
}

// With candidates 2, 3 and 5, selecting 3 counts because 5 is newer, and selecting 5 does not. A
// task without a selection is not counted.
bool selected_an_older_candidate(const Task& task) {
    return task.selected_revision &&
           std::ranges::any_of(task.candidate_revisions, [&](std::uint32_t candidate) {
               return candidate > *task.selected_revision;
           });
}

// `selected` and `stopped` go by the task's status, but an older selection goes by its selected
// revision. Decisions with other actions than the two below add to neither of those counts.
void count_decisions(Observed& observed, const Task& task) {
    if (task.status == kSelected) ++observed.selected;
    if (task.status == kStopped) ++observed.stopped;
    if (selected_an_older_candidate(task)) ++observed.non_monotonic_selections;
    observed.total_steps += task.step;
    for (const Decision& decision : task.decisions) {
        if (decision.request.action == Action::Revise) ++observed.edit_steps;
        if (decision.request.action == Action::RequestEvidence) ++observed.evidence_requests;
    }
}

Result<> count_deliveries(sqlite::Database& db, Observed& observed, const Task& task) {
    const auto [deliveries, any_matched, first_matched, previews] =
        TRY(query_delivery_ledger(db, task));
    // These four count tasks, not exports. A task with three published exports, all matched, adds
    // 1 to each of them and 3 to `published_exports`.
    if (deliveries > 0) ++observed.delivered;
    if (deliveries > 1) ++observed.tasks_with_multiple_published_exports;
    if (any_matched) ++observed.pixel_matched_deliveries;
    if (first_matched) ++observed.first_pixel_matched_deliveries;
    observed.published_exports += deliveries;
    observed.total_previews += previews;
    return {};
}

}  // namespace

json::Record<Observed> describe(json::Tag<Observed>) {
    return json::record(
        "Observed", json::required("origin", &Observed::origin),
        json::required("tasks", &Observed::tasks),
        json::required("distinct_drafts", &Observed::distinct_drafts),
        json::required("selected", &Observed::selected),
        json::required("stopped", &Observed::stopped),
        json::required("delivered", &Observed::delivered),
        json::required("pixel_matched_deliveries", &Observed::pixel_matched_deliveries),
        json::required("first_pixel_matched_deliveries", &Observed::first_pixel_matched_deliveries),
        json::required("published_exports", &Observed::published_exports),
        json::required("tasks_with_multiple_published_exports",
                       &Observed::tasks_with_multiple_published_exports),
        json::required("non_monotonic_selections", &Observed::non_monotonic_selections),
        json::required("total_steps", &Observed::total_steps),
        json::required("mean_steps", &Observed::mean_steps),
        json::required("edit_steps", &Observed::edit_steps),
        json::required("evidence_requests", &Observed::evidence_requests),
        json::required("total_previews", &Observed::total_previews));
}

Result<Observed> task_metrics(sqlite::Database& db, std::span<const Task> tasks) {
    Observed observed{.tasks = tasks.size()};
    // Views of the IDs held in `tasks`, so nothing is copied; two tasks on one draft count once.
    std::set<std::string_view> drafts;
    for (const Task& task : tasks) {
        drafts.insert(task.draft_id);
        count_decisions(observed, task);
        TRY(count_deliveries(db, observed, task));
    }
    observed.distinct_drafts = drafts.size();
    // Without tasks the mean keeps its default, as there is nothing to divide by. For 7 steps in 3
    // tasks it is 2.33.
    if (!tasks.empty()) {
        observed.mean_steps = two_decimals(static_cast<double>(observed.total_steps) /
                                           static_cast<double>(tasks.size()));
    }
    return observed;
}

json::Value metrics_delta(const Observed& baseline, const Observed& candidate) {
    // Positive where the candidate has more. The means are already rounded, but the difference of
    // two binary fractions, as in 2.33 - 2.1, is not exact, so it is rounded again.
    json::Value delta{{"mean_steps", two_decimals(candidate.mean_steps - baseline.mean_steps)}};
    for (const auto& [name, count] : kComparedCounts)
        delta[name] = candidate.*count - baseline.*count;
    return delta;
}

}  // namespace talvine::mcp::rsi::policy
