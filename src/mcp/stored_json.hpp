#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "base/json/value.hpp"
#include "base/sqlite.hpp"

/// Query results as JSON values.
namespace talvine::mcp {

/// A text column that holds JSON.
Result<json::Value> from_json_text(const sqlite::Row& row, int index);

/// One item for each row. A row that cannot be read fails the whole list.
Result<std::vector<json::Value>> query_items(
    sqlite::Database& db, std::string_view sql, const sqlite::Params& params,
    const std::function<Result<json::Value>(const sqlite::Row&)>& read_item);

/// The same, for a query whose one column holds JSON documents.
Result<std::vector<json::Value>> query_documents(sqlite::Database& db, std::string_view sql,
                                                 const sqlite::Params& params);

}  // namespace talvine::mcp
