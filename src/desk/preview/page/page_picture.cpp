#include "desk/preview/page/page_picture.hpp"

#include <algorithm>
#include <cmath>

#include "base/numeric.hpp"

namespace talvine::desk {
namespace {

/// Nearer than this to a copy's own size, smooth sampling of that copy is as good as an average.
constexpr double kNearlyWhole = 0.97;
/// A shrunk copy of more screen pixels than this covers only what is on show, and a margin of
/// this share of it on each side, so that a page zoomed in costs no more than a fitted one.
constexpr double kWholeCopyPixels = 3e6;
constexpr double kMargin = 0.5;

/// Averages blocks of 2 × 2 pixels; an odd last row or column counts twice.
template <int BytesPerPixel>
QImage halved(const QImage& image) {
    QImage half((image.width() + 1) / 2, (image.height() + 1) / 2, image.format());
    const int wholeBlocks = image.width() / 2;
    for (int y = 0; y < half.height(); ++y) {
        const uchar* upper = image.constScanLine(2 * y);
        const uchar* lower = image.constScanLine(std::min(2 * y + 1, image.height() - 1));
        uchar* out = half.scanLine(y);
        const auto average = [&](qsizetype x, qsizetype right) {
            for (int channel = 0; channel < BytesPerPixel; ++channel) {
                const qsizetype a = 2 * x * BytesPerPixel + channel;
                const qsizetype b = right * BytesPerPixel + channel;
                out[x * BytesPerPixel + channel] =
                    static_cast<uchar>((upper[a] + upper[b] + lower[a] + lower[b] + 2) / 4);
            }
        };
        for (qsizetype x = 0; x < wholeBlocks; ++x) {
            average(x, 2 * x + 1);
        }
        if (wholeBlocks < half.width()) average(wholeBlocks, image.width() - 1);
    }
    return half;
}

}  // namespace

PagePicture::PagePicture(QImage image, int lastLevel) {
    if (image.isNull()) return;
    const auto halve = image.depth() == 8 ? halved<1> : halved<4>;
    levels_.push_back(std::move(image));
    for (int level = 1; level <= lastLevel; ++level) {
        levels_.push_back(halve(levels_.back()));
    }
}

int PagePicture::levelFor(const QPainter& painter) {
    return std::clamp(floor_to<int>(-std::log2(painter.deviceTransform().m11())), 0, kMaxLevel);
}

void PagePicture::draw(QPainter& painter, QPoint origin, Sampling sampling) const {
    if (isNull()) return;
    const double scale = painter.deviceTransform().m11();
    const int level = std::min<int>(levelFor(painter), static_cast<int>(levels_.size()) - 1);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (sampling == Sampling::NearestCopy || !(scale > 0) || scale * (1 << level) >= kNearlyWhole) {
        painter.drawImage(QRectF(origin, size()), levels_[level],
                          QRectF({0, 0}, QSizeF(size()) / (1 << level)));
        return;
    }
    const QRect area = areaToShrink(painter, origin, scale, level);
    if (area.isEmpty()) return;
    if (shrunk_->scale != scale || !shrunk_->area.contains(area))
        *shrunk_ = shrink(level, area, scale);
    painter.drawImage(QRectF(shrunk_->area.translated(origin)), shrunk_->image);
}

QRect PagePicture::areaToShrink(const QPainter& painter, QPoint origin, double scale,
                                int level) const {
    const QRect whole({0, 0}, size());
    QRect area = whole;
    const QRectF clip = painter.clipBoundingRect().translated(-origin);
    if (whole.width() * scale * whole.height() * scale > kWholeCopyPixels && !clip.isEmpty()) {
        const QRect shown = clip.toAlignedRect() & whole;
        const int dx = qRound(shown.width() * kMargin);
        const int dy = qRound(shown.height() * kMargin);
        area = shown.adjusted(-dx, -dy, dx, dy) & whole;
    }
    // Whole pixels of the copy it is made from.
    const int unit = 1 << level;
    const int left = area.left() / unit * unit;
    const int top = area.top() / unit * unit;
    const int right = std::min((area.right() + unit) / unit * unit, whole.width());
    const int bottom = std::min((area.bottom() + unit) / unit * unit, whole.height());
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

PagePicture::Shrunk PagePicture::shrink(int level, QRect area, double scale) const {
    const int unit = 1 << level;
    const QImage& source = levels_[level];
    const QRect inSource =
        QRect(area.left() / unit, area.top() / unit, (area.width() + unit - 1) / unit,
              (area.height() + unit - 1) / unit) &
        source.rect();
    const QSize size(std::max(1, round_to<int>(area.width() * scale)),
                     std::max(1, round_to<int>(area.height() * scale)));
    // Qt's smooth scaling averages all that an output pixel covers once it shrinks.
    QImage image =
        source.copy(inSource).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {scale, area, std::move(image)};
}

}  // namespace talvine::desk
