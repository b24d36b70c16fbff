#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/json/fwd.hpp"
#include "mcp/review/pixels.hpp"
#include "mcp/review/writing_area.hpp"

/// The measurements that every page review makes, for the top, middle and bottom third of a page.
namespace talvine::mcp::review {

/// How much a page differs from its paper, and where.
struct Changes {
    int max_rgb_delta = 0;
    std::array<std::uint64_t, 3> by_third{};
    std::uint64_t outside_reference = 0;

    bool is_visible() const { return max_rgb_delta >= kVisibleDelta; }
    std::string_view visibility() const;
};

/// `reference` is the closed outline of where the writing should be.
Result<Changes> scan_changes(const Inspection& inspection, const Polyline& reference);

/// How far the baselines lie from the nearest dark horizontal ridge of the paper.
json::Value ridge_thirds_json(const Inspection& inspection, float line_spacing);

}  // namespace talvine::mcp::review
