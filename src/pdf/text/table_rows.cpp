#include "pdf/text/table_rows.hpp"

#include <cmath>
#include <utility>

namespace talvine::pdf::layout {
namespace {

/// A segment of a row, with its weight worked out once.
struct Cell {
    Box box;
    double size = 0;
    std::size_t weight = 0;

    [[nodiscard]] bool is_substantial() const { return weight >= kSubstantialWeight; }
};

/// The segments of one baseline, from the left.
using Row = std::span<const Cell>;

/// The segments of a row next to a gutter, on one side of it.
struct RowPiece {
    std::size_t weight = 0;
    /// Whether one of them is a line of a column on its own.
    bool substantial = false;
    std::size_t cells = 0;

    [[nodiscard]] bool is_line() const { return weight >= kSubstantialWeight; }
};

/// The segments from `from` on, in the direction of `step`, up to a gap about as wide as
/// `gutter_width`.
RowPiece piece_of(Row row, std::ptrdiff_t from, std::ptrdiff_t step, double gutter_width) {
    RowPiece piece;
    for (std::ptrdiff_t index = from; index >= 0 && index < std::ssize(row); index += step) {
        const Cell& cell = row[static_cast<std::size_t>(index)];
        if (index != from) {
            const Cell& near = row[static_cast<std::size_t>(index - step)];
            const double gap = step > 0 ? cell.box.x0 - near.box.x1 : near.box.x0 - cell.box.x1;
            if (gap >= kCellGapShare * gutter_width) break;
        }
        piece.weight += cell.weight;
        piece.substantial = piece.substantial || cell.is_substantial();
        ++piece.cells;
    }
    return piece;
}

/// The boxes of cells, those closer together than segments ever are taken as one: the glyphs of
/// one block's cells may have come together where another's did not.
std::vector<Box> joined_cells(std::span<const Cell> cells) {
    std::vector<Box> boxes;
    for (const Cell& cell : cells) {
        if (!boxes.empty() && cell.box.x0 - boxes.back().x1 <= kColumnGap * cell.size) {
            boxes.back().x1 = std::max(boxes.back().x1, cell.box.x1);
        } else {
            boxes.push_back(cell.box);
        }
    }
    return boxes;
}

/// Whether the cells on the right start with those on the left moved along by one distance, each
/// with its left or its right edge there, as words are set flush left and figures flush right:
/// the rows of the blocks of one table, where a table whose columns lie unevenly far apart has
/// none.
bool repeats_cells(std::span<const Cell> left, std::span<const Cell> right) {
    const std::vector<Box> from = joined_cells(left);
    const std::vector<Box> to = joined_cells(right);
    if (to.size() < from.size()) return false;
    const double tolerance = kAlignmentTolerance * left.front().size;
    const auto moved_by = [&](double shift) {
        for (std::size_t index = 0; index < from.size(); ++index) {
            if (std::abs(to[index].x0 - from[index].x0 - shift) > tolerance &&
                std::abs(to[index].x1 - from[index].x1 - shift) > tolerance) {
                return false;
            }
        }
        return true;
    };
    return moved_by(to.front().x0 - from.front().x0) || moved_by(to.front().x1 - from.front().x1);
}

/// For a row parted at `gutter`, whether its segments on the left and on the right of it make
/// lines of a column where no segment does alone: the row of a table that stands beside another.
/// Either side counts up to the first gap about as wide as the one at the gutter, so that a table
/// spaced evenly keeps its columns of figures apart, and only when the other side makes a line
/// too and repeats the cells of the first.
std::pair<bool, bool> table_row_lines(Row row, double gutter) {
    const auto right = static_cast<std::size_t>(
        std::ranges::partition_point(row, [&](const Cell& cell) { return cell.box.x0 < gutter; }) -
        row.begin());
    if (right == 0 || right == row.size() || row[right - 1].box.x1 > gutter) return {false, false};
    const double width = row[right].box.x0 - row[right - 1].box.x1;
    const auto from = static_cast<std::ptrdiff_t>(right);
    const RowPiece left_piece = piece_of(row, from - 1, -1, width);
    const RowPiece right_piece = piece_of(row, from, 1, width);
    if (!left_piece.is_line() || !right_piece.is_line() ||
        !repeats_cells(row.subspan(right - left_piece.cells, left_piece.cells),
                       row.subspan(right, right_piece.cells))) {
        return {false, false};
    }
    return {!left_piece.substantial, !right_piece.substantial};
}

/// The rows of three segments or more, which alone can have two on one side of a gutter: their
/// cells one row after the other, and where each row lies among them.
struct Rows {
    std::vector<Cell> cells;
    std::vector<Stretch> rows;

    [[nodiscard]] Row operator[](const Stretch& row) const {
        return std::span(cells).subspan(row.begin, row.end - row.begin);
    }
};

Rows rows_of_cells(Segments segments) {
    Rows rows;
    rows.cells.reserve(segments.size());
    for (const Stretch& row : runs_of(segments, group_of)) {
        if (row.end - row.begin <= 2) continue;
        rows.rows.push_back({rows.cells.size(), rows.cells.size() + row.end - row.begin});
        for (const TextSegment& cell : row.of(segments))
            rows.cells.push_back({cell.box, cell.size, cell.weight});
    }
    return rows;
}

}  // namespace

TableRowLines::TableRowLines(Segments segments) {
    const Rows rows = rows_of_cells(segments);
    for (const Stretch& stretch : rows.rows) {
        const Row row = rows[stretch];
        for (std::size_t cell = 0; cell + 1 < row.size(); ++cell) {
            const Channel gap{row[cell].box.x1, row[cell + 1].box.x0};
            if (gap.from > gap.to) continue;
            const auto [left_line, right_line] = table_row_lines(row, gap.middle());
            if (left_line) left_.add(gap);
            if (right_line) right_.add(gap);
        }
    }
    left_.sort();
    right_.sort();
}

}  // namespace talvine::pdf::layout
