#pragma once

#include <cstdint>

#include "base/result.hpp"
#include "core/render/glyph/glyph.hpp"

/// The limits that make a pathological formula fail with `invalid_layout` before it takes memory.
namespace talvine::render::glyph {

/// The error for a bitmap beyond `fonts::fits_raster_budget`.
CoreError raster_budget_error();

/// Call before allocating a canvas.
Result<void> check_raster_budget(std::int64_t width, std::int64_t height);

/// The running total of the bitmaps that one structure holds until it is composed.
class ChildBudget {
public:
    Result<void> add(const Glyph& child);

private:
    std::uint64_t bytes_ = 0;
};

}  // namespace talvine::render::glyph
