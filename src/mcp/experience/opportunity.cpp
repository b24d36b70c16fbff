#include "mcp/experience/opportunity.hpp"

#include <algorithm>

#include "base/json/record.hpp"
#include "mcp/drafts/database.hpp"
#include "mcp/experience/topic_tags.hpp"

namespace talvine::mcp::experience::opportunity {
namespace {

constexpr std::string_view kGuidance =
    "按原样交付已选文件。可以读取这条候选，判断本次已有记录能否独立验证它。"
    "正例要看到相同做法已经解决了问题；边界例要看到同类但原本正确或条件不适用的内容本来就应保留。"
    "只有确实观察到收益、无误伤或反例才提交，对照不足或不适用就跳过。"
    "填写 kind、passed、reason，并引用当前导出和相关检查单。无需为验证改稿、补看页面或重新导出。";

// A rule is eligible for a page that has all its topic tags, unless one of its cases came from this
// draft or from these very pixels. A positive case also takes a page that was seen to change. Rules
// that lack the least come first.
//
// ?1 the draft, ?2 the revision, ?3 the export, ?4 its pages, ?5 the topic tags.
constexpr std::string_view kBestCandidate = R"(
WITH pages AS (
    SELECT value AS data,
        EXISTS (
            SELECT 1 FROM review_observations prev
            WHERE prev.review_id=json_extract(value,'$.earlier_reference.review_id')
            AND prev.draft=?1 AND prev.filed_at_revision=prev.revision
            AND prev.pixel_sha256<>json_extract(value,'$.pixel_sha256')
        ) AS changed
    FROM json_each(?4)
),
canonical(tag) AS (SELECT value FROM json_each(?5)),
pending AS (
    SELECT r.id,
        count(c.tag) FILTER (WHERE c.tag<>'homework') AS canonical_specificity,
        count(*) FILTER (WHERE c.tag IS NULL) AS extra_tags,
        json_group_array(c.tag) FILTER (WHERE c.tag IS NOT NULL) AS matched_tags,
        coalesce(json_group_array(t.tag) FILTER (WHERE c.tag IS NULL), '[]') AS extra_tag_list
    FROM experience_rules r JOIN experience_tags t ON t.rule_id=r.id
    LEFT JOIN canonical c ON c.tag=t.tag
    WHERE r.status='pending' GROUP BY r.id
),
eligible AS (
    SELECT r.*, p.data,
        NOT EXISTS (SELECT 1 FROM experience_cases
            WHERE rule_id=r.id AND role='positive' AND passed=1) AS needs_positive,
        NOT EXISTS (SELECT 1 FROM experience_cases
            WHERE rule_id=r.id AND role='boundary' AND passed=1) AS needs_boundary,
        p.changed
    FROM pages p CROSS JOIN pending r
    WHERE r.canonical_specificity>0 AND EXISTS (
        SELECT 1 FROM export_files WHERE id=?3 AND published=1 AND draft=?1 AND revision=?2
    )
    AND NOT EXISTS (
        SELECT 1 FROM json_each(r.matched_tags)
        WHERE value NOT IN (SELECT value FROM json_each(p.data,'$.tags'))
    )
    AND NOT EXISTS (
        SELECT 1 FROM experience_cases c WHERE c.rule_id=r.id AND (
            c.draft=?1 OR EXISTS (
                SELECT 1 FROM json_each(c.reviews) old JOIN pages final
                  ON json_extract(old.value,'$.pixel_sha256')=
                     json_extract(final.data,'$.pixel_sha256')
                WHERE json_extract(old.value,'$.revision')=c.revision
            )
        )
    )
)
SELECT id, data, needs_positive AND changed, needs_boundary, matched_tags, extra_tag_list
FROM eligible
WHERE needs_boundary OR (needs_positive AND changed)
ORDER BY (needs_positive + needs_boundary), extra_tags ASC, (needs_positive AND changed) DESC,
    canonical_specificity DESC, id, json_extract(data,'$.section'), json_extract(data,'$.page')
LIMIT 1
)";

/// This SQLite cannot order the rows of an aggregate.
Result<std::vector<std::string>> sorted_tags(std::string_view json_array) {
    auto tags = TRY(json::read_text<std::vector<std::string>>(json_array));
    std::ranges::sort(tags);
    return tags;
}

/// The kinds of case that a page can be, and the evidence that they would cite.
json::Value validation_offer(json::Value evidence, const json::Value& page, bool positive,
                             bool boundary) {
    evidence["section"] = json::member(page, "section");
    evidence["page"] = json::member(page, "page");
    evidence["reviews"].push_back(json::member(page, "reference"));
    json::Value kinds = json::Value::array();
    if (positive) {
        kinds.push_back("positive");
        evidence["reviews"].push_back(json::member(page, "earlier_reference"));
    }
    if (boundary) kinds.push_back("boundary");
    return {{"tool", "validate_homework_experience"},
            {"possible_kinds", std::move(kinds)},
            {"evidence", std::move(evidence)}};
}

}  // namespace

Result<std::optional<json::Value>> validation_opportunity(const std::filesystem::path& database,
                                                          std::string_view draft_id,
                                                          std::uint32_t revision,
                                                          std::string_view export_id,
                                                          const std::vector<json::Value>& pages) {
    sqlite::Database db = TRY(drafts::connect(database));
    const std::string pages_json = json::dump(json::Value(pages));
    const std::string topics_json = json::dump(json::Value(kTopicTags));
    const auto best =
        TRY(db.query_optional<std::string, std::string, bool, bool, std::string, std::string>(
            kBestCandidate, {draft_id, revision, export_id, pages_json, topics_json}));
    if (!best) return std::nullopt;

    const auto& [rule_id, page_json, positive, boundary, matched_json, extra_json] = *best;
    json::Value offer{
        {"guidance", kGuidance},
        {"optional", true},
        {"status", "pending"},
        {"read_candidate",
         {{"tool", "read_homework_experience"}, {"arguments", {{"rule_id", rule_id}}}}}};
    offer["matched_tags"] = TRY(sorted_tags(matched_json));
    const auto extra_tags = TRY(sorted_tags(extra_json));
    if (!extra_tags.empty()) offer["extra_tags"] = extra_tags;
    const json::Value page = TRY(json::parse(page_json));
    offer["validation"] =
        validation_offer({{"draft_id", draft_id}, {"revision", revision}, {"export_id", export_id}},
                         page, positive, boundary);
    return std::optional(std::move(offer));
}

}  // namespace talvine::mcp::experience::opportunity
