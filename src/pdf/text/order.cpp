#include "pdf/text/order.hpp"

#include <algorithm>
#include <bit>
#include <numeric>
#include <utility>

namespace talvine::pdf::layout {
namespace {

/// Marks on ranks, read back in the order of the ranks.
class RankMarks {
public:
    explicit RankMarks(std::size_t ranks) : words_((ranks + kBits - 1) / kBits) {}

    void mark(std::uint32_t rank) { words_[rank / kBits] |= std::uint64_t{1} << (rank % kBits); }

    template <typename Visit>
    void for_each(Visit visit) const {
        for (std::size_t word = 0; word < words_.size(); ++word) {
            for (std::uint64_t bits = words_[word]; bits != 0; bits &= bits - 1)
                visit(static_cast<std::uint32_t>(word * kBits + std::countr_zero(bits)));
        }
    }

private:
    static constexpr std::size_t kBits = 64;
    std::vector<std::uint64_t> words_;
};

/// The places of the segments in the order of `edge`, and of their places where it is the same.
template <typename Edge>
std::vector<std::uint32_t> places_by(Segments segments, Edge edge) {
    std::vector<std::uint32_t> places(segments.size());
    std::iota(places.begin(), places.end(), std::uint32_t{0});
    std::ranges::sort(places, {}, [&](std::uint32_t place) {
        return std::pair(edge(segments[place].box), place);
    });
    return places;
}

/// The rank of each place, from the places in the order of their ranks.
std::vector<std::uint32_t> ranks_of(const std::vector<std::uint32_t>& places) {
    std::vector<std::uint32_t> ranks(places.size());
    for (std::size_t rank = 0; rank < places.size(); ++rank)
        ranks[places[rank]] = static_cast<std::uint32_t>(rank);
    return ranks;
}

}  // namespace

Order::Order(Segments segments)
    : segments_(segments),
      start_place_(places_by(segments, [](const Box& box) { return box.x0; })) {
    start_rank_ = ranks_of(start_place_);
    const std::vector<std::uint32_t> end_places =
        places_by(segments, [](const Box& box) { return box.x1; });
    end_rank_ = ranks_of(end_places);
    for (const std::uint32_t place : end_places) {
        end_at_.push_back(segments[place].box.x1);
        line_end_at_.push_back(segments[place].is_substantial());
    }
}

std::vector<const TextSegment*> Order::from_left(Segments part) const {
    RankMarks marks(segments_.size());
    for (const TextSegment& segment : part)
        marks.mark(start_rank_[place_of(segment)]);
    std::vector<const TextSegment*> from_left;
    from_left.reserve(part.size());
    marks.for_each(
        [&](std::uint32_t rank) { from_left.push_back(&segments_[start_place_[rank]]); });
    return from_left;
}

Order::Ends Order::ends(Segments part) const {
    RankMarks marks(segments_.size());
    for (const TextSegment& segment : part)
        marks.mark(end_rank_[place_of(segment)]);
    Ends ends;
    ends.all.reserve(part.size());
    marks.for_each([&](std::uint32_t rank) {
        ends.all.push_back(end_at_[rank]);
        if (line_end_at_[rank]) ends.lines.push_back(end_at_[rank]);
    });
    return ends;
}

std::size_t Order::partition(Segments part, double split) {
    const auto starts_left = [&](const TextSegment& segment) { return segment.box.x0 < split; };
    // The ranks go where their segments go.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranks;
    ranks.reserve(part.size());
    for (const bool left : {true, false}) {
        for (const TextSegment& segment : part) {
            if (starts_left(segment) != left) continue;
            const std::size_t place = place_of(segment);
            ranks.emplace_back(start_rank_[place], end_rank_[place]);
        }
    }
    const auto right = std::ranges::stable_partition(part, starts_left);
    const auto first = static_cast<std::size_t>(part.data() - segments_.data());
    for (std::size_t index = 0; index < ranks.size(); ++index) {
        const auto [start, end] = ranks[index];
        const auto place = static_cast<std::uint32_t>(first + index);
        start_rank_[place] = start;
        start_place_[start] = place;
        end_rank_[place] = end;
    }
    return part.size() - right.size();
}

}  // namespace talvine::pdf::layout
