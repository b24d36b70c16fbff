/*
 * Describes the editing tools as a list in which each entry pairs its texts with the lock that
 * disables it and a callback that starts the tool. The toolbar builds its buttons and sheet rows
 * from this list and runs the callback of the one chosen. The callbacks capture the workbench
 * state by reference, so the list must not outlive it.
 */
#include "desk/workbench/editor/editor_tools.hpp"

#include "desk/workbench/editor/document_import.hpp"
#include "desk/workbench/editor/illustration_tools.hpp"
#include "desk/workbench/editor/studio_tools.hpp"

namespace talvine::desk {

std::vector<EditorAction> editorTools(WorkbenchState& state) {
    using kit::Icon;
    // The order matters: the toolbar keeps the first entry in view when room is short and leaves
    // the rest to its sheet. Designated initialisers must also follow the order of the fields in
    // EditorAction. The page break brings its own line breaks: in the middle of "ab" it gives a,
    // --- and b on three lines, and at the start of a line it leaves an empty line above the rule.
    return {
        {.label = {"Import document", "导入文档"},
         .icon = Icon::UploadFile,
         .lock = &WorkbenchState::locked,
         .onSelected = [&state] { importText(state); },
         .identifier = "import-text",
         .description = {"Read text from TXT, DOCX, PDF or RTF documents.",
                         "从 TXT、DOCX、PDF 或 RTF 文档读取正文。"}},
        {.label = {"Insert illustration", "插入插图"},
         .icon = Icon::AddPhotoAlternate,
         .lock = &WorkbenchState::locked,
         .onSelected = [&state] { insertImage(state); },
         .identifier = "insert-image",
         .description = {"Place an illustration at the cursor and choose its size.",
                         "在光标位置插入图片，并选择显示比例。"}},
        {.label = {"Insert page break", "插入分页"},
         .icon = Icon::InsertPageBreak,
         .lock = &WorkbenchState::documentToolsLocked,
         .onSelected = [&state] { state.editor().insert("\n---\n"); },
         .description = {"Start a new page at the cursor.", "从光标位置开始新的一页。"}},
        {.label = {"Prepare text", "整理文本"},
         .icon = Icon::FormatClear,
         .lock = &WorkbenchState::documentToolsLocked,
         .onSelected = [&state] { prepareTextDialog(&state); },
         .identifier = "prepare-text",
         .description = {"Clean Markdown, blank lines and separators, then convert formulas. Code "
                         "is preserved. You can undo this.",
                         "先清理 Markdown、空行和分隔线，再转换公式；保留代码内容，可撤销。"}},
        {.label = {"TeX packages", "TeX 扩展包"},
         .icon = Icon::Extension,
         .lock = &WorkbenchState::locked,
         .onSelected = [&state] { texPackagesDialog(&state); },
         .identifier = "tex-packages",
         .description = {"Manage formula commands, write packages and compare formula previews "
                         "with handwriting output.",
                         "管理公式命令、编写扩展包，并对照查看公式和手写输出。"}},
        {.label = {"Letter formatting", "书信排版"},
         .icon = Icon::Mail,
         .lock = &WorkbenchState::locked,
         .onSelected = [&state] { letterDialog(&state); }},
        {.label = {"Text & formula preview", "文本与公式预览"},
         .icon = Icon::Preview,
         .lock = &WorkbenchState::locked,
         .onSelected = [&state] { textPreview(state); },
         .description =
             {"Inspect prose and math formulas. Generate a preview to view CircuiTikZ diagrams.",
              "查看正文和数学公式；CircuiTikZ 电路请点击生成预览查看。"}},
    };
}

}  // namespace talvine::desk
