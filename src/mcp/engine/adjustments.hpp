#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "mcp/drafts/revisions.hpp"
#include "mcp/engine/engine_state.hpp"
#include "mcp/engine/placement.hpp"

namespace talvine::mcp::engine::adjustments {

struct Adjusted {
    /// Present after a `natural_line` or a `target_quad`.
    std::optional<PlacementReport> placement;
    std::uint32_t revision = 0;
    /// The glyphs whose adjustment was written.
    std::size_t count = 0;
};

/// Merges the request into the section's saved glyph edits, and commits them as a new revision.
/// Nothing is saved unless every selected glyph can take the change.
Result<Adjusted> adjust_glyphs(EngineState& state, const drafts::DraftSettings& settings,
                               const drafts::PreparedSection& section, const inputs::Nudge& request,
                               const CancelFlag& cancel);

}  // namespace talvine::mcp::engine::adjustments
