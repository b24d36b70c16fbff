/*
 * Thins an outline while it is drawn, tests whether a point is inside, and finds a large upright
 * rectangle within it. Both tests work on the closed edges from `edgesOf` and count crossings by
 * the half-open rule in `crosses`. For the rectangle, each `Band` tells which cells of one grid
 * row are wholly inside, and `improve` keeps the best rectangle as the rows go down.
 */
#include "desk/fine_edit/model/lasso.hpp"

#include <QLineF>
#include <algorithm>
#include <array>
#include <vector>

#include "base/numeric.hpp"

namespace talvine::desk {
namespace {

constexpr int kGridCells = 64;

/// For each column of the grid, how many cells in a row are inside, up from the present band. The
/// extra column stays empty and so ends every rectangle.
using ColumnHeights = std::array<int, kGridCells + 1>;

std::vector<QLineF> edgesOf(const Lasso& lasso) {
    std::vector<QLineF> edges;
    if (lasso.size() < 3) return edges;
    QPointF previous = lasso.back();
    for (const QPointF& point : lasso) {
        // The first edge is the closing one, from the last point to the first.
        edges.emplace_back(std::exchange(previous, point), point);
    }
    return edges;
}

bool crosses(const QLineF& edge, double y) {
    // An end exactly at `y` counts as not beyond it, so an outline passing through a corner is
    // counted once. Level edges never cross, which spares `xAt` a division by zero.
    return (edge.y1() > y) != (edge.y2() > y);
}

/// Beyond the edge's ends, the x of the nearer end.
double xAt(const QLineF& edge, double y) {
    return edge.x1() + clamp_to((y - edge.y1()) / edge.dy(), 0.0, 1.0) * edge.dx();
}

/// Where the outline runs through one row of the grid.
class Band {
public:
    Band(const std::vector<QLineF>& edges, double top, double bottom) {
        const double middle = (top + bottom) / 2;
        for (const QLineF& edge : edges) {
            if (crosses(edge, middle)) crossings_.push_back(xAt(edge, middle));
            // Edges that merely touch the band's border do not cut its cells.
            if (std::min(edge.y1(), edge.y2()) >= bottom || std::max(edge.y1(), edge.y2()) <= top)
                continue;
            const bool level = edge.dy() == 0;
            // The braces make `minmax` return values instead of references to temporaries.
            spans_.emplace_back(std::minmax(
                {level ? edge.x1() : xAt(edge, top), level ? edge.x2() : xAt(edge, bottom)}));
        }
    }

    bool encloses(double left, double right) const {
        // An odd count puts the cell's left side inside at mid-height; if no edge then runs
        // through the cell, all of it is inside.
        const auto before = std::ranges::count_if(crossings_, [&](double x) { return x <= left; });
        return before % 2 == 1 && std::ranges::none_of(spans_, [&](const auto& span) {
                   return span.first < right && span.second > left;
               });
    }

private:
    std::vector<double> crossings_;
    std::vector<std::pair<double, double>> spans_;
};

/// Makes `best`, in cells, the largest rectangle that ends with row `row`, if that is larger.
void improve(QRect& best, const ColumnHeights& heights, int row) {
    // Columns whose heights never fall. A lower column ends the higher ones: for 2, 3, 1 the third
    // closes 1 by 3 cells, then 2 by 2, and the latter wins.
    std::vector<int> rising;
    for (int column = 0; column <= kGridCells; ++column) {
        while (!rising.empty() && heights[rising.back()] > heights[column]) {
            const int height = heights[rising.back()];
            rising.pop_back();
            const int start = rising.empty() ? 0 : rising.back() + 1;
            if ((column - start) * height > best.width() * best.height())
                best = {start, row + 1 - height, column - start, height};
        }
        rising.push_back(column);
    }
}

}  // namespace

void appendLassoPoint(Lasso& lasso, QPointF point, double minimumDistance) {
    if (!lasso.empty() && QLineF(lasso.back(), point).length() < minimumDistance) return;
    if (lasso.size() == kMaxLassoPoints) {
        // Keeps points 0, 2, 4 and so on, which preserves the whole outline at half the detail.
        // Reading runs ahead of writing, so it works in place.
        for (qsizetype i = 0; i < kMaxLassoPoints / 2; ++i) {
            lasso[i] = lasso[2 * i];
        }
        lasso.resize(kMaxLassoPoints / 2);
    }
    lasso.push_back(point);
}

bool lassoContains(const Lasso& lasso, QPointF point) {
    const auto passed = std::ranges::count_if(edgesOf(lasso), [&](const QLineF& edge) {
        // Counts the edges to the right of the point; `crosses` must come first, as `xAt` divides
        // by the edge's height.
        return crosses(edge, point.y()) && point.x() < xAt(edge, point.y());
    });
    return passed % 2 == 1;
}

std::optional<QRectF> enclosedRectangle(const Lasso& lasso) {
    const std::vector<QLineF> edges = edgesOf(lasso);
    const QRectF extent = lasso.boundingRect();
    const QSizeF cell = extent.size() / kGridCells;
    // A lasso drawn as one level or upright line has no area to divide into cells.
    if (edges.empty() || !(cell.width() > 0 && cell.height() > 0)) return std::nullopt;

    ColumnHeights heights{};
    QRect best;
    for (int row = 0; row < kGridCells; ++row) {
        const double top = extent.top() + row * cell.height();
        const Band band(edges, top, top + cell.height());
        for (int column = 0; column < kGridCells; ++column) {
            const double left = extent.left() + column * cell.width();
            // A cell that is not enclosed breaks its column's run.
            heights[column] = band.encloses(left, left + cell.width()) ? heights[column] + 1 : 0;
        }
        improve(best, heights, row);
    }
    if (best.isEmpty()) return std::nullopt;
    return QRectF(extent.left() + best.x() * cell.width(), extent.top() + best.y() * cell.height(),
                  best.width() * cell.width(), best.height() * cell.height());
}

}  // namespace talvine::desk
