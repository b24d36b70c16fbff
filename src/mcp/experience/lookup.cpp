/*
 * Builds the replies for searching rules and for reading one rule. A search is put together from
 * SQL pieces, depending on whether there is a query and whether there are tags. Rules, tags and
 * cases are fetched with one row more than a page holds, and that extra row shows that another
 * page follows. Both public functions run all their queries in one read transaction, so the parts
 * of a reply agree with each other.
 */
#include "mcp/experience/lookup.hpp"

#include "base/json/record.hpp"
#include "mcp/drafts/database.hpp"
#include "mcp/error.hpp"
#include "mcp/experience/application.hpp"
#include "mcp/experience/fulltext.hpp"
#include "mcp/experience/lifecycle.hpp"
#include "mcp/experience/rule_tags.hpp"
#include "mcp/narrow.hpp"
#include "mcp/paging.hpp"
#include "mcp/stored_json.hpp"

namespace talvine::mcp::experience {
namespace {

/// Rules or cases in one reply.
constexpr std::size_t kPageSize = 20;
constexpr std::size_t kTagPageSize = 50;

// The pieces of a search, which hold their parameters in the order in which they are joined.

constexpr std::string_view kSelectHits = R"(
SELECT r.id, r.scope, r.action, r.reason,
    (SELECT json_group_array(tag) FROM experience_tags WHERE rule_id=r.id),
    (SELECT json_object('draft_id',draft,'revision',revision,'export_id',export_id,
                        'reviews',json(reviews))
     FROM experience_cases WHERE rule_id=r.id AND role='source' ORDER BY seq LIMIT 1)
)";
constexpr std::string_view kFromMatchingRules =
    " FROM experience_fts JOIN experience_rules r ON r.id=experience_fts.rule_id"
    " WHERE experience_fts MATCH ? AND r.status='active'";
constexpr std::string_view kFromActiveRules = " FROM experience_rules r WHERE r.status='active'";
// A rule passes if it has no tag outside the given list. One tagged a and b fits the list a, b, c,
// but not the list a alone. An empty list lets through only rules without tags.
constexpr std::string_view kWithinTags =
    " AND NOT EXISTS(SELECT 1 FROM experience_tags"
    " WHERE rule_id=r.id AND tag NOT IN (SELECT value FROM json_each(?)))";
/// A word of the scope weighs 4, of the action 2 and of the reason 1.
constexpr std::string_view kByRelevance = " ORDER BY bm25(experience_fts,0,4,2,1),r.id";
// Every tag of a hit is among those given, so the rule with more tags covers more of the request.
// The ID settles ties, which keeps the order steady from page to page.
constexpr std::string_view kMostSpecificFirst =
    " ORDER BY (SELECT count(*) FROM experience_tags WHERE rule_id=r.id) DESC,r.id";

// The columns are read by position and must follow the order in `kSelectHits`. The status can be a
// constant because both FROM pieces admit only active rules.
Result<json::Value> read_hit(const sqlite::Row& row) {
    const auto [rule_id, scope, action, reason] =
        TRY(row.columns<std::string, std::string, std::string, std::string>());
    json::Value hit{{"rule_id", rule_id},
                    {"status", "active"},
                    {"scope", scope},
                    {"action", action},
                    {"reason", reason}};
    hit["tags"] = TRY(from_json_text(row, 4));
    hit["source"] = TRY(from_json_text(row, 5));
    return hit;
}

// The parameters are positional, so each must be added in step with the SQL piece that holds its
// `?`: the match, the tags, then limit and offset.
Result<std::vector<json::Value>> query_hits(sqlite::Database& db,
                                            const std::optional<std::string>& match,
                                            const std::vector<std::string>& tags,
                                            std::uint32_t offset) {
    const std::string tags_json = json::dump(json::Value(tags));
    std::string sql(kSelectHits);
    sqlite::Params params;
    sql += match ? kFromMatchingRules : kFromActiveRules;
    if (match) params.emplace_back(*match);
    // Without a query the tags are the only criterion and apply even when empty, which then finds
    // no tagged rule. With a query, empty tags mean no restriction.
    if (!match || !tags.empty()) {
        sql += kWithinTags;
        params.emplace_back(tags_json);
    }
    // SQLite's `bm25` gives better matches smaller numbers, so its ascending order puts the best
    // hit first.
    sql += match ? kByRelevance : kMostSpecificFirst;
    sql += " LIMIT ? OFFSET ?";
    params.insert(params.end(), {kPageSize + 1, offset});
    return query_items(db, sql, params, read_hit);
}

/// Cuts `items` to a page, and gives the offset of the next one, or null.
template <class Item>
json::Value finish_page(std::vector<Item>& items, std::size_t page_size, std::uint32_t offset) {
    // From offset 0 with pages of 20, a 21st row is cut off and the next offset is 20. With
    // exactly 20 rows nothing is cut, and the result is null.
    return cut_to_page(items, page_size) ? json::Value(offset + page_size) : json::Value();
}

// Lists only tags of active rules, as others could not lead to a hit.
Result<json::Value> vocabulary_page(sqlite::Database& db, std::uint32_t offset) {
    auto tags = TRY(db.query_all<std::string>(
        "SELECT DISTINCT tag FROM experience_tags t JOIN experience_rules r ON t.rule_id=r.id "
        "WHERE r.status='active' ORDER BY tag LIMIT ? OFFSET ?",
        {kTagPageSize + 1, offset}));
    // Must come before the reply is built, since it removes the extra tag from `tags`.
    const json::Value next = finish_page(tags, kTagPageSize, offset);
    return json::Value{{"available_tags", tags}, {"next_tag_offset", next}};
}

// Does not filter by status, so rejected and retired rules can still be read by ID.
Result<json::Value> query_rule(sqlite::Database& db, std::string_view rule_id) {
    const auto found = TRY(db.query_optional<std::string, std::string, std::string, std::string,
                                             std::optional<std::string>>(
        "SELECT scope,action,reason,status,retirement FROM experience_rules WHERE id=?",
        {rule_id}));
    if (!found) return refuse(std::string(kUnknownRule));
    const auto& [scope, action, reason, status, retirement] = *found;
    return json::Value{{"rule_id", rule_id}, {"scope", scope},
                       {"action", action},   {"reason", reason},
                       {"status", status},   {"retirement", json::to_value(retirement)}};
}

// Positions 0 to 8 follow the column list of the SELECT in `cases_page`; the two have to change
// together.
Result<json::Value> read_case(const sqlite::Row& row) {
    const auto [seq, role, draft_id, revision, export_id, format] =
        TRY(row.columns<std::int64_t, std::string, std::string, std::uint32_t, std::string,
                        std::string>());
    json::Value item{{"seq", seq},           {"kind", role},           {"draft_id", draft_id},
                     {"revision", revision}, {"export_id", export_id}, {"format", format}};
    item["reviews"] = TRY(from_json_text(row, 6));
    item["passed"] = TRY(row.get<bool>(7));
    item["reason"] = TRY(row.get<std::string>(8));
    return item;
}

Result<json::Value> cases_page(sqlite::Database& db, std::string_view rule_id,
                               std::uint64_t after) {
    // The cursor arrives unsigned, while `seq` is a signed 64-bit number. A value that does not
    // fit ends the call here instead of turning negative and matching every case.
    const auto cursor = TRY(narrow<std::int64_t>(after));
    auto cases = TRY(query_items(db,
                                 "SELECT seq,role,draft,revision,export_id,format,reviews,passed,"
                                 "reason FROM experience_cases "
                                 "WHERE rule_id=? AND seq>? ORDER BY seq LIMIT ?",
                                 {rule_id, cursor, kPageSize + 1}, read_case));
    // The cut comes first, so `back()` is the last case that is kept. If the rows have seq 1 to
    // 21, `next_after` is 20 and the next page starts at 21. Cases added later with a higher seq
    // do not shift the pages.
    const json::Value next = cut_to_page(cases, kPageSize) ? cases.back()["seq"] : json::Value();
    return json::Value{{"cases", cases}, {"next_after", next}};
}

}  // namespace

