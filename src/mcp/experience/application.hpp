#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fwd.hpp"
#include "base/sqlite.hpp"

/// Which rules the host says that it applied to an export. Nothing verifies its word.
namespace talvine::mcp::experience::application {

inline constexpr std::string_view kBasis = "host_report";

/// What became of one declaration.
struct Report {
    std::string basis{kBasis};
    bool recorded = false;
    /// The active rules among those declared, in the host's order.
    std::vector<std::string> applied_experience_ids;
    std::uint64_t ignored_count = 0;
};

json::Record<Report> describe(json::Tag<Report>);

/// Records a declaration, inside the transaction that publishes its export. An empty one says that
/// no rule was applied, and is recorded; one of which nothing counts says nothing, and is not.
Result<Report> record_applications(sqlite::Database& db, std::string_view export_id,
                                   std::span<const std::string> declared_ids);

/// The report in a sentence.
std::string host_report_text(const Report& report);

}  // namespace talvine::mcp::experience::application
