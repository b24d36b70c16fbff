/*
 * Works out where a fitted page lies once zoomed and panned. A camera acts on viewport
 * coordinates, as shown = shift + fitted × zoom, and the functions return a new one instead of
 * altering the old. Two helpers find a picture's size without decoding its pixels, and the height
 * at which a page's glyphs begin.
 */
#include "desk/preview/page/camera.hpp"

#include <algorithm>

#include "base/big_endian.hpp"
#include "base/numeric.hpp"
#include "desk/models/convert.hpp"

namespace talvine::desk {
namespace {

constexpr double kReadingWidthShare = 0.86;
constexpr double kMaxReadingZoom = 3;
constexpr double kRoomAboveWriting = 24;

constexpr QByteArrayView kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr qsizetype kChunkTypeOffset = 12;
constexpr qsizetype kWidthOffset = 16;
constexpr qsizetype kHeightOffset = 20;
constexpr qsizetype kSizeEnd = 24;

}  // namespace

Camera Camera::zoomedAbout(QPointF anchor, double newZoom) const {
    return {anchor - unmap(anchor) * newZoom, newZoom};
}

Camera Camera::confinedTo(QSizeF viewport) const {
    const auto confined = [this](double offset, double side) {
        // Negative once the view outgrows the side: at zoom 2 on a side of 100 it is -100, and the
        // offset may run from -100 to 0. At zoom 0.5 it is 50, halved to centre the view.
        const double spare = side * (1 - zoom);
        return spare >= 0 ? spare / 2 : clamp_to(offset, spare, 0.0);
    };
    return {{confined(shift.x(), viewport.width()), confined(shift.y(), viewport.height())}, zoom};
}

std::optional<QSizeF> previewPngSize(const QByteArray& png) {
    if (png.size() < kSizeEnd || !png.startsWith(kPngSignature) ||
        png.mid(kChunkTypeOffset, 4) != "IHDR")
        return std::nullopt;
    // The length check above covers both reads. A width or height of zero counts as no size.
    const QSizeF size(big_endian::u32_at(byteSpan(png), kWidthOffset),
                      big_endian::u32_at(byteSpan(png), kHeightOffset));
    return size.isEmpty() ? std::nullopt : std::optional(size);
}

std::optional<double> topOfWriting(const FinePage& fine, double pageHeight) {
    if (fine.glyphs.empty()) return std::nullopt;
    const auto top = static_cast<double>(std::ranges::min(fine.glyphs, {}, &FineGlyph::y).y);
    return top < pageHeight ? std::optional(top) : std::nullopt;
}

Camera initialPreviewZoom(QSizeF viewport, QSizeF page, double top) {
    const double fit = min_of(viewport.width() / page.width(), viewport.height() / page.height());
    // A 1000 × 2000 page in a 1000 × 800 viewport has a fit of 0.4 and a zoom of 860 / 400 = 2.15.
    // With top at 500, the scroll below is 430 - 24 = 406, within the overflow of 920.
    const double zoom = clamp_to(kReadingWidthShare * viewport.width() / (page.width() * fit), 1.0,
                                 kMaxReadingZoom);
    if (!(zoom > 1)) return {};

    const double fittedHeight = page.height() * fit;
    const double overflow = max_of(0.0, fittedHeight * zoom - viewport.height());
    const double scroll = clamp_to(top * fit * zoom - kRoomAboveWriting, 0.0, overflow);
    return {
        {viewport.width() * (1 - zoom) / 2, (fittedHeight - viewport.height()) * zoom / 2 - scroll},
        zoom};
}

}  // namespace talvine::desk