Result<json::Value> search_rules(const std::filesystem::path& database, const Search& search) {
    const std::vector<std::string> tags = TRY(check_tags(search.tags));
    std::optional<std::string> match;
    // No query at all means a search by tags alone, whereas a query without any words is refused.
    if (search.query) match = TRY(fulltext::match_query(*search.query));

    sqlite::Database db = TRY(drafts::connect(database));
    auto snapshot = TRY(db.begin());
    auto hits = TRY(query_hits(db, match, tags, search.offset));
    const json::Value next = finish_page(hits, kPageSize, search.offset);
    json::Value reply{{"rules", hits}, {"next_offset", next}};
    // Adds the tags beside the empty `rules`. The same offset serves both lists: a search that
    // finds nothing at offset 0 finds nothing further on either, so the client can send
    // `next_tag_offset` as its next offset and read on through the tags.
    if (hits.empty()) reply.update(TRY(vocabulary_page(db, search.offset)));
    TRY(snapshot.commit());
    return reply;
}

Result<json::Value> read_rule(const std::filesystem::path& database, const Read& read) {
    sqlite::Database db = TRY(drafts::connect(database));
    auto snapshot = TRY(db.begin());
    // Runs first because it refuses an unknown ID; the queries below would just come back empty.
    json::Value reply = TRY(query_rule(db, read.rule_id));
    reply["tags"] = TRY(db.query_all<std::string>(
        "SELECT tag FROM experience_tags WHERE rule_id=? ORDER BY tag", {read.rule_id}));
    reply.update(TRY(cases_page(db, read.rule_id, read.after)));
    // Kept under a key of its own, as this page has a `next_after` too, which would otherwise
    // replace that of the cases.
    reply["applications"] = json::to_value(
        TRY(application::applications_page(db, read.rule_id, read.applications_after)));
    TRY(snapshot.commit());
    return reply;
}

}  // namespace talvine::mcp::experience
