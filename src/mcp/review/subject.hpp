#pragma once

#include <cstdint>

#include "base/cancel.hpp"
#include "core/parameters.hpp"
#include "mcp/drafts/revisions.hpp"
#include "mcp/engine/page_image.hpp"
#include "mcp/engine/page_layout.hpp"
#include "mcp/review/reply.hpp"

namespace talvine::mcp::review {

/// The page that a preview is of, with the means to render it. Use it under the render lock.
struct Subject {
    engine::EngineState& engine;
    const drafts::DraftSettings& settings;
    const drafts::PreparedSection& section;
    std::uint64_t page = 1;
    const CancelFlag& cancel;

    PageAddress address() const;
    Result<Parameters> parameters() const;
    Result<engine::PageLayout> render_layout() const;
    /// From the render cache, unless it is missing there or `fresh` is set.
    Result<engine::RenderedPage> render_image(bool fresh = false) const;
};

}  // namespace talvine::mcp::review
