#pragma once

#include <cstdint>
#include <optional>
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

/// A published export to which a rule was applied.
struct Application {
    std::int64_t seq = 0;
    std::string export_id;
    std::string draft_id;
    std::uint32_t revision = 0;
};

/// One page of a rule's applications, newest first.
struct Applications {
    std::string basis{kBasis};
    /// On all pages together.
    std::int64_t reported_exports = 0;
    std::vector<Application> items;
    /// The cursor of the next page, if there is one.
    std::optional<std::int64_t> next_after;
};

json::Record<Report> describe(json::Tag<Report>);
json::Record<Application> describe(json::Tag<Application>);
json::Record<Applications> describe(json::Tag<Applications>);

/// Records a declaration, inside the transaction that publishes its export. An empty one says that
/// no rule was applied, and is recorded; one of which nothing counts says nothing, and is not.
Result<Report> record_applications(sqlite::Database& db, std::string_view export_id,
                                   std::span<const std::string> declared_ids);

/// The report in a sentence.
std::string host_report_text(const Report& report);

/// The page that follows the cursor `after`; without one, the first.
Result<Applications> applications_page(sqlite::Database& db, std::string_view rule_id,
                                       std::optional<std::uint64_t> after);

}  // namespace talvine::mcp::experience::application
