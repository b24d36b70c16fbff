#pragma once

#include <cstdint>

#include "core/imaging/image.hpp"
#include "core/parameters.hpp"

namespace talvine::render::ink {

/// A white sheet with the grid, dots or underlines that `parameters` ask for.
RgbaImage new_paper_page(std::uint32_t width, std::uint32_t height, const Parameters& parameters);
/// Makes `page` the sheet that `new_paper_page` would make of its size, in its own memory.
void repaint_paper_page(RgbaImage& page, const Parameters& parameters);

}  // namespace talvine::render::ink
