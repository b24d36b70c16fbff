#include "pdf/text/layout.hpp"

#include <algorithm>
#include <cmath>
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

bool share_one_angle(Segments segments) {
    return segments.empty() || segments.front().angle == segments.back().angle;
}

/// The middle of the first gutter that has a column on either side.
std::optional<double> find_gutter(Segments segments, double size) {
    std::vector<const TextSegment*> from_left;
    std::size_t lines_right = 0;
    for (const TextSegment& segment : segments) {
        from_left.push_back(&segment);
        lines_right += segment.is_substantial();
    }
    std::ranges::sort(from_left, {}, [](const TextSegment* segment) { return segment->box.x0; });

    std::size_t lines_left = 0;
    double covered_to = from_left.front()->box.x1;
    for (const TextSegment* segment : from_left) {
        if (segment->box.x0 - covered_to > kColumnGap * size && lines_left >= kMinColumnLines &&
            lines_right >= kMinColumnLines) {
            return (covered_to + segment->box.x0) / 2;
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
    const auto split = find_gutter(segments, size);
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
            right.box.x0 - left.box.x1 > kColumnGap * std::max(left.size, right.size) &&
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
    const double split = (left + right) / 2;
    return right > left &&
           std::ranges::any_of(Stretch{upper + 2, lower}.of(segments), [&](const auto& segment) {
               return segment.box.x0 < split && split < segment.box.x1;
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

/// Columns with other text, such as a title or a footer, above or below them.
std::optional<Stretch> find_column_block(Segments segments, const std::vector<std::size_t>& rows,
                                         Rules rules) {
    if (rows.size() < kMinColumnLines) return std::nullopt;
    const Stretch block = rows_between(rows.front(), rows.back());
    if (block.of(segments).size() == segments.size()) return std::nullopt;
    return detect_columns(block.of(segments), rules) ? std::optional(block) : std::nullopt;
}

/// Moves the segments that start left of `split` to the front, and gives their stretch.
Stretch partition_items(Segments segments, double split) {
    const auto right = std::ranges::stable_partition(
        segments, [&](const TextSegment& segment) { return segment.box.x0 < split; });
    return {0, segments.size() - right.size()};
}

/// A stretch to be read apart from what precedes and follows it.
std::optional<Stretch> divide(Segments segments, Rules rules) {
    const std::vector<std::size_t> rows = paired_rows(segments);
    if (const auto interruption = find_interruption(segments, rows, rules)) return interruption;
    if (const auto block = find_column_block(segments, rows, rules)) return block;
    if (const auto split = detect_columns(segments, rules))
        return partition_items(segments, *split);
    return std::nullopt;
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
    const bool divisible = depth <= kMaxDepth && share_one_angle(segments);
    const auto middle = divisible ? divide(segments, rules) : std::nullopt;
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
    return lay_out(segments, rules, 0);
}

}  // namespace talvine::pdf
