/*
 * Supplies the wording of the guide as plain data, in English and Chinese: a short sequence of
 * steps, and a set of topics for reading up on one feature. Nothing here builds widgets or reads
 * state; both functions return a fresh list on every call. The texts quote the names of buttons
 * and switches, such as "Generate preview", "Live preview" and "Export", so a label renamed in the
 * interface has to be renamed here too, in both languages.
 */
#include "desk/workbench/pages/guide_content.hpp"

namespace talvine::desk {

// The steps follow the order of the work, from writing to export, so their place in the list
// carries meaning. Targets need not be unique: previewing and saving both point to the preview,
// where a narrow window has its "Export" button.
std::vector<GuideStep> guideSteps() {
    // Each entry gives a title, a body and a target, and each text gives English first and Chinese
    // second. The comma between the two languages matters, as C++ joins neighbouring string
    // literals and would turn the pair into one string.
    return {
        {{"Add your text", "写下内容"},
         {"Type or paste your text, or use Import document to open TXT, DOCX, PDF or RTF.",
          "输入或粘贴正文，也可以点「导入文档」，读取 TXT、DOCX、PDF 或 RTF。"},
         GuideTarget::Editor},
        {{"Choose a handwriting font", "选一种手写字体"},
         {"Pick a handwriting font under Font & layout. You can choose a page style under Paper.",
          "在「字体排版」选择手写字体。想换纸型时，可以到「纸张」设置。"},
         GuideTarget::Layout},
        {{"Preview the handwritten pages", "看纸上效果"},
         {"Select Generate preview to see your handwriting on the page.",
          "点「生成预览」，检查文字在纸面上的效果。"},
         GuideTarget::Preview},
        {{"Save your work", "导出手写稿"},
         {"Choose PDF or image ZIP. In a narrow window, find both options under Export in the "
          "Preview tab.",
          "选择 PDF 或图片 ZIP。窗口较窄时，先在「预览」页点「导出」。"},
         GuideTarget::Preview},
    };
}

// Unlike the steps, a topic has no target, but a short identifier and an icon ahead of its title
// and body. The identifiers differ from one another, and a new topic should keep it so.
std::vector<GuideTopic> guideTopics() {
    using kit::Icon;
    // Long texts are split over several literals that are joined without a gap. An English piece
    // therefore ends in a space before the next one, while the Chinese pieces may break in the
    // middle of a word and take none. Two line breaks in a row, as in the first topic, start a new
    // paragraph and stand in both languages.
    return {
        {"preview",
         Icon::Visibility,
         {"Live preview and all-page preview", "即时预览和全部页面"},
         {"Turn on Live preview to refresh the preview after changing text or layout settings. "
          "Drag the font size, line spacing or character spacing slider to see the current page. "
          "Release it to update the selected preview range. When it is off, select Generate "
          "preview to refresh manually.\n\nTurn on Preview all pages to flip through the entire "
          "draft with the page arrows. For a long draft, turn it off to preview the first page "
          "faster. PDF and ZIP can still export every page.",
          "开启「即时预览」，修改文字或排版参数后会自动更新预览。拖动字号、行距或字距滑块时可查看当"
          "前页，松手后按所选范围重新分页。关闭后，可点「生成预览」手动更新。\n\n开启「预览全部页面"
          "」，就能用箭头翻看整份稿件。长稿可关闭此选项来更快地预览第一页。PDF 和 ZIP "
          "仍可导出全部页面。"}},
        {"math",
         Icon::Functions,
         {"Formulas and circuits", "渲染公式和电路"},
         {"Paste a formula such as $x^2+1$, convert it with Editing tools → Prepare text, and "
          "select Generate preview. Common fractions, roots and scripts are supported. Paste a "
          "complete CircuiTikZ environment to draw a supported circuit. The 10 built-in STEM TeX "
          "packages are enabled by default. You can add custom macros, annotated arrows and "
          "handwritten boxes.",
          "粘贴 $x^2+1$ 这样的公式，用「编辑工具 → "
          "整理文本」转换后，点「生成预览」。支持常见分数、根式和上下标。常见 CircuiTikZ "
          "电路可粘贴完整环境直接预览。10 套理工科 TeX "
          "扩展包默认启用，也支持自定义宏、带标注的箭头和手写边框。"}},
        {"table",
         Icon::TableChart,
         {"Markdown tables", "渲染 Markdown 表格"},
         {"Paste a Markdown table. Under Editing tools → Prepare text, choose a table format and "
          "apply it, then generate a preview.",
          "粘贴表格，打开「编辑工具 → 整理文本」，选择表格格式并应用，再点「生成预览」。"}},
        {"image",
         Icon::Image,
         {"Illustrations", "在正文里插图"},
         {"Place the cursor where you want the image. Choose Editing tools → Insert illustration "
          "and select a file. Generate a preview to see the illustration.",
          "把光标放在要插图的位置。通过「编辑工具 → 插入插图」选择图片，生成预览查看效果。"}},
        {"paper",
         Icon::Description,
         {"Your own paper background", "使用自己的纸张"},
         {"Under Paper, choose Upload background. To adjust alignment, open Adjust writing area "
          "from the preview and select the ruled area.",
          "打开「纸张」，点「上传背景」。位置不合适时，在预览里点「不满意排版？」，框选可书写的横线"
          "区域。"}},
        {"fine",
         Icon::SelectAll,
         {"Move or adjust individual characters", "移动或微调单字"},
         {"After generating a preview, open Fine edit. Tap a character or box-select a group, then "
          "use Move or the selection settings. In a narrow window, use Full-screen edit for more "
          "room.",
          "生成预览后打开「精细编辑」。点选单字或框选一组，再移动或调整选区参数。窗口较窄时可以点「"
          "全屏编辑」。"}},
    };
}

}  // namespace talvine::desk
