#pragma once

#include <QByteArray>
#include <QRectF>
#include <QStringList>
#include <vector>

#include "base/json/fwd.hpp"
#include "desk/models/failure.hpp"

namespace talvine::desk {

/// A rectangle of a page picture, in its pixels, and the text to write there.
struct PdfWritingBox {
    QRectF rect;
    QString text;
    /// Drawn by the user, not a line that the engine found.
    bool userDrawn = false;

    bool operator==(const PdfWritingBox&) const = default;
};

using PdfWritingBoxes = std::vector<PdfWritingBox>;

/// One page of a PDF, as the engine has processed it.
struct PdfSourcePage {
    int pageIndex = 0;
    int pageCount = 0;
    /// Of the picture, in pixels, and of the printed page, in points.
    QSizeF size;
    QSizeF pageSize;
    QByteArray background;  ///< A PNG.
    PdfWritingBoxes boxes;
    QStringList warnings;

    /// Reads the engine's reply to a request for the page `requestedIndex`.
    static Outcome<PdfSourcePage> fromJson(const json::Ordered& reply, int requestedIndex);
};

}  // namespace talvine::desk
