#pragma once

#include "core/export/pdf.hpp"
#include "desk/pdf_workbench/pdf_writing.hpp"

namespace talvine::desk {

/// The page's picture with the boxes written on it, at the page's size in pixels. Without boxes it
/// is the picture as the engine sent it.
Task<Outcome<RgbaImage>> renderPdfWritingPage(PdfSourcePage page, PdfWritingBoxes boxes,
                                              PdfHandwritingFont font, QColor color);

/// An image PDF in the making: one JPEG a page, at the page's print size.
class PdfPageExport {
public:
    static constexpr std::size_t kMaxJpegBytes = 96 * 1024 * 1024;

    explicit PdfPageExport(std::size_t maxJpegBytes = kMaxJpegBytes) : bytesLeft_(maxJpegBytes) {}

    /// Encodes in the background; await it before anything else is done with this object. Fails
    /// with the code "pdf_export_limit" when the page would exceed the limit.
    Task<Outcome<>> add(QSizeF pageSize, RgbaImage picture);

    Task<QByteArray> finish() &&;

private:
    exporting::PdfPages pdf_;
    std::size_t bytesLeft_;
};

}  // namespace talvine::desk
