#include "pdf/text/layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <tuple>

#include "base/strings.hpp"
#include "base/unicode.hpp"

namespace talvine::pdf {
namespace {

/// Segments in the order of their baselines, and from the left on each.
using Segments = std::span<TextSegment>;
using Rules = std::span<const Rule>;

constexpr std::size_t kMaxDepth = 15;
constexpr std::size_t kMaxBreaksExamined = 16;
/// The fewest substantial lines of a column.
constexpr std::size_t kMinColumnLines = 3;
/// The fewest rules across a gutter that make a table of two columns.
constexpr std::size_t kMinTableRules = 3;

// In font sizes.
constexpr double kRuleReach = 2;
constexpr double kMaxGapWithinLine = 2.5;
/// The least height of blank paper across a page that parts two rows of columns.
constexpr double kMinBandGap = 4;
/// A gap between the cells of a row narrower than this share of a gutter keeps them together.
constexpr double kCellGapShare = 0.9;

/// The size of most of the text, which headings and notes do not sway.
double common_size(Segments segments) {
    std::vector<double> sizes;
    for (const TextSegment& segment : segments)
        sizes.push_back(segment.size);
    if (sizes.empty()) return 0;
    const auto middle = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
    std::ranges::nth_element(sizes, middle);
    return *middle;
}

/// The segments of one baseline, from the left.
using Row = std::vector<const TextSegment*>;

/// The segments of a row next to a gutter, on one side of it.
struct RowPiece {
    std::size_t weight = 0;
    /// Whether one of them is a line of a column on its own.
    bool substantial = false;

    [[nodiscard]] bool is_line() const { return weight >= kSubstantialWeight; }
};

/// The segments from `from` on, in the direction of `step`, up to a gap about as wide as
/// `gutter_width`.
RowPiece piece_of(const Row& row, std::ptrdiff_t from, std::ptrdiff_t step, double gutter_width) {
    RowPiece piece;
    for (std::ptrdiff_t index = from; index >= 0 && index < std::ssize(row); index += step) {
        const TextSegment& cell = *row[static_cast<std::size_t>(index)];
        if (index != from) {
            const TextSegment& near = *row[static_cast<std::size_t>(index - step)];
            const double gap = step > 0 ? cell.box.x0 - near.box.x1 : near.box.x0 - cell.box.x1;
            if (gap >= kCellGapShare * gutter_width) break;
        }
        piece.weight += cell.weight();
        piece.substantial = piece.substantial || cell.is_substantial();
    }
    return piece;
}

/// For a row parted at `gutter`, whether its segments on the left and on the right of it make
/// lines of a column where no segment does alone: the row of a table that stands beside another.
/// Either side counts up to the first gap about as wide as the one at the gutter, so that a table
/// spaced evenly keeps its columns of figures apart, and only when the other side makes a line
/// too.
std::pair<bool, bool> table_row_lines(const Row& row, double gutter) {
    const auto right = static_cast<std::ptrdiff_t>(
        std::ranges::partition_point(row, [&](const auto* cell) { return cell->box.x0 < gutter; }) -
        row.begin());
    if (right == 0 || right == std::ssize(row)) return {false, false};
    const double width = row[static_cast<std::size_t>(right)]->box.x0 -
                         row[static_cast<std::size_t>(right - 1)]->box.x1;
    const RowPiece left_piece = piece_of(row, right - 1, -1, width);
    const RowPiece right_piece = piece_of(row, right, 1, width);
    if (!left_piece.is_line() || !right_piece.is_line()) return {false, false};
    return {!left_piece.substantial, !right_piece.substantial};
}

/// The rows of three segments or more, which alone can have two on one side of a gutter.
std::vector<Row> rows_of_cells(std::vector<const TextSegment*> segments) {
    std::ranges::stable_sort(segments, {}, &TextSegment::group);
    std::vector<Row> rows;
    for (auto row = segments.begin(); row != segments.end();) {
        const auto end = std::ranges::find_if(row, segments.end(), [&](const auto* segment) {
            return segment->group != (*row)->group;
        });
        if (end - row > 2) rows.emplace_back(row, end);
        row = end;
    }
    return rows;
}

/// The middle of the first gutter that has a column on either side. A line of a column is a
/// substantial segment, or the row of a table beside another, whose cells are short.
std::optional<double> find_gutter(Segments segments) {
    const double size = common_size(segments);
    std::vector<const TextSegment*> from_left;
    std::size_t lines_right = 0;
    for (const TextSegment& segment : segments) {
        from_left.push_back(&segment);
        lines_right += segment.is_substantial();
    }
    std::ranges::sort(from_left, {}, [](const TextSegment* segment) { return segment->box.x0; });
    std::optional<std::vector<Row>> rows;

    std::size_t lines_left = 0;
    double covered_to = from_left.front()->box.x1;
    for (const TextSegment* segment : from_left) {
        if (segment->box.x0 - covered_to > kGutterWidth * size) {
            const double gutter = (covered_to + segment->box.x0) / 2;
            std::size_t left = lines_left;
            std::size_t right = lines_right;
            if (!rows) rows = rows_of_cells(from_left);
            for (auto row = rows->begin();
                 row != rows->end() && std::min(left, right) < kMinColumnLines; ++row) {
                const auto [left_line, right_line] = table_row_lines(*row, gutter);
                left += left_line;
                right += right_line;
            }
            if (left >= kMinColumnLines && right >= kMinColumnLines) return gutter;
        }
        covered_to = std::max(covered_to, segment->box.x1);
        if (segment->is_substantial()) {
            ++lines_left;
            --lines_right;
        }
    }
    return std::nullopt;
}

/// Where segments of one angle divide into two columns, if they do.
std::optional<double> detect_columns(Segments segments, Rules rules) {
    if (segments.size() < 2 * kMinColumnLines) return std::nullopt;
    double size = 0;
    Box extent = Box::of_nothing();
    for (const TextSegment& segment : segments) {
        size = std::max(size, segment.size);
        extent.include({segment.box.x0, segment.box.y0});
        extent.include({segment.box.x1, segment.box.y1});
    }
    const auto split = find_gutter(segments);
    if (!split) return std::nullopt;

    const Box near = extent.widened(kRuleReach * size);
    std::set<double> ruled_rows;
    for (const Rule& rule : rules) {
        if (rule.x0 < *split && *split < rule.x1 && rule.y >= near.y0 && rule.y <= near.y1) {
            ruled_rows.insert(std::round(rule.y));
        }
    }
    return ruled_rows.size() < kMinTableRules ? split : std::nullopt;
}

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

/// Positions in a list of segments, from `begin` up to but excluding `end`.
struct Stretch {
    std::size_t begin;
    std::size_t end;

