#pragma once

#include <cstdint>
#include <vector>

#include "core/imaging/image.hpp"
#include "core/parameters.hpp"

namespace talvine::render::ink {

/// A white sheet with the grid, dots or underlines that `parameters` ask for.
RgbaImage new_paper_page(std::uint32_t width, std::uint32_t height, const Parameters& parameters);
/// The upright lines of the grid that `new_paper_page` prints across a sheet of this width.
struct GridWalls {
    /// The left column of each line, the closing line at the right edge of the area last.
    std::vector<std::int64_t> columns;
    /// How wide a line is, but for the closing one, which is one pixel wide.
    std::int64_t stroke = 1;
};
GridWalls grid_walls(std::uint32_t width, const Parameters& parameters);

/// Makes `page` the sheet that `new_paper_page` would make of its size, in its own memory.
void repaint_paper_page(RgbaImage& page, const Parameters& parameters);

}  // namespace talvine::render::ink
