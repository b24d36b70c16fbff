/*
 * Turns a layer drawn in black into an ink mask, reshapes the strokes of such a mask, and blends
 * it onto a canvas in the ink's colour. `colorize_ink` has `adjust_coverage` do the shaping, which
 * goes through `spread_by_tenths` to square windows, each run as a pass along rows and then one
 * along columns. Both passes describe their window as a list of line pointers and leave the
 * arithmetic to `reduce`. A row that a pass skips keeps what the new mask was created with, so the
 * passes depend on new masks starting out as 0.
 */
#include "core/render/ink/effects.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/numeric.hpp"
#include "core/imaging/blend.hpp"
#include "core/render/ink/shade.hpp"

// Most rows of a page hold no ink, and every pass here leaves those out.

namespace talvine::render::ink {
namespace {

/// Sixteen pixels at a time, as one register holds them.
constexpr std::size_t kLanes = 16;
using Pixels = std::uint32_t __attribute__((vector_size(kLanes * sizeof(std::uint32_t))));
using Words = std::uint16_t __attribute__((vector_size(kLanes * sizeof(std::uint16_t))));
using Levels = std::uint8_t __attribute__((vector_size(kLanes)));
static_assert(std::endian::native == std::endian::little, "red is the low byte of a pixel word");

/// Thinning keeps this much of the stroke as it was, so that hairlines never vanish.
constexpr unsigned kUnthinnedTenths = 3;

/// One line for each position of the window: output pixel x is made from entry x of every line.
using Window = std::vector<const std::uint8_t*>;

// Works through the window line by line rather than pixel by pixel, with `out` holding the running
// result for the whole row. The first line is the starting value, so the window must not be empty.
template <class Value, class Combine>
void fold(const Window& window, std::span<Value> out, Combine combine) {
    std::copy_n(window.front(), out.size(), out.begin());
    for (const std::uint8_t* line : std::span(window).subspan(1)) {
        std::transform(out.begin(), out.end(), line, out.begin(), combine);
    }
}

void reduce(const Window& window, Spread mode, std::span<std::uint8_t> out) {
    if (mode == Spread::Maximum) {
        fold(window, out, [](std::uint8_t a, std::uint8_t b) { return std::max(a, b); });
    } else if (mode == Spread::Minimum) {
        fold(window, out, [](std::uint8_t a, std::uint8_t b) { return std::min(a, b); });
    } else {
        // Bytes would overflow after two full pixels, so the sums are 32 bits wide.
        std::vector<std::uint32_t> sums(out.size());
        fold(window, std::span(sums), std::plus<std::uint32_t>());
        const auto count = static_cast<std::uint32_t>(window.size());
        // Half the count is added to round to nearest: 255, 255 and 0 give (510 + 1) / 3 = 170. An
        // empty sum would come to 0 by the division too.
        std::ranges::transform(sums, out.begin(), [count](std::uint32_t sum) {
            return sum == 0 ? 0 : (sum + count / 2) / count;
        });
    }
}

Result<InkCoverage> spread_rows(const InkCoverage& coverage, unsigned radius, Spread mode,
                                const CancelFlag& cancel) {
    InkCoverage result(coverage.width, coverage.height);
    std::vector<std::uint8_t> padded(coverage.width + 2 * std::size_t{radius});
    Window window(2 * std::size_t{radius} + 1);
    // Line i starts i pixels into the padded row, so entry x of it is pixel x - radius + i. With
    // radius 1, the row 10 20 30 is padded to 10 10 20 30 30, and pixel 0 sees 10, 10 and 20. The
    // pointers are set once and hold for every row, as long as `padded` is never resized.
    for (std::size_t i = 0; i < window.size(); ++i)
        window[i] = padded.data() + i;
    for (std::uint32_t y = 0; y < coverage.height; ++y) {
        TRY(check_cancelled(cancel));
        const auto row = coverage.row(y);
        // This also keeps `front` and `back` from being called on a row of no width, which counts
        // as having no ink.
        if (!has_ink(row)) continue;
        const auto body = std::fill_n(padded.begin(), radius, row.front());
        std::fill_n(std::ranges::copy(row, body).out, radius, row.back());
        reduce(window, mode, result.row(y));
    }
    return result;
}

Result<InkCoverage> spread_columns(const InkCoverage& coverage, unsigned radius, Spread mode,
                                   const CancelFlag& cancel) {
    // Looked up once per row here, because each row is in the window of several output rows.
    std::vector<bool> inked(coverage.height);
    for (std::uint32_t y = 0; y < coverage.height; ++y)
        inked[y] = has_ink(coverage.row(y));

    InkCoverage result(coverage.width, coverage.height);
    Window window(2 * std::size_t{radius} + 1);
    for (std::int64_t y = 0; y < coverage.height; ++y) {
        TRY(check_cancelled(cancel));
        bool ink_in_reach = false;
        std::int64_t position = y - radius;
        for (const std::uint8_t*& line : window) {
            // Rows past the top or bottom are replaced by the nearest edge row: with radius 2,
            // output row 0 reads rows 0, 0, 0, 1 and 2. The lines point straight into `coverage`,
            // so nothing is copied.
            const auto source = std::clamp<std::int64_t>(position++, 0, coverage.height - 1);
            line = coverage.row(source).data();
            ink_in_reach = ink_in_reach || inked[source];
        }
        // An empty row must still be worked out when a neighbour in reach has ink, since that ink
        // may spread into it.
        if (ink_in_reach) reduce(window, mode, result.row(y));
    }
    return result;
}

Result<InkCoverage> spread_square(const InkCoverage& coverage, unsigned radius, Spread mode,
                                  const CancelFlag& cancel) {
    if (radius == 0) return coverage;
    // The largest or smallest value of a square is that of its rows' results, so two narrow passes
    // replace one over the whole square. The mean is rounded once in each pass.
    const InkCoverage across = TRY(spread_coverage(coverage, radius, mode, Axis::Rows, cancel));
    return spread_coverage(across, radius, mode, Axis::Columns, cancel);
}

/// Makes `tenths` tenths of `base` come from `other`.
void mix_in(InkCoverage& base, const InkCoverage& other, unsigned tenths) {
    // Adding 5 rounds to nearest: 3 tenths of 100 mixed into 200 give (1400 + 300 + 5) / 10 = 170.
    // `tenths` must not exceed 10, or the weight of `own` would wrap around.
    const auto mix = [tenths](std::uint8_t own, std::uint8_t added) {
        return static_cast<std::uint16_t>((10 - tenths) * own + tenths * added + 5) / 10;
    };
    for (std::uint32_t y = 0; y < base.height; ++y) {
        const auto row = base.row(y);
        // Both rows are tested, because a wider spread can have ink where `base` has none.
        if (has_ink(row) || has_ink(other.row(y))) {
            std::transform(row.begin(), row.end(), other.row(y).begin(), row.begin(), mix);
        }
    }
}

}  // namespace

InkLook ink_look(const Parameters& parameters) {
    // The values are matched to the fields of `InkLook` by position, so their order must follow
    // its declaration.
    return {fill_color(parameters), parameters.ink_opacity, parameters.ink_thickness,
            parameters.ink_softness};
}

void ink_coverage(std::span<const Rgba> layer, std::span<std::uint8_t> coverage) {
    std::size_t at = 0;
    for (; at + kLanes <= layer.size(); at += kLanes) {
        Pixels pixels;
        std::memcpy(&pixels, layer.data() + at, sizeof(pixels));
        // Green and blue are never read: the shade of a pixel is taken from its red alone.
        const auto red = __builtin_convertvector(pixels & 0xFF, Words);
        const auto alpha = __builtin_convertvector(pixels >> 24, Words);
        // At most 255 × 255 + 127, so sixteen bits hold it; and for such numbers
        // (n + 1 + n / 256) / 256 is n / 255.
        const Words ink = alpha * (255 - red) + 127;
        // For alpha 128 and red 0, `ink` is 32767 and the level (32767 + 1 + 127) / 256 = 128, the
        // same as the one-pixel version gives. The two must agree, or a pixel's value would depend
        // on its place in the layer.
        const Words levels = (ink + 1 + (ink >> 8)) >> 8;
        const auto bytes = __builtin_convertvector(levels, Levels);
        std::memcpy(coverage.data() + at, &bytes, sizeof(bytes));
    }
    // The last pixels, fewer than sixteen, go one at a time.
    for (; at < layer.size(); ++at)
        coverage[at] = ink_coverage(layer[at]);
}

InkCoverage apply_ink_effects(const RgbaImage& layer) {
    InkCoverage coverage(layer.width, layer.height);
    ink_coverage(layer.pixels, coverage.pixels);
    return coverage;
}

RgbaImage coverage_layer_image(const GrayImage& coverage) {
    RgbaImage layer(coverage.width, coverage.height);
    // With red at 0, `apply_ink_effects` turns such a layer back into the same coverage.
    std::ranges::transform(coverage.pixels, layer.pixels.begin(),
                           [](std::uint8_t value) { return Rgba{.a = value}; });
    return layer;
}

Result<InkCoverage> spread_coverage(const InkCoverage& coverage, unsigned radius, Spread mode,
                                    Axis axis, const CancelFlag& cancel) {
    return axis == Axis::Rows ? spread_rows(coverage, radius, mode, cancel)
                              : spread_columns(coverage, radius, mode, cancel);
}

Result<InkCoverage> spread_by_tenths(const InkCoverage& coverage, double amount, Spread mode,
                                     const CancelFlag& cancel) {
    // An amount of 1.3 becomes 13 tenths: radius 1, with 3 tenths of radius 2 mixed in. Less than
    // half a tenth rounds to 0 and leaves the mask as it was.
    const unsigned tenths = round_to<std::uint16_t>(amount * 10);
    InkCoverage result = TRY(spread_square(coverage, tenths / 10, mode, cancel));
    if (tenths % 10 != 0) {
        const InkCoverage wider = TRY(spread_square(coverage, tenths / 10 + 1, mode, cancel));
        // `mix_in` takes no cancel flag, so this is the last chance to stop before it.
        TRY(check_cancelled(cancel));
        mix_in(result, wider, tenths % 10);
    }
    return result;
}

Result<InkCoverage> adjust_coverage(InkCoverage coverage, double thickness, double softness,
                                    const CancelFlag& cancel) {
    if (thickness > 0) {
        coverage = TRY(spread_by_tenths(coverage, thickness, Spread::Maximum, cancel));
    } else if (thickness < 0) {
        InkCoverage thinned = TRY(spread_by_tenths(coverage, -thickness, Spread::Minimum, cancel));
        // `coverage` must still hold the original strokes here. A line one pixel wide at 255,
        // thinned by 1, falls to 0 and comes back as (3 × 255 + 5) / 10 = 77.
        mix_in(thinned, coverage, kUnthinnedTenths);
        coverage = std::move(thinned);
    }
    if (softness != 0) return spread_by_tenths(coverage, softness, Spread::Mean, cancel);
    return coverage;
}

Result<RgbaImage> colorize_ink(RgbaImage canvas, InkCoverage coverage, const InkLook& look,
                               const CancelFlag& cancel) {
    // Shaped before being clipped to the canvas, so that ink just outside can still spread into
    // it.
    const InkCoverage shaped =
        TRY(adjust_coverage(std::move(coverage), look.thickness, look.softness, cancel));
    const std::uint32_t width = std::min(canvas.width, shaped.width);
    for (std::uint32_t y = 0; y < std::min(canvas.height, shaped.height); ++y) {
        TRY(check_cancelled(cancel));
        const auto row = shaped.row(y);
        if (!has_ink(row)) continue;
        for (std::uint32_t x = 0; x < width; ++x) {
            if (row[x] == 0) continue;
            Rgba color = look.color;
            // `alpha_at` already includes the colour's own alpha, so it replaces that alpha
            // instead of scaling it.
            color.a = look.alpha_at(row[x]);
            // Weak ink can round to nothing: at 40 percent opacity, a coverage of 1 gives alpha 0.
            if (color.a != 0) imaging::blend_pixel(canvas.at(x, y), color);
        }
    }
    return canvas;
}

Result<RgbaImage> colorize_ink(RgbaImage canvas, InkCoverage coverage, const Parameters& parameters,
                               const CancelFlag& cancel) {
    return colorize_ink(std::move(canvas), std::move(coverage), ink_look(parameters), cancel);
}

}  // namespace talvine::render::ink
