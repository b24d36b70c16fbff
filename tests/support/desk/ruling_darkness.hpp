#pragma once

#include <QImage>
#include <QRectF>
#include <vector>

#include "core/imaging/image.hpp"

namespace talvine::test {

/// How dark each underline of `paper` comes out where a screenshot shows that page in `page`,
/// within `shown`: the rows around its middle, summed, averaged over the middle half of the page's
/// width. Rulings too near the edge of `shown` are left out.
inline std::vector<double> rulingDarkness(const QImage& shot, const QRectF& page, QRect shown,
                                          const RgbaImage& paper) {
    // In screen pixels, on either side of a ruling: more than a shrunk ruling spreads over.
    constexpr int kReach = 4;
    const double scale = page.width() / paper.width;
    const int left = qRound(page.left() + page.width() / 4);
    const int right = qRound(page.right() - page.width() / 4);
    shown &= shot.rect();
    std::vector<double> darkness;
    const std::uint32_t x = paper.width / 2;
    for (std::uint32_t y = 0; y < paper.height; ++y) {
        if (paper.at(x, y).r > 128) continue;
        const std::uint32_t top = y;
        while (y + 1 < paper.height && paper.at(x, y + 1).r <= 128) {
            ++y;
        }
        const int middle = qRound(page.top() + (top + y + 1) / 2.0 * scale);
        if (middle - kReach <= shown.top() || middle + kReach >= shown.bottom()) continue;
        double sum = 0;
        for (int row = middle - kReach; row <= middle + kReach; ++row) {
            for (int column = left; column < right; ++column) {
                sum += 255 - qGray(shot.pixel(column, row));
            }
        }
        darkness.push_back(sum / (right - left));
    }
    return darkness;
}

}  // namespace talvine::test
