#include "pdf/text/gutters.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <set>
#include <tuple>
#include <utility>

#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "pdf/text/table_rows.hpp"

namespace talvine::pdf::layout {
namespace {

/// How many of its own lines a segment's ink stands tall, at least one: a large operator and the
/// limits it holds over and under it reach past the line's box.
std::size_t lines_tall(const TextSegment& segment) {
    const double height = segment.box.y1 - segment.box.y0;
    if (!(height > 0)) return 1;
    const double ink = height + segment.reach_above + segment.reach_below;
    return std::max<std::size_t>(1, static_cast<std::size_t>(ink / height));
}

/// How many of the sorted values lie below `x`.
std::size_t count_below(const std::vector<double>& sorted, double x) {
    return static_cast<std::size_t>(std::ranges::lower_bound(sorted, x) - sorted.begin());
}

/// Where segments start and end along their baselines, and where their substantial ones do.
class Edges {
public:
    /// `from_left`: the segments in the order of where they start; `ends`: where they end.
    Edges(const std::vector<const TextSegment*>& from_left, Order::Ends ends)
        : ends_(std::move(ends.all)), line_ends_(std::move(ends.lines)) {
        starts_.reserve(ends_.size());
        line_starts_.reserve(line_ends_.size());
        for (const TextSegment* segment : from_left) {
            starts_.push_back(segment->box.x0);
            if (segment->is_substantial()) line_starts_.push_back(segment->box.x0);
        }
        find_gutters();
    }

