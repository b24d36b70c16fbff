/*
 * Finds percentiles by nearest rank, adding up histogram bins from the smallest drop until the sum
 * passes the rank: of 10 values, the 90th percentile is the ninth, at index 8.
 */
#include "mcp/review/pixels.hpp"

#include "base/numeric.hpp"

namespace talvine::mcp::review {

std::uint64_t nearest_rank(std::uint64_t percent, std::uint64_t count) {
    return saturating_sub(div_ceil(percent * count, 100), 1);
}

std::optional<int> DropHistogram::percentile(std::uint64_t percent) const {
    const std::uint64_t rank = nearest_rank(percent, count_);
    std::uint64_t seen = 0;
    for (std::size_t drop = 0; drop < bins_.size(); ++drop) {
        seen += bins_[drop];
        if (seen > rank) return static_cast<int>(drop);
    }
    // Reached for an empty histogram, where the sum never passes rank 0.
    return std::nullopt;
}

}  // namespace talvine::mcp::review
