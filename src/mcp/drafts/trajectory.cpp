/*
 * Merges a draft's edits, page reviews and review notes into one list and returns it page by page.
 * read_trajectory first reads the current upper bounds of the draft and of the two review tables,
 * then has open_cursor combine them with the request into a cursor. The cursor's values bound and
 * filter the query, which builds the three kinds of events with the same columns, so read_event
 * can turn any row into JSON. If more events remain, the reply has an encoded cursor for the next
 * call.
 */
#include "mcp/drafts/trajectory.hpp"

#include <fmt/core.h>

#include "base/json/record.hpp"
#include "base/json/value.hpp"
#include "mcp/drafts/database.hpp"
#include "mcp/drafts/edit_actions.hpp"
#include "mcp/error.hpp"
#include "mcp/inputs/cursor.hpp"

namespace talvine::mcp::trajectory {
namespace {

constexpr std::uint32_t kDefaultLimit = 12;
// The refusal in read_trajectory names this number as well.
constexpr std::uint32_t kMaxLimit = 50;

// Sent with each page because position in the list doesn't show filing time: a review filed today
// on revision 2 is listed with revision 2, below the events of revision 3.
constexpr std::string_view kOrderNote =
    "检查单和评语按受检稿件版本排列。要判断何时开单，请按 review_id 查原单的 "
    "filed_at_revision；旧单可能缺少这项记录。";

// Within a revision, `stage` puts what came last first: notes, then reviews, then the edit.
constexpr std::string_view kEventsSql = R"(
SELECT action, revision, section, page, review_id, origin, details FROM (
    SELECT action, revision, section, details->>'page' AS page, NULL AS review_id,
           'draft_edit' AS origin, coalesce(details, '{{}}') AS details, 0 AS stage, 0 AS seq
    FROM ({edit_actions})
    UNION ALL
    SELECT 'page_review', revision, section, page, review_id, 'measurement', evidence, 1, seq
    FROM review_observations WHERE draft=?1 AND seq<=?3
    UNION ALL
    SELECT 'review_feedback', r.revision, r.section, r.page, review_id, f.origin,
           json_object('text', f.note), 2, f.rowid
    FROM review_observations r JOIN review_feedback f USING(review_id)
    WHERE r.draft=?1 AND r.seq<=?3 AND f.rowid<=?4
)
WHERE revision<=?2 AND (?5 IS NULL OR section=?5) AND (?6 IS NULL OR origin=?6)
ORDER BY revision DESC, stage DESC, seq DESC, section, page
LIMIT ?7 OFFSET ?8
)";

// Both maxima cover their whole table, not just this draft. That is enough for an upper bound,
// because the events query also filters by draft. An empty table gives 0, and a single statement
// reads all three values from the same state.
Result<Snapshot> current_snapshot(sqlite::Database& db, std::string_view draft_id) {
    const auto row = TRY(db.query_optional<std::uint32_t, std::int64_t, std::int64_t>(
        "SELECT revision, (SELECT coalesce(max(seq),0) FROM review_observations),"
        " (SELECT coalesce(max(rowid),0) FROM review_feedback) FROM drafts WHERE id=?",
        {draft_id}));
    if (!row) return refuse("Unknown draft");
    const auto [revision, review_seq, feedback_rowid] = *row;
    return Snapshot{revision, review_seq, feedback_rowid};
}

// Section, page and review_id can be NULL, an edit's review_id being so in each case, and are
// passed on as JSON values from empty optionals. Details arrive as JSON text, and text that
// doesn't parse fails the whole page instead of dropping the event.
Result<json::Value> read_event(const sqlite::Row& row) {
    const auto [action, revision, section, page, review_id, origin, details] =
        TRY(row.columns<std::string, std::uint32_t, std::optional<std::uint32_t>,
                        std::optional<std::int64_t>, std::optional<std::string>, std::string,
                        std::string>());
    json::Value event{{"action", action},
                      {"origin", origin},
                      {"page", json::to_value(page)},
                      {"review_id", json::to_value(review_id)},
                      {"revision", revision},
                      {"section", json::to_value(section)}};
    event["details"] = TRY(json::parse(details));
    return event;
}

Result<json::Value> read_events(sqlite::Database& db, const Cursor& cursor, std::uint32_t count) {
    // Left empty, this binds NULL and turns the origin filter off. When set, it is compared with
    // the origin of edits and reviews too, so those with another origin drop out along with the
    // other notes.
    std::optional<std::string_view> origin;
    if (cursor.feedback_origin) origin = json::name_of(*cursor.feedback_origin);
    json::Value events = json::Value::array();
    // The values bind by position to ?1 through ?8 in the query, so their order matters. The query
    // text also goes through fmt, which is why a literal brace in it has to be doubled.
    TRY(db.for_each_row(fmt::format(kEventsSql, fmt::arg("edit_actions", drafts::kEditActionsSql)),
                        {cursor.draft_id, cursor.revision, cursor.review_seq, cursor.feedback_rowid,
                         cursor.section, origin, count, cursor.offset},
                        [&](const sqlite::Row& row) -> Result<> {
                            events.push_back(TRY(read_event(row)));
                            return {};
                        }));
    return events;
}

}  // namespace

Result<json::Value> read_trajectory(const std::filesystem::path& database,
                                    const inputs::Read& request) {
    const std::uint32_t limit = request.limit.value_or(kDefaultLimit);
    if (limit < 1 || limit > kMaxLimit) return refuse("Trajectory limit must be 1..50");
    // An unset section doesn't compare equal to 0, so a request for all sections passes.
    if (request.section == 0u) return refuse("Section numbers start at 1");

    sqlite::Database db = TRY(drafts::connect(database));
    // Read before the events, so that these bounds can be put into the cursor and hold for the
    // query that follows.
    const Snapshot now = TRY(current_snapshot(db, request.draft_id));
    const CursorRequest start{.draft_id = request.draft_id,
                              .token = request.cursor,
                              .revision = request.revision,
                              .section = request.section,
                              .feedback_origin = request.feedback_origin,
                              .offset = request.offset};
    const Cursor cursor = TRY(open_cursor(start, now));

    // One event too many shows that another page follows.
    json::Value events = TRY(read_events(db, cursor, limit + 1));
    std::optional<Cursor> next;
    // With the default limit of 12, the query asks for 13. If 13 come back, the one at index 12 is
    // removed and the next cursor is built. With 12 or fewer, this is the last page, next_offset
    // is null and next_cursor is absent.
    if (events.size() > limit) {
        events.erase(limit);
        next = next_cursor(cursor, limit);
    }
    json::Value reply{
        {"draft_id", cursor.draft_id}, {"event_order", "reviewed_or_edited_revision_desc"},
        {"events", std::move(events)}, {"next_offset", next ? json::Value(next->offset) : nullptr},
        {"order_note", kOrderNote},    {"revision", cursor.revision}};
    if (next) reply["next_cursor"] = encode_cursor(*next);
    return reply;
}

}  // namespace talvine::mcp::trajectory
