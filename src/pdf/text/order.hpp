#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pdf/text/stretch.hpp"

namespace talvine::pdf::layout {

/// The segments of one direction of a page in the order of where they start and of where they
/// end, sorted once: dividing the page looks for gutters in many stretches of them, and reads the
/// order of each off these in one pass. The segments that start left of a split are moved to the
/// front through it, so that it keeps track of where each one is.
class Order {
public:
    explicit Order(Segments segments);

    /// The segments of `part`, a stretch of those given, in the order of where they start; those
    /// that start together in the order they come in.
    [[nodiscard]] std::vector<const TextSegment*> from_left(Segments part) const;

    /// Where the segments of `part` end, in order, and where those of them that are substantial
    /// do.
    struct Ends {
        std::vector<double> all;
        std::vector<double> lines;
    };
    [[nodiscard]] Ends ends(Segments part) const;

    /// Moves the segments of `part` that start left of `split` to the front, those on each side in
    /// the order they came in, and gives how many there are.
    std::size_t partition(Segments part, double split);

private:
    [[nodiscard]] std::size_t place_of(const TextSegment& segment) const {
        return static_cast<std::size_t>(&segment - segments_.data());
    }

    Segments segments_;
    /// For the segment at each place, the rank of where it starts among all of them.
    std::vector<std::uint32_t> start_rank_;
    /// The place of the segment of each such rank.
    std::vector<std::uint32_t> start_place_;
    /// For the segment at each place, the rank of where it ends, and of each rank that end and
    /// whether its segment is substantial.
    std::vector<std::uint32_t> end_rank_;
    std::vector<double> end_at_;
    std::vector<bool> line_end_at_;
};

/// What the steps of dividing one direction of a page look at beside its segments: the rules that
/// may make a table of them, and their order.
struct Sheet {
    Rules rules;
    Order& order;
};

}  // namespace talvine::pdf::layout
