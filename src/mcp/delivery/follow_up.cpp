/*
 * Appends the sections that ask, after an export, for new experience or for validation of a
 * candidate. Each section pairs prose with a structured value. For reflection, the revision number
 * and the page references select the question, and the prose ends in a shortened JSON receipt
 * while the structured value keeps all references. Validation puts the same opportunity into both.
 */
#include "mcp/delivery/follow_up.hpp"

#include <algorithm>
#include <vector>

namespace talvine::mcp::delivery {
namespace {

// Limits only the receipt in the text; the structured `page_reviews` is not cut.
constexpr std::size_t kMaxReceiptPages = 4;

constexpr std::string_view kAfterReviewedRework =
    "交付前请根据同页两版检查单复盘。"
    "先想清一件事：换掉本题的数字、文字和草稿编号后，修好这页的哪一个动作仍能帮助另一份作业？"
    "从修前实际可见的问题、修后实际变化写出适用条件与动作。"
    "调用 record_homework_experience，每个可独立验证的做法写一条，"
    "分别引用 earlier_reference 和 reference。等其他作业验证之前，候选不会指导新作业。"
    "若证据只能支持本题的具体答案或一次偶发修改，可以提交零条。"
    "在交付回复里简述本次记下的做法及待验证状态，或说明本题为何无需记经验。";
constexpr std::string_view kAfterUnreviewedFirstPass =
    "这次作业值得记下什么？这一版没有整页检查证据，可以直接交付，保留零条经验。";
constexpr std::string_view kAfterFirstPass =
    "这次作业值得记下什么？顺利完成时可以直接交付，保留零条经验。"
    "若整页检查支持具体、可复用的做法，可用 record_homework_experience 各记一条，"
    "并分别引用该版检查单。";
constexpr std::string_view kAfterRevisions =
    "这次作业值得记下什么？若确实返工，先看修前和交付版同一位置的实际差异。"
    "可用 preview_handwriting(view=review, revision=交付版, compare_revision=修前版, section, "
    "page) 查两版检查单，加 region 可重看局部。"
    "缺哪一版整页单，就按明确版本查看；补看的旧版应注明是事后复核。"
    "若差异支持可复用做法，用 record_homework_experience 逐条引用两版证据。"
    "若没有可复用结论，可直接交付或传 rules=[]。";
constexpr std::string_view kTagAdvice =
    " 提案尽量沿用建稿时的主题标签，只选适用所必需的词，把具体条件写进 scope。";
constexpr std::string_view kOptionalReceipt =
    "\n仅在确有可复用做法时使用下列回执，常规一次通过可直接忽略：";

constexpr std::string_view kValidationOffer =
    "文件已生成，可按原样交付。若这就是本次已经核对的主题，"
    "请用 read_candidate 看候选的适用条件，有直接证据再提交验证。"
    "这一步和本次是否总结新经验是两回事，可以跳过。";
constexpr std::string_view kExtraTagsNote =
    "请先核对候选的细分标签（extra_tags）；与本次作业无关就跳过。";

/// The page was also reviewed at an earlier revision.
bool is_reworked(const json::Value& reference) {
    return json::member(reference, "earlier_reference").is_object();
}

// Rework outranks the revision number. Revision 1 without references gets the short text and no
// tag advice; revision 1 with references but no rework gets the first-pass question; revision 3
// without references gets the revisions question.
std::string guidance(std::uint32_t revision, bool has_references, bool reworked) {
    const bool first_pass = revision < 2;
    if (first_pass && !has_references) return std::string(kAfterUnreviewedFirstPass);
    const std::string_view question = reworked     ? kAfterReviewedRework
                                      : first_pass ? kAfterFirstPass
                                                   : kAfterRevisions;
    return std::string(question).append(kTagAdvice);
}

/// The few pages that a receipt names, reworked ones first.
std::vector<json::Value> collect_page_references(std::span<const json::Value> references) {
    std::vector<json::Value> pages(references.begin(), references.end());
    // Partitioning has to come before the cut, or a reworked page after the fourth would be lost.
    // With six pages of which the fifth is reworked, the receipt names pages 5, 1, 2 and 3.
    std::ranges::stable_partition(pages, is_reworked);
    pages.resize(std::min(pages.size(), kMaxReceiptPages));
    for (json::Value& page : pages) {
        // A page that is not reworked can still carry the key with a value that is no object, such
        // as null, which would be noise in the receipt.
        if (!is_reworked(page)) page.erase("earlier_reference");
    }
    return pages;
}

json::Value receipt(json::Value delivery, std::span<const json::Value> references) {
    delivery["page_reviews"] = collect_page_references(references);
    // Six references give four listed pages and an omitted count of 2; with four or fewer the
    // member is absent.
    if (references.size() > kMaxReceiptPages) {
        delivery["omitted_page_reviews"] = references.size() - kMaxReceiptPages;
    }
    return delivery;
}

}  // namespace

void experience_reflection(ToolResult& result, const Delivered& delivered,
                           std::span<const json::Value> references, std::uint64_t reviewed_pages) {
    const bool reworked = std::ranges::any_of(references, is_reworked);
    std::string text = guidance(delivered.revision, !references.empty(), reworked);
    // `guidance` takes the text as it stands here, so the receipt appended below does not reach
    // the structured value.
    json::Value reflection{
        {"guidance", text},
        {"reviewed_pages", reviewed_pages},
        {"page_reviews", json::Value::array_t(references.begin(), references.end())}};
    if (!references.empty()) {
        const json::Value delivery{{"draft_id", delivered.draft_id},
                                   {"revision", delivered.revision},
                                   {"export_id", delivered.export_id}};
        reflection["tool"] = "record_homework_experience";
        reflection["delivery"] = delivery;
        if (!reworked) text += kOptionalReceipt;
        // `receipt` works on its own copy of `delivery`, so the page list it adds stays out of
        // `reflection["delivery"]`.
        text += '\n' + json::dump(receipt(delivery, references));
    }
    append_section(result, std::move(text), "experience_reflection", std::move(reflection));
}

void experience_validation(ToolResult& result, json::Value opportunity) {
    std::string text(kValidationOffer);
    const json::Value& extra_tags = json::member(opportunity, "extra_tags");
    if (extra_tags.is_array() && !extra_tags.empty()) text += kExtraTagsNote;
    text += '\n' + json::dump(opportunity);
    // The move comes last because `extra_tags` may refer into `opportunity` and the dump reads it
    // as well.
    append_section(result, std::move(text), "experience_validation", std::move(opportunity));
}

}  // namespace talvine::mcp::delivery
