/*
 * Sorts the pages of an export by how they compare with their latest review, one call per page,
 * and adds up counters and lists for the caller. A page drops out at the first question that
 * settles it: no review, no stored digest, comparison skipped, translucent pixels, different
 * pixels. What is left counts as a match and may become a tagged reference.
 */
#include "mcp/engine/page_checks.hpp"

#include <algorithm>

#include "mcp/review/pixel_digest.hpp"

namespace talvine::mcp::engine {
namespace {

constexpr std::size_t kMaxReferences = 8;
constexpr std::size_t kMinValidationTags = 2;

json::Value joined(json::Value object, const json::Value& more) {
    object.update(more);
    return object;
}

bool is_translucent(const RgbaImage& image) {
    return std::ranges::any_of(image.pixels, [](Rgba pixel) { return pixel.a != 255; });
}

}  // namespace

void ExportPageChecks::check(std::uint32_t section, std::uint32_t page, const RgbaImage& image) {
    ++pages_checked;
    const json::Value place{{"section", section}, {"page", page}};
    const auto found = review_summary.find({section, page});
    if (found == review_summary.end()) {
        unreviewed_pages.push_back(place);
        return;
    }
    const observations::PageReviewSummary& latest = found->second;
    if (latest.ink_hidden) ++pages_with_visibility_flags;
    if (latest.ruled_row_flags != 0) {
        pages_with_ruled_row_flags.push_back(joined(
            place, {{"review_id", latest.review_id}, {"flagged_cells", latest.ruled_row_flags}}));
    }
    // Without a stored digest the page counts as reviewed but can neither match nor be cited, so
    // all_pages_match stays false.
    if (!latest.pixel_sha256) return;

    const json::Value reference = joined(
        place, {{"earlier_reference", latest.prior_review.value_or(json::Value())},
                {"reference", {{"revision", export_revision}, {"review_id", latest.review_id}}}});
    // This precedes the comparison, so a page whose pixels turn out different can still be listed
    // here.
    if (collect_reference_pages && reference_pages.size() < kMaxReferences) {
        reference_pages.push_back(reference);
    }
    if (skip_pixel_comparison) return;
    if (check_translucency && is_translucent(image)) {
        not_compared_translucent_pages.push_back(place);
        return;
    }
    if (review::pixel_sha256(image) != *latest.pixel_sha256) {
        different_pages.push_back(place);
        return;
    }

    ++pages_matching_latest_review;
    const auto tags = section_tags.find(section);
    // Blurring comes after this check, so a matching digest would not describe the pixels of a
    // blurred export.
    if (!blurred && tags != section_tags.end() && tags->second.size() >= kMinValidationTags &&
        tagged_reference_pages.size() < kMaxReferences) {
        tagged_reference_pages.push_back(
            joined(reference, {{"tags", tags->second}, {"pixel_sha256", *latest.pixel_sha256}}));
    }
}

}  // namespace talvine::mcp::engine
