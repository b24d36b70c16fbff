#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include "pdf/text/segments.hpp"

/// What the steps of a page's layout share: segments, stretches and runs of them, and blank paper
/// down a page.
namespace talvine::pdf::layout {

/// Segments in the order of their baselines, and from the left on each.
using Segments = std::span<TextSegment>;
using Rules = std::span<const Rule>;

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

inline const auto group_of = [](const TextSegment& segment) { return segment.group; };

/// Widens `box` to hold `other`.
inline void include_box(Box& box, const Box& other) {
    box.include({other.x0, other.y0});
    box.include({other.x1, other.y1});
}

/// The box that holds all of `segments`.
inline Box extent_of(Segments segments) {
    Box extent = Box::of_nothing();
    for (const TextSegment& segment : segments)
        include_box(extent, segment.box);
    return extent;
}

/// The middle one of some values, the upper of the two middle ones of an even number, or 0 where
/// there are none.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::ranges::nth_element(values, middle);
    return *middle;
}

/// The size of most of the text, which headings and notes do not sway.
inline double common_size(Segments segments) {
    std::vector<double> sizes;
    for (const TextSegment& segment : segments)
        sizes.push_back(segment.size);
    return median(std::move(sizes));
}

/// Whether text of sizes `size` and `other` is set in type of one size, as the lines of one
/// paragraph are: a column of contents set smaller than the prose beside it is not.
inline bool in_one_size(double size, double other) {
    return std::abs(size - other) <= kSizeToleranceInParagraph * std::min(size, other);
}

/// Blank paper down the whole height of some segments.
struct Channel {
    double from;
    double to;

    [[nodiscard]] double middle() const { return (from + to) / 2; }
    [[nodiscard]] bool contains(double x) const { return from < x && x < to; }
};

/// Segments on one side of a gutter, in no particular order.
using Lines = std::span<const TextSegment* const>;

}  // namespace talvine::pdf::layout
