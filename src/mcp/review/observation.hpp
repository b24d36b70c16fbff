#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/sqlite.hpp"
#include "mcp/review/reply.hpp"
#include "mcp/server/tool_result.hpp"

/// A page review is filed before it is sent, so that comparisons, notes, exports and improvement
/// tasks can cite it.
namespace talvine::mcp::review {

/// A review of a whole page that is yet to be filed.
struct PageReview {
    PageAddress address;
    /// Of the page as it was rendered, which is how an export sees it.
    std::string pixel_sha256;
    std::string content_sha256;
    /// The measurements, which are stored.
    json::Value evidence;
    /// What only the reply carries: advice, and the calls to make next.
    json::Value entries;
    /// Captions and images.
    std::vector<json::Value> content;
};

/// What a preview makes: its reply, or a review whose filing will give the reply.
using PreviewOutput = std::variant<ToolResult, PageReview>;

/// Files a review inside the caller's write transaction, and returns the reply.
Result<ToolResult> file_observation(PageReview review, sqlite::Database& db);

/// The type and the digest of an image item of a reply; none for any other item.
std::optional<json::Value> image_attachment(const json::Value& item);

}  // namespace talvine::mcp::review
