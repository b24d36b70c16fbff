/*
 * Turns the evidence cited for a rule into stored cases. A caller first has the export and the
 * reviews checked, which gives the format and the review text, then puts both into an
 * `ExperienceCase` and has it added. Nothing here opens a transaction: the caller's has to span
 * these calls, so that what was checked still holds when the case is inserted.
 */
#include "mcp/experience/cases.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <map>

#include "base/json/value.hpp"
#include "mcp/error.hpp"

namespace talvine::mcp::experience {
namespace {

constexpr std::size_t kMaxCitedReviews = 16;

// Only the reviews at each case's own delivery count: two drafts may well have started out alike.
//
// ?1 the rule; of the new case, ?2 the role, ?3 the draft, ?4 the revision, ?5 the reviews.
constexpr std::string_view kSharesEvidenceWithAnotherRole = R"(
SELECT EXISTS(
    SELECT 1 FROM experience_cases c WHERE c.rule_id=?1 AND c.role<>?2 AND (
        c.draft=?3 OR EXISTS(
            SELECT 1 FROM json_each(c.reviews) known JOIN json_each(?5) added
              ON json_extract(known.value,'$.pixel_sha256')=
                 json_extract(added.value,'$.pixel_sha256')
            WHERE json_extract(known.value,'$.revision')=c.revision
              AND json_extract(added.value,'$.revision')=?4)))
)";

// ID, draft and revision must all match one row, so a real review cited for another draft or
// revision is refused just like an unknown one. So is a review without a pixel hash, since it
// could not be compared with other evidence.
Result<json::Ordered> cited_review(sqlite::Database& db, std::string_view draft_id,
                                   const SourceReview& review) {
    const auto found = TRY(db.query_optional<std::uint32_t, std::uint64_t, std::string>(
        "SELECT section,page,pixel_sha256 FROM review_observations "
        "WHERE review_id=? AND draft=? AND revision=? AND pixel_sha256 IS NOT NULL",
        {review.review_id, draft_id, review.revision}));
    if (!found) return refuse("Unknown pixel-backed review at the cited draft and revision");

    const auto& [section, page, pixel_sha256] = *found;
    const json::Ordered reopen{{"draft_id", draft_id},
                               {"review_id", review.review_id},
                               {"revision", review.revision},
                               {"view", "review"}};
    // `kSharesEvidenceWithAnotherRole` reads `revision` and `pixel_sha256` back out of the stored
    // text. If either key were renamed here alone, its comparisons would yield NULL and shared
    // pixels would go unnoticed.
    return json::Ordered{{"draft_id", draft_id},
                         {"read_section_arguments", reopen},
                         {"review_id", review.review_id},
                         {"revision", review.revision},
                         {"section", section},
                         {"page", page},
                         {"pixel_sha256", pixel_sha256}};
}

}  // namespace

Result<std::string> check_published_export(sqlite::Database& db, std::string_view draft_id,
                                           std::uint32_t revision, std::string_view export_id) {
    const auto format = TRY(db.query_optional<std::string>(
        "SELECT format FROM export_files WHERE id=? AND draft=? AND revision=? AND published=1",
        {export_id, draft_id, revision}));
    if (!format) return refuse("Expected a published export_id for this exact draft and revision");
    return *format;
}

Result<std::string> check_cited_reviews(sqlite::Database& db, std::string_view draft_id,
                                        std::uint32_t revision,
                                        std::span<const SourceReview> reviews) {
    // An empty list fails here too, so at least one review is required. For a delivery at revision
    // 5, reviews at 3 and 5 pass, but reviews at 3 and 4 do not.
    const bool cites_delivery =
        std::ranges::find(reviews, revision, &SourceReview::revision) != reviews.end();
    if (reviews.size() > kMaxCitedReviews || !cites_delivery) {
        return refuse(
            fmt::format("Cite a full-page review at the delivery revision; up to {} reviews",
                        kMaxCitedReviews));
    }

    // Keyed by review ID, so that iteration gives one fixed order: citing b, a stores the same
    // text as a, b. The keys are views into `reviews`, which outlives the map.
    std::map<std::string_view, json::Ordered> by_id;
    for (const SourceReview& review : reviews) {
        if (review.revision > revision) {
            return refuse("Review is later than the delivered revision");
        }
        // The lookup runs before `emplace` looks at the key, so a repeated ID is checked again,
        // but only its first entry is kept.
        by_id.emplace(review.review_id, TRY(cited_review(db, draft_id, review)));
    }
    json::Ordered sorted = json::Ordered::array();
    for (auto& [id, entry] : by_id)
        sorted.push_back(std::move(entry));
    return json::dump(sorted);
}

Result<> check_case_independence(sqlite::Database& db, std::string_view rule_id,
                                 const ExperienceCase& added) {
    // Only cases of the same rule in a different role can clash; a second positive case may reuse
    // the draft of the first. This must run before the insert, which does not itself look at other
    // roles.
    const bool shared =
        TRY(db.query_one<bool>(kSharesEvidenceWithAnotherRole, {rule_id, added.role, added.draft_id,
                                                                added.revision, added.reviews}));
    if (shared) {
        return refuse(
            "Source, positive and boundary roles require independent drafts and independently "
            "rendered final review pixels");
    }
    // A case that the table's constraints hold to be a duplicate is dropped without an error, so
    // repeating a call succeeds and leaves the stored row as it was.
    TRY(
        db.execute("INSERT INTO experience_cases"
                   "(rule_id,role,draft,revision,export_id,format,reviews,passed,reason) "
                   "VALUES(?,?,?,?,?,?,?,?,?) ON CONFLICT DO NOTHING",
                   {rule_id, added.role, added.draft_id, added.revision, added.export_id,
                    added.format, added.reviews, added.passed, added.reason}));
    return {};
}

// The reviews are compared as text, which works because `check_cited_reviews` sorts them. The
// export and its format take no part in the comparison.
Result<bool> case_exists(sqlite::Database& db, std::string_view rule_id,
                         const ExperienceCase& sought) {
    return db.query_one<bool>(
        "SELECT EXISTS(SELECT 1 FROM experience_cases WHERE rule_id=? AND role=? AND draft=? "
        "AND revision=? AND reviews=? AND passed=? AND reason=?)",
        {rule_id, sought.role, sought.draft_id, sought.revision, sought.reviews, sought.passed,
         sought.reason});
}

}  // namespace talvine::mcp::experience
