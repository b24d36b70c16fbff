#pragma once

#include <cstdint>
#include <optional>

#include "base/cancel.hpp"
#include "base/json/fwd.hpp"
#include "mcp/review/local/polygon.hpp"

/// Counts of the ink inside a client's polygons, and of what changed between two revisions.
namespace talvine::mcp::review::local::measurements {

/// Validated polygons.
struct Polygons {
    Polygon region;
    /// Where moved content was before.
    std::optional<Polygon> previous_region;

    /// The bounds of both.
    Region crop_box() const;
};

/// A page, shown on the paper that it is measured against.
struct PageOnPaper {
    const RgbaImage& paper;
    const RgbaImage& page;
};

/// One polygon on one page.
struct Ink {
    std::uint64_t sampled_pixels = 0;
    std::uint64_t ink_pixels = 0;
    std::uint16_t max_rgb_delta = 0;
};

struct Measurements {
    Ink region;
    std::optional<Ink> previous_region;
};

/// Pixels that differ visibly between the two pages.
struct Difference {
    std::uint64_t inside_union_changed_pixels = 0;
    /// Over the whole page.
    std::uint64_t outside_union_changed_pixels = 0;
    std::uint64_t region_changed_pixels = 0;
    std::optional<std::uint64_t> previous_region_changed_pixels;
};

/// The last two are present if there was an earlier page.
struct Comparison {
    Measurements after;
    std::optional<Measurements> before;
    std::optional<Difference> difference;
};

/// All images have one size. Refuses a polygon that holds no pixel.
Result<Comparison> measure_polygons(const Polygons& polygons, PageOnPaper current,
                                    std::optional<PageOnPaper> earlier, const CancelFlag& cancel);

json::Record<Ink> describe(json::Tag<Ink>);
json::Record<Measurements> describe(json::Tag<Measurements>);
json::Record<Difference> describe(json::Tag<Difference>);

}  // namespace talvine::mcp::review::local::measurements
