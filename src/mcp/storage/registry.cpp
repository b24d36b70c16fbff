/*
 * Reads the rows of export_files and decides which of them still stand for a file on disk. The
 * published flag, or else the presence of the final name, picks the path to look at; the file
 * there must then have the identity stored in the row. list_export_files puts rows through that
 * check and adds up the sizes, and it tries the storage lock first, because staging files can only
 * be judged while nobody is writing one.
 */
#include "mcp/storage/registry.hpp"

#include <fmt/core.h>

#include <algorithm>

#include "base/unicode.hpp"
#include "base/uuid.hpp"
#include "mcp/error.hpp"

namespace talvine::mcp::storage {
namespace {

// Stored in rows and compared as text, so a change of this format would cut existing rows off from
// their files. Device 5 and inode 42 without a birth time give "i:5:42:None".
std::string identity_text(const platform::FileIdentity& identity) {
    const auto& birth = identity.birth_nanoseconds;
    return fmt::format("i:{}:{}:{}", identity.device, identity.inode,
                       birth ? fmt::format("Some({})", *birth) : "None");
}

/// Also keeps a damaged row from naming anything outside the exports directory.
bool is_staging_name(std::string_view name) {
    const auto allowed = [](char c) {
        return is_ascii_alphanumeric(c) || c == '.' || c == '_' || c == '-';
    };
    // A name like ".talvine-../x.part" has the right ends but fails on the slash, which the
    // allowed set leaves out.
    return name.starts_with(kStagingPrefix) && name.ends_with(kStagingSuffix) &&
           std::ranges::all_of(name, allowed);
}

}  // namespace

Result<std::vector<ExportFile>> select_export_files(sqlite::Database& db,
                                                    std::string_view conditions,
                                                    const sqlite::Params& params) {
    const std::string sql = fmt::format(
        "SELECT id,draft,revision,format,temp_name,identity,published FROM export_files {}",
        conditions);
    std::vector<ExportFile> files;
    TRY(db.for_each_row(sql, params, [&](const sqlite::Row& row) {
        ExportFile& file = files.emplace_back();
        // The fields must stay in the order of the columns in the SELECT above.
        return row.read_into(file.id, file.draft, file.revision, file.format, file.temp_name,
                             file.identity, file.published);
    }));
    return files;
}

Result<> delete_unpublished_row(sqlite::Database& db, std::string_view id) {
    // The test on published keeps the row of a delivered export even if its id is passed here.
    TRY(db.execute("DELETE FROM export_files WHERE id=? AND published=0", {id}));
    return {};
}

std::string published_name(std::string_view id, std::string_view format) {
    return fmt::format("talvine-{}.{}", id, format);
}

Result<std::string> file_identity(const std::filesystem::path& path) {
    return identity_text(TRY(platform::link_metadata(path)).identity);
}

Result<std::optional<RegisteredFile>> cleanup::check_registration(ExportFile& row,
                                                                  const Policy& policy) {
    // Both values become part of a file name, so they are checked before a path is built from
    // them.
    if (!Uuid::parse(row.id) || (row.format != "pdf" && row.format != "zip")) {
        return refuse("Invalid export registration");
    }
    std::filesystem::path path = policy.exports_dir / published_name(row.id, row.format);
    // Only the row in memory changes; the table keeps its flag.
    if (!row.published) row.published = TRY(platform::metadata_if_exists(path)).has_value();
    if (!row.published) {
        if (!is_staging_name(row.temp_name)) return refuse("Invalid staging registration");
        path = policy.exports_dir / row.temp_name;
    }
    const auto metadata = TRY(platform::metadata_if_exists(path));
    // This also covers a foreign file under the final name: the row is then marked published, yet
    // no file is returned for it.
    if (!metadata || metadata->kind != platform::FileKind::Regular ||
        identity_text(metadata->identity) != row.identity) {
        return std::nullopt;
    }
    return RegisteredFile{.path = std::move(path),
                          .identity = row.identity,
                          .bytes = metadata->size,
                          .modified = metadata->modified_nanoseconds};
}

Result<RegisteredTotals> list_export_files(const Policy& policy, sqlite::Database& db,
                                           const std::optional<std::string>& draft_id) {
    platform::File lock = TRY(open_lock_file(policy.home_dir));
    RegisteredTotals totals;
    // If the lock is won, it is held until this function returns, so an export that needs it
    // cannot start while staging files are measured.
    totals.writer_busy = !TRY(lock.try_lock());
    for (ExportFile& row : TRY(select_export_files(db))) {
        // This tests the flag from the table, before check_registration may raise it, so a file
        // renamed but not yet committed is left out too.
        if (totals.writer_busy && !row.published) continue;
        const auto file = TRY(cleanup::check_registration(row, policy));
        if (!file) continue;
        (row.published ? totals.delivered_bytes_all : totals.temp_bytes_all) += file->bytes;
        // The totals of all drafts have their share by now. With 10 delivered bytes in the
        // selected draft and 5 in another, the results are 15 and 10.
        if (draft_id && row.draft != *draft_id) continue;
        (row.published ? totals.delivered_bytes_selected : totals.temp_bytes_selected) +=
            file->bytes;
    }
    return totals;
}

}  // namespace talvine::mcp::storage
