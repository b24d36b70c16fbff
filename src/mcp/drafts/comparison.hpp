#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "mcp/drafts/revisions.hpp"

/// One page before and after some edits, judged only by the reviews already filed. Every
/// difference is after minus before.
namespace talvine::mcp::observations {

struct ComparisonRequest {
    /// The earlier revision.
    std::uint32_t compare_revision = 0;
    std::uint32_t section = 1;
    std::uint64_t page = 1;
    /// Which of the edit actions between the two revisions to list.
    std::uint32_t offset = 0;
    std::uint32_t limit = 20;
    /// Takes the place of the page's newest review at the earlier revision.
    std::optional<std::string> before_review_id;
};

/// Compares the page at the revision of `settings` with the same page at an earlier one.
Result<json::Value> compare_reviews(const drafts::DraftSettings& settings,
                                    const ComparisonRequest& request);

/// The "delta" of two review documents, or the "limitations" for which there is none.
json::Value comparison_fields(const std::optional<json::Value>& before,
                              const std::optional<json::Value>& after);

}  // namespace talvine::mcp::observations
