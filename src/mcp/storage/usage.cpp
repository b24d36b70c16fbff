/*
 * Measures the home, the exports directory, the database and the registered files, and joins the
 * figures in one JSON reply. The exports directory and the requested draft are checked first, so a
 * bad request fails before the measuring starts. The figures are taken one after another and not
 * as a snapshot, so a write in between can make them disagree slightly; the differences between
 * them therefore stop at zero.
 */
#include "mcp/storage/usage.hpp"

#include <fmt/core.h>

#include <array>

#include "base/json/record.hpp"
#include "base/numeric.hpp"
#include "mcp/drafts/database.hpp"
#include "mcp/drafts/revisions.hpp"
#include "mcp/storage/capacity.hpp"
#include "mcp/storage/registry.hpp"

namespace talvine::mcp::storage {
namespace {

constexpr std::string_view kScope =
    "Home totals count regular file lengths. Logical payload and registered file classes use the "
    "selected draft. Other files, database history and delivered outputs are protected from "
    "apply_cleanup.";

/// Rows of one kind, and the SQL for the bytes of one of them.
struct PayloadCategory {
    const char* key;
    // Both strings are pasted into the SQL as they are, so they must be constants, and the source
    // must offer exactly one column named draft.
    std::string_view source;
    std::string_view bytes;
};

// SQLite's length counts characters in text but bytes in a BLOB, hence the casts. In a UTF-8
// database "é" counts as 2 with the cast and as 1 without it.
constexpr std::array<PayloadCategory, 7> kPayloadCategories{{
    {"fonts", "draft_fonts", "length(bytes)"},
    {"papers", "papers", "length(image)"},
    {"section_versions", "sections", "length(CAST(source AS BLOB))+length(CAST(prepared AS BLOB))"},
    {"observations", "review_observations", "length(CAST(evidence AS BLOB))"},
    {"feedback", "review_feedback JOIN review_observations USING(review_id)",
     "length(CAST(note AS BLOB))"},
    {"glyph_edits", "glyph_edits", "length(CAST(edits AS BLOB))"},
    {"edit_notes", "edit_notes", "length(CAST(details AS BLOB))"},
}};

Result<json::Value> logical_payload(sqlite::Database& db,
                                    const std::optional<std::string>& draft_id) {
    json::Value payload;
    for (const PayloadCategory& category : kPayloadCategories) {
        // A missing draft_id is bound as NULL, which makes the condition true for all rows. The
        // sum over no rows is NULL in SQL, and coalesce turns it into 0.
        const std::string sql =
            fmt::format("SELECT count(*),coalesce(sum({}),0) FROM {} WHERE ?1 IS NULL OR draft=?1",
                        category.bytes, category.source);
        const auto [count, bytes] = TRY(db.query_one<std::int64_t, std::int64_t>(sql, {draft_id}));
        payload[category.key] = {{"count", count}, {"payload_bytes", bytes}};
    }
    return payload;
}

Result<json::Value> database_file_bytes(const std::filesystem::path& database) {
    json::Value sizes;
    // In WAL mode SQLite keeps recent changes in the -wal file and their index in the -shm file.
    // Either may be absent, and is then reported as 0.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path path = database.string() + suffix;
        const auto metadata = TRY(platform::metadata_if_exists(path));
        const bool regular = metadata && metadata->kind == platform::FileKind::Regular;
        sizes[path.filename().string()] = regular ? metadata->size : 0;
    }
    return sizes;
}

// The bounds are inclusive: with a maximum of 1000, a home of exactly 1000 bytes already warns.
// One limit reached is enough, and an unset limit is passed over.
bool needs_warning(const Policy& policy, std::uint64_t home_bytes, std::uint64_t free_bytes) {
    return (policy.warn_bytes && home_bytes >= *policy.warn_bytes) ||
           (policy.max_home_bytes && home_bytes >= *policy.max_home_bytes) ||
           (policy.min_free_bytes && free_bytes <= *policy.min_free_bytes);
}

}  // namespace

Result<json::Value> usage(const Policy& policy, const std::filesystem::path& database,
                          const Usage& request) {
    TRY(check_exports_dir(policy));
    // The settings are thrown away; the call is made only so that a draft that cannot be loaded
    // fails here and is not reported as empty.
    if (request.draft_id) TRY(drafts::load_settings_at(database, *request.draft_id, std::nullopt));
    sqlite::Database db = TRY(drafts::connect(database));
    const std::uint64_t home_bytes = TRY(home_size(policy.home_dir));
    const std::uint64_t export_bytes = TRY(home_size(policy.exports_dir));
    json::Value database_bytes = TRY(database_file_bytes(database));
    json::Value payload = TRY(logical_payload(db, request.draft_id));
    const RegisteredTotals totals = TRY(list_export_files(policy, db, request.draft_id));
    const std::uint64_t free_bytes = TRY(platform::free_space(policy.home_dir));

    // The home and the exports directory hold files of all drafts, so the totals of all drafts are
    // subtracted from them: 100 bytes at home with 30 registered leave 70 unclassified. While
    // writer_busy is set, staging files are missing from this sum, so their bytes show up among
    // the unclassified ones.
    const std::uint64_t registered = totals.temp_bytes_all + totals.delivered_bytes_all;
    return json::Value{
        {"available_disk_bytes", free_bytes},
        {"database_file_bytes", std::move(database_bytes)},
        {"delivered_bytes", totals.delivered_bytes_selected},
        {"draft_id", json::to_value(request.draft_id)},
        {"eligible_temp_bytes", totals.temp_bytes_selected},
        {"export_directory_bytes", export_bytes},
        {"home_classes",
         {{"abandoned_temp_bytes", totals.temp_bytes_all},
          {"delivered_report_only_bytes", totals.delivered_bytes_all},
          {"protected_or_unclassified_bytes", saturating_sub(home_bytes, registered)},
          {"unclassified_export_bytes", saturating_sub(export_bytes, registered)}}},
        {"home_file_bytes", home_bytes},
        {"logical_payload", std::move(payload)},
        {"policy",
         {{"max_home_bytes", json::to_value(policy.max_home_bytes)},
          {"min_free_bytes", json::to_value(policy.min_free_bytes)},
          {"warn_bytes", json::to_value(policy.warn_bytes)}}},
        {"scope", kScope},
        {"warning", needs_warning(policy, home_bytes, free_bytes)},
        {"writer_busy", totals.writer_busy},
    };
}

}  // namespace talvine::mcp::storage
