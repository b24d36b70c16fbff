#pragma once

#include <cstddef>

#include "base/result.hpp"
#include "core/render/page_state.hpp"
#include "core/render/units.hpp"

namespace talvine::render::illustration {

/// Redraws the picture of an `Image` unit as a sketch, centred below the current line or, if it
/// does not fit there, at the top of the next page.
Result<> place_illustration(PageState& page, const RenderJob& job, const Unit& unit,
                            std::size_t unit_index);

}  // namespace talvine::render::illustration
