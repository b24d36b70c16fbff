#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json/fwd.hpp"
#include "base/result.hpp"
#include "mcp/inputs/feedback_origin.hpp"

/// Paging through the events of a draft. The server keeps nothing between two pages: the client
/// holds the cursor, as an opaque token.
namespace talvine::mcp::trajectory {

/// How far the store had got at some moment. Later events stay out of a listing taken then.
struct Snapshot {
    std::uint32_t revision = 0;
    /// The highest review sequence number and feedback row of all drafts; 0 if there is none.
    std::int64_t review_seq = 0;
    std::int64_t feedback_rowid = 0;
};

/// A listing's snapshot, its filters, and how many of its events were already handed out.
struct Cursor {
    std::string draft_id;
    std::uint32_t revision = 0;
    std::int64_t review_seq = 0;
    std::int64_t feedback_rowid = 0;
    std::optional<std::uint32_t> section;
    std::optional<inputs::FeedbackOrigin> feedback_origin;
    std::uint32_t offset = 0;

    bool operator==(const Cursor&) const = default;
};

/// What a call says about where to list from.
struct CursorRequest {
    std::string draft_id;
    std::optional<std::string> token;
    std::optional<std::uint32_t> revision;
    std::optional<std::uint32_t> section;
    std::optional<inputs::FeedbackOrigin> feedback_origin;
    std::optional<std::uint32_t> offset;
};

/// Where the requested page starts: at the token, if it agrees with the request and with the store
/// as it is `now`, and without a token in a snapshot taken `now`.
Result<Cursor> open_cursor(const CursorRequest& request, const Snapshot& now);

/// The cursor of the page after one of `page_size` events; none if its offset would overflow.
std::optional<Cursor> next_cursor(Cursor cursor, std::uint32_t page_size);

/// The token: the cursor's JSON text in URL-safe base64 without padding.
std::string encode_cursor(const Cursor& cursor);

json::Record<Cursor> describe(json::Tag<Cursor>);

}  // namespace talvine::mcp::trajectory