    /// The gutters in the middle between neighbouring edges, from the left, where some segment
    /// ends before and some starts after.
    [[nodiscard]] const std::vector<Gutter>& gutters() const { return gutters_; }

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
        gutters_.reserve(edges.size());
        // Of the edges below the middle, and of the ends below the text after it.
        std::size_t ended = 0;
        std::size_t started = 0;
        std::size_t ended_before_text = 0;
        for (std::size_t index = 0; index + 1 < edges.size(); ++index) {
            const double x = (edges[index] + edges[index + 1]) / 2;
            while (ended < ends_.size() && ends_[ended] < x)
                ++ended;
            while (started < starts_.size() && starts_[started] < x)
                ++started;
            if (ended == 0 || started == starts_.size()) continue;
            while (ended_before_text < ends_.size() && ends_[ended_before_text] < starts_[started])
                ++ended_before_text;
            gutters_.push_back({.split = x,
                                .crossings = started - ended,
                                .from = ends_[ended - 1],
                                .to = starts_[started],
                                .ending_before_text = ended_before_text - ended});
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

/// Whether every segment of `side` opens in type clearly smaller than most of the text of `other`
/// does, by the size of its first glyph: as the names of keys and their notes stand in a margin
/// beside their descriptions, or as the lines of a listing open with their small numbers, where
/// the columns of a page are set in its text's size.
bool in_smaller_type(Lines side, Lines other) {
    std::vector<double> sizes;
    for (const TextSegment* segment : other)
        sizes.push_back(segment->size);
    const double size = median(std::move(sizes));
    return !side.empty() && std::ranges::all_of(side, [&](const TextSegment* segment) {
        return segment->size < kMinSizeShareInBlock * size;
    });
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

/// Gutters that a few lines on the left reach into but not across, as an address too long for its
/// justified column does: the gutter runs from the edge where most lines of the column end to the
/// start of the text beyond it. Ragged lines end anywhere, and their longest reach no gutter.
std::vector<Channel> overhung_channels(const Edges& edges, double size) {
    std::vector<Channel> found;
    for (const Gutter& gutter : edges.gutters()) {
        if (gutter.crossings == 0 || gutter.width() <= kNarrowGutterWidth * size ||
            gutter.ending_before_text != gutter.crossings) {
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

GutterRows rows_at(Segments segments, double gutter, double size) {
    double start = std::numeric_limits<double>::infinity();
    double edge = -start;
    for (const TextSegment& segment : segments) {
        if (segment.box.x0 < gutter) {
            start = std::min(start, segment.box.x0);
            edge = std::max(edge, segment.box.x1);
        }
    }
    const double reached = edge - kFilledPart * (edge - start);
    GutterRows rows;
    std::vector<double> right_starts;
    for (const Stretch& stretch : runs_of(segments, group_of)) {
        const Segments row = stretch.of(segments);
        const auto right = std::ranges::find_if(
            row, [&](const TextSegment& cell) { return cell.box.x0 >= gutter; });
        const bool on_left = right != row.begin();
        const bool on_right = right != row.end();
        // A display as tall as several lines holds as many rows, each starting where it does.
        const auto tallest = [](auto first, auto last) {
            std::size_t lines = 0;
            for (; first != last; ++first)
                lines = std::max(lines, lines_tall(*first));
            return lines;
        };
        rows.left += tallest(row.begin(), right);
        const std::size_t right_rows = tallest(right, row.end());
        rows.right += right_rows;
        rows.shared += on_left && on_right;
        if (on_left && on_right) {
            rows.shared_starts.push_back(row.front().box.x0);
            rows.shared_ends.push_back(std::prev(right)->box.x1);
        }
        rows.labels +=
            on_left && on_right && right - row.begin() == 1 && !row.front().is_substantial();
        rows.filled += on_left && std::prev(right)->box.x1 >= reached;
        right_starts.insert(right_starts.end(), right_rows, on_right ? right->box.x0 : 0);
        for (auto cell = right; cell != row.end(); ++cell) {
            ++rows.cells;
            rows.short_cells += !cell->is_substantial();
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

/// The next of `all` beyond a channel where the short pieces of text between them go with the
/// text before the channel, as the pages of a column of contents set flush right without leaders,
/// a wide space after the entries and a gutter's width before the next column: each stands on a
/// baseline of the text before, few stand on one of the text beyond in its type, and all end at
/// one edge. Where `all` are the channels beside the text before, text above or below may run
/// across the next of them, as a title does: it is no piece.
std::optional<Channel> pieces_end_lines_before(Segments segments,
                                               const std::vector<const TextSegment*>& from_left,
                                               const Channel& channel,
                                               const std::vector<Channel>& all, double size) {
    const auto next =
        std::ranges::find_if(all, [&](const Channel& other) { return other.from >= channel.to; });
    if (next == all.end()) return std::nullopt;
    const auto start = [](const TextSegment* segment) { return segment->box.x0; };
    std::vector<const TextSegment*> pieces;
    std::copy_if(std::ranges::lower_bound(from_left, channel.to, {}, start),
                 std::ranges::lower_bound(from_left, next->to, {}, start),
                 std::back_inserter(pieces),
                 [&](const TextSegment* segment) { return segment->box.x1 <= next->from; });
    if (pieces.size() < kMinColumnLines) return std::nullopt;
    double edge = -std::numeric_limits<double>::infinity();
    double least_end = std::numeric_limits<double>::infinity();
    for (const TextSegment* piece : pieces) {
        if (piece->is_substantial()) return std::nullopt;
        edge = std::max(edge, piece->box.x1);
        least_end = std::min(least_end, piece->box.x1);
    }
    if (edge - least_end > kJustifiedEdge * size) return std::nullopt;
    // The text on either side, by its line.
    std::vector<const TextSegment*> before;
    std::vector<const TextSegment*> beyond;
    for (const TextSegment& segment : segments) {
        if (segment.box.x1 <= channel.from) before.push_back(&segment);
        if (segment.box.x0 >= next->to) beyond.push_back(&segment);
    }
    std::ranges::stable_sort(before, {}, &TextSegment::group);
    std::ranges::stable_sort(beyond, {}, &TextSegment::group);
    const auto on_baseline_of = [](const auto& side, const TextSegment& piece, bool in_its_type) {
        const double baseline = baseline_of(piece);
        const auto [first, last] =
            std::ranges::equal_range(side, piece.group, {}, &TextSegment::group);
        return std::any_of(first, last, [&](const TextSegment* other) {
            return std::abs(baseline_of(*other) - baseline) <= kOneBaseline * piece.size &&
                   (!in_its_type || in_one_size(other->size, piece.size));
        });
    };
    std::size_t beside_beyond = 0;
    for (const TextSegment* piece : pieces) {
        if (!on_baseline_of(before, *piece, false)) return std::nullopt;
        beside_beyond += on_baseline_of(beyond, *piece, true);
    }
    if (2 * beside_beyond >= pieces.size()) return std::nullopt;
    return *next;
}

/// The channels of the segments that share some height with the text that ends before a place:
/// the gutter of two columns under a title that spans them runs clear there. Nothing where every
/// segment shares it. A page asks at each of its gutters from the left, so the height of the text
/// that ends before each place is kept, and the channels of the height last asked about.
class ChannelsBeside {
public:
    ChannelsBeside(const std::vector<const TextSegment*>& from_left, double least_width)
        : from_left_(from_left), least_width_(least_width) {}

    [[nodiscard]] const std::optional<std::vector<Channel>>& before(double x) {
        if (ends_.empty()) find_heights();
        const auto ended =
            static_cast<std::size_t>(std::ranges::upper_bound(ends_, x) - ends_.begin());
        if (ended == 0) return nothing_;
        const auto height = heights_[ended - 1];
        const auto [top, bottom] = height;
        // Every segment shares a height that reaches past each one's top and bottom.
        if (least_y1_ > top && greatest_y0_ < bottom) return nothing_;
        if (height != last_height_) {
            last_height_ = height;
            std::vector<const TextSegment*> beside;
            for (const TextSegment* segment : from_left_) {
                if (segment->box.y1 > top && segment->box.y0 < bottom) beside.push_back(segment);
            }
            last_ = beside.empty() ? std::nullopt : std::optional(channels(beside, least_width_));
        }
        return last_;
    }

private:
    void find_heights() {
        std::vector<const TextSegment*> by_end = from_left_;
        std::ranges::sort(by_end, {}, [](const TextSegment* segment) { return segment->box.x1; });
        double top = std::numeric_limits<double>::infinity();
        double bottom = -top;
        for (const TextSegment* segment : by_end) {
            top = std::min(top, segment->box.y0);
            bottom = std::max(bottom, segment->box.y1);
            ends_.push_back(segment->box.x1);
            heights_.emplace_back(top, bottom);
            least_y1_ = std::min(least_y1_, segment->box.y1);
            greatest_y0_ = std::max(greatest_y0_, segment->box.y0);
        }
    }

    const std::vector<const TextSegment*>& from_left_;
    double least_width_;
    /// Where the segments end, in order, and the height of those up to each.
    std::vector<double> ends_;
    std::vector<std::pair<double, double>> heights_;
    double least_y1_ = std::numeric_limits<double>::infinity();
    double greatest_y0_ = -std::numeric_limits<double>::infinity();
    std::optional<std::pair<double, double>> last_height_;
    std::optional<std::vector<Channel>> last_;
    std::optional<std::vector<Channel>> nothing_;
};

/// As `pieces_end_lines_before`, where the channel after the pieces runs clear only beside the
/// text before the channel.
std::optional<Channel> pieces_end_lines_beside(Segments segments,
                                               const std::vector<const TextSegment*>& from_left,
                                               const Channel& channel, ChannelsBeside& beside_of,
                                               double size) {
    const auto& beside = beside_of.before(channel.from);
    if (!beside) return std::nullopt;
    return pieces_end_lines_before(segments, from_left, channel, *beside, size);
}

/// Whether a listing stands beside what it typesets, lines too short to weigh as lines of a
/// column: a formula, a heading or the cells of a small table, words rather than the numbers of
/// lines. Most of the listing's lines are in a face whose letters take one width; nothing crosses
/// the gutter, and most baselines of either side keep to it, where the cells of a table share
/// their rows.
bool beside_short_lines(Segments segments, Lines left_side, Lines right_side, double gutter,
                        const SideLines& lines, double size) {
    const bool left_lines = lines.left >= kMinColumnLines;
    if (left_lines == (lines.right >= kMinColumnLines)) return false;
    if (std::ranges::any_of(left_side,
                            [&](const TextSegment* segment) { return segment->box.x1 > gutter; })) {
        return false;
    }
    const Lines listing = left_lines ? left_side : right_side;
    std::size_t listing_lines = 0;
    std::size_t in_pitch = 0;
    for (const TextSegment* line : listing) {
        listing_lines += line->is_substantial();
        in_pitch += line->is_substantial() && line->pitch > 0;
    }
    if (2 * in_pitch <= listing_lines) return false;
    const Lines typeset = left_lines ? right_side : left_side;
    // A display counts the lines it stands tall: a sign that took its limits in reaches over the
    // lines they were set on.
    std::size_t typeset_lines = 0;
    for (const TextSegment* segment : typeset) {
        if (std::ranges::any_of(CodePoints(segment->text), is_alphabetic))
            typeset_lines += lines_tall(*segment);
    }
    if (typeset_lines < kMinColumnLines) return false;
    const GutterRows rows = rows_at(segments, gutter, size);
    return 2 * rows.shared <= rows.left && 2 * rows.shared <= rows.right;
}

/// The middle of the first gutter that has a column on either side. A line of a column is a
/// substantial segment, or the row of a table beside another, whose cells are short, or a line
/// that the listing beside it typesets.
std::optional<double> find_gutter(Segments segments, const Order& order) {
    const double size = common_size(segments);
    const std::vector<const TextSegment*> from_left = order.from_left(segments);
    const Edges edges(from_left, order.ends(segments));
    std::optional<TableRowLines> table_rows;

    const auto parts_columns = [&](double gutter) {
        const std::size_t left = edges.lines_starting_before(gutter);
        const SideLines lines{left, edges.lines() - left};
        const auto [left_side, right_side] = sides_of(from_left, gutter);
        // The rows of tables only add lines, and are looked for where the lines fall short.
        if (!lines.are_columns()) {
            if (!table_rows) table_rows.emplace(segments);
            if (!table_rows->add_to(lines, gutter).are_columns() &&
                !beside_short_lines(segments, left_side, right_side, gutter, lines, size)) {
                return false;
            }
        }
        return stand_side_by_side(left_side, right_side);
    };
    // A narrower gutter must run clean beside long columns of text.
    const auto parts_long_columns = [&](const Channel& channel) {
        const double x = channel.middle();
        const std::size_t lines = edges.lines_starting_before(x);
        const std::size_t left = edges.starting_before(x);
        const bool narrow = channel.to - channel.from <= kGutterWidth * size;
        const auto long_text_columns = [&] {
            const auto [left_side, right_side] = sides_of(from_left, x);
            return is_long_text_column(lines, left) &&
                   is_long_text_column(edges.lines() - lines, edges.segments() - left) &&
                   lines_meet(edges, channel.from, channel.to, size) &&
                   !in_smaller_type(left_side, right_side) &&
                   !in_smaller_type(right_side, left_side);
        };
        return (!narrow || long_text_columns()) && parts_columns(x);
    };
    std::vector<Channel> found = channels(from_left, kNarrowGutterWidth * size);
    ChannelsBeside beside(from_left, kNarrowGutterWidth * size);
    const std::vector<Channel> clear = found;
    std::ranges::copy(overhung_channels(edges, size), std::back_inserter(found));
    // Whether the columns part at a channel: not at all, at a split, or not that it shows.
    enum class Verdict { None, Split, Unknown };
    const auto weigh = [&](const Channel& channel) -> std::pair<Verdict, double> {
        if (!parts_long_columns(channel)) return {Verdict::Unknown, 0};
        const double split = gutter_after_figures(segments, edges, channel, size, parts_columns)
                                 .value_or(channel.middle());
        const GutterRows rows = rows_at(segments, split, size);
        // Text in a typewriter face is lined up with spaces, and is read across its rows unless
        // it is set in columns of its own.
        const auto [left_side, right_side] = sides_of(from_left, split);
        const auto pitch = typewriter_pitch(left_side, right_side);
        if (pitch && !ends_with_column(rows, *pitch, size)) return {Verdict::Unknown, 0};
        // A justified line may part at a wide word space, where the words beyond it end at the
        // margin but start anywhere.
        if (2 * rows.aligned <= rows.right) return {Verdict::Unknown, 0};
        // The other channels of such a table lie between its cells.
        if (parts_text_from_cells(rows)) return {Verdict::None, 0};
        if (!parts_labels_from_values(rows)) return {Verdict::Split, split};
        return {Verdict::Unknown, 0};
    };
    const auto split_at = [&](const std::optional<Channel>& channel) -> std::optional<double> {
        if (!channel) return std::nullopt;
        const auto [verdict, split] = weigh(*channel);
        return verdict == Verdict::Split ? std::optional(split) : std::nullopt;
    };
    // Each channel is weighed against all the text, so a page of thousands of them, as a baseline
    // of raised marks each a gutter's width from the next, is weighed at its first few only.
    if (found.size() > kMaxBreaksExamined) found.resize(kMaxBreaksExamined);
    for (const Channel& channel : found) {
        // Where the pieces beyond a channel end the lines before it, the columns part at the
        // channel after them, if they part there at all.
        if (const auto split =
                split_at(pieces_end_lines_before(segments, from_left, channel, clear, size))) {
            return split;
        }
        if (const auto split =
                split_at(pieces_end_lines_beside(segments, from_left, channel, beside, size))) {
            return split;
        }
        const auto [verdict, split] = weigh(channel);
        if (verdict == Verdict::Split) return split;
        if (verdict == Verdict::None) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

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

std::size_t count_beside(Lines lines, Lines others) {
    std::vector<std::pair<double, double>> spans;
    for (const TextSegment* other : others)
        spans.emplace_back(other->box.y0, other->box.y1);
    std::ranges::sort(spans);
    // The lowest bottom among the spans up to each one.
    std::vector<double> reach;
    for (const auto& span : spans)
        reach.push_back(std::max(reach.empty() ? span.second : reach.back(), span.second));
    std::size_t beside = 0;
    for (const TextSegment* line : lines) {
        const auto above =
            std::ranges::lower_bound(spans, line->box.y1, {}, &std::pair<double, double>::first);
        const auto count = static_cast<std::size_t>(above - spans.begin());
        if (count > 0 && reach[count - 1] > line->box.y0) beside += lines_tall(*line);
    }
    return beside;
}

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
std::optional<double> detect_columns(Segments segments, const Sheet& sheet) {
    if (segments.size() < 2 * kMinColumnLines) return std::nullopt;
    const auto split = find_gutter(segments, sheet.order);
    if (!split || is_ruled_across(segments, *split, sheet.rules)) return std::nullopt;
    return split;
}

std::optional<Gutter> find_crossed_gutter(Segments segments, const Order& order) {
    if (segments.size() < 2 * kMinColumnLines) return std::nullopt;
    const std::vector<const TextSegment*> from_left = order.from_left(segments);
    const Edges edges(from_left, order.ends(segments));
    const double size = common_size(segments);
    std::optional<TableRowLines> table_rows;
    std::optional<Gutter> best;
    ChannelsBeside channels_beside(from_left, kNarrowGutterWidth * size);
    const auto beats_best = [&](const Gutter& gutter) {
        return !best || std::tuple(gutter.crossings, -gutter.width()) <
                            std::tuple(best->crossings, -best->width());
    };
    const auto parts_columns = [&](const Gutter& gutter) {
        const double x = gutter.split;
        if (gutter.width() < kNarrowGutterWidth * size) return false;
        SideLines lines{edges.lines_ending_before(x),
                        edges.lines() - edges.lines_starting_before(x)};
        // A narrower gutter must run beside long columns of text.
        if (gutter.width() < kGutterWidth * size &&
            (!is_long_text_column(lines.left, edges.ending_before(x)) ||
             !is_long_text_column(lines.right, edges.segments() - edges.starting_before(x)) ||
             !lines_meet(edges, gutter.from, gutter.to, size))) {
            return false;
        }
        if (!lines.are_columns(gutter.crossings)) {
            if (!table_rows) table_rows.emplace(segments);
            lines = table_rows->add_to(lines, x);
        }
        return lines.are_columns(gutter.crossings);
    };
    // The gutter after the short pieces beyond `gutter`, beside the text before it, where they go
    // with that text, as the pages of a column of contents whose entries a title across the page
    // or an entry of two lines runs across.
    const auto after_pieces = [&](const Gutter& gutter) -> std::optional<Gutter> {
        const auto& beside = channels_beside.before(gutter.from);
        if (!beside) return std::nullopt;
        const auto channel = std::ranges::find_if(
            *beside, [&](const Channel& other) { return other.to > gutter.split; });
        if (channel == beside->end()) return std::nullopt;
        const auto next = pieces_end_lines_before(segments, from_left, *channel, *beside, size);
        if (!next) return std::nullopt;
        // Of the gutters within that channel, the widest.
        std::optional<Gutter> widest;
        for (const Gutter& other : edges.gutters()) {
            if (next->contains(other.split) && (!widest || other.width() > widest->width()))
                widest = other;
        }
        return widest;
    };
    for (const Gutter& gutter : edges.gutters()) {
        if (!beats_best(gutter) || !parts_columns(gutter)) continue;
        // Where the pieces beyond it go with the text before it, the columns part at the gutter
        // after them, if they part there at all.
        if (const auto after = after_pieces(gutter); after && parts_columns(*after)) {
            if (beats_best(*after)) best = after;
            continue;
        }
        best = gutter;
    }
    return best;
}

}  // namespace talvine::pdf::layout
