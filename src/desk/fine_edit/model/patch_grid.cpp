#include "desk/fine_edit/model/patch_grid.hpp"

#include <algorithm>

#include "base/numeric.hpp"

namespace talvine::desk {
namespace {

constexpr int kUsualCellSize = 256;
constexpr int kFewestCellsAcross = 2;
constexpr int kMostCellsAcross = 16;

/// A merged patch may be this much larger than its parts, and by as much again as far as the
/// overhead of the patches that it saves allows.
constexpr double kMergeWaste = 0.25;
constexpr double kPatchOverheadPixels = 4096;
constexpr int kLongestMergedSide = 4096;

int cellSizeFor(QSize page) {
    const double longest = std::max({page.width(), page.height(), 1});
    return std::clamp(kUsualCellSize, ceil_to<int>(longest / kMostCellsAcross),
                      ceil_to<int>(longest / kFewestCellsAcross));
}

double areaOf(const QRect& rectangle) {
    return static_cast<double>(rectangle.width()) * rectangle.height();
}

}  // namespace

FinePatchGrid::FinePatchGrid(QSize page, const QRectF& visible)
    : area_(visible.intersected(QRectF({0, 0}, page)).toAlignedRect()),
      cellSize_(cellSizeFor(page)) {}

void FinePatchGrid::mark(const QRectF& changed) {
    // Cut before rounding: a glyph may lie further out than an int reaches.
    const QRect dirty = changed.adjusted(-1, -1, 1, 1).intersected(area_).toAlignedRect();
    if (dirty.isEmpty()) return;
    for (int row = dirty.top() / cellSize_; row <= dirty.bottom() / cellSize_; ++row) {
        for (int column = dirty.left() / cellSize_; column <= dirty.right() / cellSize_; ++column) {
            const QRect cell(column * cellSize_, row * cellSize_, cellSize_, cellSize_);
            patches_[{row, column}] |= dirty & cell;
        }
    }
}

std::vector<QRect> FinePatchGrid::plan() const {
    std::vector<QRect> patches;
    QRect merged;
    double sum = 0;
    for (const auto& [cell, patch] : patches_) {
        patches.push_back(patch);
        merged |= patch;
        sum += areaOf(patch);
    }
    if (patches.size() < 2) return patches;

    const double waste = kMergeWaste * sum;
    const double saved = kPatchOverheadPixels * static_cast<double>(patches.size() - 1);
    const bool merges = areaOf(merged) <= sum + waste + std::min(waste, saved) &&
                        std::max(merged.width(), merged.height()) <= kLongestMergedSide;
    return merges ? std::vector{merged} : patches;
}

}  // namespace talvine::desk
