#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/sqlite.hpp"
#include "mcp/inputs/experience_tools.hpp"

/// The evidence of a rule. A case is a published export, with reviews of its pages.
namespace talvine::mcp::experience {

struct ExperienceCase {
    /// "source", "positive" or "boundary".
    std::string_view role;
    std::string_view draft_id;
    std::uint32_t revision = 0;
    std::string_view export_id;
    std::string format;
    /// The text from `check_cited_reviews`.
    std::string reviews;
    bool passed = false;
    std::string_view reason;
};

/// The format of an export, which must have been published for exactly this revision.
Result<std::string> check_published_export(sqlite::Database& db, std::string_view draft_id,
                                           std::uint32_t revision, std::string_view export_id);

/// The stored text of the reviews cited for a delivery at `revision`. The same reviews give the
/// same bytes in whatever order they were cited, which is how a repeated case is recognised.
Result<std::string> check_cited_reviews(sqlite::Database& db, std::string_view draft_id,
                                        std::uint32_t revision,
                                        std::span<const SourceReview> reviews);

/// Adds a case, unless the rule has it already. Refuses one whose draft or delivered pixels have
/// served the rule in another role.
Result<> check_case_independence(sqlite::Database& db, std::string_view rule_id,
                                 const ExperienceCase& added);

Result<bool> case_exists(sqlite::Database& db, std::string_view rule_id,
                         const ExperienceCase& sought);

}  // namespace talvine::mcp::experience
