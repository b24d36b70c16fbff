#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/json/fwd.hpp"

namespace talvine::mcp::inputs {

/// Pixels of an image as {x, y}.
using Point = std::array<std::uint32_t, 2>;

/// Whether an imported sheet keeps its perspective or is straightened.
enum class PaperMode { Photo, Flatten };

/// What an imported background shows.
enum class PaperScene { Artwork, CleanNotes, Photographed };

/// One writable baseline, measured by hand on a paper photograph.
struct Guide {
    std::uint16_t row = 0;
    Point left{};
    Point right{};
    std::vector<Point> via;

    bool operator==(const Guide&) const = default;
};

json::Enumeration<PaperMode> describe(json::Tag<PaperMode>);
json::Enumeration<PaperScene> describe(json::Tag<PaperScene>);
json::Record<Guide> describe(json::Tag<Guide>);

}  // namespace talvine::mcp::inputs
