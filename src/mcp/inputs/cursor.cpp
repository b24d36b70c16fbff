#include "mcp/inputs/cursor.hpp"

#include <fmt/core.h>

#include <limits>

#include "base/base64.hpp"
#include "base/json/record.hpp"
#include "mcp/error.hpp"

namespace talvine::mcp::trajectory {
namespace {

Result<Cursor> decode_cursor(std::string_view token) {
    const std::optional<Bytes> text = base64_decode(token, Base64::UrlSafeUnpadded);
    if (!text) {
        return refuse("not URL-safe base64 without padding");
    }
    return json::read_text<Cursor>(as_text(*text));
}

/// A request may repeat what its cursor says or leave it out, but not contradict it.
bool agrees(const CursorRequest& request, const Cursor& cursor) {
    return request.draft_id == cursor.draft_id &&
           (!request.revision || request.revision == cursor.revision) &&
           (!request.section || request.section == cursor.section) &&
           (!request.feedback_origin || request.feedback_origin == cursor.feedback_origin);
}

Result<Cursor> resume(const CursorRequest& request) {
    Result<Cursor> cursor = decode_cursor(*request.token);
    if (!cursor) {
        return refuse("Invalid trajectory cursor", cursor.error());
    }
    if (request.offset) {
        return refuse("Omit offset when continuing a cursor");
    }
    if (!agrees(request, *cursor)) {
        return refuse("Cursor belongs to a different draft, revision or filter");
    }
    return cursor;
}

Cursor begin(const CursorRequest& request, const Snapshot& now) {
    return {.draft_id = request.draft_id,
            .revision = request.revision.value_or(now.revision),
            .review_seq = now.review_seq,
            .feedback_rowid = now.feedback_rowid,
            .section = request.section,
            .feedback_origin = request.feedback_origin,
            .offset = request.offset.value_or(0)};
}

}  // namespace

Result<Cursor> open_cursor(const CursorRequest& request, const Snapshot& now) {
    Cursor cursor = TRY(request.token ? resume(request) : begin(request, now));
    if (cursor.revision < 1 || cursor.revision > now.revision) {
        return refuse(fmt::format("Unknown revision (latest: {})", now.revision));
    }
    if (cursor.review_seq < 0 || cursor.review_seq > now.review_seq || cursor.feedback_rowid < 0 ||
        cursor.feedback_rowid > now.feedback_rowid) {
        return refuse("Invalid trajectory snapshot bounds");
    }
    return cursor;
}

std::optional<Cursor> next_cursor(Cursor cursor, std::uint32_t page_size) {
    if (page_size > std::numeric_limits<std::uint32_t>::max() - cursor.offset) {
        return std::nullopt;
    }
    cursor.offset += page_size;
    return cursor;
}

std::string encode_cursor(const Cursor& cursor) {
    return base64_encode(as_bytes(json::to_text(cursor)), Base64::UrlSafeUnpadded);
}

json::Record<Cursor> describe(json::Tag<Cursor>) {
    return json::record("Cursor", json::required("draft_id", &Cursor::draft_id),
                        json::required("revision", &Cursor::revision),
                        json::required("review_seq", &Cursor::review_seq),
                        json::required("feedback_rowid", &Cursor::feedback_rowid),
                        json::optional("section", &Cursor::section),
                        json::optional("feedback_origin", &Cursor::feedback_origin),
                        json::required("offset", &Cursor::offset))
        .skipping_unknown_keys();
}

}  // namespace talvine::mcp::trajectory
