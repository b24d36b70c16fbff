#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "pdf/text/stretch.hpp"

namespace talvine::pdf::layout {

/// Lines of a column on either side of a gutter.
struct SideLines {
    std::size_t left = 0;
    std::size_t right = 0;

    /// Whether both sides are columns, and they hold at least as many lines as run across them.
    [[nodiscard]] bool are_columns(std::size_t crossings = 0) const {
        return left >= kMinColumnLines && right >= kMinColumnLines && left + right >= crossings;
    }
};

/// The rows of tables beside one another that a gutter parts into lines of a column. What a row
/// gives is the same wherever in one of its gaps the gutter lies.
class TableRowLines {
public:
    explicit TableRowLines(Segments segments);

    /// Adds the lines of the rows that `gutter` parts.
    [[nodiscard]] SideLines add_to(SideLines lines, double gutter) const {
        return {lines.left + left_.holding(gutter), lines.right + right_.holding(gutter)};
    }

private:
    /// Gaps of different rows, which may overlap, and of one row, which do not.
    class Gaps {
    public:
        void add(const Channel& gap) {
            froms_.push_back(gap.from);
            tos_.push_back(gap.to);
        }
        void sort() {
            std::ranges::sort(froms_);
            std::ranges::sort(tos_);
        }
        /// How many gaps hold `x`: every gap that ends before it also starts before it.
        [[nodiscard]] std::size_t holding(double x) const {
            return static_cast<std::size_t>(std::ranges::upper_bound(froms_, x) - froms_.begin()) -
                   static_cast<std::size_t>(std::ranges::lower_bound(tos_, x) - tos_.begin());
        }

    private:
        std::vector<double> froms_;
        std::vector<double> tos_;
    };

    Gaps left_;
    Gaps right_;
};

}  // namespace talvine::pdf::layout
