#include "pdf/text/layout.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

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
/// The fewest of a column that stands short at the head of a block across the columns.
constexpr std::size_t kMinShortColumnLines = 2;
/// The fewest baselines with text on both sides of a gutter narrower than `kGutterWidth`, and the
/// fewest substantial lines of a column beside it.
constexpr std::size_t kMinNarrowGutterRows = 2 * kMinColumnLines;
/// How many lines of a column at least there are for each that reaches into its gutter.
constexpr std::size_t kMaxOverhangs = 4;
/// How near the lines of a justified column end to its edge, in font sizes.
constexpr double kJustifiedEdge = 0.15;
/// How many characters short of the longest a line of a column in a typewriter face may end and
/// still fill it: such columns are set to their width, where code before its comments, or labels
/// before a tab stop, end wherever their text does.
constexpr double kTypewriterReach = 2;
/// The fewest rules across a gutter that make a table of two columns.
constexpr std::size_t kMinTableRules = 3;

// In font sizes.
constexpr double kRuleReach = 2;
constexpr double kMaxGapWithinLine = 2.5;
/// The least height of blank paper across a page that parts two rows of columns.
constexpr double kMinBandGap = 4;
/// The least height of blank paper between a table or a figure across the columns and their text.
constexpr double kMinFloatGap = 1.5;
/// A gap between the cells of a row narrower than this share of a gutter keeps them together.
constexpr double kCellGapShare = 0.9;
/// The share of the width of a column's text in which its lines end, all but the last of each
/// paragraph.
constexpr double kFilledPart = 0.25;
/// How far apart, in font sizes, the lines of a column may start and still start together.
constexpr double kAlignedStarts = 0.5;
/// How far the cells of a block of a table may lie from where those of the block beside it put
/// them.
constexpr double kAlignmentTolerance = 0.5;

/// Positions in a list of segments, from `begin` up to but excluding `end`.
struct Stretch {
    std::size_t begin;
    std::size_t end;

    [[nodiscard]] Segments of(Segments segments) const {
        return segments.subspan(begin, end - begin);
    }
};

/// The runs of neighbouring items, segments or pointers to them, to which `key` gives one value.
template <typename Items, typename Key>
std::vector<Stretch> runs_of(const Items& items, Key key) {
    std::vector<Stretch> runs;
    for (std::size_t index = 0; index < std::size(items); ++index) {
        if (index == 0 || key(items[index]) != key(items[index - 1]))
            runs.push_back({index, index});
        runs.back().end = index + 1;
    }
    return runs;
}

const auto group_of = [](const TextSegment& segment) { return segment.group; };
const auto group_of_pointed = [](const TextSegment* segment) { return segment->group; };

/// Widens `box` to hold `other`.
void include_box(Box& box, const Box& other) {
    box.include({other.x0, other.y0});
    box.include({other.x1, other.y1});
}

/// The middle one of some values, the upper of the two middle ones of an even number, or 0 where
/// there are none.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::ranges::nth_element(values, middle);
    return *middle;
}

/// The size of most of the text, which headings and notes do not sway.
double common_size(Segments segments) {
    std::vector<double> sizes;
    for (const TextSegment& segment : segments)
        sizes.push_back(segment.size);
    return median(std::move(sizes));
}

/// A segment of a row, with its weight worked out once.
struct Cell {
    Box box;
    double size = 0;
    std::size_t weight = 0;

    [[nodiscard]] bool is_substantial() const { return weight >= kSubstantialWeight; }
};

