#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/parameters.hpp"
#include "mcp/drafts/revisions.hpp"

/// A draft stores a creation style, a paper layout and tuned controls, never render parameters.
/// They are derived here for every render.
namespace talvine::mcp::controls {

/// The validated parameters of one section, counted from 1. The controls win over the paper layout,
/// and that over the style. `controls` is that of `settings`, or a candidate for it.
Result<Parameters> effective_parameters(const drafts::DraftSettings& settings,
                                        std::uint32_t section, const json::Value& controls);

/// "#RRGGBB" as red, green, blue and an alpha of 255.
Result<std::array<std::uint8_t, 4>> parse_ink(std::string_view text);

/// Whether strokes can be thickened or softened by this much: -2..2, in tenths.
bool is_stroke_spread(double pixels);

/// Sets "export_blur_px" or "export_blur_gradient" in a reply.
void write_export_blur_json(const ExportBlur& blur, json::Value& object);

}  // namespace talvine::mcp::controls
