#pragma once

#include <string>

#include "base/sqlite.hpp"
#include "mcp/drafts/revisions.hpp"

namespace talvine::mcp::rsi {

/// Identifies the homework that a task starts from, whichever draft holds it: a digest of the
/// style, the controls, the paper layout and the source of every section. The seed is left out.
Result<std::string> case_fingerprint(sqlite::Database& db, const drafts::DraftSettings& settings);

}  // namespace talvine::mcp::rsi