/// The segments of one baseline, from the left.
using Row = std::vector<Cell>;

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
RowPiece piece_of(const Row& row, std::ptrdiff_t from, std::ptrdiff_t step, double gutter_width) {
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
std::pair<bool, bool> table_row_lines(const Row& row, double gutter) {
    const auto right = static_cast<std::size_t>(
        std::ranges::partition_point(row, [&](const Cell& cell) { return cell.box.x0 < gutter; }) -
        row.begin());
    if (right == 0 || right == row.size() || row[right - 1].box.x1 > gutter) return {false, false};
    const double width = row[right].box.x0 - row[right - 1].box.x1;
    const auto from = static_cast<std::ptrdiff_t>(right);
    const RowPiece left_piece = piece_of(row, from - 1, -1, width);
    const RowPiece right_piece = piece_of(row, from, 1, width);
    if (!left_piece.is_line() || !right_piece.is_line() ||
        !repeats_cells(std::span(row).subspan(right - left_piece.cells, left_piece.cells),
                       std::span(row).subspan(right, right_piece.cells))) {
        return {false, false};
    }
    return {!left_piece.substantial, !right_piece.substantial};
}

/// The rows of three segments or more, which alone can have two on one side of a gutter.
std::vector<Row> rows_of_cells(std::vector<const TextSegment*> segments) {
    std::ranges::stable_sort(segments, {}, &TextSegment::group);
    std::vector<Row> rows;
    for (const Stretch& row : runs_of(segments, group_of_pointed)) {
        if (row.end - row.begin <= 2) continue;
        rows.emplace_back();
        for (std::size_t cell = row.begin; cell < row.end; ++cell)
            rows.back().push_back(
                {segments[cell]->box, segments[cell]->size, segments[cell]->weight});
    }
    return rows;
}

/// A position between columns, the blank paper around it, and how many segments run across it.
struct Gutter {
    double split = 0;
    std::size_t crossings = 0;
    /// Where the segments that end before it end, and where those that start after it start.
    double from = 0;
    double to = 0;

    [[nodiscard]] double width() const { return to - from; }
};

/// How many of the sorted values lie below `x`.
std::size_t count_below(const std::vector<double>& sorted, double x) {
    return static_cast<std::size_t>(std::ranges::lower_bound(sorted, x) - sorted.begin());
}

/// Where segments start and end along their baselines, and where their substantial ones do.
class Edges {
public:
    explicit Edges(Segments segments) {
        for (const TextSegment& segment : segments) {
            starts_.push_back(segment.box.x0);
            ends_.push_back(segment.box.x1);
            if (segment.is_substantial()) {
                line_starts_.push_back(segment.box.x0);
                line_ends_.push_back(segment.box.x1);
            }
        }
        for (auto* values : {&starts_, &ends_, &line_starts_, &line_ends_})
            std::ranges::sort(*values);
        find_gutters();
    }

    /// The gutters in the middle between neighbouring edges, from the left, where some segment
    /// ends before and some starts after.
    [[nodiscard]] const std::vector<Gutter>& gutters() const { return gutters_; }

    /// How many of the segments that run across `x` end before `to`, short of the text beyond it.
    [[nodiscard]] std::size_t ending_before_text(const Gutter& gutter) const {
        return count_below(ends_, gutter.to) - count_below(ends_, gutter.split);
    }

    [[nodiscard]] std::size_t lines() const { return line_starts_.size(); }
    [[nodiscard]] std::size_t segments() const { return starts_.size(); }
    [[nodiscard]] std::size_t starting_before(double x) const { return count_below(starts_, x); }
    [[nodiscard]] std::size_t ending_before(double x) const { return count_below(ends_, x); }
    [[nodiscard]] std::size_t lines_starting_before(double x) const {
        return count_below(line_starts_, x);
    }
    [[nodiscard]] std::size_t lines_ending_before(double x) const {
        return count_below(line_ends_, x);
    }

private:
    void find_gutters() {
        std::vector<double> edges(starts_.size() + ends_.size());
        std::ranges::merge(starts_, ends_, edges.begin());
        // Of the edges below the middle.
        std::size_t ended = 0;
        std::size_t started = 0;
        for (std::size_t index = 0; index + 1 < edges.size(); ++index) {
            const double x = (edges[index] + edges[index + 1]) / 2;
            while (ended < ends_.size() && ends_[ended] < x)
                ++ended;
            while (started < starts_.size() && starts_[started] < x)
                ++started;
            if (ended == 0 || started == starts_.size()) continue;
            gutters_.push_back({.split = x,
                                .crossings = started - ended,
                                .from = ends_[ended - 1],
                                .to = starts_[started]});
        }
    }

    std::vector<double> starts_;
    std::vector<double> ends_;
    std::vector<double> line_starts_;
    std::vector<double> line_ends_;
    std::vector<Gutter> gutters_;
};

/// Whether the text beside a gutter narrower than `kGutterWidth` is a long column of text, rather
/// than one of a table, whose columns may stand as close.
bool is_long_text_column(std::size_t lines, std::size_t segments) {
    return lines >= kMinNarrowGutterRows && 2 * lines >= segments;
}

/// Whether lines of a column end within a gutter's width of `from` and lines of one start as near
/// `to`, as where columns are set against a narrow gutter, rather than a single heading or the
/// cells of a table reaching it.
bool lines_meet(const Edges& edges, double from, double to, double size) {
    const double reach = kGutterWidth * size;
    const double middle = (from + to) / 2;
    return edges.lines_ending_before(middle) - edges.lines_ending_before(from - reach) >=
               kMinColumnLines &&
           edges.lines_starting_before(to + reach) - edges.lines_starting_before(middle) >=
               kMinColumnLines;
}

/// How many baselines have text on both sides of the blank paper from `from` to `to`.
std::size_t rows_through(Segments segments, double from, double to) {
    const auto is_left = [&](const TextSegment& segment) { return segment.box.x1 <= from; };
    const auto is_right = [&](const TextSegment& segment) { return segment.box.x0 >= to; };
    return static_cast<std::size_t>(
        std::ranges::count_if(runs_of(segments, group_of), [&](const Stretch& row) {
            return std::ranges::any_of(row.of(segments), is_left) &&
                   std::ranges::any_of(row.of(segments), is_right);
        }));
}

/// Blank paper down the whole height of some segments.
struct Channel {
    double from;
    double to;

    [[nodiscard]] double middle() const { return (from + to) / 2; }
    [[nodiscard]] bool contains(double x) const { return from < x && x < to; }
};

/// The channels at least `least_width` wide, from the left.
std::vector<Channel> channels(const std::vector<const TextSegment*>& from_left,
                              double least_width) {
    std::vector<Channel> found;
    double covered_to = from_left.front()->box.x1;
    for (const TextSegment* segment : from_left) {
        if (segment->box.x0 - covered_to > least_width)
            found.push_back({covered_to, segment->box.x0});
        covered_to = std::max(covered_to, segment->box.x1);
    }
    return found;
}

/// Gutters that a few lines on the left reach into but not across, as an address too long for its
/// justified column does: the gutter runs from the edge where most lines of the column end to the
/// start of the text beyond it. Ragged lines end anywhere, and their longest reach no gutter.
std::vector<Channel> overhung_channels(const Edges& edges, double size) {
    std::vector<Channel> found;
    for (const Gutter& gutter : edges.gutters()) {
        if (gutter.crossings == 0 || gutter.width() <= kNarrowGutterWidth * size ||
            edges.ending_before_text(gutter) != gutter.crossings) {
            continue;
        }
        const std::size_t lines = edges.lines_ending_before(gutter.split);
        const double edge = kJustifiedEdge * size;
        const std::size_t at_edge = edges.lines_ending_before(gutter.from + edge) -
                                    edges.lines_ending_before(gutter.from - edge);
        if (kMaxOverhangs * gutter.crossings > lines || 2 * at_edge < lines) continue;
        if (found.empty() || found.back().from != gutter.from) {
            found.push_back({gutter.from, gutter.to});
        }
    }
    return found;
}

/// Beyond a gutter, text that holds no line up to a narrower gutter, such as a column of figures,
/// ends a table on the left, when the lines of a column start at that narrower gutter: schedules
/// side by side may stand closer together than the columns of each. That gutter may be narrower
/// than `kGutterWidth` where it runs clean down many baselines, and a page number or a short label
/// may lie across it.
std::optional<double> gutter_after_figures(Segments segments, const Edges& edges,
                                           const Channel& wide, double size,
                                           const std::function<bool(double)>& parts_columns) {
    const std::size_t lines_before = edges.lines_starting_before(wide.middle());
    for (const Gutter& gutter : edges.gutters()) {
        const double x = gutter.split;
        if (x <= wide.to) continue;
        if (edges.lines_starting_before(x) > lines_before) break;
        if (gutter.width() < kNarrowGutterWidth * size ||
            gutter.from - wide.to < kMinTextBeforeGutter * size ||
            gutter.crossings >= kMinColumnLines) {
            continue;
        }
        const std::size_t lines_start =
            edges.lines_starting_before(gutter.to + kGutterWidth * size) -
            edges.lines_starting_before(gutter.to);
        const bool is_clean =
            gutter.width() > kGutterWidth * size ||
            rows_through(segments, gutter.from, gutter.to) >= kMinNarrowGutterRows;
        if (lines_start >= kMinColumnLines && is_clean && parts_columns(x)) return x;
    }
    return std::nullopt;
}

/// Segments on one side of a gutter, in no particular order.
using Lines = std::span<const TextSegment* const>;

/// How many of `lines` share some height with one of `others`.
std::size_t count_beside(Lines lines, Lines others) {
    std::vector<std::pair<double, double>> spans;
    for (const TextSegment* other : others)
        spans.emplace_back(other->box.y0, other->box.y1);
    std::ranges::sort(spans);
    // The lowest bottom among the spans up to each one.
    std::vector<double> reach;
    for (const auto& span : spans)
        reach.push_back(std::max(reach.empty() ? span.second : reach.back(), span.second));
    return static_cast<std::size_t>(std::ranges::count_if(lines, [&](const TextSegment* line) {
        const auto above =
            std::ranges::lower_bound(spans, line->box.y1, {}, &std::pair<double, double>::first);
        const auto count = static_cast<std::size_t>(above - spans.begin());
        return count > 0 && reach[count - 1] > line->box.y0;
    }));
}

/// Whether the text on either side of a gutter stands beside the other, as columns do, rather
/// than above it, as a letter's address right of the page above the text at the left.
bool stand_side_by_side(Lines left, Lines right) {
    return count_beside(left, right) >= kMinColumnLines &&
           count_beside(right, left) >= kMinColumnLines;
}

/// The rows of some segments as a gutter parts them.
struct GutterRows {
    std::size_t left = 0;    ///< With text left of the gutter.
    std::size_t right = 0;   ///< With text right of it.
    std::size_t shared = 0;  ///< With text on both sides.
    /// Shared rows with one segment left of the gutter, too short for a line.
    std::size_t labels = 0;
    /// Rows whose text left of the gutter ends in the last part of that text's width.
    std::size_t filled = 0;
    std::size_t cells = 0;        ///< Segments right of the gutter.
    std::size_t short_cells = 0;  ///< Those too short for a line.
    /// Rows whose text right of the gutter starts where that of another row does.
    std::size_t aligned = 0;
    /// Where the text left of the gutter starts and ends on each row with text on both sides.
    std::vector<double> shared_starts;
    std::vector<double> shared_ends;

    /// Whether most rows on either side have text on the other side too.
    [[nodiscard]] bool mostly_shared() const { return 2 * shared > left && 2 * shared > right; }
};

GutterRows rows_at(std::vector<const TextSegment*> segments, double gutter, double size) {
    std::ranges::stable_sort(segments, {}, &TextSegment::group);
    double start = std::numeric_limits<double>::infinity();
    double edge = -start;
    for (const TextSegment* segment : segments) {
        if (segment->box.x0 < gutter) {
            start = std::min(start, segment->box.x0);
            edge = std::max(edge, segment->box.x1);
        }
    }
    const double reached = edge - kFilledPart * (edge - start);
    GutterRows rows;
    std::vector<double> right_starts;
    for (const Stretch& stretch : runs_of(segments, group_of_pointed)) {
        const auto row = segments.begin() + static_cast<std::ptrdiff_t>(stretch.begin);
        const auto end = segments.begin() + static_cast<std::ptrdiff_t>(stretch.end);
        const auto right =
            std::find_if(row, end, [&](const auto* cell) { return cell->box.x0 >= gutter; });
        const bool on_left = right != row;
        const bool on_right = right != end;
        rows.left += on_left;
        rows.right += on_right;
        rows.shared += on_left && on_right;
        if (on_left && on_right) {
            rows.shared_starts.push_back((*row)->box.x0);
            rows.shared_ends.push_back((*(right - 1))->box.x1);
        }
        rows.labels += on_left && on_right && right - row == 1 && !(*row)->is_substantial();
        rows.filled += on_left && (*(right - 1))->box.x1 >= reached;
        if (on_right) right_starts.push_back((*right)->box.x0);
        for (auto cell = right; cell != end; ++cell) {
            ++rows.cells;
            rows.short_cells += !(*cell)->is_substantial();
        }
    }
    std::ranges::sort(right_starts);
    const double tolerance = kAlignedStarts * size;
    for (std::size_t index = 0; index < right_starts.size(); ++index) {
        rows.aligned += (index > 0 && right_starts[index] - right_starts[index - 1] <= tolerance) ||
                        (index + 1 < right_starts.size() &&
                         right_starts[index + 1] - right_starts[index] <= tolerance);
    }
    return rows;
}

/// Whether a gutter parts labels from their values, as on a form: on most rows that have text on
/// both sides, one short segment lies left of it.
bool parts_labels_from_values(const GutterRows& rows) {
    return rows.mostly_shared() && 2 * rows.labels > rows.shared;
}

/// Whether a gutter lies inside a table, between a column of text and its cells, as in the items
/// of an invoice: most rows of the text end where their words do rather than in the last part of
/// its width, as the lines of a column would, and most segments beyond it are too short for a
/// line.
bool parts_text_from_cells(const GutterRows& rows) {
    return rows.mostly_shared() && 2 * rows.filled < rows.left && 2 * rows.short_cells > rows.cells;
}

/// The advance that the glyphs of most segments on each side of a gutter share, as in a
/// typewriter face; nothing where the text is set in type whose letters take their own widths.
std::optional<double> typewriter_pitch(Lines left, Lines right) {
    std::vector<double> pitches;
    for (const Lines side : {left, right}) {
        for (const TextSegment* segment : side) {
            if (segment->pitch > 0) pitches.push_back(segment->pitch);
        }
    }
    if (pitches.empty()) return std::nullopt;
    const double pitch = median(std::move(pitches));
    const auto mostly_in_pitch = [&](Lines side) {
        const auto count = std::ranges::count_if(side, [&](const TextSegment* segment) {
            return std::abs(segment->pitch - pitch) <= kPitchTolerance * segment->size;
        });
        return 2 * static_cast<std::size_t>(count) > side.size();
    };
    return mostly_in_pitch(left) && mostly_in_pitch(right) ? std::optional(pitch) : std::nullopt;
}

/// Whether most rows with text on both sides of a gutter end, left of it, within a few characters
/// of the longest of them, as the lines of a column in a typewriter face do, or start where the
/// first of them does, as ragged lines of typed text do, where code is indented.
bool ends_with_column(const GutterRows& rows, double pitch, double size) {
    const std::vector<double>& ends = rows.shared_ends;
    if (ends.empty()) return true;
    const auto most = [&](const std::vector<double>& places, auto&& at_edge) {
        return 2 * static_cast<std::size_t>(std::ranges::count_if(places, at_edge)) >=
               places.size();
    };
    const double edge = std::ranges::max(ends) - kTypewriterReach * pitch;
    const double margin = std::ranges::min(rows.shared_starts) + kAlignedStarts * size;
    return most(ends, [&](double end) { return end >= edge; }) ||
           most(rows.shared_starts, [&](double start) { return start <= margin; });
}

/// Segments from the left, parted into those that start left of `gutter` and the others.
std::pair<Lines, Lines> sides_of(Lines from_left, double gutter) {
    const auto right = std::ranges::partition_point(
        from_left, [&](const TextSegment* segment) { return segment->box.x0 < gutter; });
    return {{from_left.begin(), right}, {right, from_left.end()}};
}

/// The segments in the order of where they start.
std::vector<const TextSegment*> sorted_from_left(Segments segments) {
    std::vector<const TextSegment*> from_left;
    for (const TextSegment& segment : segments)
        from_left.push_back(&segment);
    std::ranges::sort(from_left, {}, [](const TextSegment* segment) { return segment->box.x0; });
    return from_left;
}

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
    /// `segments` from the left.
    explicit TableRowLines(std::vector<const TextSegment*> segments) {
        for (const Row& row : rows_of_cells(std::move(segments))) {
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

/// The middle of the first gutter that has a column on either side. A line of a column is a
/// substantial segment, or the row of a table beside another, whose cells are short.
std::optional<double> find_gutter(Segments segments) {
    const double size = common_size(segments);
    const std::vector<const TextSegment*> from_left = sorted_from_left(segments);
    const Edges edges(segments);
    std::optional<TableRowLines> table_rows;

    const auto parts_columns = [&](double gutter) {
        const std::size_t left = edges.lines_starting_before(gutter);
        if (!table_rows) table_rows.emplace(from_left);
        if (!table_rows->add_to({left, edges.lines() - left}, gutter).are_columns()) return false;
        const auto [left_side, right_side] = sides_of(from_left, gutter);
        return stand_side_by_side(left_side, right_side);
    };
    // A narrower gutter must run clean beside long columns of text.
    const auto parts_long_columns = [&](const Channel& channel) {
        const double x = channel.middle();
        const std::size_t lines = edges.lines_starting_before(x);
        const std::size_t left = edges.starting_before(x);
        const bool narrow = channel.to - channel.from <= kGutterWidth * size;
        return (!narrow || (is_long_text_column(lines, left) &&
                            is_long_text_column(edges.lines() - lines, edges.segments() - left) &&
                            lines_meet(edges, channel.from, channel.to, size))) &&
               parts_columns(x);
    };
    std::vector<Channel> found = channels(from_left, kNarrowGutterWidth * size);
    std::ranges::copy(overhung_channels(edges, size), std::back_inserter(found));
    for (const Channel& channel : found) {
        if (!parts_long_columns(channel)) continue;
        const double split = gutter_after_figures(segments, edges, channel, size, parts_columns)
                                 .value_or(channel.middle());
        const GutterRows rows = rows_at(from_left, split, size);
        // Text in a typewriter face is lined up with spaces, and is read across its rows unless
        // it is set in columns of its own.
        const auto [left_side, right_side] = sides_of(from_left, split);
        const auto pitch = typewriter_pitch(left_side, right_side);
        if (pitch && !ends_with_column(rows, *pitch, size)) continue;
        // A justified line may part at a wide word space, where the words beyond it end at the
        // margin but start anywhere.
        if (2 * rows.aligned <= rows.right) continue;
        // The other channels of such a table lie between its cells.
        if (parts_text_from_cells(rows)) return std::nullopt;
        if (!parts_labels_from_values(rows)) return split;
    }
    return std::nullopt;
}

/// Whether the rules of a table run across `split` near the segments, which makes the gap there
/// one between the cells of its rows.
bool is_ruled_across(Segments segments, double split, Rules rules) {
    double size = 0;
    Box extent = Box::of_nothing();
    for (const TextSegment& segment : segments) {
        size = std::max(size, segment.size);
        include_box(extent, segment.box);
    }
    const Box near = extent.widened(kRuleReach * size);
    std::set<double> ruled_rows;
    for (const Rule& rule : rules) {
        if (rule.x0 < split && split < rule.x1 && rule.y >= near.y0 && rule.y <= near.y1) {
            ruled_rows.insert(std::round(rule.y));
        }
    }
    return ruled_rows.size() >= kMinTableRules;
}

/// Where segments of one angle divide into two columns, if they do.
std::optional<double> detect_columns(Segments segments, Rules rules) {
    if (segments.size() < 2 * kMinColumnLines) return std::nullopt;
    const auto split = find_gutter(segments);
    if (!split || is_ruled_across(segments, *split, rules)) return std::nullopt;
    return split;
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

/// The segments from one paired row to another, both included.
Stretch rows_between(std::size_t first_row, std::size_t last_row) {
    return {first_row, last_row + 2};
}

/// The common gutter of two paired rows, where a segment between them lies across it.
std::optional<Channel> crossed_gutter(Segments segments, std::size_t upper, std::size_t lower) {
    if (upper + 2 >= lower) return std::nullopt;
    const Channel gutter{std::max(segments[upper].box.x1, segments[lower].box.x1),
                         std::min(segments[upper + 1].box.x0, segments[lower + 1].box.x0)};
    // A ragged line of one column may reach past the middle of the gutter, but not beyond it.
    const bool crossed =
        gutter.to > gutter.from &&
        std::ranges::any_of(Stretch{upper + 2, lower}.of(segments), [&](const auto& segment) {
            return segment.box.x0 < gutter.from && segment.box.x1 > gutter.to;
        });
    return crossed ? std::optional(gutter) : std::nullopt;
}

/// Full-width text, such as a heading, with columns above and below it that part at the gutter
/// it crosses, on one side at least: two loose lines of one column, each parted at a word space,
/// are no paired rows of two columns, nor the lines between them a heading.
std::optional<Stretch> find_interruption(Segments segments, const std::vector<std::size_t>& rows,
                                         Rules rules) {
    std::size_t examined = 0;
    for (std::size_t row = kMinColumnLines - 1; row + kMinColumnLines < rows.size(); ++row) {
        const auto gutter = crossed_gutter(segments, rows[row], rows[row + 1]);
        if (!gutter) continue;
        if (++examined > kMaxBreaksExamined) break;
        const Stretch above = rows_between(rows.front(), rows[row]);
        const Stretch below = rows_between(rows[row + 1], rows[row + kMinColumnLines]);
        const auto upper_split = detect_columns(above.of(segments), rules);
        if (!upper_split) continue;
        const auto lower_split = detect_columns(below.of(segments), rules);
        if (lower_split && (gutter->contains(*upper_split) || gutter->contains(*lower_split))) {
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
    const Stretch paired = rows_between(rows.front(), rows.back());
    const auto split = detect_columns(paired.of(segments), rules);
    if (!split) return std::nullopt;
    const ColumnExtents columns(paired.of(segments), *split);
    Stretch block = paired;
    while (block.begin > 0 && columns.hold(segments[block.begin - 1]))
        --block.begin;
    while (block.end < segments.size() && columns.hold(segments[block.end]))
        ++block.end;
    // A baseline whose text does not all keep within the columns, as a running head with its page
    // number over the right column, stays out of the block whole.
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
        if (!detect_columns(block.of(segments), rules)) block = paired;
    }
    if (block.of(segments).size() == segments.size()) return std::nullopt;
    return block;
}

/// The gutter that the fewest segments run across, if columns lie on either side of it and hold
/// at least as many lines as run across it.
std::optional<Gutter> find_crossed_gutter(Segments segments) {
    if (segments.size() < 2 * kMinColumnLines) return std::nullopt;
    const Edges edges(segments);
    const double size = common_size(segments);
    std::optional<TableRowLines> table_rows;
    std::optional<Gutter> best;
    for (const Gutter& gutter : edges.gutters()) {
        const double x = gutter.split;
        if (gutter.width() < kNarrowGutterWidth * size ||
            (best && std::tuple(gutter.crossings, -gutter.width()) >=
                         std::tuple(best->crossings, -best->width()))) {
            continue;
        }
        SideLines lines{edges.lines_ending_before(x),
                        edges.lines() - edges.lines_starting_before(x)};
        // A narrower gutter must run beside long columns of text.
        if (gutter.width() < kGutterWidth * size &&
            (!is_long_text_column(lines.left, edges.ending_before(x)) ||
             !is_long_text_column(lines.right, edges.segments() - edges.starting_before(x)) ||
             !lines_meet(edges, gutter.from, gutter.to, size))) {
            continue;
        }
        if (!lines.are_columns(gutter.crossings)) {
            if (!table_rows) table_rows.emplace(sorted_from_left(segments));
            lines = table_rows->add_to(lines, x);
        }
        if (lines.are_columns(gutter.crossings)) best = gutter;
    }
    return best;
}

/// Moves the segments that start left of `split` to the front, and gives their stretch.
Stretch partition_items(Segments segments, double split) {
    const auto right = std::ranges::stable_partition(
        segments, [&](const TextSegment& segment) { return segment.box.x0 < split; });
    return {0, segments.size() - right.size()};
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

/// Whether segments that keep to either side of a gutter are the first or the last lines of its
/// columns, too few to show columns alone, as above or below an equation across the page: lines
/// of text on both sides, beside one another, each but the last of a side long enough for a line.
bool are_short_columns(Segments segments, double split) {
    std::vector<const TextSegment*> sides[2];
    for (const TextSegment& segment : segments)
        sides[segment.box.x0 < split ? 0 : 1].push_back(&segment);
    for (const auto& side : sides) {
        if (side.empty() || !side.front()->is_substantial() ||
            !std::all_of(side.begin(), std::prev(side.end()),
                         [](const TextSegment* line) { return line->is_substantial(); })) {
            return false;
        }
    }
    return count_beside(sides[0], sides[1]) > 0 && count_beside(sides[1], sides[0]) > 0;
}

/// Columns with text across them, such as a title, a figure or its caption: the first run of
/// segments that either all cross the gutter or all keep to one side of it, or the left column of
/// the first or the last lines of the columns where they are too few to show columns alone.
std::optional<Stretch> find_crossed_columns(Segments segments, Rules rules) {
    const auto gutter = find_crossed_gutter(segments);
    if (!gutter || gutter->crossings == 0) return std::nullopt;
    const auto crosses = [&](const TextSegment& segment) {
        return segment.box.x0 < gutter->split && gutter->split < segment.box.x1;
    };
    const std::vector<Stretch> runs = runs_of(segments, crosses);
    const bool has_columns = std::ranges::any_of(runs, [&](const Stretch& run) {
        return !crosses(segments[run.begin]) && detect_columns(run.of(segments), rules);
    });
    if (!has_columns) return std::nullopt;
    const auto short_columns = [&](Segments lines) {
        return !detect_columns(lines, rules) && are_short_columns(lines, gutter->split);
    };
    if (!crosses(segments.front())) {
        const Segments lines = lines_above_gap(runs.front().of(segments));
        if (short_columns(lines)) return partition_items(lines, gutter->split);
    }
    if (!crosses(segments.back()) && runs.size() > 1) {
        const Segments lines = lines_below_gap(runs.back().of(segments));
        if (short_columns(lines)) {
            const std::size_t begin = segments.size() - lines.size();
            return Stretch{begin, begin + partition_items(lines, gutter->split).end};
        }
    }
    return runs.front();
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
std::optional<Stretch> find_band_break(Segments segments, Rules rules) {
    const std::vector<double> clear = clear_heights(segments);
    const double least_gap = kMinBandGap * common_size(segments);
    std::size_t examined = 0;
    for (std::size_t index = 1; index < segments.size(); ++index) {
        if (clear[index] < least_gap) continue;
        if (++examined > kMaxBreaksExamined) break;
        if (detect_columns(segments.first(index), rules) &&
            detect_columns(segments.subspan(index), rules)) {
            return Stretch{0, index};
        }
    }
    return std::nullopt;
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
        const bool across = block.x0 < split && split < block.x1;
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

/// Whether segments hold columns, alone or with other text, such as a page number, above or
/// below them.
bool holds_columns(Segments segments, Rules rules) {
    return detect_columns(segments, rules) ||
           find_column_block(segments, paired_rows(segments), rules);
}

/// Sections of columns one above the other whose gutters lie apart, as where a document goes
/// from three columns to two: the first height that no text crosses with columns above it that
/// the line below does not fit, and columns below it. Gives the stretch above.
std::optional<Stretch> find_stacked_columns(Segments segments, Rules rules) {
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
        if (channels(sorted_from_left(above), kGutterWidth * smallest_above).empty()) continue;
        // The columns above end where the next line does not fit them.
        const auto next_line = std::ranges::find_if(
            segments.subspan(index),
            [&](const auto& segment) { return segment.group != segments[index].group; });
        const auto next_end = static_cast<std::size_t>(next_line - segments.begin());
        if (detect_columns(segments.first(index), rules) &&
            !detect_columns(segments.first(next_end), rules) &&
            holds_columns(segments.subspan(index), rules)) {
            return Stretch{0, index};
        }
    }
    return std::nullopt;
}

/// Short columns at the head of a block across them, set apart from it by blank paper, as a
/// paragraph of two lines at the top of each column over a figure or a worksheet that spans both:
/// too short for columns on their own, they are read one after the other, then the block. Moves
/// the lines of the left column to the front, and gives the stretch of those of the right one.
std::optional<Stretch> find_short_columns_above(Segments segments, Rules rules) {
    const Segments top = lines_above_gap(segments);
    const std::size_t top_end = top.size();
    if (top_end == segments.size()) return std::nullopt;
    const std::vector<Stretch> rows_below = runs_of(segments.subspan(top_end), group_of);
    const auto block_rows =
        std::span(rows_below).first(std::min(rows_below.size(), kMinColumnLines));
    for (const Channel& channel :
         channels(sorted_from_left(top), kGutterWidth * common_size(top))) {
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
                return segment.box.x0 < channel.from && segment.box.x1 > channel.to;
            });
        });
        if (std::min(left, right) >= kMinShortColumnLines && block_across &&
            !is_ruled_across(top, channel.middle(), rules)) {
            return Stretch{partition_items(top, channel.middle()).end, top_end};
        }
    }
    return std::nullopt;
}

/// A stretch to be read apart from what precedes and follows it.
std::optional<Stretch> divide(Segments segments, Rules rules) {
    // Columns that nothing crosses are read whole, however unevenly long.
    if (const auto split = detect_columns(segments, rules)) {
        if (const auto float_above = find_float_above(segments, *split)) return float_above;
        if (const auto upper_row = find_band_break(segments, rules)) return upper_row;
        if (const auto table = find_table_across(segments, *split)) return table;
        return partition_items(segments, *split);
    }
    if (const auto upper = find_stacked_columns(segments, rules)) return upper;
    const std::vector<std::size_t> rows = paired_rows(segments);
    if (const auto interruption = find_interruption(segments, rows, rules)) return interruption;
    if (const auto block = find_column_block(segments, rows, rules)) return block;
    if (const auto crossed = find_crossed_columns(segments, rules)) return crossed;
    return find_short_columns_above(segments, rules);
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

std::string layout_page(std::vector<TextSegment> segments, const PageRules& rules) {
    std::erase_if(segments, [](const TextSegment& segment) { return is_blank(segment.text); });
    // The directions are read in the order of their turn from the one that most lines take, from
    // -180 up to 180 degrees, so that a page reads alike however it is turned.
    std::map<std::int32_t, std::size_t> counts;
    for (const TextSegment& segment : segments)
        ++counts[segment.angle];
    const auto most =
        std::ranges::max_element(counts, {}, [](const auto& count) { return count.second; });
    const std::int32_t main_angle = most == counts.end() ? 0 : most->first;
    std::ranges::stable_sort(segments, {}, [&](const TextSegment& segment) {
        return std::tuple(turn_from(main_angle, segment.angle), segment.angle, segment.group,
                          segment.box.x0);
    });
    // Each direction of text is read on its own, so that a note along the margin leaves the
    // columns of the page as they are.
    std::vector<std::string> texts;
    const Segments page(segments);
    for (const Stretch& run :
         runs_of(page, [](const TextSegment& segment) { return segment.angle; })) {
        const Segments direction = run.of(page);
        texts.push_back(lay_out(direction, rules.along_text_at(direction.front().angle), 0));
    }
    return join(texts, "\n");
}

}  // namespace talvine::pdf
