#pragma once

#include <filesystem>

#include "base/json/fwd.hpp"
#include "base/result.hpp"
#include "mcp/inputs/experience_tools.hpp"

/// Finding and reading rules. Each function reads one snapshot, and returns the reply of its tool.
namespace talvine::mcp::experience {

/// A page of the active rules that fit a description, or whose tags are all among those given. A
/// page without rules lists the tags in use instead, so that the client can try again.
Result<json::Value> search_rules(const std::filesystem::path& database, const Search& search);

/// A rule of any status, with a page of its cases and a page of its applications.
Result<json::Value> read_rule(const std::filesystem::path& database, const Read& read);

}  // namespace talvine::mcp::experience
