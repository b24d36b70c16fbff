#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

#include "mcp/engine/placement.hpp"
#include "mcp/inputs/glyph_tools.hpp"

/// What a request of `adjust_glyphs` does to each glyph that it selects.
namespace talvine::mcp::engine::adjustments {

/// A request that makes sense whatever the page holds, with its values in their stored units.
struct GlyphChange {
    const inputs::Nudge& request;
    /// Only meant if the request has a colour; none then is the draft's ink.
    std::optional<std::array<std::uint8_t, 3>> color;
    /// Tenths of a pixel.
    std::optional<std::int8_t> thickness;
    std::optional<std::int8_t> softness;
};

Result<GlyphChange> validate_glyph_adjustment(const inputs::Nudge& request);

/// Paper pixels, added to each glyph's own move.
struct Move {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
};

/// How the selection moves as a whole, if it does.
using Geometry = std::variant<std::monostate, Move, Placement>;

/// Applies the change to one glyph's adjustment, and checks that the result can be drawn.
Result<> check_adjustment_bounds(const GlyphChange& change, const Geometry& geometry,
                                 const LayoutGlyph& glyph, Adjustment& adjustment);

}  // namespace talvine::mcp::engine::adjustments
