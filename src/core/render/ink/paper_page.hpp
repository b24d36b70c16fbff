#pragma once

#include <cstdint>

#include "core/imaging/image.hpp"
#include "core/parameters.hpp"

namespace talvine::render::ink {

/// A white sheet with the grid, dots or underlines that `parameters` ask for.
RgbaImage new_paper_page(std::uint32_t width, std::uint32_t height, const Parameters& parameters);

}  // namespace talvine::render::ink
