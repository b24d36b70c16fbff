/*
 * Answers whether a page of a draft has a filed review, looked up by page in `review_receipt` or
 * by id in `review_by_id`. Both fetch a JSON record, let `receipt_summary` word it as a short
 * Chinese statement, store that statement in the record and also send it as plain text. The
 * wording rests on the record alone: whether it has a review id, and how the revision at filing
 * compares with the revision reviewed.
 */
#include "mcp/tools/review_receipt.hpp"

#include <fmt/core.h>

#include "mcp/drafts/observations.hpp"
#include "mcp/reply_text.hpp"

namespace talvine::mcp::tools {
namespace {

constexpr std::string_view kRepaginated =
    "末页页码根据当前环境重新分页得出；档案不能证明这是当时的末页。\n";
constexpr std::string_view kAskByNumber =
    "\n若知道原页码，请对同一版同一节用数字 page 查单；知道原单号可直接用 review_id 查单。";
constexpr std::string_view kOtherReviews =
    "\n下列 other_recorded_reviews 是同一版同一节其他页的部分存档，不代表当时的末页。"
    "可用 read_section(view=review, draft_id, review_id) 查原单；"
    "知道原页码时也可按数字 page 查单。";

std::string receipt_summary(const json::Value& record) {
    const std::string location =
        fmt::format("第 {} 版 · 第 {} 节第 {} 页", json_at(record, "revision"),
                    json_at(record, "section"), json_at(record, "page"));
    const auto id = json::as_string(json::member(record, "review_id"));
    if (!id) return location + "没有已存的整页检查单。是否曾在纸上看过，档案无法判断。";

    // Tested before the comparison below, which could otherwise find two absent revisions equal
    // and then read an empty value.
    const auto filed_at = json::as_u64(json::member(record, "filed_at_revision"));
    if (!filed_at) {
        return fmt::format(
            "能否确认改稿前已验过？无法确认。{}有旧单，检查单号 {}。"
            "旧单未记录首次入档时的稿件版本，可能是事后补验。",
            location, *id);
    }
    // A review of revision 3 filed while the draft stood at 3 is reported plainly; filed when the
    // draft had reached 5, it falls through to the wording for later checks.
    if (filed_at == json::as_u64(json::member(record, "revision"))) {
        return fmt::format("{}已存整页检查单，检查单号 {}。首次入档时稿件仍为第 {} 版。", location,
                           *id, *filed_at);
    }
    return fmt::format(
        "{}有一张事后补验的检查单，检查单号 {}。"
        "首次入档时稿件已到第 {} 版，这张单无法证明改稿前已经验过。",
        location, *id, *filed_at);
}

}  // namespace

Result<ToolResult> review_receipt(const drafts::DraftSettings& settings, const ReceiptPage& page) {
    json::Value record = TRY(
        observations::recorded_review_status(settings, page.section, page.page, page.repaginated));
    record["latest_draft_revision"] = settings.head_revision;
    if (const auto& match = page.before_text_match) {
        record["before_text_match"] = {{"section", match->section},
                                       {"introduced_revision", match->revision}};
    }
    std::string summary = receipt_summary(record);
    std::string_view guidance;
    if (page.repaginated) {
        record["page_resolution"] = {{"source", "repaginated_current_environment"},
                                     {"historical_last_page_confirmed", false}};
        // The caveat goes in front before the summary is stored, so that the JSON and the text
        // both carry it. The guidance goes into the text alone.
        summary.insert(0, kRepaginated);
        const json::Value& others = json::member(record, "other_recorded_reviews");
        guidance = json::member(others, "entries").empty() ? kAskByNumber : kOtherReviews;
    }
    record["receipt_summary"] = summary;
    // The text embeds a dump of the record, so it has to be finished before the record is moved
    // into the result.
    std::string text = fmt::format("{}\n当前稿件第 {} 版。{}\n{}", summary, settings.head_revision,
                                   guidance, json::dump(record));
    return json_tool_result(std::move(record), std::move(text));
}

Result<ToolResult> review_by_id(const drafts::DraftSettings& settings, std::string_view review_id,
                                std::optional<std::uint32_t> requested_revision) {
    json::Value record = TRY(observations::load_review(settings, review_id));
    const std::string summary = receipt_summary(record);
    record["receipt_summary"] = summary;
    ToolResult result = json_tool_result(record);
    result.content.push_back(text_item(summary));
    // The review is returned even when it belongs to another revision. Asked for revision 4 with
    // the id of a review of revision 2, the reply gains a text that names both and spells out the
    // query for revision 4.
    if (requested_revision && json::member(record, "revision") != *requested_revision) {
        result.content.push_back(text_item(
            fmt::format("此单属于第 {0} 版。若要确认所查第 {1} 版是否留有整页检查单，请用 "
                        "read_section(view=review, revision={1}, section={2}, page={3}) 查该版。",
                        json_at(record, "revision"), *requested_revision,
                        json_at(record, "section"), json_at(record, "page"))));
    }
    return result;
}

}  // namespace talvine::mcp::tools
