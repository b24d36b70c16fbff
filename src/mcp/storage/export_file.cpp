#include "mcp/storage/export_file.hpp"

#include <fmt/core.h>

#include "base/scope_exit.hpp"
#include "mcp/drafts/database.hpp"
#include "mcp/error.hpp"
#include "mcp/storage/capacity.hpp"
#include "mcp/storage/registry.hpp"
#include "platform/random.hpp"

namespace talvine::mcp::storage {
namespace {

constexpr std::string_view kNameAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomNameLength = 6;
constexpr int kMaxNameAttempts = 65'536;

struct StagingFile {
    std::filesystem::path path;
    platform::File file;
};

/// An export that is registered and not yet published.
struct StagedExport {
    std::string id;
    StagingFile staging;
    std::string identity;
    std::filesystem::path final_path;
};

std::string random_staging_name() {
    std::string letters;
    while (letters.size() < kRandomNameLength) {
        // The few values beyond the alphabet are drawn again, which keeps the choice uniform.
        const std::size_t index = platform::secure_random_bytes(1).front() % 64;
        if (index < kNameAlphabet.size()) letters += kNameAlphabet[index];
    }
    return fmt::format("{}{}{}", kStagingPrefix, letters, kStagingSuffix);
}

Result<StagingFile> create_staging_file(const std::filesystem::path& dir) {
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        std::filesystem::path path = dir / random_staging_name();
        auto file = platform::File::create_new(path);
        if (file) return StagingFile{std::move(path), *std::move(file)};
        if (!file.error().is(std::errc::file_exists)) return fail(file.error());
    }
    return refuse("too many temporary files exist");
}

/// Writes what the export delivered. Call it inside the publishing transaction.
Result<std::optional<experience::application::Report>> record_delivery(sqlite::Database& db,
                                                                       const std::string& id,
                                                                       const ExportRecord& record,
                                                                       const WrittenPages& pages) {
    std::optional<experience::application::Report> report;
    if (const auto& declared = record.applied_experience_ids) {
        report = TRY(experience::application::record_applications(db, id, *declared));
    }
    if (record.rsi_task_id) {
        TRY(db.execute(
            "INSERT INTO rsi_exports(task_id,export_id,revision,format,pixel_matched) "
            "VALUES(?,?,?,?,?)",
            {record.rsi_task_id, id, record.revision, record.format, pages.pixel_matched}));
    }
    TRY(db.execute("UPDATE export_files SET published=1 WHERE id=?", {id}));
    return report;
}

/// The rename reaches the disk first, so that no power cut leaves a published row without its file.
Result<> commit_rename(sqlite::Transaction& transaction, const StagedExport& staged) {
    TRY(platform::sync_directory(staged.final_path.parent_path()));
    return transaction.commit();
}

/// Commits, or else takes the renamed file back, unless it is no longer the one that was written.
Result<> commit_or_withdraw(sqlite::Transaction& transaction, const StagedExport& staged) {
    Result<> committed = commit_rename(transaction, staged);
    if (!committed && file_identity(staged.final_path) == staged.identity) {
        TRY(platform::remove_file(staged.final_path));
    }
    return committed;
}

Result<ExportResult> publish_export(const Policy& policy, sqlite::Database& db,
                                    StagedExport& staged, const ExportRecord& record,
                                    const PageWriter& write_pages, std::uint64_t budget) {
    BudgetWriter writer(policy, staged.staging.file, budget);
    const WrittenPages pages = TRY(write_pages(writer));
    TRY(staged.staging.file.sync());

    sqlite::Transaction transaction = TRY(db.begin_immediate());
    auto report = TRY(record_delivery(db, staged.id, record, pages));
    TRY(platform::move_without_replacing(staged.staging.path, staged.final_path));
    TRY(commit_or_withdraw(transaction, staged));
    return ExportResult{staged.id, staged.final_path, std::move(staged.staging.file), pages.count,
                        std::move(report)};
}

/// The row of a failed export goes, unless there is a file under its final name to account for.
Result<> delete_unpublished_export(sqlite::Database& db, const StagedExport& staged) {
    if (TRY(platform::metadata_if_exists(staged.final_path))) return {};
    return delete_unpublished_row(db, staged.id);
}

}  // namespace

Result<ExportResult> write_export(const Policy& policy, const std::filesystem::path& database,
                                  const ExportRecord& record, const PageWriter& write_pages) {
    const StorageLock lock = TRY(lock_exports(policy));
    // Measured before the export registers itself, so that the journal which that starts, tens of
    // kilobytes, does not come out of the export's own budget.
    const std::uint64_t budget = TRY(available_capacity(policy));
    if (budget == 0) {
        return refuse(
            "Storage limit: no capacity for a new export; inspect storage_usage and plan_cleanup");
    }
    sqlite::Database db = TRY(drafts::connect(database));

    StagedExport staged{.id = platform::random_uuid().hyphenated()};
    staged.final_path = policy.exports_dir / published_name(staged.id, record.format);
    staged.staging = TRY(create_staging_file(policy.exports_dir));
    // Once the file is renamed there is nothing left to remove.
    const auto remove_staging = [&] { (void)platform::remove_file(staged.staging.path); };
    const ScopeExit on_any_exit(remove_staging);
    staged.identity = TRY(file_identity(staged.staging.path));
    TRY(db.execute(
        "INSERT INTO export_files(id,draft,revision,format,temp_name,identity) VALUES(?,?,?,?,?,?)",
        {staged.id, record.draft_id, record.revision, record.format,
         staged.staging.path.filename().native(), staged.identity}));

    Result<ExportResult> published =
        publish_export(policy, db, staged, record, write_pages, budget);
    if (!published) {
        // The file goes before its row: a crash in between must not leave one that nobody knows.
        remove_staging();
        TRY(delete_unpublished_export(db, staged));
    }
    return published;
}

}  // namespace talvine::mcp::storage
