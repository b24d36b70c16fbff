#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/sqlite.hpp"
#include "mcp/storage/policy.hpp"

/// The files that exports made. A row vouches for a file only while the file's identity is the
/// registered one, so whatever else appears under its name is never counted or removed.
namespace talvine::mcp::storage {

/// A staging file is named by these two around a few random letters and digits.
inline constexpr std::string_view kStagingPrefix = ".talvine-";
inline constexpr std::string_view kStagingSuffix = ".part";

/// A row of `export_files`.
struct ExportFile {
    std::string id;
    std::string draft;
    std::uint32_t revision = 0;
    /// "pdf" or "zip".
    std::string format;
    std::string temp_name;
    /// That of the staging file when it was created.
    std::string identity;
    bool published = false;

    bool operator==(const ExportFile&) const = default;
};

/// The rows that `conditions`, the SQL after the table's name, select.
Result<std::vector<ExportFile>> select_export_files(sqlite::Database& db,
                                                    std::string_view conditions = {},
                                                    const sqlite::Params& params = {});

/// Forgets an export that was never published.
Result<> delete_unpublished_row(sqlite::Database& db, std::string_view id);

/// The name of an export once it is published.
std::string published_name(std::string_view id, std::string_view format);

/// Stays the same while a file is written or renamed; differs for any other file.
Result<std::string> file_identity(const std::filesystem::path& path);

/// A registered file that is still there.
struct RegisteredFile {
    std::filesystem::path path;
    std::string identity;
    std::uint64_t bytes = 0;
    /// Nanoseconds since 1970.
    std::int64_t modified = 0;

    bool operator==(const RegisteredFile&) const = default;
};

namespace cleanup {

/// The row's file; none if it is gone or was replaced. Marks `row` as published when its final name
/// is taken, as it is after a crash between the rename and the commit.
Result<std::optional<RegisteredFile>> check_registration(ExportFile& row, const Policy& policy);

}  // namespace cleanup

/// Bytes of registered files, of all drafts and of the selected one.
struct RegisteredTotals {
    std::uint64_t temp_bytes_all = 0;
    std::uint64_t delivered_bytes_all = 0;
    std::uint64_t temp_bytes_selected = 0;
    std::uint64_t delivered_bytes_selected = 0;
    /// Somebody holds the storage lock, so staging files were left out: one may be in use.
    bool writer_busy = false;
};

/// Without a `draft_id`, all drafts are selected.
Result<RegisteredTotals> list_export_files(const Policy& policy, sqlite::Database& db,
                                           const std::optional<std::string>& draft_id);

}  // namespace talvine::mcp::storage
