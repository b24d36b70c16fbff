/*
 * Words the questions and refusals around importing a document, leaving the decision to the
 * caller.
 */
#include "desk/dialogs/document_import_dialog.hpp"

#include "desk/kit/confirm.hpp"

namespace talvine::desk {

// Every import question shares the same action id, whatever its title and wording.
Task<bool> confirmDocumentImport(QWidget* from, Text action, kit::Icon icon, Text title) {
    return kit::confirm(from, {.title = std::move(title),
                               .action = std::move(action),
                               .actionId = "document-import-confirm",
                               .icon = icon});
}

// The codes must match those of the engine letter for letter. The limits appear only as text, in
// both languages, so a changed limit has to be changed in each.
std::optional<Text> mobileDocumentLimitMessage(const QString& code) {
    if (code == "upload_limit") {
        return Text{
            "On mobile, documents must be 16 MB or smaller. Reduce the file size or use the "
            "desktop app.",
            "移动端文档不能超过 16 MB。请缩小文件或使用桌面版。"};
    }
    if (code == "page_limit") {
        return Text{
            "Mobile import supports up to 20 PDF pages. Split the PDF or use the desktop app.",
            "移动端最多导入 20 页 PDF。请拆分文件或使用桌面版。"};
    }
    if (code == "text_limit") {
        return Text{
            "Mobile import supports up to 20,000 characters. Split the document or use the desktop "
            "app.",
            "移动端最多导入 20,000 个字符。请分段导入或使用桌面版。"};
    }
    // An unknown code yields nothing, and the caller needs another message for it.
    return std::nullopt;
}

}  // namespace talvine::desk
