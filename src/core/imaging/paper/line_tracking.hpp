#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/imaging/paper/projection.hpp"
#include "core/imaging/paper/sheet.hpp"

namespace talvine::imaging {

inline constexpr std::size_t kMiddleStrip = kRulingColumns / 2;

/// Ruled lines followed through nine narrow vertical strips, in pixels of the working copy.
struct TrackedLines {
    /// The x of each strip.
    ColumnValues columns{};
    /// Each line's y in each strip, top to bottom; there are at least six.
    std::vector<ColumnValues> lines;
    /// The share of the middle strip's lines that could be followed all the way.
    float confidence = 0;

    /// The y of every line at `x`, extrapolated beyond the outer strips.
    std::vector<float> heights_at(float x) const;
};

/// Finds evenly spaced lines in the middle strip and follows them outwards; none if too few of
/// them can be followed.
std::optional<TrackedLines> track_lines(const Sheet& sheet);

}  // namespace talvine::imaging
