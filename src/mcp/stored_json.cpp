/*
 * Turns the rows of a query into JSON values. query_items is the loop, and the reader passed to it
 * decides what a row becomes; query_documents is the same loop with a reader that parses the first
 * column.
 */
#include "mcp/stored_json.hpp"

#include <fmt/core.h>

namespace talvine::mcp {

Result<json::Value> from_json_text(const sqlite::Row& row, int index) {
    Result<json::Value> value = json::parse(TRY(row.get<std::string>(index)));
    if (value) return value;
    // The code of the parse error is replaced, but its message is kept behind the column's index.
    return fail("storage_failed", fmt::format("Conversion error from type Text at index: {}, {}",
                                              index, value.error().message));
}

Result<std::vector<json::Value>> query_items(
    sqlite::Database& db, std::string_view sql, const sqlite::Params& params,
    const std::function<Result<json::Value>(const sqlite::Row&)>& read_item) {
    std::vector<json::Value> items;
    TRY(db.for_each_row(sql, params, [&](const sqlite::Row& row) -> Result<> {
        items.push_back(TRY(read_item(row)));
        return {};
    }));
    return items;
}

Result<std::vector<json::Value>> query_documents(sqlite::Database& db, std::string_view sql,
                                                 const sqlite::Params& params) {
    return query_items(db, sql, params, [](const sqlite::Row& row) -> Result<json::Value> {
        // A parse error is passed on unchanged here, unlike in from_json_text.
        return json::parse(TRY(row.get<std::string>(0)));
    });
}

}  // namespace talvine::mcp
