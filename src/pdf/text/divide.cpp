#include "pdf/text/divide.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <numeric>
#include <tuple>
#include <utility>

#include "base/utf.hpp"
#include "pdf/text/gutters.hpp"
#include "pdf/text/segments.hpp"

namespace talvine::pdf::layout {
namespace {

/// The positions of the segments that have what may be a line of another column beside them.
std::vector<std::size_t> paired_rows(Segments segments) {
    std::vector<std::size_t> rows;
    for (std::size_t index = 0; index + 1 < segments.size(); ++index) {
        const TextSegment& left = segments[index];
        const TextSegment& right = segments[index + 1];
        if (left.group == right.group &&
            right.box.x0 - left.box.x1 > kGutterWidth * std::max(left.size, right.size) &&
            left.is_substantial() && right.is_substantial()) {
            rows.push_back(index);
        }
    }
    return rows;
}

/// The segments from one paired row to another, both included.
Stretch rows_between(std::size_t first_row, std::size_t last_row) {
    return {first_row, last_row + 2};
}

/// Whether a segment runs over the whole of `gap`, from short of one side of it past the other.
bool runs_over(const TextSegment& segment, const Channel& gap) {
    return segment.box.x0 < gap.from && segment.box.x1 > gap.to;
}

/// The common gutter of two paired rows, where a segment between them lies across it.
std::optional<Channel> crossed_gutter(Segments segments, std::size_t upper, std::size_t lower) {
    if (upper + 2 >= lower) return std::nullopt;
    const Channel gutter{std::max(segments[upper].box.x1, segments[lower].box.x1),
                         std::min(segments[upper + 1].box.x0, segments[lower + 1].box.x0)};
    // A ragged line of one column may reach past the middle of the gutter, but not beyond it.
    const bool crossed =
        gutter.to > gutter.from &&
        std::ranges::any_of(Stretch{upper + 2, lower}.of(segments),
                            [&](const auto& segment) { return runs_over(segment, gutter); });
    return crossed ? std::optional(gutter) : std::nullopt;
}

/// Full-width text, such as a heading, with columns above and below it that part at the gutter
/// it crosses, on one side at least: two loose lines of one column, each parted at a word space,
/// are no paired rows of two columns, nor the lines between them a heading.
std::optional<Stretch> find_interruption(Segments segments, const std::vector<std::size_t>& rows,
                                         const Sheet& sheet) {
    std::size_t examined = 0;
    for (std::size_t row = kMinColumnLines - 1; row + kMinColumnLines < rows.size(); ++row) {
        const auto gutter = crossed_gutter(segments, rows[row], rows[row + 1]);
        if (!gutter) continue;
        if (++examined > kMaxBreaksExamined) break;
        const Stretch above = rows_between(rows.front(), rows[row]);
        const Stretch below = rows_between(rows[row + 1], rows[row + kMinColumnLines]);
        const auto upper_split = detect_columns(above.of(segments), sheet);
        if (!upper_split) continue;
        const auto lower_split = detect_columns(below.of(segments), sheet);
        if (lower_split && (gutter->contains(*upper_split) || gutter->contains(*lower_split))) {
            return Stretch{above.end, below.begin};
        }
    }
    return std::nullopt;
}

/// Whether a segment runs across `split`, from one side of it to the other.
bool crosses_split(const TextSegment& segment, double split) {
    return segment.box.x0 < split && split < segment.box.x1;
}

/// Whether `lower` is the line after `upper` in one text: a line's step under it, starting
/// where it starts, or, where `upper` may open a paragraph, under the text after its first word,
/// as the lines of a numbered heading or an item do, or left of its indent.
bool is_next_line(const TextSegment& upper, const TextSegment& lower, bool may_open = false) {
    const double step = lower.box.y1 - upper.box.y1;
    const double slack = kAlignedStarts * lower.size;
    const double indent = upper.box.x0 - lower.box.x0;
    return step > 0 && step <= kMaxLineStep * lower.size &&
           (std::abs(indent) <= slack ||
            (may_open && (std::abs(upper.word_starts[0] - lower.box.x0) <= slack ||
                          (indent > 0 && indent <= kMaxIndent * lower.size))));
}

/// The positions of the lines of two boxes of text set side by side that the next line of the
/// other box follows, where each box is a paragraph of its own measure whose lines are spaced to
/// it alone, out of step with the other's: a run of lines of one size that go from one box to the
/// other and back, each beside the line before it a gutter away and sharing some of its height,
/// and under the line before that.
std::vector<std::size_t> rows_out_of_step(Segments segments) {
    const auto beside = [&](std::size_t index) {
        const TextSegment& line = segments[index];
        const TextSegment& next = segments[index + 1];
        const auto& [left, right] =
            line.box.x0 < next.box.x0 ? std::tie(line, next) : std::tie(next, line);
        return line.group != next.group && line.box.y0 < next.box.y1 && next.box.y0 < line.box.y1 &&
               right.box.x0 - left.box.x1 > kGutterWidth * std::max(line.size, next.size) &&
               in_one_size(line.size, next.size) && line.is_substantial() && next.is_substantial();
    };
    for (std::size_t first = 0; first + 1 < segments.size(); ++first) {
        if (!beside(first)) continue;
        std::size_t last = first;
        while (last + 2 < segments.size() && beside(last + 1) &&
               is_next_line(segments[last], segments[last + 2], true)) {
            ++last;
        }
        // Lines enough on either side for a column.
        if (last - first + 2 >= 2 * kMinColumnLines) {
            std::vector<std::size_t> rows(last - first + 1);
            std::iota(rows.begin(), rows.end(), first);
            return rows;
        }
        first = last;
    }
    return {};
}

/// The segments of the baseline of the segment at `index`.
Stretch row_around(Segments segments, std::size_t index) {
    std::size_t first = index;
    while (first > 0 && segments[first - 1].group == segments[index].group)
        --first;
    std::size_t last = index + 1;
    while (last < segments.size() && segments[last].group == segments[index].group)
        ++last;
    return {first, last};
}

/// Where the text of two columns lies.
class ColumnExtents {
public:
    ColumnExtents(Segments columns, double split) : split_(split) {
        for (const TextSegment& line : columns) {
            include_box(line.box.x0 < split ? left_ : right_, line.box);
        }
    }

    /// Whether a box keeps clear, by `slack`, of one of the outer edges of the columns.
    [[nodiscard]] bool narrower(const Box& box, double slack) const {
        return box.x0 > left_.x0 + slack || box.x1 < right_.x1 - slack;
    }

    /// Whether text whose parts on either side of the split start at `left` and `right` starts
    /// where the columns do, within `slack`, as headings over them do.
    [[nodiscard]] bool aligned(double left, double right, double slack) const {
        return std::abs(left - left_.x0) <= slack && std::abs(right - right_.x0) <= slack;
    }

    /// Whether a box reaches into the blank paper between the columns' lines.
    [[nodiscard]] bool reaches_gutter(const Box& box) const {
        return box.x1 > left_.x1 && box.x0 < right_.x0;
    }

