#pragma once

#include "core/imaging/image.hpp"
#include "mcp/inputs/paper.hpp"
#include "mcp/paper/edge_samples.hpp"

namespace talvine::mcp::paper {

/// The scene of a sheet whose rulings are straight and level: clean notes when they are sharp all
/// over and the paper has one colour throughout, and a photograph in any doubt.
inputs::PaperScene check_cell_grid(const focus::PaperEdgeSamples& edges, const RgbaImage& image);

}  // namespace talvine::mcp::paper
