#pragma once

#include "base/sqlite.hpp"

namespace talvine::mcp::experience {

/// Creates the tables of the homework rules and, when it is missing, their full-text index, inside
/// the caller's transaction.
Result<> open_experience_store(sqlite::Database& db);

}  // namespace talvine::mcp::experience
