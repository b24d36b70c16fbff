#pragma once

#include <filesystem>
#include <string_view>

#include "base/json/fwd.hpp"
#include "base/result.hpp"
#include "mcp/inputs/experience_tools.hpp"

/// The life of a rule. It is recorded as "pending", and becomes "active", and so searchable, once
/// a positive and a boundary case have passed. One failed case makes it "rejected", and the host
/// can make it "retired"; both are final.
///
/// Each function is one transaction, and returns the reply of its tool.
namespace talvine::mcp::experience {

inline constexpr std::string_view kUnknownRule = "Unknown experience rule";

/// A lesson that is known already gains a source case, not a second rule.
Result<json::Value> record_rules(const std::filesystem::path& database, const Record& record);

Result<json::Value> validate_rule(const std::filesystem::path& database, const Validate& validate);

Result<json::Value> retire_rule(const std::filesystem::path& database, const Retire& retire);

}  // namespace talvine::mcp::experience