    [[nodiscard]] Segments of(Segments segments) const {
        return segments.subspan(begin, end - begin);
    }
};

/// The segments from one paired row to another, both included.
Stretch rows_between(std::size_t first_row, std::size_t last_row) {
    return {first_row, last_row + 2};
}

/// Whether a segment between two paired rows lies across their common gutter.
bool gutter_is_crossed(Segments segments, std::size_t upper, std::size_t lower) {
    if (upper + 2 >= lower) return false;
    const double left = std::max(segments[upper].box.x1, segments[lower].box.x1);
    const double right = std::min(segments[upper + 1].box.x0, segments[lower + 1].box.x0);
    // A ragged line of one column may reach past the middle of the gutter, but not beyond it.
    return right > left &&
           std::ranges::any_of(Stretch{upper + 2, lower}.of(segments), [&](const auto& segment) {
               return segment.box.x0 < left && segment.box.x1 > right;
           });
}

/// Full-width text, such as a heading, with columns above and below it.
std::optional<Stretch> find_interruption(Segments segments, const std::vector<std::size_t>& rows,
                                         Rules rules) {
    std::size_t examined = 0;
    for (std::size_t row = kMinColumnLines - 1; row + kMinColumnLines < rows.size(); ++row) {
        if (!gutter_is_crossed(segments, rows[row], rows[row + 1])) continue;
        if (++examined > kMaxBreaksExamined) break;
        const Stretch above = rows_between(rows.front(), rows[row]);
        const Stretch below = rows_between(rows[row + 1], rows[row + kMinColumnLines]);
        if (detect_columns(above.of(segments), rules) &&
            detect_columns(below.of(segments), rules)) {
            return Stretch{above.end, below.begin};
        }
    }
    return std::nullopt;
}

/// Where the text of two columns lies.
class ColumnExtents {
public:
    ColumnExtents(Segments columns, double split) : split_(split) {
        for (const TextSegment& line : columns) {
            Box& side = line.box.x0 < split ? left_ : right_;
            side.include({line.box.x0, line.box.y0});
            side.include({line.box.x1, line.box.y1});
        }
    }

