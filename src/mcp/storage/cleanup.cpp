/*
 * Finds and removes abandoned staging files in a preview step and an apply step, linked by plans
 * kept in memory. plan_cleanup checks one page of rows against the disk and stores the unpublished
 * ones that still have their file. apply_cleanup looks that plan up, checks each chosen row and
 * file again, and removes both. Each step holds the export lock to its end. Applying a plan does
 * not use it up: it stays until it expires or is pushed out.
 */
#include "mcp/storage/cleanup.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <set>
#include <system_error>

#include "base/json/value.hpp"
#include "base/unicode.hpp"
#include "mcp/drafts/database.hpp"
#include "mcp/drafts/revisions.hpp"
#include "mcp/error.hpp"
#include "mcp/paging.hpp"
#include "mcp/storage/capacity.hpp"
#include "platform/random.hpp"

namespace talvine::mcp::storage::cleanup {
namespace {

constexpr std::size_t kPageSize = 50;
constexpr std::size_t kMaxPlans = 32;
constexpr std::chrono::seconds kPlanLifetime{300};

constexpr std::string_view kScope =
    "Only registered abandoned temporary files can be removed. Delivered files are report-only; "
    "unknown files are excluded. A plan expires after 300 seconds or server restart.";

// Starts out as missing, with null size and name, and is filled in only when the registered file
// was found. Calling an unpublished row abandoned is right only while the caller holds the export
// lock.
json::Value inventory_entry(const ExportFile& row, const std::optional<RegisteredFile>& file) {
    json::Value entry{{"id", row.id},         {"revision", row.revision},
                      {"format", row.format}, {"class", "missing_or_identity_changed"},
                      {"bytes", nullptr},     {"filename", nullptr}};
    if (file) {
        entry["class"] = row.published ? "delivered_report_only" : "abandoned_temp";
        entry["bytes"] = file->bytes;
        entry["filename"] = file->path.filename().native();
    }
    return entry;
}

/// Whether an export is still unpublished, and its file exactly as the plan found it.
Result<bool> is_as_planned(const Policy& policy, sqlite::Database& db, const CleanupPlan& plan,
                           const std::string& id) {
    // The draft is part of the condition, so a plan cannot reach a row of another draft. A row
    // published or deleted since the preview yields nothing.
    auto rows =
        TRY(select_export_files(db, "WHERE id=? AND draft=? AND published=0", {id, plan.draft}));
    if (rows.empty()) return false;
    const std::optional<RegisteredFile> file = TRY(check_registration(rows.front(), policy));
    // An empty result never equals the planned file, so a missing file counts as changed. The id
    // must be in the plan, which apply_cleanup makes sure of beforehand.
    return !rows.front().published && file == plan.eligible.at(id);
}

/// For example "permission denied".
std::string skip_reason(const platform::OsError& error) {
    return to_ascii_lower(std::generic_category().message(error.number));
}

}  // namespace

std::string CleanupPlans::store(CleanupPlan plan, Clock::time_point now) {
    const std::scoped_lock lock(mutex_);
    const auto created = [](const auto& item) { return item.second.created; };
    // Expired plans go first, so that they do not cost a live plan its place. One aged 299 seconds
    // stays, one aged 300 goes.
    std::erase_if(plans_, [&](const auto& item) { return now - created(item) >= kPlanLifetime; });
    // Making room before the insertion keeps the map at 32 plans or fewer.
    if (plans_.size() >= kMaxPlans) plans_.erase(std::ranges::min_element(plans_, {}, created));
    std::string id = platform::random_uuid().hyphenated();
    plans_.emplace(id, Entry{std::move(plan), now});
    return id;
}

Result<CleanupPlan> CleanupPlans::find(const std::string& id, Clock::time_point now) const {
    const std::scoped_lock lock(mutex_);
    const auto found = plans_.find(id);
    if (found == plans_.end()) return refuse("Unknown plan; preview again");
    if (now - found->second.created >= kPlanLifetime) return refuse("Plan expired; preview again");
    // The caller gets a copy, which stays valid after the mutex is released, even if another
    // thread pushes the plan out.
    return found->second.plan;
}

Result<json::Value> plan_cleanup(const Policy& policy, const std::filesystem::path& database,
                                 CleanupPlans& plans, const CleanupScope& scope) {
    // The settings themselves are not used. A failure to load them ends the call before the lock
    // is taken.
    TRY(drafts::load_settings_at(database, scope.draft_id, std::nullopt));
    // While the lock is held, no staging file belongs to a running export.
    const StorageLock lock = TRY(lock_exports(policy));
    sqlite::Database db = TRY(drafts::connect(database));
    const std::string after_id = scope.after_id.value_or("");
    // One row more than a page is asked for: a 51st row shows that another page follows. The last
    // row kept then becomes the cursor for the next call.
    auto rows = TRY(select_export_files(db, "WHERE draft=? AND id>? ORDER BY id LIMIT ?",
                                        {scope.draft_id, after_id, kPageSize + 1}));
    json::Value next_after_id;
    if (cut_to_page(rows, kPageSize)) next_after_id = rows.back().id;

    CleanupPlan plan{.draft = scope.draft_id};
    json::Value entries = json::Value::array();
    std::uint64_t eligible_bytes = 0;
    for (ExportFile& row : rows) {
        const std::optional<RegisteredFile> file = TRY(check_registration(row, policy));
        entries.push_back(inventory_entry(row, file));
        if (file && !row.published) {
            plan.eligible.emplace(row.id, *file);
            eligible_bytes += file->bytes;
        }
    }
    json::Value plan_id;
    // The plan covers this page alone, so each page with removable files gets a plan id of its
    // own. With none, the id stays null and no stored plan is pushed out.
    if (!plan.eligible.empty()) plan_id = plans.store(std::move(plan));
    return json::Value{{"draft_id", scope.draft_id},    {"eligible_temp_bytes", eligible_bytes},
                       {"entries", std::move(entries)}, {"next_after_id", std::move(next_after_id)},
                       {"plan_id", std::move(plan_id)}, {"scope", kScope}};
}

Result<json::Value> apply_cleanup(const Policy& policy, const std::filesystem::path& database,
                                  const CleanupPlans& plans, const ApplyCleanup& request) {
    // Counts the ids as sent, before duplicates fall away: 51 copies of one id are refused.
    if (request.candidate_ids.empty() || request.candidate_ids.size() > kPageSize) {
        return refuse("Choose 1..50 candidate IDs from one plan");
    }
    const StorageLock lock = TRY(lock_exports(policy));
    const CleanupPlan plan = TRY(plans.find(request.plan_id));
    // As a set, an id sent twice is handled once; otherwise its second turn would report the file
    // just removed as skipped.
    const std::set ids(request.candidate_ids.begin(), request.candidate_ids.end());
    // The whole selection is checked before the first removal, so one foreign id refuses the
    // request with nothing touched.
    if (!std::ranges::all_of(ids, [&](const auto& id) { return plan.eligible.contains(id); })) {
        return refuse("Selection contains an ineligible ID");
    }

    sqlite::Database db = TRY(drafts::connect(database));
    json::Value removed_ids = json::Value::array();
    json::Value skipped = json::Value::array();
    std::uint64_t removed_bytes = 0;
    for (const std::string& id : ids) {
        const RegisteredFile& file = plan.eligible.at(id);
        if (!TRY(is_as_planned(policy, db, plan, id))) {
            skipped.push_back({{"id", id}, {"reason", "missing_or_changed"}});
        } else if (const auto removed = platform::remove_file(file.path); !removed) {
            skipped.push_back({{"id", id}, {"reason", skip_reason(removed.error())}});
        } else {
            // The row goes after its file. If this step fails, what is left is a row without a
            // file, which a later preview lists as missing, and not a file that no row knows.
            TRY(delete_unpublished_row(db, id));
            removed_ids.push_back(id);
            removed_bytes += file.bytes;
        }
    }
    return json::Value{{"removed_file_bytes", removed_bytes},
                       {"removed_ids", std::move(removed_ids)},
                       {"skipped", std::move(skipped)}};
}

}  // namespace talvine::mcp::storage::cleanup
