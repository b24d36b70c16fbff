/*
 * Stores a finished page review and builds the reply that the client gets. The measurements and
 * digests go into the stored record, while the entries and the content are added to the reply once
 * filing has succeeded. If filing fails, the error is returned and no reply is built.
 * `image_attachment` works apart from this and reduces an image item to its type and digest.
 */
#include "mcp/review/observation.hpp"

#include <fmt/core.h>

#include <algorithm>

#include "base/sha256.hpp"
#include "mcp/drafts/observations.hpp"
#include "mcp/error.hpp"

namespace talvine::mcp::review {
namespace {

/// Names the way of measuring. Reviews are comparable only within one.
constexpr std::string_view kAlgorithm = "paper-review/5";
constexpr std::string_view kLegend =
    "Orange = estimated writing area; cyan = projected layout guides. Baseline offsets sample "
    "nearby dark ridges on unmarked paper (null = no supported sample); a decoration can also "
    "form a ridge. Transparent PNG is shown on its paper for comparison.";

}  // namespace

Result<ToolResult> file_observation(PageReview review, sqlite::Database& db) {
    const observations::Review observation{.draft_id = review.address.draft_id,
                                           .revision = review.address.revision,
                                           .section = review.address.section,
                                           .page = review.address.page,
                                           .algorithm = std::string(kAlgorithm),
                                           .pixel_sha256 = std::move(review.pixel_sha256),
                                           .content_sha256 = std::move(review.content_sha256),
                                           .evidence = std::move(review.evidence)};
    json::Value reply = TRY(observations::file_review(db, observation));
    if (!reply.is_object()) return refuse("Invalid review observation");
    reply.update(review.entries);

    // Written after the entries are merged, so that the text carries them too, and before `reply`
    // is moved into the result.
    std::string text = fmt::format("{}\n{}", json::dump(reply), kLegend);
    ToolResult result = json_tool_result(std::move(reply), std::move(text));
    std::ranges::move(review.content, std::back_inserter(result.content));
    return result;
}

std::optional<json::Value> image_attachment(const json::Value& item) {
    const auto data = json::as_string(json::member(item, "data"));
    if (json::member(item, "type") != "image" || !data) return std::nullopt;
    // The digest is of the base64 text as it stands, not of the decoded image bytes, so it must be
    // compared with digests made the same way.
    return json::Value{{"mime_type", json::member(item, "mimeType")},
                       {"base64_sha256", sha256_hex(*data)}};
}

}  // namespace talvine::mcp::review