    /// Whether a segment keeps within one of the columns: a heading over one of them, or the
    /// lines of the longer column beyond the other's end. A heading over the columns' lines, as a
    /// chapter's entry of contents over the entries of its sections, may be set out from its
    /// column's edge where it stays a gutter's width clear of the other column's lines: its line
    /// runs out to the column's far edge, as with its page, or, standing alone on its side of the
    /// split, goes on in the column's line under it there, of `under`. `row` is the segments of
    /// its baseline.
    [[nodiscard]] bool hold(const TextSegment& segment, Segments row = {},
                            std::array<const TextSegment*, 2> under = {}) const {
        const double slack = kGutterWidth * segment.size;
        const Box& box = segment.box;
        const auto heads = [&](const Box& column, double side_end, const TextSegment* below) {
            if (box.x0 < column.x0 - kMaxHeadingOutdent * segment.size) return false;
            bool alone = true;
            bool to_edge = false;
            for (const TextSegment& cell : row) {
                if (cell.box.x0 < box.x0 || cell.box.x0 >= side_end) continue;
                alone = alone && &cell == &segment;
                to_edge =
                    to_edge || std::abs(cell.box.x1 - column.x1) <= kJustifiedEdge * cell.size;
            }
            return to_edge || (alone && below && is_next_line(segment, *below, /*may_open=*/true));
        };
        const bool in_left = box.x0 >= left_.x0 - slack || heads(left_, split_, under[0]);
        const bool in_right = box.x0 >= std::max(split_, right_.x0 - slack) ||
                              (box.x0 >= left_.x1 + slack &&
                               heads(right_, std::numeric_limits<double>::infinity(), under[1]));
        return (in_left && box.x1 <= split_) || (in_right && box.x1 <= right_.x1 + slack);
    }

private:
    double split_;
    Box left_ = Box::of_nothing();
    Box right_ = Box::of_nothing();
};

/// How many segments at the end of `run`, columns over the text across the page that starts with
/// `below`, head that text: a baseline or two under both columns that keep left of `split`, set
/// off from the columns by blank paper and closer to the text under them, and to each other, than
/// to the columns, as the heading of a section, and of its first subsection, under a table of
/// contents in two columns. Read with the columns, they would come between the two.
std::size_t count_headings_under(Segments run, const TextSegment& below, double split,
                                 const Sheet& sheet) {
    const std::vector<Stretch> rows = runs_of(run, group_of);
    const double least_gap = kMinFloatGap * common_size(run);
    std::size_t found = 0;
    Box headings = Box::of_nothing();
    // The most blank paper between two of the headings.
    double within = -std::numeric_limits<double>::infinity();
    for (std::size_t count = 1; count <= kMaxHeadingRowsUnderColumns && count < rows.size();
         ++count) {
        const Stretch& row = rows[rows.size() - count];
        const Segments cells = row.of(run);
        if (std::ranges::any_of(cells, [&](const auto& line) { return line.box.x0 >= split; }))
            break;
        const Box extent = extent_of(cells);
        if (count > 1) within = std::max(within, headings.y0 - extent.y1);
        include_box(headings, extent);
        const double over = headings.y0 - extent_of(run.first(row.begin)).y1;
        if (over >= least_gap && below.box.y0 - headings.y1 < over && within < over &&
            detect_columns(run.first(row.begin), sheet)) {
            found = run.size() - row.begin;
        }
    }
    return found;
}

/// The stretch of a block of columns over the foot of the page under its gutter, where that foot
/// alone keeps the block from parting: a row or two too short for a line, set apart under the
/// block's lines and reaching into the gutter, as the page's number. Blank paper under the
/// columns, as over their footnotes, ends the block too. Nothing where it does not part so.
std::optional<Stretch> block_over_foot(Segments segments, Stretch block, const Stretch& paired,
                                       const ColumnExtents& columns, const Sheet& sheet) {
    const double least_gap = kMinFloatGap * common_size(paired.of(segments));
    for (std::size_t rows = 0; rows < kMaxFootRows && block.end > paired.end; ++rows) {
        const std::size_t foot = row_around(segments, block.end - 1).begin;
        const Segments cells = Stretch{foot, block.end}.of(segments);
        if (foot < paired.end ||
            std::ranges::any_of(cells, [](const auto& cell) { return cell.is_substantial(); }) ||
            std::ranges::none_of(
                cells, [&](const auto& cell) { return columns.reaches_gutter(cell.box); }) ||
            baseline_of(cells.front()) - baseline_of(segments[foot - 1]) <=
                kMaxLineStep * cells.front().size) {
            return std::nullopt;
        }
        block.end = foot;
        double lowest = -std::numeric_limits<double>::infinity();
        for (std::size_t index = block.begin; index < block.end; ++index) {
            if (index >= paired.end && segments[index].group != segments[index - 1].group &&
                segments[index].box.y0 - lowest >= least_gap) {
                block.end = index;
                break;
            }
            lowest = std::max(lowest, segments[index].box.y1);
        }
        if (detect_columns(block.of(segments), sheet)) return block;
    }
    return std::nullopt;
}

/// Columns with other text, such as a title or a footer, above or below them.
std::optional<Stretch> find_column_block(Segments segments, std::vector<std::size_t> rows,
                                         const Sheet& sheet) {
    const bool out_of_step = rows.size() < kMinColumnLines;
    if (out_of_step) rows = rows_out_of_step(segments);
    if (rows.size() < kMinColumnLines) return std::nullopt;
    const Stretch paired = rows_between(rows.front(), rows.back());
    const auto split = detect_columns(paired.of(segments), sheet);
    if (!split) return std::nullopt;
    const ColumnExtents columns(paired.of(segments), *split);
    Stretch block = paired;
    // The last line of text across the columns above them, as of an abstract, keeps within the
    // left one but goes with the text whose lines it starts under.
    const auto ends_text_across = [&](std::size_t index) {
        const TextSegment& line = segments[index];
        for (std::size_t other = index; other-- > 0;) {
            const TextSegment& above = segments[other];
            if (above.group == line.group) continue;
            return crosses_split(above, *split) && is_next_line(above, line);
        }
        return false;
    };
    // The first lines of the block on either side of the split that are not on the baseline of
    // `line`.
    const auto lines_under = [&](const TextSegment& line) {
        std::array<const TextSegment*, 2> under{};
        for (std::size_t index = block.begin;
             index < std::min(block.end, block.begin + kMaxRowsToLineUnder); ++index) {
            const TextSegment& below = segments[index];
            const TextSegment*& first = under[below.box.x0 >= *split ? 1 : 0];
            if (below.group != line.group && !first) first = &below;
        }
        return under;
    };
    while (block.begin > 0 &&
           columns.hold(segments[block.begin - 1],
                        row_around(segments, block.begin - 1).of(segments),
                        lines_under(segments[block.begin - 1])) &&
           !ends_text_across(block.begin - 1)) {
        --block.begin;
    }
    while (block.end < segments.size() && columns.hold(segments[block.end]))
        ++block.end;
    // Headings under the columns go with the text across the page that they head. They keep
    // left of the split, and so end at the last row of the columns, whose right line is beyond it.
    if (block.end > paired.end && block.end < segments.size()) {
        block.end -= count_headings_under(block.of(segments), segments[block.end], *split, sheet);
    }
    // A baseline whose text does not all keep within the columns, as a running head with its page
    // number over the right column, stays out of the block whole; one that crosses the gutter
    // nowhere and holds a line of the right column is a row of the columns, as the first of an
    // example whose number stands out in the margin, and goes in whole.
    if (block.begin < paired.begin && block.begin > 0 &&
        segments[block.begin - 1].group == segments[block.begin].group) {
        std::size_t first = block.begin;
        while (first > 0 && segments[first - 1].group == segments[block.begin].group)
            --first;
        std::size_t last = block.begin;
        while (last < segments.size() && segments[last].group == segments[block.begin].group)
            ++last;
        const Segments row = Stretch{first, last}.of(segments);
        if (std::ranges::none_of(row,
                                 [&](const auto& cell) { return crosses_split(cell, *split); }) &&
            std::ranges::any_of(row, [&](const TextSegment& cell) {
                return cell.box.x0 >= *split && cell.is_substantial();
            })) {
            block.begin = first;
        }
    }
    while (block.begin < paired.begin && block.begin > 0 &&
           segments[block.begin - 1].group == segments[block.begin].group) {
        ++block.begin;
    }
    while (block.end > paired.end && block.end < segments.size() &&
           segments[block.end].group == segments[block.end - 1].group) {
        --block.end;
    }
    // Text that keeps within the columns yet parts no longer with them, as the cells of a ruled
    // table across the page over them, stays out of the block.
    if (block.begin != paired.begin || block.end != paired.end) {
        const std::optional<Stretch> kept =
            detect_columns(block.of(segments), sheet)
                ? std::optional(block)
                : block_over_foot(segments, block, paired, columns, sheet);
        if (kept) {
            block = *kept;
        } else {
            block = paired;
            // The paired lines may start within a row, as a command's meaning after its name: the
            // cells before it on the left of the gutter are that row's.
            while (block.begin > 0 &&
                   segments[block.begin - 1].group == segments[block.begin].group &&
                   segments[block.begin - 1].box.x1 < *split) {
                --block.begin;
            }
        }
    }
    // Boxes out of step with each other stand in text across them, which runs on over and under
    // them, its paragraph over them maybe ending in a short line: lines of columns beside them are
    // columns of their own. Text set apart from them by blank paper, as a running head over the
    // page's first lines, runs on over nothing.
    if (out_of_step) {
        const Box extent = extent_of(block.of(segments));
        const double least_gap = kMinFloatGap * common_size(block.of(segments));
        const auto beside_block = [&](std::size_t index) {
            const Box& box = segments[index].box;
            const double gap = index < block.begin ? extent.y0 - box.y1 : box.y0 - extent.y1;
            return gap < least_gap && !crosses_split(segments[index], *split);
        };
        if ((block.begin > 0 && beside_block(block.begin - 1) &&
             !ends_text_across(block.begin - 1)) ||
            (block.end < segments.size() && beside_block(block.end))) {
            return std::nullopt;
        }
    }
    // Rows between lines that run across the gutter, each row the next line under the line
    // above it, are the lines of one text set with a tab, as a listing's with its tags: columns
    // stand apart from the text across them.
    const auto first_of_row = [&](std::size_t index) {
        while (index > 0 && segments[index - 1].group == segments[index].group)
            --index;
        return index;
    };
    const auto row_crosses = [&](std::size_t first) {
        for (std::size_t at = first;
             at < segments.size() && segments[at].group == segments[first].group; ++at) {
            if (crosses_split(segments[at], *split)) return true;
        }
        return false;
    };
    if (block.begin > 0 && block.end < segments.size()) {
        const std::size_t above = first_of_row(block.begin - 1);
        const std::size_t last = first_of_row(block.end - 1);
        if (row_crosses(above) && row_crosses(block.end) &&
            is_next_line(segments[above], segments[block.begin]) &&
            is_next_line(segments[last], segments[block.end])) {
            return std::nullopt;
        }
    }
    if (block.of(segments).size() == segments.size()) return std::nullopt;
    return block;
}

/// Moves the segments that start left of `split` to the front, and gives their stretch.
Stretch partition_items(Segments segments, double split, Order& order) {
    return {0, order.partition(segments, split)};
}

/// The segments down to the first blank paper across them as high as between a float and text.
Segments lines_above_gap(Segments segments) {
    const double least_gap = kMinFloatGap * common_size(segments);
    double lowest = -std::numeric_limits<double>::infinity();
    for (std::size_t index = 0; index < segments.size(); ++index) {
        if (index > 0 && segments[index].box.y0 - lowest >= least_gap) {
            return segments.first(index);
        }
        lowest = std::max(lowest, segments[index].box.y1);
    }
    return segments;
}

/// The segments up from the last blank paper across them as high as between a float and text.
Segments lines_below_gap(Segments segments) {
    const double least_gap = kMinFloatGap * common_size(segments);
    double highest = std::numeric_limits<double>::infinity();
    for (std::size_t index = segments.size(); index-- > 0;) {
        if (index + 1 < segments.size() && highest - segments[index].box.y1 >= least_gap) {
            return segments.subspan(index + 1);
        }
        highest = std::min(highest, segments[index].box.y0);
    }
    return segments;
}

/// The lines of `segments` on either side of `split`.
std::array<std::vector<const TextSegment*>, 2> sides_of_split(Segments segments, double split) {
    std::array<std::vector<const TextSegment*>, 2> sides;
    for (const TextSegment& segment : segments)
        sides[segment.box.x0 < split ? 0 : 1].push_back(&segment);
    return sides;
}

/// Whether segments that keep to either side of a gutter are the first or the last lines of its
/// columns, too few to show columns alone, as above or below an equation across the page: lines
/// of text on both sides, beside one another, each but the last of a side long enough for a line.
bool are_short_columns(Segments segments, double split) {
    const auto sides = sides_of_split(segments, split);
    for (const auto& side : sides) {
        if (side.empty() || !side.front()->is_substantial() ||
            !std::all_of(side.begin(), std::prev(side.end()),
                         [](const TextSegment* line) { return line->is_substantial(); })) {
            return false;
        }
    }
    return count_beside(sides[0], sides[1]) > 0 && count_beside(sides[1], sides[0]) > 0;
}

/// Whether the line at `index` stands alone beside `split`: no other text shares its baseline,
/// nor any beyond the split its height.
bool stands_alone(Segments segments, std::size_t index, double split) {
    const TextSegment& line = segments[index];
    const auto shares_baseline = [&](std::size_t other) {
        return other < segments.size() && segments[other].group == line.group;
    };
    if ((index > 0 && shares_baseline(index - 1)) || shares_baseline(index + 1)) return false;
    return std::ranges::none_of(segments, [&](const TextSegment& other) {
        return other.box.x0 >= split && other.box.y0 < line.box.y1 && other.box.y1 > line.box.y0;
    });
}

/// For each segment, whether it runs across `split`.
std::vector<bool> crossing_split(Segments segments, double split) {
    std::vector<bool> crossing;
    crossing.reserve(segments.size());
    for (const TextSegment& segment : segments)
        crossing.push_back(crosses_split(segment, split));
    return crossing;
}

/// For each segment, whether it is read with the text across `split`: it runs across it, or it
/// is a line of that text on its own, keeping to one side of the split only because it is short,
/// as the last line of a paragraph right above columns or the first line of one right below
/// them. Such a line read with the columns would be read before the column beyond the split.
/// The text's line next to it fills the width of the columns, as a paragraph across them does,
/// where a line of a listing beside its output only reaches into the gutter.
std::vector<bool> read_across(Segments segments, const std::vector<bool>& crossing, double split) {
    double far_edge = -std::numeric_limits<double>::infinity();
    for (const TextSegment& segment : segments) {
        if (segment.box.x0 >= split) far_edge = std::max(far_edge, segment.box.x1);
    }
    const auto is_line_of_text = [&](std::size_t index) {
        const TextSegment& line = segments[index];
        return crossing[index] && line.box.x1 >= far_edge - kGutterWidth * line.size;
    };
    // A line that ends where the first word of the next would not have fitted fills the width
    // too, as a line broken before a long word does.
    const auto fills_before = [&](std::size_t index, const TextSegment& next) {
        const TextSegment& line = segments[index];
        // A line in a typewriter face goes on no text set in type of its own widths, nor the
        // other way round, as a listing under the paragraph that it ends does not.
        if (!crossing[index] || (line.pitch > 0) != (next.pitch > 0)) return false;
        // Chinese and Japanese break between any two characters, with no space between them.
        if (is_unspaced_cjk(decode_at(next.text, 0).code_point)) {
            const double space = joins_cjk(line.text, next.text) ? 0 : kWordSpace * line.size;
            return line.box.x1 + space + next.size > far_edge;
        }
        const auto parted = part_first_word(next);
        const Box& word = parted ? parted->word.box : next.box;
        return line.box.x1 + kWordSpace * line.size + (word.x1 - word.x0) > far_edge;
    };
    // A line a line's step under the one above, as the last line of a description that hangs
    // under its label, with the next description across the split under it: a line alone between
    // two lines across is no line of columns.
    const auto hangs_between = [&](std::size_t index) {
        const TextSegment& upper = segments[index - 1];
        const TextSegment& lower = segments[index];
        const double step = lower.box.y1 - upper.box.y1;
        return step > 0 && step <= kMaxLineStep * lower.size && index + 1 < segments.size() &&
               crossing[index + 1] && is_next_line(lower, segments[index + 1], true);
    };
    std::vector<bool> read = crossing;
    for (std::size_t index = 0; index < segments.size(); ++index) {
        if (crossing[index]) continue;
        const bool ends_text =
            index > 0 && (is_line_of_text(index - 1) || fills_before(index - 1, segments[index])) &&
            (is_next_line(segments[index - 1], segments[index], true) || hangs_between(index));
        const bool opens_text = index + 1 < segments.size() && is_line_of_text(index + 1) &&
                                is_next_line(segments[index], segments[index + 1]);
        read[index] = (ends_text || opens_text) && stands_alone(segments, index, split);
    }
    return read;
}

/// Columns with text across them, such as a title, a figure or its caption: the first run of
/// segments that either all cross the gutter or all keep to one side of it, or the left column of
/// the first or the last lines of the columns where they are too few to show columns alone.
std::optional<Stretch> find_crossed_columns(Segments segments, const Sheet& sheet) {
    const auto gutter = find_crossed_gutter(segments, sheet.order);
    if (!gutter || gutter->crossings == 0) return std::nullopt;
    // The runs of segments that are read across the split, or not, by `across`, and how many of
    // the others hold columns.
    struct Runs {
        std::vector<bool> across;
        std::vector<Stretch> runs;
        std::ptrdiff_t columns = 0;
    };
    const auto runs_by = [&](std::vector<bool> across) {
        Runs found{.across = std::move(across)};
        found.runs = runs_of(segments, [&](const TextSegment& segment) {
            return found.across[static_cast<std::size_t>(&segment - segments.data())];
        });
        found.columns = std::ranges::count_if(found.runs, [&](const Stretch& run) {
            return !found.across[run.begin] && detect_columns(run.of(segments), sheet);
        });
        return found;
    };
    const std::vector<bool> crossing = crossing_split(segments, gutter->split);
    Runs read = runs_by(read_across(segments, crossing, gutter->split));
    // Columns that only show with such a line, as where it tips the balance of rows with text on
    // both sides of the gutter, keep it.
    if (read.across != crossing) {
        if (Runs plain = runs_by(crossing); plain.columns > read.columns) read = std::move(plain);
    }
    // Headings under columns go with the text across the page that they head, where that leaves
    // the runs that hold columns as many.
    std::vector<bool> headed = read.across;
    bool any_heading = false;
    for (std::size_t index = 0; index + 1 < read.runs.size(); ++index) {
        const Stretch& run = read.runs[index];
        if (read.across[run.begin]) continue;
        const std::size_t headings =
            count_headings_under(run.of(segments), segments[run.end], gutter->split, sheet);
        std::fill(headed.begin() + static_cast<std::ptrdiff_t>(run.end - headings),
                  headed.begin() + static_cast<std::ptrdiff_t>(run.end), true);
        any_heading = any_heading || headings > 0;
    }
    if (any_heading) {
        if (Runs with_headings = runs_by(std::move(headed)); with_headings.columns == read.columns)
            read = std::move(with_headings);
    }
    if (read.columns == 0) return std::nullopt;
    const std::vector<Stretch>& runs = read.runs;
    const auto crosses = [&](const TextSegment& segment) {
        return read.across[static_cast<std::size_t>(&segment - segments.data())];
    };
    const auto short_columns = [&](Segments lines) {
        return !detect_columns(lines, sheet) && are_short_columns(lines, gutter->split);
    };
    if (!crosses(segments.front())) {
        const Segments lines = lines_above_gap(runs.front().of(segments));
        if (short_columns(lines)) return partition_items(lines, gutter->split, sheet.order);
    }
    if (!crosses(segments.back()) && runs.size() > 1) {
        const Segments lines = lines_below_gap(runs.back().of(segments));
        if (short_columns(lines)) {
            const std::size_t begin = segments.size() - lines.size();
            return Stretch{begin, begin + partition_items(lines, gutter->split, sheet.order).end};
        }
    }
    // A line that crosses the split only as the first line of one of another pair of columns
    // below opens those columns: on its baseline, beyond it, stands the first line of the other,
    // about as wide, where a number or a note beside a line is narrow.
    Stretch front = runs.front();
    const auto opens_columns = [&](const TextSegment& line, const TextSegment& beside) {
        const double width = line.box.x1 - line.box.x0;
        const double beside_width = beside.box.x1 - beside.box.x0;
        return crosses(line) && beside.group == line.group && beside.box.x0 > line.box.x1 &&
               std::min(width, beside_width) >=
                   kMinColumnWidthShare * std::max(width, beside_width);
    };
    while (front.end - front.begin > 1 && front.end < segments.size() &&
           opens_columns(segments[front.end - 1], segments[front.end])) {
        --front.end;
    }
    return front;
}

/// For each position, the height of blank paper between the segments before it and those from it
/// on, negative where they overlap.
std::vector<double> clear_heights(Segments segments) {
    std::vector<double> highest_below(segments.size() + 1, std::numeric_limits<double>::infinity());
    for (std::size_t index = segments.size(); index-- > 0;)
        highest_below[index] = std::min(highest_below[index + 1], segments[index].box.y0);
    std::vector<double> clear(segments.size(), -std::numeric_limits<double>::infinity());
    double lowest_above = -std::numeric_limits<double>::infinity();
    for (std::size_t index = 1; index < segments.size(); ++index) {
        lowest_above = std::max(lowest_above, segments[index - 1].box.y1);
        clear[index] = highest_below[index] - lowest_above;
    }
    return clear;
}

/// Blank paper across the page with columns above and below it, as between two rows of boxes:
/// each row is read column by column. Gives the stretch above.
std::optional<Stretch> find_band_break(Segments segments, double split, const Sheet& sheet) {
    const std::vector<double> clear = clear_heights(segments);
    // Tall for the type on both sides of `split`: a blank line of a listing beside rows of
    // pictures, whose small print is most of the page's lines, parts no rows.
    std::vector<double> sizes[2];
    for (const TextSegment& segment : segments)
        sizes[segment.box.x0 < split ? 0 : 1].push_back(segment.size);
    const double least_gap =
        kMinBandGap * std::max(median(std::move(sizes[0])), median(std::move(sizes[1])));
    std::size_t examined = 0;
    for (std::size_t index = 1; index < segments.size(); ++index) {
        if (clear[index] < least_gap) continue;
        if (++examined > kMaxBreaksExamined) break;
        // Both must hold columns: the shorter is the quicker to look at, and is often a footer
        // too short for them.
        const Segments above = segments.first(index);
        const Segments below = segments.subspan(index);
        const auto [shorter, longer] =
            above.size() <= below.size() ? std::pair(above, below) : std::pair(below, above);
        if (detect_columns(shorter, sheet) && detect_columns(longer, sheet)) {
            return Stretch{0, index};
        }
    }
    return std::nullopt;
}

/// Whether the text on either side of `split` stands beside the other's, as columns do.
bool stand_beside(Segments segments, double split) {
    const auto sides = sides_of_split(segments, split);
    return count_beside(sides[0], sides[1]) >= kMinColumnLines &&
           count_beside(sides[1], sides[0]) >= kMinColumnLines;
}

/// Whether a block is two short columns side by side, as an example's input beside what it
/// typesets: no line crosses `split`, its sides stand a gutter apart and beside each other, and
/// most of the baselines of each keep to it, where the cells of a table share their rows and
/// names in a margin stand close before their lines.
bool are_columns_side_by_side(Segments block, double split) {
    double left_end = -std::numeric_limits<double>::infinity();
    double right_start = std::numeric_limits<double>::infinity();
    for (const TextSegment& line : block) {
        if (crosses_split(line, split)) return false;
        if (line.box.x0 < split)
            left_end = std::max(left_end, line.box.x1);
        else
            right_start = std::min(right_start, line.box.x0);
    }
    if (right_start - left_end < kGutterWidth * common_size(block)) return false;
    std::size_t rows[2] = {0, 0};
    std::size_t shared = 0;
    for (const Stretch& row : runs_of(block, group_of)) {
        const Segments cells = row.of(block);
        const bool on_left = cells.front().box.x0 < split;
        const bool on_right = cells.back().box.x0 >= split;
        rows[0] += on_left;
        rows[1] += on_right;
        shared += on_left && on_right;
    }
    return 2 * shared <= rows[0] && 2 * shared <= rows[1] && stand_beside(block, split);
}

/// A block at the head of columns, set apart from them by blank paper and narrower than they are
/// together, as a table or a figure across both, or the last line of its caption: read before
/// the columns, not half with each. Gives its stretch.
std::optional<Stretch> find_float_above(Segments segments, double split) {
    const std::vector<double> clear = clear_heights(segments);
    const double size = common_size(segments);
    Box block = Box::of_nothing();
    // Where the block's text starts on either side of the split.
    double left_start = std::numeric_limits<double>::infinity();
    double right_start = std::numeric_limits<double>::infinity();
    for (std::size_t index = 1; index < segments.size(); ++index) {
        const Box& box = segments[index - 1].box;
        include_box(block, box);
        double& start = box.x0 < split ? left_start : right_start;
        start = std::min(start, box.x0);
        if (clear[index] < kMinFloatGap * size) continue;
        const ColumnExtents columns(segments.subspan(index), split);
        const double slack = kGutterWidth * size;
        // Two short columns over two more, as examples each beside its result one over the
        // other, are the columns themselves.
        const bool across = block.x0 < split && split < block.x1 &&
                            !(are_columns_side_by_side(segments.first(index), split) &&
                              are_columns_side_by_side(segments.subspan(index), split));
        return across && columns.narrower(block, slack) &&
                       !columns.aligned(left_start, right_start, slack)
                   ? std::optional(Stretch{0, index})
                   : std::nullopt;
    }
    return std::nullopt;
}

/// Whether the segments of one baseline run across `split` as the cells of a table do: no line of
/// a column beside the gap there, and that gap no wider than another of the row.
bool runs_across(Segments row, double split) {
    const auto after = std::ranges::partition_point(
        row, [&](const TextSegment& segment) { return segment.box.x0 < split; });
    if (after == row.begin() || after == row.end()) return false;
    const TextSegment& before = *std::prev(after);
    if (before.box.x1 > split || before.is_substantial() || after->is_substantial()) return false;
    const double gap = after->box.x0 - before.box.x1;
    for (auto cell = std::next(row.begin()); cell != row.end(); ++cell) {
        if (cell != after && cell->box.x0 - std::prev(cell)->box.x1 >= kCellGapShare * gap) {
            return true;
        }
    }
    return false;
}

/// Rows of a table across the page above or below columns, whose cells are spaced about as
/// widely as the gutter, so that one of their gaps lies in it: they are read on their own, row by
/// row.
std::optional<Stretch> find_table_across(Segments segments, double split) {
    const std::vector<Stretch> rows = runs_of(segments, group_of);
    const auto across = [&](const Stretch& row) { return runs_across(row.of(segments), split); };
    const auto top = std::ranges::find_if_not(rows, across);
    if (top - rows.begin() >= std::ptrdiff_t{kMinColumnLines} && top != rows.end()) {
        return Stretch{0, top->begin};
    }
    const auto foot = std::ranges::find_if_not(rows.rbegin(), rows.rend(), across);
    if (foot - rows.rbegin() >= std::ptrdiff_t{kMinColumnLines} && foot != rows.rend()) {
        return Stretch{foot->end, segments.size()};
    }
    return std::nullopt;
}

/// Rows under columns whose baselines mostly keep apart, as an example's input beside what it
/// typesets, where each row has text on both sides of the gutter, as questions with their answers
/// beside them: they are read after both columns, row by row. A page number or a short line
/// under them goes with them, and blank paper sets them apart. Gives their stretch.
std::optional<Stretch> find_rows_beside_at_foot(Segments segments, double split) {
    const std::vector<Stretch> rows = runs_of(segments, group_of);
    const auto beside = [&](const Stretch& row) {
        const Segments cells = row.of(segments);
        return cells.front().box.x0 < split && cells.back().box.x0 >= split &&
               std::ranges::none_of(
                   cells, [&](const TextSegment& cell) { return crosses_split(cell, split); });
    };
    auto foot = rows.rbegin();
    while (foot != rows.rend() &&
           std::ranges::none_of(foot->of(segments),
                                [](const TextSegment& cell) { return cell.is_substantial(); })) {
        ++foot;
    }
    const auto top = std::find_if_not(foot, rows.rend(), beside);
    if (top - foot < std::ptrdiff_t{kMinRowsBeside} || top == rows.rend()) return std::nullopt;
    // Fewer than the rows of the columns over them.
    if (top - foot >= rows.rend() - top) return std::nullopt;
    // Their text beyond the gutter starts short of the column there, as answers set beside their
    // questions do: the lines of two columns of text start at the column's edge or further in.
    const std::size_t begin = std::prev(top)->begin;
    double column_start = std::numeric_limits<double>::infinity();
    for (const TextSegment& line : segments.first(begin)) {
        if (line.box.x0 >= split) column_start = std::min(column_start, line.box.x0);
    }
    const double size = common_size(segments);
    const bool starts_apart = std::all_of(foot, top, [&](const Stretch& row) {
        const Segments cells = row.of(segments);
        const auto beyond = std::ranges::find_if(
            cells, [&](const TextSegment& cell) { return cell.box.x0 >= split; });
        return beyond->box.x0 < column_start - kGutterWidth * size;
    });
    if (!starts_apart) return std::nullopt;
    // Set apart from the columns by more blank paper than lies between its own rows.
    const std::vector<double> clear = clear_heights(segments);
    double widest = 0;
    for (auto row = foot; row != std::prev(top); ++row)
        widest = std::max(widest, clear[row->begin]);
    if (!(clear[begin] > kRowsBesideGapShare * widest)) return std::nullopt;
    return Stretch{begin, segments.size()};
}

/// Whether segments hold columns, alone or with other text, such as a page number, above or
/// below them.
bool holds_columns(Segments segments, const Sheet& sheet) {
    return detect_columns(segments, sheet) ||
           find_column_block(segments, paired_rows(segments), sheet);
}

/// Sections of columns one above the other whose gutters lie apart, as where a document goes
/// from three columns to two: the first height that no text crosses with columns above it that
/// the line below does not fit, and columns below it. Gives the stretch above.
std::optional<Stretch> find_stacked_columns(Segments segments, const Sheet& sheet) {
    const std::vector<double> clear = clear_heights(segments);
    // Sections of prose: each side has lines enough for two columns.
    const auto lines = static_cast<std::size_t>(std::ranges::count_if(
        segments, [](const TextSegment& segment) { return segment.is_substantial(); }));
    std::vector<std::size_t> cuts;
    for (std::size_t index = 1, lines_above = 0; index < segments.size(); ++index) {
        lines_above += segments[index - 1].is_substantial();
        if (clear[index] > 0 && std::min(lines_above, lines - lines_above) >= 2 * kMinColumnLines) {
            cuts.push_back(index);
        }
    }
    // The widest gaps are the likeliest, as they hold the space after a section; a section
    // change between lines set closely loses to rows of columns that are in step.
    if (cuts.size() > kMaxBreaksExamined) {
        std::ranges::nth_element(cuts, cuts.begin() + kMaxBreaksExamined, std::greater{},
                                 [&](std::size_t index) { return clear[index]; });
        cuts.resize(kMaxBreaksExamined);
        std::ranges::sort(cuts);
    }
    double smallest_above = std::numeric_limits<double>::infinity();
    std::size_t covered = 0;
    for (const std::size_t index : cuts) {
        for (; covered < index; ++covered)
            smallest_above = std::min(smallest_above, segments[covered].size);
        // Text above without a gap as wide as a gutter holds no columns, nor will with more lines.
        const Segments above = segments.first(index);
        if (channels(sheet.order.from_left(above), kGutterWidth * smallest_above).empty()) continue;
        // The columns above end where the next line does not fit them.
        const auto next_line = std::ranges::find_if(
            segments.subspan(index),
            [&](const auto& segment) { return segment.group != segments[index].group; });
        const auto next_end = static_cast<std::size_t>(next_line - segments.begin());
        const std::optional<double> split = detect_columns(above, sheet);
        if (split && !detect_columns(segments.first(next_end), sheet) &&
            holds_columns(segments.subspan(index), sheet)) {
            // A heading under the columns, closer to the text below and in larger type than
            // the columns, heads that text: lines of the columns' type, as the last items of a
            // list, stay in them.
            const std::size_t headings =
                count_headings_under(above, segments[index], *split, sheet);
            const double size = common_size(above);
            const bool larger = std::ranges::all_of(above.last(headings), [&](const auto& line) {
                return line.size > size && !in_one_size(line.size, size);
            });
            return Stretch{0, index - (larger ? headings : 0)};
        }
    }
    return std::nullopt;
}

/// Short columns at the head of a block across them, set apart from it by blank paper, as a
/// paragraph of two lines at the top of each column over a figure or a worksheet that spans both:
/// too short for columns on their own, they are read one after the other, then the block. Moves
/// the lines of the left column to the front, and gives the stretch of those of the right one.
std::optional<Stretch> find_short_columns_above(Segments segments, const Sheet& sheet) {
    const Segments top = lines_above_gap(segments);
    const std::size_t top_end = top.size();
    if (top_end == segments.size()) return std::nullopt;
    const std::vector<Stretch> rows_below = runs_of(segments.subspan(top_end), group_of);
    const auto block_rows =
        std::span(rows_below).first(std::min(rows_below.size(), kMinColumnLines));
    for (const Channel& channel :
         channels(sheet.order.from_left(top), kGutterWidth * common_size(top))) {
        const auto lines_on = [&](auto side) {
            return static_cast<std::size_t>(std::ranges::count_if(
                top,
                [&](const TextSegment& line) { return line.is_substantial() && side(line.box); }));
        };
        const std::size_t left = lines_on([&](const Box& box) { return box.x1 <= channel.from; });
        const std::size_t right = lines_on([&](const Box& box) { return box.x0 >= channel.to; });
        // The block starts right under the blank paper, and runs across the whole gutter.
        const bool block_across = std::ranges::any_of(block_rows, [&](const Stretch& row) {
            return std::ranges::any_of(row.of(segments.subspan(top_end)), [&](const auto& segment) {
                return runs_over(segment, channel);
            });
        });
        if (std::min(left, right) >= kMinShortColumnLines && block_across &&
            !is_ruled_across(top, channel.middle(), sheet.rules)) {
            return Stretch{partition_items(top, channel.middle(), sheet.order).end, top_end};
        }
    }
    return std::nullopt;
}

/// Whether the lines of `core` on either side of `gap` are two boxes of text side by side, as an
/// example's source beside what it prints: a few lines on each side, each line of a box without
/// a gutter in it, the boxes about as tall as each other, and the left box's lines starting at
/// its edge. Boxes `in_step`, whose lines share baselines, are only a listing beside what it
/// typesets.
bool are_boxes_beside(Segments core, const Channel& gap, bool in_step) {
    std::size_t rows[2] = {0, 0};
    // The substantial lines of each side, and those of them in a face whose letters take one
    // width.
    std::size_t lines[2] = {0, 0};
    std::size_t in_pitch[2] = {0, 0};
    // The rows with any text on each side, as a listing's short lines.
    std::size_t texts[2] = {0, 0};
    Box extents[2] = {Box::of_nothing(), Box::of_nothing()};
    for (const Stretch& row : runs_of(core, group_of)) {
        bool sides[2] = {false, false};
        // Where the text of the row ends on each side so far: a box's line holds no gap as
        // wide as a gutter, where the cells of a form or the labels of a figure do.
        double ends[2] = {std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::infinity()};
        for (const TextSegment& segment : row.of(core)) {
            const bool right = segment.box.x0 >= gap.to;
            if (segment.box.x0 - ends[right] > kGutterWidth * segment.size) return false;
            ends[right] = segment.box.x1;
            include_box(extents[right], segment.box);
            sides[right] = sides[right] || segment.is_substantial();
            lines[right] += segment.is_substantial();
            in_pitch[right] += segment.is_substantial() && segment.pitch > 0;
        }
        rows[0] += sides[0];
        rows[1] += sides[1];
        texts[0] += std::ranges::any_of(
            row.of(core), [&](const TextSegment& segment) { return segment.box.x0 < gap.to; });
        texts[1] += std::ranges::any_of(
            row.of(core), [&](const TextSegment& segment) { return segment.box.x0 >= gap.to; });
    }
    const double overlap =
        std::min(extents[0].y1, extents[1].y1) - std::max(extents[0].y0, extents[1].y0);
    const double taller = std::max(extents[0].y1 - extents[0].y0, extents[1].y1 - extents[1].y0);
    const double shorter = std::min(extents[0].y1 - extents[0].y0, extents[1].y1 - extents[1].y0);
    // A listing beside what it typesets: most lines of one box in a typewriter face. Its result
    // is often shorter, set level with the middle of the listing, and a listing may run longer
    // than two boxes of one face do.
    const auto mostly_in_pitch = [&](std::size_t side) { return 2 * in_pitch[side] > lines[side]; };
    const double size = common_size(core);
    // What the listing typesets is told from the listing where it is set as a paragraph: each
    // of its lines but the last fills the box's measure, wherever it starts, as the line over a
    // display centred under it does. A listing typeset in a book face ends its lines where they
    // end, and a table centres its rows: their lines keep their breaks.
    const auto as_paragraph = [&](bool right) {
        const Box& box = extents[right];
        const TextSegment* last = nullptr;
        for (const TextSegment& segment : core) {
            if ((segment.box.x0 >= gap.to) != right) continue;
            if (last && last->group != segment.group &&
                box.x1 - last->box.x1 > kAlignedStarts * last->size) {
                return false;
            }
            last = &segment;
        }
        return true;
    };
    // Names set in the margin in a typewriter face stand closer to their text.
    const bool listing =
        gap.to - gap.from >= kListingGutter * size &&
        ((mostly_in_pitch(0) && as_paragraph(true)) || (mostly_in_pitch(1) && as_paragraph(false)));
    const bool level = listing ? overlap >= shorter - kAlignedStarts * size : 2 * overlap >= taller;
    // Where the boxes share their baselines, the result stands beside the middle of its listing,
    // starting under its first line and ending over its last, where the cells of a table beside
    // the names they describe start with them.
    const auto [outer, inner] = extents[0].y1 - extents[0].y0 >= extents[1].y1 - extents[1].y0
                                    ? std::pair(extents[0], extents[1])
                                    : std::pair(extents[1], extents[0]);
    const bool centred = inner.y0 >= outer.y0 + size && inner.y1 <= outer.y1 - size;
    if (in_step && !(listing && centred)) return false;
    // Names in the margin set flush right beside the text end together at the gap and start
    // apart; a box's lines start together at its edge, but for an indent, or are centred in it,
    // as the labels of a diagram.
    const auto left_lines_at = [&](auto&& at_edge) {
        return static_cast<std::size_t>(std::ranges::count_if(core, [&](const TextSegment& line) {
            return line.box.x1 <= gap.from && at_edge(line.box) <= kAlignedStarts * line.size;
        }));
    };
    const std::size_t ending_together =
        left_lines_at([&](const Box& box) { return extents[0].x1 - box.x1; });
    const std::size_t starting_together =
        left_lines_at([&](const Box& box) { return box.x0 - extents[0].x0; });
    const bool flush_right =
        ending_together >= kMinShortColumnLines && starting_together < kMinShortColumnLines;
    // A listing's lines and those of its result may be short, as a comment's or a sentence's
    // last.
    const bool enough = listing ? std::min(lines[0], lines[1]) >= 1 &&
                                      std::min(texts[0], texts[1]) >= kMinShortColumnLines &&
                                      std::max(texts[0], texts[1]) <= kMaxListingBoxLines
                                : std::min(rows[0], rows[1]) >= kMinShortColumnLines &&
                                      std::max(rows[0], rows[1]) <= kMaxBoxLines;
    return enough && !flush_right && level;
}

/// Two boxes of text side by side among the text of a page, as an example's source beside what
/// it prints, too short for columns: from a line of one box beside a line of the other a gap
/// apart, the rows up and down that keep out of that gap, up to text that runs into it, as a
/// heading or a paragraph over them, or a rule that does, as the boxes' frames. Gives the
/// stretch of the boxes; where they are all the segments, moves the lines of the left box to the
/// front and gives their stretch.
std::optional<Stretch> find_boxes_side_by_side(Segments segments, const Sheet& sheet) {
    if (segments.size() < 2 * kMinShortColumnLines) return std::nullopt;
    const std::vector<Stretch> rows = runs_of(segments, group_of);
    std::vector<Box> extents;
    for (const Stretch& row : rows)
        extents.push_back(extent_of(row.of(segments)));
    // The gap narrowed to let the row at `row` keep out of it, if it stays a gutter wide.
    const auto kept_out = [&](std::size_t row, Channel gap) -> std::optional<Channel> {
        const double middle = gap.middle();
        for (const TextSegment& segment : rows[row].of(segments)) {
            if (segment.box.x1 <= middle)
                gap.from = std::max(gap.from, segment.box.x1);
            else if (segment.box.x0 >= middle)
                gap.to = std::min(gap.to, segment.box.x0);
            else
                return std::nullopt;
            if (gap.to - gap.from <= kGutterWidth * segment.size) return std::nullopt;
        }
        return gap;
    };
    // Whether a rule that reaches into the gap lies between a row and the one under it.
    const auto ruled_between = [&](std::size_t upper, const Channel& gap) {
        return std::ranges::any_of(sheet.rules, [&](const Rule& rule) {
            return rule.y > extents[upper].y1 && rule.y < extents[upper + 1].y0 &&
                   rule.x1 > gap.from && rule.x0 < gap.to;
        });
    };
    for (std::size_t row = 0; row + 1 < rows.size(); ++row) {
        const Box& upper = extents[row];
        const Box& lower = extents[row + 1];
        Channel gap =
            upper.x1 < lower.x0 ? Channel{upper.x1, lower.x0} : Channel{lower.x1, upper.x0};
        const double size =
            std::max(segments[rows[row].begin].size, segments[rows[row + 1].begin].size);
        std::size_t first = row;
        std::size_t last = row + 2;
        bool in_step = false;
        if (gap.to - gap.from <= kGutterWidth * size || upper.y1 <= lower.y0) {
            // Boxes whose lines keep one step share their baselines: a line of each, a gutter
            // apart.
            const Segments cells = rows[row].of(segments);
            if (cells.size() != 2 ||
                cells[1].box.x0 - cells[0].box.x1 <= kGutterWidth * cells[1].size) {
                continue;
            }
            gap = Channel{cells[0].box.x1, cells[1].box.x0};
            last = row + 1;
            in_step = true;
        }
        // Whether each side of a row goes with the boxes: it starts where a line of its box
        // starts, or stands beside a line of the other box. A paragraph's short line under them
        // starts at the margin, left of a box's inset, and a footer stands beside nothing.
        const auto in_boxes = [&](std::size_t other, const Channel& parted) {
            const Segments band = Stretch{rows[first].begin, rows[last - 1].end}.of(segments);
            const Segments cells = rows[other].of(segments);
            for (const bool right : {false, true}) {
                const auto side = [&](const TextSegment& segment) {
                    return (segment.box.x0 >= parted.to) == right;
                };
                const auto start = std::ranges::find_if(cells, side);
                if (start == cells.end()) continue;
                const double slack = kAlignedStarts * start->size;
                // The lines of a listing beside what it typesets in another face start at the
                // indents of its code, in its own face.
                const auto in_face = [&](const TextSegment& line) {
                    return start->pitch > 0 &&
                           std::abs(line.pitch - start->pitch) <= kPitchTolerance * start->size;
                };
                const bool other_face = std::ranges::none_of(
                    band, [&](const TextSegment& line) { return !side(line) && in_face(line); });
                const auto same_face = [&](const TextSegment& line) {
                    return other_face && in_face(line);
                };
                const bool goes_with = std::ranges::any_of(band, [&](const TextSegment& line) {
                    return side(line)
                               ? std::abs(line.box.x0 - start->box.x0) <= slack || same_face(line)
                               : line.box.y0 < start->box.y1 && start->box.y0 < line.box.y1;
                });
                if (!goes_with) return false;
            }
            return true;
        };
        // Takes in the row at `other` where it goes with the boxes, and says whether it did.
        const auto take = [&](std::size_t other, std::size_t upper) {
            // Boxes in step are told by their faces alone, which a heading or a paragraph set
            // apart by blank paper over or under them may share.
            if (in_step && extents[upper + 1].y0 - extents[upper].y1 >=
                               kMinFloatGap * segments[rows[other].begin].size) {
                return false;
            }
            const std::optional<Channel> narrowed = kept_out(other, gap);
            if (!narrowed || ruled_between(upper, *narrowed) || !in_boxes(other, *narrowed))
                return false;
            gap = *narrowed;
            return true;
        };
        // Rows past those that two boxes hold make columns, and are looked at no further.
        const auto within = [&] { return last - first <= 2 * kMaxListingBoxLines; };
        while (within() && first > 0 && take(first - 1, first - 1))
            --first;
        while (within() && last < rows.size() && take(last, last - 1))
            ++last;
        const Stretch core{rows[first].begin, rows[last - 1].end};
        // Blank paper over and under the boxes, as where text runs into the gap over them.
        Box band = Box::of_nothing();
        for (std::size_t inner = first; inner < last; ++inner)
            include_box(band, extents[inner]);
        const double least_gap = kMinBoxGap * common_size(core.of(segments));
        const bool set_apart = (first == 0 || band.y0 - extents[first - 1].y1 >= least_gap) &&
                               (last == rows.size() || extents[last].y0 - band.y1 >= least_gap);
        // A line a line's step under the boxes within the column of one of them, set in from
        // where that box's lines start, as the carried piece of a long line of a listing, goes
        // with that box: boxes parted from it are not read apart.
        double starts[2] = {std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::infinity()};
        for (const TextSegment& segment : core.of(segments)) {
            double& start = starts[segment.box.x0 >= gap.to];
            start = std::min(start, segment.box.x0);
        }
        const auto carried = [&](std::size_t under) {
            if (extents[under].y0 - band.y1 >= extents[under].y1 - extents[under].y0) return false;
            return std::ranges::all_of(rows[under].of(segments), [&](const TextSegment& segment) {
                const bool right = segment.box.x0 >= gap.to;
                return (right || segment.box.x1 <= gap.from) &&
                       segment.box.x0 > starts[right] + kAlignedStarts * segment.size;
            });
        };
        const bool cut = last < rows.size() && carried(last);
        if (within() && set_apart && !cut && are_boxes_beside(core.of(segments), gap, in_step)) {
            // The boxes are read apart from the text around them, and then one after the other.
            if (core.begin > 0 || core.end < segments.size()) return core;
            return Stretch{0, sheet.order.partition(segments, gap.middle())};
        }
        // A row of boxes in step may yet start boxes out of step under it.
        if (!in_step) row = std::max(row, last - 2);
    }
    return std::nullopt;
}

/// Whether `cell` stands where `above` does in the row over it: flush left, flush right or
/// centred under it, as the cells of one column are set.
bool in_column_of(const TextSegment& cell, const TextSegment& above, double size) {
    const double tolerance = kAlignmentTolerance * size;
    return std::abs(cell.box.x0 - above.box.x0) <= tolerance ||
           std::abs(cell.box.x1 - above.box.x1) <= tolerance ||
           std::abs(cell.box.x0 + cell.box.x1 - above.box.x0 - above.box.x1) <= 2 * tolerance;
}

/// Whether a baseline holds the cells of a row of a table: three or more segments, a gutter
/// apart.
bool is_row_of_cells(Segments row) {
    if (row.size() < 3) return false;
    for (std::size_t cell = 1; cell < row.size(); ++cell) {
        if (row[cell].box.x0 - row[cell - 1].box.x1 <
            kGutterWidth * std::max(row[cell].size, row[cell - 1].size)) {
            return false;
        }
    }
    return true;
}

/// Whether the cells of `rows`, one column a cell of each, are the lines of columns of text
/// rather than of a table: its columns lie evenly apart, as those of a page set in columns or of
/// an index do, every column is one of items, or the lines of one of them fill its measure to one
/// edge.
bool are_text_columns(Segments segments, std::span<const Stretch> rows, double size) {
    const std::size_t count = rows.front().end - rows.front().begin;
    std::vector<double> starts(count, std::numeric_limits<double>::infinity());
    std::vector<double> ends(count, -std::numeric_limits<double>::infinity());
    for (const Stretch& row : rows) {
        for (std::size_t cell = 0; cell < count; ++cell) {
            const Box& box = segments[row.begin + cell].box;
            starts[cell] = std::min(starts[cell], box.x0);
            ends[cell] = std::max(ends[cell], box.x1);
        }
    }
    const double tolerance = kAlignmentTolerance * size;
    const auto evenly = [&](const std::vector<double>& edges, std::size_t period) {
        for (std::size_t cell = 0; cell + period < count; ++cell) {
            if (std::abs(edges[cell + period] - edges[cell] - (edges[period] - edges[0])) >
                tolerance) {
                return false;
            }
        }
        return true;
    };
    for (std::size_t period = 1; 2 * period <= count; ++period) {
        if (count % period == 0 && (evenly(starts, period) || evenly(ends, period))) return true;
    }
    // Columns each of items, whose text after a label starts at one place in every row, are a
    // list set in columns, which runs down each.
    const auto items = [&](std::size_t cell) {
        double least = std::numeric_limits<double>::infinity();
        double most = -least;
        for (const Stretch& row : rows) {
            const double start = segments[row.begin + cell].word_starts[0];
            if (std::isnan(start)) return false;
            least = std::min(least, start);
            most = std::max(most, start);
        }
        return most - least <= kAlignedStarts * size;
    };
    bool all_items = true;
    for (std::size_t cell = 0; all_items && cell < count; ++cell)
        all_items = items(cell);
    if (all_items) return true;
    for (std::size_t cell = 0; cell < count; ++cell) {
        const auto filled = std::ranges::count_if(rows, [&](const Stretch& row) {
            const TextSegment& line = segments[row.begin + cell];
            return line.is_substantial() && ends[cell] - line.box.x1 <= kJustifiedEdge * size;
        });
        if (2 * static_cast<std::size_t>(filled) > rows.size()) return true;
    }
    return false;
}

/// Whether the lines of `row` keep to either side of a gap between the columns of a table, as the
/// lines of columns of text around it do, which it then belongs to.
bool parts_at(Segments row, const Channel& gap) {
    return std::ranges::any_of(row, [&](const auto& line) { return line.box.x1 <= gap.to; }) &&
           std::ranges::any_of(row, [&](const auto& line) { return line.box.x0 >= gap.from; }) &&
           std::ranges::none_of(row, [&](const auto& line) { return runs_over(line, gap); });
}

/// Rows of a table without rules, at about the step of the text: three or more of them, each of
/// as many cells a gutter apart, one on each baseline, each cell set in the column of the one
/// above it, whose columns the page would otherwise read one after the other. Its columns share
/// their baselines as columns of text may, but it is read row by row. A table under the columns
/// of a page that part where its columns do goes with them. A header row of fewer cells, as one
/// whose corner cell is empty, goes with the table where each of its cells stands over a column.
std::optional<Stretch> find_table_of_rows(Segments segments, const Sheet& sheet) {
    const std::vector<Stretch> rows = runs_of(segments, group_of);
    const double size = common_size(segments);
    const auto heads = [&](const Stretch& head, const Stretch& row) {
        const Segments upper = head.of(segments);
        const Segments cells = row.of(segments);
        if (upper.size() >= cells.size() || !is_row_of_cells(upper) ||
            baseline_of(cells.front()) - baseline_of(upper.front()) > kMaxLineStep * size) {
            return false;
        }
        std::size_t column = 0;
        for (const TextSegment& cell : upper) {
            while (column < cells.size() && !in_column_of(cell, cells[column], size))
                ++column;
            if (column == cells.size()) return false;
            ++column;
        }
        return true;
    };
    const auto goes_on = [&](const Stretch& above, const Stretch& row) {
        const Segments upper = above.of(segments);
        const Segments cells = row.of(segments);
        if (cells.size() != upper.size() || !is_row_of_cells(cells)) return false;
        if (baseline_of(cells.front()) - baseline_of(upper.front()) > kMaxLineStep * size)
            return false;
        for (std::size_t cell = 0; cell < cells.size(); ++cell) {
            if (!in_column_of(cells[cell], upper[cell], size)) return false;
        }
        return true;
    };
    const auto is_table = [&](std::size_t first, std::size_t last) -> std::optional<std::size_t> {
        const auto table = std::span(rows).subspan(first, last - first);
        const bool headed = first > 0 && heads(rows[first - 1], rows[first]);
        const std::size_t top = headed ? first - 1 : first;
        if (table.size() < kMinColumnLines || are_text_columns(segments, table, size))
            return std::nullopt;
        const Stretch whole{table.front().begin, table.back().end};
        const Segments cells = whole.of(segments);
        const std::size_t count = table.front().end - table.front().begin;
        std::vector<Channel> gaps;
        for (std::size_t column = 0; column + 1 < count; ++column) {
            Channel gap{-std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::infinity()};
            for (const Stretch& row : table) {
                gap.from = std::max(gap.from, segments[row.begin + column].box.x1);
                gap.to = std::min(gap.to, segments[row.begin + column + 1].box.x0);
            }
            if ((top > 0 && parts_at(rows[top - 1].of(segments), gap)) ||
                (last < rows.size() && parts_at(rows[last].of(segments), gap)) ||
                is_ruled_across(cells, gap.middle(), sheet.rules)) {
                return std::nullopt;
            }
            gaps.push_back(gap);
        }
        // A cell whose text goes on under it, on a line of the next baseline that keeps within
        // its column, is read whole where its column is.
        double left = std::numeric_limits<double>::infinity();
        for (const Stretch& row : table)
            left = std::min(left, segments[row.begin].box.x0);
        const auto goes_on_in_a_column = [&](const Stretch& row, const Stretch& next) {
            const Segments lines = row.of(segments);
            if (lines.size() >= count ||
                std::abs(baseline_of(next.of(segments).front()) - baseline_of(lines.front())) >
                    kMaxLineStep * size) {
                return false;
            }
            return std::ranges::all_of(lines, [&](const TextSegment& line) {
                return line.box.x0 >= left - kAlignedStarts * size &&
                       std::ranges::none_of(
                           gaps, [&](const Channel& gap) { return runs_over(line, gap); });
            });
        };
        if ((top > 0 && goes_on_in_a_column(rows[top - 1], rows[top])) ||
            (last < rows.size() && goes_on_in_a_column(rows[last], table.back()))) {
            return std::nullopt;
        }
        if (!detect_columns(cells, sheet)) return std::nullopt;
        return top;
    };
    for (std::size_t first = 0; first < rows.size();) {
        if (!is_row_of_cells(rows[first].of(segments))) {
            ++first;
            continue;
        }
        std::size_t last = first + 1;
        while (last < rows.size() && goes_on(rows[last - 1], rows[last]))
            ++last;
        if (const auto top = is_table(first, last))
            return Stretch{rows[*top].begin, rows[last - 1].end};
        first = last;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Stretch> divide(Segments segments, const Sheet& sheet) {
    // A table's rows are read on their own, each a line of its cells.
    if (const auto table = find_table_of_rows(segments, sheet)) {
        if (table->begin == 0 && table->end == segments.size()) return std::nullopt;
        return table;
    }
    // Columns that nothing crosses are read whole, however unevenly long.
    if (const auto split = detect_columns(segments, sheet)) {
        if (const auto float_above = find_float_above(segments, *split)) return float_above;
        if (const auto upper_row = find_band_break(segments, *split, sheet)) return upper_row;
        if (const auto table = find_table_across(segments, *split)) return table;
        if (const auto rows = find_rows_beside_at_foot(segments, *split))
            return partition_items(segments.first(rows->begin), *split, sheet.order);
        return partition_items(segments, *split, sheet.order);
    }
    if (const auto upper = find_stacked_columns(segments, sheet)) return upper;
    const std::vector<std::size_t> rows = paired_rows(segments);
    if (const auto interruption = find_interruption(segments, rows, sheet)) return interruption;
    if (const auto block = find_column_block(segments, rows, sheet)) return block;
    if (const auto crossed = find_crossed_columns(segments, sheet)) return crossed;
    if (const auto above = find_short_columns_above(segments, sheet)) return above;
    return find_boxes_side_by_side(segments, sheet);
}

}  // namespace talvine::pdf::layout
