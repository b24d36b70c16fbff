#pragma once

#include <QRect>
#include <QRectF>
#include <map>
#include <vector>

namespace talvine::desk {

/// Collects the parts of a page that must be drawn again into a few rectangles, one for each cell
/// of a coarse grid that is touched.
class FinePatchGrid {
public:
    /// Only what lies in `visible` counts.
    FinePatchGrid(QSize page, const QRectF& visible);

    int cellSize() const { return cellSize_; }

    void mark(const QRectF& changed);

    /// Rectangles that do not overlap; a single one when merging them wastes little.
    std::vector<QRect> plan() const;

private:
    QRect area_;
    int cellSize_;
    /// By row and column.
    std::map<std::pair<int, int>, QRect> patches_;
};

}  // namespace talvine::desk