    /// Whether a segment keeps within one of the columns: a heading over one of them, or the
    /// lines of the longer column beyond the other's end.
    [[nodiscard]] bool hold(const TextSegment& segment) const {
        const double slack = kGutterWidth * segment.size;
        const Box& box = segment.box;
        return (box.x0 >= left_.x0 - slack && box.x1 <= split_) ||
               (box.x0 >= std::max(split_, right_.x0 - slack) && box.x1 <= right_.x1 + slack);
    }

private:
    double split_;
    Box left_ = Box::of_nothing();
    Box right_ = Box::of_nothing();
};

/// Columns with other text, such as a title or a footer, above or below them.
std::optional<Stretch> find_column_block(Segments segments, const std::vector<std::size_t>& rows,
                                         Rules rules) {
    if (rows.size() < kMinColumnLines) return std::nullopt;
    Stretch block = rows_between(rows.front(), rows.back());
    const auto split = detect_columns(block.of(segments), rules);
    if (!split) return std::nullopt;
    const ColumnExtents columns(block.of(segments), *split);
    while (block.begin > 0 && columns.hold(segments[block.begin - 1]))
        --block.begin;
    while (block.end < segments.size() && columns.hold(segments[block.end]))
        ++block.end;
    if (block.of(segments).size() == segments.size()) return std::nullopt;
    return block;
}

/// A position between columns, and how many segments run across it.
struct Gutter {
    double split = 0;
    std::size_t crossings = 0;
    double width = 0;
};

/// How many of the sorted values lie below `x`.
std::size_t count_below(const std::vector<double>& sorted, double x) {
    return static_cast<std::size_t>(std::ranges::lower_bound(sorted, x) - sorted.begin());
}

/// The gutter that the fewest segments run across, if columns lie on either side of it and hold
/// at least as many substantial segments as run across it.
std::optional<Gutter> find_crossed_gutter(Segments segments) {
    if (segments.size() < 2 * kMinColumnLines) return std::nullopt;
    std::vector<double> starts;
    std::vector<double> ends;
    std::vector<double> substantial_starts;
    std::vector<double> substantial_ends;
    for (const TextSegment& segment : segments) {
        starts.push_back(segment.box.x0);
        ends.push_back(segment.box.x1);
        if (segment.is_substantial()) {
            substantial_starts.push_back(segment.box.x0);
            substantial_ends.push_back(segment.box.x1);
        }
    }
    for (auto* values : {&starts, &ends, &substantial_starts, &substantial_ends})
        std::ranges::sort(*values);
    std::vector<double> edges = starts;
    edges.insert(edges.end(), ends.begin(), ends.end());
    std::ranges::sort(edges);

    const double least_width = kGutterWidth * common_size(segments);
    std::optional<Gutter> best;
    for (std::size_t index = 0; index + 1 < edges.size(); ++index) {
        const double x = (edges[index] + edges[index + 1]) / 2;
        const std::size_t left_end = count_below(ends, x);
        const std::size_t right_start = count_below(starts, x);
        if (left_end == 0 || right_start == starts.size()) continue;
        const Gutter gutter{.split = x,
                            .crossings = right_start - left_end,
                            .width = starts[right_start] - ends[left_end - 1]};
        const std::size_t lines_left = count_below(substantial_ends, x);
        const std::size_t lines_right =
            substantial_starts.size() - count_below(substantial_starts, x);
        if (gutter.width < least_width || lines_left < kMinColumnLines ||
            lines_right < kMinColumnLines || gutter.crossings > lines_left + lines_right) {
            continue;
        }
        if (!best || std::tuple(gutter.crossings, -gutter.width) <
                         std::tuple(best->crossings, -best->width)) {
            best = gutter;
        }
    }
    return best;
}

/// Columns with text across them, such as a title, a figure or its caption: the first run of
/// segments that either all cross the gutter or all keep to one side of it.
std::optional<Stretch> find_crossed_columns(Segments segments, Rules rules) {
    const auto gutter = find_crossed_gutter(segments);
    if (!gutter || gutter->crossings == 0) return std::nullopt;
    const auto crosses = [&](const TextSegment& segment) {
        return segment.box.x0 < gutter->split && gutter->split < segment.box.x1;
    };
    std::vector<Stretch> runs;
    for (std::size_t index = 0; index < segments.size(); ++index) {
        if (index == 0 || crosses(segments[index]) != crosses(segments[index - 1])) {
            runs.push_back({index, index});
        }
        runs.back().end = index + 1;
    }
    const bool has_columns = std::ranges::any_of(runs, [&](const Stretch& run) {
        return !crosses(segments[run.begin]) && detect_columns(run.of(segments), rules);
    });
    return has_columns ? std::optional(runs.front()) : std::nullopt;
}

/// Blank paper across the page with columns above and below it, as between two rows of boxes:
/// each row is read column by column. Gives the stretch above.
std::optional<Stretch> find_band_break(Segments segments, Rules rules) {
    std::vector<double> lowest_above(segments.size());
    std::vector<double> highest_below(segments.size() + 1, std::numeric_limits<double>::infinity());
    double lowest = -std::numeric_limits<double>::infinity();
    for (std::size_t index = 0; index < segments.size(); ++index)
        lowest_above[index] = lowest = std::max(lowest, segments[index].box.y1);
    for (std::size_t index = segments.size(); index-- > 0;)
        highest_below[index] = std::min(highest_below[index + 1], segments[index].box.y0);

    const double least_gap = kMinBandGap * common_size(segments);
    std::size_t examined = 0;
    for (std::size_t index = 1; index < segments.size(); ++index) {
        if (highest_below[index] - lowest_above[index - 1] < least_gap) continue;
        if (++examined > kMaxBreaksExamined) break;
        if (detect_columns(segments.first(index), rules) &&
            detect_columns(segments.subspan(index), rules)) {
            return Stretch{0, index};
        }
    }
    return std::nullopt;
}

/// Moves the segments that start left of `split` to the front, and gives their stretch.
Stretch partition_items(Segments segments, double split) {
    const auto right = std::ranges::stable_partition(
        segments, [&](const TextSegment& segment) { return segment.box.x0 < split; });
    return {0, segments.size() - right.size()};
}

/// A stretch to be read apart from what precedes and follows it.
std::optional<Stretch> divide(Segments segments, Rules rules) {
    // Columns that nothing crosses are read whole, however unevenly long.
    if (const auto split = detect_columns(segments, rules)) {
        if (const auto upper_row = find_band_break(segments, rules)) return upper_row;
        return partition_items(segments, *split);
    }
    const std::vector<std::size_t> rows = paired_rows(segments);
    if (const auto interruption = find_interruption(segments, rows, rules)) return interruption;
    if (const auto block = find_column_block(segments, rows, rules)) return block;
    return find_crossed_columns(segments, rules);
}

std::string join_lines(Segments segments) {
    std::string text;
    const TextSegment* previous = nullptr;
    for (const TextSegment& segment : segments) {
        const std::string_view words = trim(segment.text);
        if (previous) {
            const bool same_line =
                previous->group == segment.group &&
                segment.box.x0 - previous->box.x1 <= kMaxGapWithinLine * segment.size;
            if (!same_line) text += '\n';
            if (same_line && !joins_cjk(text, words)) text += ' ';
        }
        text += words;
        previous = &segment;
    }
    return text;
}

std::string lay_out(Segments segments, Rules rules, std::size_t depth) {
    const auto middle = depth <= kMaxDepth ? divide(segments, rules) : std::nullopt;
    if (!middle) return join_lines(segments);

    std::vector<std::string> texts;
    for (const Segments part :
         {segments.first(middle->begin), middle->of(segments), segments.subspan(middle->end)}) {
        if (!part.empty()) texts.push_back(lay_out(part, rules, depth + 1));
    }
    return join(texts, "\n\n");
}

}  // namespace

std::string layout_page(std::vector<TextSegment> segments, std::span<const Rule> rules) {
    std::erase_if(segments, [](const TextSegment& segment) { return is_blank(segment.text); });
    std::ranges::stable_sort(segments, {}, [](const TextSegment& segment) {
        return std::tuple(segment.angle, segment.group, segment.box.x0);
    });
    // Each direction of text is read on its own, so that a note along the margin leaves the
    // columns of the page as they are.
    std::vector<std::string> texts;
    for (auto rest = Segments(segments); !rest.empty();) {
        const auto other = std::ranges::find_if(
            rest, [&](const TextSegment& segment) { return segment.angle != rest.front().angle; });
        const auto length = static_cast<std::size_t>(other - rest.begin());
        texts.push_back(lay_out(rest.first(length), rules, 0));
        rest = rest.subspan(length);
    }
    return join(texts, "\n");
}

}  // namespace talvine::pdf
