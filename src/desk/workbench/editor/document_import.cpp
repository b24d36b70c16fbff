/*
 * Runs a document import as a chain of questions and steps inside one workbench action.
 * importDocument() picks a file and branches on its extension: a PDF first asks for a mode, a .doc
 * is refused, and the rest goes to extractText(), which can still turn to writing on a PDF's
 * pages. The WorkbenchRef is tested again after a wait before it is used, and a cancelled question
 * ends as a success with nothing done.
 */
#include "desk/workbench/editor/document_import.hpp"

#include "desk/dialogs/document_import_dialog.hpp"
#include "desk/kit/button.hpp"
#include "desk/kit/overlay.hpp"
#include "desk/pdf_workbench/open_pdf.hpp"
#include "desk/services/file_exchange.hpp"
#include "desk/services/workspace_documents.hpp"

namespace talvine::desk {
namespace {

using kit::Icon;

// Ignores case, so SCAN.PDF counts as a PDF. The whole ending must match: report.docx does not end
// in .doc and is not taken for the old format.
bool hasExtension(const Upload& file, const char* extension) {
    return file.name().endsWith(extension, Qt::CaseInsensitive);
}

Text documentPickerMessage(const Failure& failure) {
    if (failure.code == "document_type_unsupported") {
        return {"Choose a PDF, Word, TXT or RTF document", "请选择 PDF、Word、TXT 或 RTF 文档"};
    }
    return {"Could not read the selected file", "无法读取选中的文件"};
}

/// Nothing when cancelled, and when the file is unusable, which the user is told here.
Task<Outcome<std::optional<Upload>>> pickImportDocument(WorkbenchRef state) {
    Outcome<std::optional<Upload>> picked = co_await pickDocument();
    // Only failures of the picker itself are explained here; a failure of another kind goes back
    // to the caller, as does a picked file.
    if (picked || picked.error().kind != Failure::Kind::Picker) co_return picked;
    if (state) state->notify(documentPickerMessage(picked.error()));
    co_return std::nullopt;
}

Task<> refuseOldWordFormat(const QWidget* screen) {
    auto* dialog = new kit::DialogFrame(
        {"Save the .doc file as .docx before importing", "请将 .doc 另存为 .docx 后导入"});
    dialog->setIcon(Icon::Description);
    dialog->setActions({dialog->cancelButton({"Close", "关闭"})});
    return dialog->open(screen);
}

Task<> writeOnPdf(const WorkbenchState& state, const Upload& file, PdfImportMode mode) {
    return openPdf(state.screen(), state.workspace(), file, mode);
}

Task<bool> askAboutMissingContent(QWidget* screen, const QStringList& warnings) {
    // Compares the count with the whole list: two image warnings and one table warning give 2 and
    // 1 against 3, so neither flag is set and the general wording is used.
    const bool onlyImages = warnings.count("unsupported_word_image") == warnings.size();
    const bool onlyTables = warnings.count("unsupported_word_table") == warnings.size();
    if (onlyTables) {
        return confirmDocumentImport(screen, {"Import available content", "导入可用内容"},
                                     Icon::TableChart,
                                     {"Some tables could not be drawn and are written row by row",
                                      "部分表格无法画成表格，将逐行写出"});
    }
    return confirmDocumentImport(
        screen, {"Import available content", "导入可用内容"}, Icon::ImageNotSupported,
        onlyImages ? Text{"Some illustrations could not be imported", "部分插图无法导入"}
                   : Text{"Some content could not be imported", "部分内容无法导入"});
}

Task<bool> askAboutScannedPdf(QWidget* screen) {
    return confirmDocumentImport(screen, {"Write on the original pages", "在原页上填字"},
                                 Icon::EditNote,
                                 {"This PDF has no extractable text", "此 PDF 没有可提取的文字"});
}

/// Yields whether to import the text in spite of the engine's warnings.
Task<bool> confirmWarnings(WorkbenchRef state, Upload file, QStringList warnings) {
    if (!state) co_return false;
    // Only a PDF whose text came out in part gets the choice of writing on its pages; other
    // warnings get a plain question.
    if (!warnings.contains("pdf_partial_text") || !hasExtension(file, ".pdf")) {
        co_return co_await askAboutMissingContent(state->screen(), warnings);
    }
    const std::optional<PdfImportMode> choice = co_await choosePartialPdfImport(state->screen());
    if (!state) co_return false;
    // Writing on the pages takes the place of the import, so this branch still yields false and
    // the text in the editor is not replaced. A dismissed question yields false too.
    if (choice == PdfImportMode::Fill) co_await writeOnPdf(*state, file, *choice);
    co_return choice == PdfImportMode::Text;
}

Task<Outcome<>> extractText(WorkbenchRef state, Upload file) {
    const WorkspaceDocuments documents(state->workspace());
    const WorkspaceDocuments::ConfirmWarnings confirm =
        std::bind_front(confirmWarnings, state, file);
    Outcome<> imported = co_await documents.importText(file, confirm);
    // Only a document without text leads on to the question about a scan. After that question the
    // outcome is a success whatever the answer, since the user already knows the reason.
    if (imported || !state || imported.error().code != "no_document_text") co_return imported;

    const bool writesOnPages = co_await askAboutScannedPdf(state->screen());
    if (state && writesOnPages) co_await writeOnPdf(*state, file, PdfImportMode::Fill);
    co_return Outcome<>{};
}

Task<Outcome<>> importPdf(WorkbenchRef state, Upload file) {
    const QString engine = state->workspace().api()->baseUrl();
    const std::optional<PdfImportMode> mode = co_await choosePdfImport(state->screen(), engine);
    if (!state || !mode) co_return Outcome<>{};
    if (*mode == PdfImportMode::Text) co_return co_await extractText(state, file);
    co_await writeOnPdf(*state, file, *mode);
    co_return Outcome<>{};
}

Task<Outcome<>> importDocument(WorkbenchRef state) {
    CO_TRY(const std::optional<Upload> file, co_await pickImportDocument(state));
    if (!state || !file) co_return Outcome<>{};
    if (hasExtension(*file, ".pdf")) co_return co_await importPdf(state, *file);
    if (!hasExtension(*file, ".doc")) co_return co_await extractText(state, *file);
    co_await refuseOldWordFormat(state->screen());
    co_return Outcome<>{};
}

}  // namespace

void importText(WorkbenchState& state) {
    // The reference becomes a WorkbenchRef at this call, which the steps can test after their
    // waits.
    state.action([&state] { return importDocument(&state); });
}

}  // namespace talvine::desk
