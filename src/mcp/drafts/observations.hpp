#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "mcp/drafts/revisions.hpp"
#include "mcp/inputs/page_tools.hpp"

/// Filed page reviews and the notes on them. Both are permanent side records of a revision, not
/// edits. A review leaves the store as a JSON object, the review document.
namespace talvine::mcp::observations {

/// Creates and upgrades the review tables, in a transaction of its own.
Result<> migrate(sqlite::Database& db);

/// The measurements of one rendered page.
struct Review {
    std::string draft_id;
    std::uint32_t revision = 0;
    std::uint32_t section = 0;
    std::uint64_t page = 0;
    std::string algorithm;
    std::string pixel_sha256;
    std::string content_sha256;
    json::Value evidence;
};

/// Files a review and returns its document. The same pixels of the same page, measured by the same
/// algorithm, are filed only once: the first document is returned again.
Result<json::Value> file_review(sqlite::Database& db, const Review& review);

Result<json::Value> read_review(sqlite::Database& db, std::string_view review_id,
                                std::string_view draft_id, std::uint32_t max_revision);

/// `read_review` up to the revision of `settings`.
Result<json::Value> load_review(const drafts::DraftSettings& settings, std::string_view review_id);

/// The newest review of a page at exactly `revision`.
Result<std::optional<json::Value>> latest_review(sqlite::Database& db,
                                                 const drafts::DraftSettings& settings,
                                                 std::uint32_t revision, std::uint32_t section,
                                                 std::uint32_t page);

/// The page's newest review, or else the status "no_recorded_review", which with `list_others`
/// names the reviews of the section's other pages.
Result<json::Value> recorded_review_status(const drafts::DraftSettings& settings,
                                           std::uint32_t section, std::uint32_t page,
                                           bool list_others);

/// Attaches a note to a review, and returns the reply of `annotate_review`.
Result<json::Value> annotate_review(const std::filesystem::path& database,
                                    const inputs::ReviewFeedback& feedback);

/// What an export needs to know of a page's newest review.
struct PageReviewSummary {
    std::string review_id;
    std::optional<std::string> pixel_sha256;
    /// The writing could not be seen, or barely.
    bool ink_hidden = false;
    /// The ruled rows whose ink touches a ruling, or that hold several rows of text.
    std::uint32_t ruled_row_flags = 0;
    /// "review_id" and "revision" of the newest earlier review of the page that has pixels.
    std::optional<json::Value> prior_review;
};

/// By section and page.
using PageReviewSummaries = std::map<std::pair<std::uint32_t, std::uint32_t>, PageReviewSummary>;

/// Every page that was reviewed at exactly the revision of `settings`.
Result<PageReviewSummaries> page_review_summary(const drafts::DraftSettings& settings);

}  // namespace talvine::mcp::observations
