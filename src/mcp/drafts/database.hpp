#pragma once

#include <filesystem>

#include "base/result.hpp"
#include "base/sqlite.hpp"

/// The draft store: one SQLite file that holds everything the server keeps between calls. Nothing
/// is cached and no connection is shared, so threads and other processes meet only in the database.
namespace talvine::mcp::drafts {

/// Creates or upgrades the database in `home`, and returns its path. Called once, at start-up.
Result<std::filesystem::path> open_store(const std::filesystem::path& home);

/// A connection for one operation.
Result<sqlite::Database> connect(const std::filesystem::path& database);

Result<bool> table_exists(sqlite::Database& db, std::string_view name);

}  // namespace talvine::mcp::drafts
