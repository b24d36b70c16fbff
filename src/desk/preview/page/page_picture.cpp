#include "desk/preview/page/page_picture.hpp"

#include <algorithm>
#include <cmath>

#include "base/numeric.hpp"

namespace talvine::desk {
namespace {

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

void PagePicture::draw(QPainter& painter, QPoint origin) const {
    if (isNull()) return;
    const auto level = std::min<std::size_t>(levelFor(painter), levels_.size() - 1);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(origin, size()), levels_[level],
                      QRectF({0, 0}, QSizeF(size()) / (1 << level)));
}

}  // namespace talvine::desk
