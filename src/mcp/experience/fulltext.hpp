#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/sqlite.hpp"

/// The full-text index, which holds exactly the active rules. Texts are split into terms before
/// SQLite sees them, so that Chinese, which has no spaces, matches as English does.
namespace talvine::mcp::experience::fulltext {

/// Lower-case words and overlapping pairs of ideographs, in text order, repeats kept.
std::vector<std::string> terms(std::string_view text);

/// Call these in the transaction that makes a rule active, or no longer active.
Result<> index_rule(sqlite::Database& db, std::string_view rule_id);
Result<> unindex_rule(sqlite::Database& db, std::string_view rule_id);

/// The expression that matches any term of a homework description.
Result<std::string> match_query(std::string_view text);

}  // namespace talvine::mcp::experience::fulltext
