/*
 * Produces the pages of an exported PDF as flat pictures. A page image is decoded, the handwriting
 * is painted on it, and the result is encoded as JPEG and appended to the document. Pages appear
 * in the order in which they are added, and finishing uses the document up. Decoding, encoding and
 * the final assembly run in the background, the painting between them does not.
 */
#include "desk/pdf_workbench/pdf_page_export.hpp"

#include <QDateTime>

#include "base/numeric.hpp"
#include "core/export/jpeg.hpp"
#include "desk/models/convert.hpp"
#include "desk/preview/page/ink_compositing.hpp"

namespace talvine::desk {
namespace {

constexpr int kJpegQuality = 96;

/// A QImage over the picture's own pixels.
QImage viewOf(RgbaImage& picture) {
    // The QImage neither copies nor owns the pixels: painting on it changes `picture`, which must
    // outlive it.
    return {picture.bytes().data(), saturate_cast<int>(picture.width),
            saturate_cast<int>(picture.height), QImage::Format_RGBA8888};
}

RgbaImage stretched(RgbaImage picture, QSizeF size) {
    // Rounds to whole pixels but never below 1: a side of 0.3 gives 1, and 595.4 gives 595.
    const auto side = [](double length) { return std::max(1U, round_to<std::uint32_t>(length)); };
    // A picture of the right size comes back untouched, neither resampled nor laid on white.
    if (picture.width == side(size.width()) && picture.height == side(size.height()))
        return picture;
    RgbaImage sheet(side(size.width()), side(size.height()), kOpaqueWhite);
    QImage canvas = viewOf(sheet);
    // The temporary painter ends with this statement, before `sheet` is returned.
    QPainter(&canvas).drawImage(
        0, 0,
        viewOf(picture).scaled(canvas.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return sheet;
}

}  // namespace

Task<Outcome<RgbaImage>> renderPdfWritingPage(PdfSourcePage page, PdfWritingBoxes boxes,
                                              PdfHandwritingFont font, QColor color) {
    // The job captures copies and only the fact that there are boxes, not the boxes themselves.
    auto decode = [page, written = !boxes.empty()]() -> Outcome<RgbaImage> {
        Outcome<RgbaImage> picture = decodeInkImage(page.background);
        if (!picture) return formatError("Invalid PDF page image");
        return written ? stretched(*std::move(picture), page.size) : *std::move(picture);
    };
    CO_TRY(RgbaImage picture, co_await inBackground(std::move(decode)));
    QImage canvas = viewOf(picture);
    QPainter painter(&canvas);
    paintPdfWriting(painter, boxes, font, color);
    // The painter must let go of the canvas before the picture beneath it is returned.
    painter.end();
    co_return picture;
}

Task<Outcome<>> PdfPageExport::add(QSizeF pageSize, RgbaImage picture) {
    // Reads the dimensions first, because the picture is moved into the job right after.
    exporting::PdfPicture page{.pixel_width = picture.width,
                               .pixel_height = picture.height,
                               .page_width_points = pageSize.width(),
                               .page_height_points = pageSize.height()};
    // The shared pointer lets the job be copied without copying the pixels.
    auto encode = [pixels = std::make_shared<RgbaImage>(std::move(picture))] {
        return toOutcome(exporting::encode_jpeg(*pixels, kJpegQuality), Failure::Kind::Format);
    };
    CO_TRY(const Bytes jpeg, co_await inBackground(std::move(encode)));
    // Tested before the subtraction, since the unsigned `bytesLeft_` would wrap around. A JPEG of
    // exactly the remaining size still fits; a refused one leaves document and budget unchanged.
    if (jpeg.size() > bytesLeft_)
        co_return failure(Failure::Kind::Api, "PDF export limit", "pdf_export_limit");
    bytesLeft_ -= jpeg.size();
    page.data = jpeg;
    pdf_.add_picture(page);
    co_return {};
}

Task<QByteArray> PdfPageExport::finish() && {
    return inBackground([pdf = std::make_shared<exporting::PdfPages>(std::move(pdf_))] {
        // Taken in UTC to agree with the "Z" appended below.
        const QString now = QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmss");
        const exporting::PdfInfoEntry info[] = {{"Creator", "Talvine"},
                                                {"CreationDate", "D:" + now.toStdString() + "Z"}};
        return toQByteArray(std::move(*pdf).finish(info));
    });
}

}  // namespace talvine::desk
