/*
 * Measures, scales and crops glyph bitmaps while keeping their place relative to the pen.
 * `resample` replaces the bitmap alone; `fit_within` calls it and scales offsets and advance to
 * match, and `fit_cell` then centres the result in a fixed advance. `trimmed_glyph` wraps a raw
 * canvas and crops it through `trim_to_ink`.
 */
#include "core/render/glyph/glyph.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "base/numeric.hpp"
#include "core/render/glyph/canvas.hpp"
#include "core/render/glyph/stroke.hpp"

namespace talvine::render::glyph {
namespace {

PixelBounds ink_bounds(const GrayImage& bitmap) {
    const auto is_ink = [](std::uint8_t value) { return value != 0; };
    PixelBounds bounds;
    for (std::uint32_t y = 0; y < bitmap.height; ++y) {
        const auto row = bitmap.row(y);
        const auto first = std::ranges::find_if(row, is_ink);
        if (first == row.end()) continue;
        const auto after_last = std::find_if(row.rbegin(), row.rend(), is_ink).base();
        bounds.include(first - row.begin(), y);
        // `after_last` is one past the last ink pixel, hence the - 1: ink in columns 1 to 3 gives
        // 1 and 4, and includes 1 and 3.
        bounds.include(after_last - row.begin() - 1, y);
    }
    return bounds;
}

}  // namespace

std::optional<float> stroke_width(const GrayImage& bitmap, std::uint8_t least) {
    const auto is_ink = [&](std::int64_t x, std::int64_t y) { return bitmap.at_or(x, y) >= least; };
    std::size_t area = 0;
    int perimeter = 0;
    for (std::int64_t y = 0; y < bitmap.height; ++y) {
        for (std::int64_t x = 0; x < bitmap.width; ++x) {
            if (!is_ink(x, y)) continue;
            ++area;
            perimeter += int{!is_ink(x - 1, y)} + int{!is_ink(x + 1, y)} + int{!is_ink(x, y - 1)} +
                         int{!is_ink(x, y + 1)};
        }
    }
    if (perimeter == 0) return std::nullopt;
    // The ends of a stroke count in the perimeter, so a bar of 20 × 2 gives 80 / 44, about 1.8.
    return 2.0F * area / perimeter;
}

void Glyph::resample(std::uint32_t new_width, std::uint32_t new_height, bool legacy) {
    if (!legacy) {
        bitmap = stroke::resample_mask(bitmap, new_width, new_height);
        return;
    }
    GrayImage scaled(new_width, new_height);
    stroke::project_max(bitmap, scaled);
    bitmap = std::move(scaled);
}

void Glyph::fit_within(float max_width, float max_height, bool legacy) {
    // Spans pen origin, ink and advance together: left -3, right 17 and advance 15 make 20.
    const float extent = max_of(advance, right()) - std::min(left, 0);
    const float scale = min_of(max_height / height(), max_width / max_of(extent, 1));
    // A NaN scale fails the comparison too and leaves the glyph unchanged.
    if (!(scale < 1)) return;

    // Rounding down keeps each side within its limit, and the minimum of 1 keeps a thin stroke
    // from losing its bitmap.
    const auto scaled_side = [&](int side) { return std::max(1, floor_to<int>(side * scale)); };
    resample(scaled_side(width()), scaled_side(height()), legacy);
    left = floor_to<int>(left * scale);
    top = floor_to<int>(top * scale);
    advance = max_of(std::floor(scale * advance), 1);
}

void Glyph::fit_cell(float cell_width, bool legacy) {
    // With no limit on the height, only the width can shrink the glyph.
    fit_within(cell_width, std::numeric_limits<float>::infinity(), legacy);
    // Replaces the old bearing: ink 12 wide in a cell of 20 starts at 4.
    left = std::max(0, round_to<int>((cell_width - width()) * 0.5F));
    advance = cell_width;
}

void Glyph::trim_to_ink() {
    const PixelBounds ink = ink_bounds(bitmap);
    if (ink.empty()) {
        *this = blank(advance);
        return;
    }
    if (ink.width() == width() && ink.height() == height()) return;
    bitmap = bitmap.crop(ink.left, ink.top, ink.width(), ink.height());
    // Moves the origin by what was cropped, so the ink stays put: left -2 with 3 empty columns
    // becomes 1.
    left += ink.left;
    top += ink.top;
}

Glyph trimmed_glyph(GrayImage canvas, float advance, int left, int top) {
    Glyph glyph{std::move(canvas), advance, left, top, true};
    glyph.trim_to_ink();
    return glyph;
}

}  // namespace talvine::render::glyph
