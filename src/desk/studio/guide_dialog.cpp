/*
 * Builds the guide to TeX packages as one dialog: a title row that stays put above a scrolling
 * column of quickstart, rule types and AI prompt. The helper functions each return a finished
 * section, and the last function stacks them with dividers between. The prompt is worked out from
 * the packages once, while the dialog is being built, so the text on show and the text that the
 * button copies are the same.
 */
#include "desk/kit/snack_bar.hpp"
#include "desk/studio/components.hpp"
#include "desk/studio/model/ai_prompt.hpp"
#include "desk/studio/studio_dialogs.hpp"

namespace talvine::desk {
namespace {

using namespace kit;
using namespace studio;

// An upper bound for the body; what does not fit is reached through the scrolling column inside
// it.
constexpr QSize kLargestSize{820, 760};
// The height of the whole well, padding included.
constexpr int kPromptHeight = 210;
/// The width of the content in a window 640 wide.
constexpr int kSideBySideWidth = 576;

Label* heading(const Text& text) {
    return label(text, kHeadingStyle.sized(16));
}

Layout quickstart() {
    // The order here gives the numbers on the badges, which are counted from 1 as the rows are
    // added.
    const Text steps[] = {
        {"Use the switches in Library. All 10 built-in STEM packages start enabled and apply to "
         "Prepare Text, Formula Preview and Render Preview.",
         "在「扩展包库」用开关选择扩展包。10 个内置 STEM 包默认全部开启，"
         "自动用于整理文本、公式预览和生成预览。"},
        {"Create a copy from a package card or pick a template in the Editor. On wide screens, "
         "check the live preview and validation on the right.",
         "从包卡片创建副本，或在「创建与编辑」选择模板。宽屏右侧可实时查看公式与校验结果。"},
        {"Copy the prompt below and give it to ChatGPT, Claude, DeepSeek or Copilot with your "
         "desired commands. Choose “Import pasted JSON” for the reply. No repository access "
         "needed.",
         "复制下方提示词，连同想要的命令发给 ChatGPT、Claude、DeepSeek 或 Copilot。"
         "用「粘贴 JSON 导入」导入回复，无需访问项目仓库。"},
    };
    const Layout list = column(spacing(10), heading({"Three-step quickstart", "三步上手"}));
    for (int number = 1; const Text& step : steps) {
        list.add(row(spacing(10), align(Qt::AlignTop), badge(QString::number(number++)),
                     expanded(label(step))));
    }
    return list;
}

Layout ruleTypes() {
    // Raw string literals keep the backslashes of the LaTeX commands as they are shown to the
    // user.
    const std::pair<Text, Text> kinds[] = {
        {{"Macros", "宏规则"},
         {R"(Expand a command into existing LaTeX. Fits about 80% of notations, e.g. \expect{X} → \mathbb{E}[X].)",
          R"(把新命令展开为已有 LaTeX，适合约 80% 的记号。例如 \expect{X} → \mathbb{E}[X]。)"}},
        {{"Drawings", "绘图规则"},
         {"The handwriting engine draws extensible labelled arrows (arrow), frames (box) and "
          "stacked annotations (stack).",
          "由手写引擎绘制可伸缩的带标注箭头（arrow）、边框（box）和上下堆叠标注（stack）。"}},
        {{"Transforms", "文本变换"},
         {"Advanced: rewrite text with a regex before macros expand. Use $1 and $2 for capture "
          "groups.",
          "进阶用法：在宏展开前用正则改写文本，$1、$2 引用捕获组。"}},
    };
    // The cards stack once the row is narrower than 576, which is 640 less 12 of margin and 20 of
    // padding on either side.
    const Layout cards = row(spacing(10), fillHeight(), stackBelow(kSideBySideWidth));
    for (const auto& [title, summary] : kinds) {
        cards.add(expanded(studioCard(title, note(summary))));
    }
    return column(spacing(10), heading({"Rule types at a glance", "规则速览"}), cards);
}

Layout promptSection(const Text& prompt) {
    Button* copyPrompt = filledButton({"Copy AI Prompt", "复制完整 AI 提示词"}, Icon::ContentCopy);
    // The capture copies the prompt as well as the button's pointer, because the click comes long
    // after the referenced argument may be gone.
    copyPrompt->onClick([=] { copyAiPrompt(copyPrompt, prompt); });
    Button* copyTemplate = outlinedButton({"Copy JSON Template", "复制最小 JSON 模板"}, Icon::Code);
    copyTemplate->onClick([=] {
        copyStudioText(copyTemplate, minimalTexPackageTemplateJson(),
                       {"JSON template copied", "已复制 JSON 模板"});
    });
    // The text scrolls by itself within the height that the well's padding leaves.
    QWidget* text =
        fixedHeight(kPromptHeight - 2 * kWellPadding, selectableText(prompt, kCodeStyle));
    return column(spacing(10), heading({"Self-contained AI prompt", "独立 AI 编写提示词"}),
                  paperWell(text), wrap(spacing(8), copyPrompt, copyTemplate));
}

}  // namespace

// This is no coroutine: it builds the dialog at once and passes on the task from open(), so
// `packages` is read before it returns and need not outlive the call.
Task<> showTexPackagesGuideDialog(QWidget* from, const Packages& packages) {
    const Text title{"TeX Packages Guide & AI Prompt", "TeX 扩展包使用与 AI 编写指南"};
    auto* dialog = new StudioDialog(title);
    QWidget* body = column(padding(0, 0, 0, 8),
                           row(padding(20, 12, 12, 12), spacing(12),
                               iconView(Icon::AutoAwesome)->color(&ColorScheme::secondary),
                               expanded(label(title, type::kTitleMedium)), dialog->closeButton()),
                           divider(),
                           expanded(scrolling(column(padding(20, 12), spacing(12), quickstart(),
                                                     divider(), ruleTypes(), divider(),
                                                     promptSection(studioAiPrompt(packages))))));
    // Made on the finished body; nothing below speaks to the bar again, so no pointer to it is
    // kept.
    new SnackBar(body);
    dialog->setBody(body, kLargestSize);
    dialog->setMargins(12, 20);
    return dialog->open(from);
}

}  // namespace talvine::desk
