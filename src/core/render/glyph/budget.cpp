/*
 * Checks canvas sizes and running totals of child bitmaps, and reports either excess as
 * `invalid_layout`.
 */
#include "core/render/glyph/budget.hpp"

#include "core/fonts/raster_budget.hpp"

namespace talvine::render::glyph {

CoreError raster_budget_error() {
    return {.message = "数学结构超过安全栅格化预算", .code = "invalid_layout"};
}

Result<void> check_raster_budget(std::int64_t width, std::int64_t height) {
    if (!fonts::fits_raster_budget(width, height)) return fail(raster_budget_error());
    return {};
}

Result<void> ChildBudget::add(const Glyph& child) {
    constexpr std::uint64_t kMaxBytes = 16'000'000;
    bytes_ += child.bitmap.pixels.size();
    // A total of exactly 16,000,000 passes. A refused child stays counted, so later calls fail
    // too.
    if (bytes_ > kMaxBytes) return fail("invalid_layout", "数学子结构超过内存预算");
    return {};
}

}  // namespace talvine::render::glyph
