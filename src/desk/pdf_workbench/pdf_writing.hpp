#pragma once

// The handwriting on a PDF page, which the application draws itself: one routine for the screen and
// the export. Fonts belong to the interface thread.

#include <QPainter>
#include <QRawFont>

#include "desk/async/async.hpp"
#include "desk/models/upload.hpp"
#include "desk/pdf_workbench/pdf_source_page.hpp"

namespace talvine::desk {

struct PdfHandwritingFont {
    QRawFont face;
    /// For the characters that `face` lacks; it may be invalid.
    QRawFont fallback;
};

/// The uploaded font, or else the built-in font of that file name, or else the default one.
Task<Outcome<PdfHandwritingFont>> loadPdfHandwritingFont(std::optional<Upload> uploaded,
                                                         std::optional<QString> fontOption);

/// Writes each box's text into it, in page pixels, shrunk to fit. An engine line keeps its own
/// height and is not wrapped; a user's text is wrapped and starts at the top.
void paintPdfWriting(QPainter& painter, const PdfWritingBoxes& boxes,
                     const PdfHandwritingFont& font, const QColor& color);

}  // namespace talvine::desk
