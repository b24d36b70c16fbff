#pragma once

#include <cstdint>
#include <span>

#include "base/result.hpp"
#include "core/imaging/paper/projection.hpp"
#include "mcp/inputs/paper_layout.hpp"

/// Baselines measured by hand on a photograph, and the rulings between them.
namespace talvine::mcp::paper {

/// The y of a guide at `x`, its end segments extended. The guide's x values must increase.
float guide_height(const inputs::Guide& guide, float x);

/// Checks the guides of a `width` × `height` photograph and builds the layout that follows them.
Result<PaperLayout> validate_guides(std::uint32_t width, std::uint32_t height,
                                    std::span<const inputs::Guide> guides);

/// The ruling at `fraction` of the way from `upper` to `lower`.
imaging::Ruling guide_geometry(const inputs::Guide& upper, const inputs::Guide& lower,
                               float fraction, const imaging::ColumnValues& columns);

/// True when `lower` touches or crosses `upper` anywhere within the photograph's width.
bool compare_ruling_curves(const inputs::Guide& upper, const inputs::Guide& lower,
                           std::uint32_t width);

}  // namespace talvine::mcp::paper
