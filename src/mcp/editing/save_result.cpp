/*
 * Turns the JSON reply of a save into a tool result whose text is a list of lines in Chinese. Each
 * helper looks for its own fields in the reply and adds lines only where they apply. The paper
 * step also writes guidance back into the reply, so the reply is handed over only after all
 * helpers have run.
 */
#include "mcp/editing/save_result.hpp"

#include <fmt/core.h>

#include "base/strings.hpp"
#include "mcp/reply_text.hpp"

namespace talvine::mcp::save {
namespace {

using Lines = std::vector<std::string>;

constexpr std::string_view kUnverifiedNotes =
    "已按电子笔记排版。未测得可靠横线；若文字需要贴线，先用 view=image 核对位置。";
constexpr std::string_view kCleanNotes =
    "按电子笔记生成。若需要查看成图，可用 view=image；版面合适即可交付。";
constexpr std::string_view kArtwork = "按创作用途排版。查看配色、笔画和留白时用 view=image。";

constexpr std::string_view kPlacementGuidance =
    "未识别到可靠横线。无横线纸和画作均可继续使用。"
    "若落字位置不明确，先问用户想写在哪一侧、是否方便圈出区域，或哪些图案要留白。"
    "已有指定区域或用户已委托选位时，先核对成图。"
    "只有落字确实偏离目标且能量出书写基线时，才用 tune_handwriting 的 paper_guides 定位并复查。";

constexpr std::string_view kRuledLayoutGuidance =
    "横线纸交付前按最终版本逐页复查。先看整页，再按 ruled_row_check 的行号看原尺寸裁图。"
    "检查正文是否逐行写在上下横线之间，首笔是否跟随本行左端，分项缩进是否一致。"
    "用当地格高比较上下字号，图前图后都要看。横线或端点缺少测量依据时，回看原纸。";

void describe_packages(const json::Value& reply, Lines& lines) {
    if (const json::Value& ids = json::member(reply, "tex_package_ids"); ids.is_array()) {
        lines.push_back(
            fmt::format("本稿固定使用 {} 个 TeX 扩展包，续写时沿用同一套定义。", ids.size()));
    }
    if (const auto count = json::as_u64(json::member(reply, "tex_package_warning_count"))) {
        lines.push_back(fmt::format("有 {} 项 TeX 包规则冲突，按所选顺序使用后定义的规则。{}",
                                    *count, json_at(reply, "tex_package_warnings")));
    }
}

/// Longer guidance also goes into `reply`, for clients that read only the structured content.
void describe_paper(json::Value& reply, Lines& lines) {
    // The key is written to the reply and the same words to the text, so both kinds of client get
    // one wording.
    const auto guide = [&](const char* key, std::string_view guidance) {
        reply[key] = guidance;
        lines.emplace_back(guidance);
    };
    const json::Value& paper = json::member(reply, "paper");
    const std::string_view scene = text_at(paper, "scene");
    // Only the exact value "unverified" counts; a missing alignment is treated like a verified
    // one. For clean_notes this picks between the two texts, and for a photographed scene it
    // decides whether any placement guidance appears.
    const bool unverified = text_at(paper, "alignment") == "unverified";
    if (scene == "clean_notes") lines.emplace_back(unverified ? kUnverifiedNotes : kCleanNotes);
    if (scene == "artwork") lines.emplace_back(kArtwork);
    if (scene == "photographed" && unverified) guide("placement_guidance", kPlacementGuidance);

    // Everything below depends on paper_focus_check, the ruled-paper guidance included: a reply
    // with ruled paper but without that key gets neither line.
    if (!reply.contains("paper_focus_check")) return;
    lines.push_back(fmt::format(
        "底纸边缘原尺寸检查 {}。核对新增笔迹与原有印迹的反差时，调用 preview_handwriting {}，"
        "按 local_paper_ink_check 查看页首、过渡行与下方正文。",
        json_at(reply, "paper_focus_check"), json_at(reply, "photo_ink_preview_arguments")));
    if (json::member(paper, "ruled") == true) guide("ruled_layout_guidance", kRuledLayoutGuidance);
}

void describe_suggested_calls(const json::Value& reply, Lines& lines) {
    // Both entries share one shape: guidance, tool and arguments become one line, in this fixed
    // order. A null entry adds nothing.
    for (const char* key : {"experience_search", "formula_review"}) {
        const json::Value& call = json::member(reply, key);
        if (call.is_null()) continue;
        lines.push_back(fmt::format("{} {} {}", text_at(call, "guidance"), text_at(call, "tool"),
                                    json_at(call, "arguments")));
    }
}

}  // namespace

// The first line is written whatever the reply holds; the optional lines follow it in the order of
// the calls below.
ToolResult save_result(json::Value reply) {
    Lines lines{fmt::format("已保存稿件 `{}` 的第 {} 节，当前版本 **{}**。",
                            text_at(reply, "draft_id"), json_at(reply, "section"),
                            json_at(reply, "revision"))};
    describe_packages(reply, lines);
    describe_paper(reply, lines);
    describe_suggested_calls(reply, lines);
    return json_tool_result(std::move(reply), join(lines, "\n"));
}

}  // namespace talvine::mcp::save
