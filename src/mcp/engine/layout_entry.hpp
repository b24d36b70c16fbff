#pragma once

#include <optional>
#include <string_view>

#include "mcp/drafts/revisions.hpp"
#include "mcp/engine/fine_layout.hpp"

namespace talvine::mcp::engine {

/// What the entries of one layout view have in common.
struct LayoutEntryContext {
    /// The view was asked for a region, so each entry shows the point by which it was selected.
    bool has_region = false;
    const drafts::DraftSettings& settings;
    /// The `adjustment_map` of `fine_edits`.
    const AdjustmentMap& adjustments;
    /// The section's prepared text.
    std::u16string_view text;
    const std::optional<Adjustments>& fine_edits;
};

/// One glyph as the layout view lists it.
json::Value layout_entry_json(const LayoutGlyph& glyph, const LayoutEntryContext& context);

}  // namespace talvine::mcp::engine
