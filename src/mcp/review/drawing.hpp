#pragma once

#include <optional>
#include <span>

#include "mcp/inputs/paper_layout.hpp"
#include "mcp/review/reply.hpp"

/// A drawing whose frame does not sit square on a photographed sheet looks pasted on.
namespace talvine::mcp::review::drawing {

/// Adds "diagram_perspective_check" and its hint to a review, if the paper has a perspective to
/// follow and a drawing is on the page. With `filter`, only drawings that reach into it count.
void drawing_alignment_report(json::Value& reply, const std::optional<PaperLayout>& layout,
                              const PageAddress& address,
                              std::span<const engine::DrawingEntry> drawings, CanvasSize page,
                              std::optional<Region> filter = std::nullopt);

}  // namespace talvine::mcp::review::drawing
