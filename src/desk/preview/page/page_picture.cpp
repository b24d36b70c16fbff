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

void PagePicture::draw(QPainter& painter, QPoint origin) const {
    if (isNull()) return;
    const double scale = painter.deviceTransform().m11();
    const int level = std::min<int>(levelFor(painter), static_cast<int>(levels_.size()) - 1);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!(scale > 0) || scale * (1 << level) >= kNearlyWhole) {
        painter.drawImage(QRectF(origin, size()), levels_[level],
                          QRectF({0, 0}, QSizeF(size()) / (1 << level)));
        return;
    }
    const QRect pixels = pixelsToShrink(painter, origin, scale);
    if (pixels.isEmpty()) return;
    if (shrunk_->scale != scale || shrunk_->origin != origin || !shrunk_->pixels.contains(pixels))
        *shrunk_ = shrink(level, origin, pixels, scale);
    const QRectF covered(QPointF(shrunk_->pixels.topLeft()) / scale,
                         QSizeF(shrunk_->pixels.size()) / scale);
    // The last pixels of the grid may reach past the picture's edge.
    const QRectF target = covered & QRectF(origin, size());
    painter.drawImage(
        target, shrunk_->image,
        QRectF((target.topLeft() - covered.topLeft()) * scale, target.size() * scale));
}

QRect PagePicture::pixelsToShrink(const QPainter& painter, QPoint origin, double scale) const {
    QRectF area(origin, size());
    const QRectF clip = painter.clipBoundingRect();
    if (area.width() * scale * area.height() * scale > kWholeCopyPixels && !clip.isEmpty()) {
        const QRectF shown = clip & area;
        area = shown.adjusted(-shown.width() * kMargin, -shown.height() * kMargin,
                              shown.width() * kMargin, shown.height() * kMargin) &
               area;
    }
    if (area.isEmpty()) return {};
    return QRect(
        QPoint(floor_to<int>(area.left() * scale), floor_to<int>(area.top() * scale)),
        QPoint(ceil_to<int>(area.right() * scale) - 1, ceil_to<int>(area.bottom() * scale) - 1));
}

namespace {

/// What a pixel of the grid covers of the pixels of a line of the picture: `first` to `last`, the
/// first and the last in part, and how much of it they fill.
struct Span {
    int first = 0;
    int last = -1;
    double firstShare = 0;
    double lastShare = 0;
    double total = 0;
};

/// Pixel `i` of the grid covers `step` pixels of the picture from i × step, in the picture's own
/// pixels counted from where the grid starts; the picture starts `offset` pixels from there.
/// Every share is worked out from the grid alone, so that two pictures of the same page give their
/// common pixels the same weights, to the last bit.
std::vector<Span> spansOf(int from, int count, double step, double offset, int length) {
    std::vector<Span> spans(count);
    for (int i = 0; i < count; ++i) {
        const double start = (from + i) * step;
        const double end = (from + i + 1) * step;
        Span& span = spans[i];
        span.first = std::max(floor_to<int>(start - offset), 0);
        span.last = std::min(ceil_to<int>(end - offset) - 1, length - 1);
        if (span.first > span.last) continue;
        const auto share = [&](int pixel) {
            const double left = pixel + offset;
            return std::min(end, left + 1) - std::max(start, left);
        };
        span.firstShare = share(span.first);
        span.lastShare = share(span.last);
        span.total = span.first == span.last
                         ? span.firstShare
                         : span.firstShare + span.lastShare + (span.last - span.first - 1);
    }
    return spans;
}

double shareOf(const Span& span, int pixel) {
    if (pixel == span.first) return span.firstShare;
    if (pixel == span.last) return span.lastShare;
    return 1;
}

/// Averages all that each pixel of `pixels` covers of `source`, on a grid of `step` pixels of
/// `source` a pixel, which starts `offset` pixels before `source` does.
template <int BytesPerPixel>
QImage averaged(const QImage& source, QRect pixels, double step, QPointF offset) {
    const std::vector<Span> columns =
        spansOf(pixels.left(), pixels.width(), step, offset.x(), source.width());
    const std::vector<Span> rows =
        spansOf(pixels.top(), pixels.height(), step, offset.y(), source.height());
    QImage out(pixels.size(), source.format());
    out.fill(0);
    // Only the columns under `pixels` are summed.
    const qsizetype from = columns.front().first * BytesPerPixel;
    const qsizetype to = (columns.back().last + 1) * BytesPerPixel;
    std::vector<double> line(static_cast<std::size_t>(source.width()) * BytesPerPixel);
    for (int y = 0; y < out.height(); ++y) {
        const Span& row = rows[y];
        if (row.total <= 0) continue;
        std::ranges::fill(line, 0.0);
        for (int sourceRow = row.first; sourceRow <= row.last; ++sourceRow) {
            const double share = shareOf(row, sourceRow);
            const uchar* in = source.constScanLine(sourceRow);
            for (qsizetype i = from; i < to; ++i) {
                line[i] += share * in[i];
            }
        }
        uchar* target = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x) {
            const Span& column = columns[x];
            if (column.total <= 0) continue;
            for (int channel = 0; channel < BytesPerPixel; ++channel) {
                double sum = 0;
                for (int sourceColumn = column.first; sourceColumn <= column.last; ++sourceColumn) {
                    sum += shareOf(column, sourceColumn) *
                           line[sourceColumn * BytesPerPixel + channel];
                }
                target[x * BytesPerPixel + channel] = static_cast<uchar>(
                    std::clamp(sum / (column.total * row.total) + 0.5, 0.0, 255.0));
            }
        }
    }
    return out;
}

}  // namespace

PagePicture::Shrunk PagePicture::shrink(int level, QPoint origin, QRect pixels,
                                        double scale) const {
    const int unit = 1 << level;
    const auto average = levels_[level].depth() == 8 ? averaged<1> : averaged<4>;
    const QImage image =
        average(levels_[level], pixels, 1 / (scale * unit), QPointF(origin) / unit);
    return {scale, origin, pixels, image};
}

}  // namespace talvine::desk
