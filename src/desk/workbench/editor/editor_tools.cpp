#include "desk/workbench/editor/editor_tools.hpp"

#include "desk/workbench/editor/document_import.hpp"
#include "desk/workbench/editor/illustration_tools.hpp"

namespace talvine::desk {

std::vector<EditorAction> editorTools(WorkbenchState& state) {
    using kit::Icon;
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
    };
}

}  // namespace talvine::desk
