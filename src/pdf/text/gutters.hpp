#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "pdf/text/order.hpp"
#include "pdf/text/stretch.hpp"

/// Where the text of a page parts into columns, and where a table's rules keep it together.
namespace talvine::pdf::layout {

/// A position between columns, the blank paper around it, and how many segments run across it.
struct Gutter {
    double split = 0;
    std::size_t crossings = 0;
    /// Where the segments that end before it end, and where those that start after it start.
    double from = 0;
    double to = 0;
    /// How many of the segments that run across it end before `to`, short of the text beyond it.
    std::size_t ending_before_text = 0;

    [[nodiscard]] double width() const { return to - from; }
};

/// The channels at least `least_width` wide, from the left.
std::vector<Channel> channels(const std::vector<const TextSegment*>& from_left, double least_width);

/// How many lines those of `lines` that share some height with one of `others` stand tall: a
/// display whose sign holds its limits stands as tall as the lines they were set on.
std::size_t count_beside(Lines lines, Lines others);

/// Whether the rules of a table run across `split` near the segments, which makes the gap there
/// one between the cells of its rows.
bool is_ruled_across(Segments segments, double split, Rules rules);

/// Where segments of one angle divide into two columns, if they do.
std::optional<double> detect_columns(Segments segments, const Sheet& sheet);

/// The gutter that the fewest segments run across, if columns lie on either side of it and hold
/// at least as many lines as run across it.
std::optional<Gutter> find_crossed_gutter(Segments segments, const Order& order);

}  // namespace talvine::pdf::layout
