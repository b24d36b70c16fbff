/*
 * Opens the PDF workbench for one file by turning the workspace into plain values and callbacks.
 * The font file, font option and ink colour are read once, at opening, so later changes in the
 * workspace do not reach an open workbench. Pages are fetched on demand through the engine's API.
 */
#include "desk/pdf_workbench/open_pdf.hpp"

#include "base/json/value.hpp"
#include "desk/pdf_workbench/pdf_workbench.hpp"
#include "desk/services/file_exchange.hpp"
#include "desk/services/workspace.hpp"

namespace talvine::desk {
namespace {

// Takes `api` and `file` by value so that the coroutine keeps its own copies while it waits for
// the reply.
Task<Outcome<PdfSourcePage>> fetchPage(std::shared_ptr<HandwritingApi> api, Upload file, int index,
                                       PdfImportMode mode) {
    const QString modeName = mode == PdfImportMode::Fill ? "fill" : "layout";
    CO_TRY(const json::Ordered reply, co_await api->pdfPage(file, index, modeName));
    co_return PdfSourcePage::fromJson(reply, index);
}

}  // namespace

Task<> openPdf(const QWidget* from, const Workspace& workspace, const Upload& file,
               PdfImportMode mode) {
    // Cuts four characters without looking at them: "notes.pdf" gives "notes", and the export is
    // offered as "notes-Talvine".
    const QString stem = file.name().left(file.name().size() - qstrlen(".pdf"));
    auto* screen = new PdfWorkbench({
        .fileName = file.name(),
        .mode = mode,
        .fetchPage = std::bind(fetchPage, workspace.api(), file, std::placeholders::_1, mode),
        .loadFont = std::bind_front(loadPdfHandwritingFont, workspace.fontFile(),
                                    workspace.settings().fontOption),
        .inkColor = QColor::fromRgba(workspace.settings().inkLook().color),
        .saveExport = [stem](QByteArray pdf) { return saveBytes(pdf, "pdf", stem + "-Talvine"); },
        .mobileLimits = workspace.api()->inProcess(),
    });
    return screen->open(from);
}

}  // namespace talvine::desk
