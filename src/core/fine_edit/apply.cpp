#include "core/fine_edit/apply.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>

#include "base/numeric.hpp"
#include "core/imaging/blend.hpp"

namespace talvine::fine_edit {
namespace {

using render::ink::InkLook;

constexpr double kMaxSpread = 2;

/// The opacity in percent of one row; the ramp runs down the glyph before it is turned or warped.
unsigned row_opacity(const Adjustment& adjustment, std::uint32_t row, std::uint32_t height) {
    if (!adjustment.opacity_ramp) return adjustment.opacity;
    const auto [start, start_opacity] = adjustment.opacity_ramp->front();
    const auto [end, end_opacity] = adjustment.opacity_ramp->back();
    const double t = std::clamp(((row + 0.5) * 100 / height - start) / (end - start), 0.0, 1.0);
    return round_to<unsigned>((start_opacity + t * (end_opacity - start_opacity)) / 100 *
                              adjustment.opacity);
}

/// The coverage at a point given relative to the glyph's centre on the page.
std::uint8_t sample(const GrayImage& coverage, const GlyphPose& pose, PointF point) {
    if (pose.warp) point = pose.warp->inverse.map(point);
    if (!pose.aligned) point = pose.turn.undo(point);
    const double x = point.x + coverage.width / 2.0 - 0.5;
    const double y = point.y + coverage.height / 2.0 - 0.5;
    if (pose.aligned)
        return coverage.at_or(saturate_cast<std::int64_t>(x), saturate_cast<std::int64_t>(y));
    return render::ink::to_alpha(coverage, x, y);
}

/// How many rows ahead of the one being drawn the page's pixels are fetched into the cache.
constexpr std::int64_t kRowsFetchedAhead = 4;
constexpr std::uintptr_t kCacheLine = 64;

/// Asks for the cache lines of `pixels`, which will soon be read and written.
void fetch(std::span<const Rgba> pixels) {
    const auto start = reinterpret_cast<std::uintptr_t>(pixels.data());
    const std::uintptr_t end = start + pixels.size_bytes();
    for (std::uintptr_t line = start & ~(kCacheLine - 1); line < end; line += kCacheLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

/// What `blend_pixel` makes of a white pixel under `color` at each alpha: nearly all ink lands on
/// white paper, where a look-up is quicker than blending.
const std::array<Rgba, 256>& over_white(Rgba color) {
    thread_local std::optional<Rgba> made_for;
    thread_local std::array<Rgba, 256> table;
    color.a = 0;
    if (made_for != color) {
        for (unsigned alpha = 0; alpha < table.size(); ++alpha) {
            table[alpha] = kOpaqueWhite;
            imaging::blend_pixel(table[alpha],
                                 {color.r, color.g, color.b, static_cast<std::uint8_t>(alpha)});
        }
        made_for = color;
    }
    return table;
}

bool is_white(Rgba pixel) {
    return std::bit_cast<std::uint32_t>(pixel) == std::bit_cast<std::uint32_t>(kOpaqueWhite);
}

/// Copies a glyph that is neither scaled, turned nor warped pixel for pixel: the same pixels as
/// sampling it, for the most common glyph of a page, in a fraction of the time.
Result<> draw_aligned(RgbaImage& canvas, const GrayImage& coverage, PointF center, Rgba color,
                      const CancelFlag& cancel) {
    const auto left = saturate_cast<std::int64_t>(center.x - coverage.width / 2.0);
    const auto top = saturate_cast<std::int64_t>(center.y - coverage.height / 2.0);
    // The columns and rows of the coverage that land on the canvas.
    const std::int64_t first_column = std::clamp<std::int64_t>(-left, 0, coverage.width);
    const std::int64_t end_column =
        std::clamp<std::int64_t>(std::int64_t{canvas.width} - left, first_column, coverage.width);
    const std::int64_t first_row = std::clamp<std::int64_t>(-top, 0, coverage.height);
    const std::int64_t end_row =
        std::clamp<std::int64_t>(std::int64_t{canvas.height} - top, first_row, coverage.height);
    const std::int64_t columns = end_column - first_column;
    const std::array<Rgba, 256>& on_white = over_white(color);
    for (std::int64_t row = first_row; row < end_row; ++row) {
        TRY(check_cancelled(cancel));
        // The page is far larger than the caches, and a glyph's rows lie a page width apart.
        if (row + kRowsFetchedAhead < end_row) {
            const Rgba* ahead = canvas.row(top + row + kRowsFetchedAhead).data() + left;
            fetch({ahead + first_column, static_cast<std::size_t>(columns)});
        }
        const auto from = coverage.row(row).subspan(first_column, columns);
        if (!render::ink::has_ink(from)) continue;
        Rgba* to = canvas.row(top + row).data() + (left + first_column);
        for (const std::uint8_t value : from) {
            if (value != 0) {
                if (is_white(*to)) {
                    *to = on_white[value];
                } else {
                    color.a = value;
                    imaging::blend_pixel(*to, color);
                }
            }
            ++to;
        }
    }
    return {};
}

/// Whether the look and the adjustment leave a glyph's coverage as it is.
bool keeps_coverage(const InkLook& look, const Adjustment& adjustment) {
    return look.thickness == 0 && look.softness == 0 && look.strength() == InkLook::kFullStrength &&
           adjustment.opacity == 100 && !adjustment.opacity_ramp;
}

}  // namespace

InkLook adjusted_look(InkLook look, const Adjustment& adjustment) {
    look.thickness =
        std::clamp(look.thickness + adjustment.thickness / 10.0, -kMaxSpread, kMaxSpread);
    look.softness = std::clamp(look.softness + adjustment.softness / 10.0, 0.0, kMaxSpread);
    if (adjustment.color) {
        const auto [r, g, b] = *adjustment.color;
        look.color = {r, g, b, look.color.a};
    }
    return look;
}

Result<InkCoverage> fade_coverage(InkCoverage coverage, const InkLook& look,
                                  const Adjustment& adjustment, const CancelFlag& cancel) {
    if (look.strength() == InkLook::kFullStrength && adjustment.opacity == 100 &&
        !adjustment.opacity_ramp)
        return coverage;
    for (std::uint32_t y = 0; y < coverage.height; ++y) {
        TRY(check_cancelled(cancel));
        const unsigned opacity = row_opacity(adjustment, y, coverage.height);
        for (std::uint8_t& value : coverage.row(y)) {
            value = static_cast<std::uint8_t>((opacity * look.alpha_at(value) + 50) / 100);
        }
    }
    return coverage;
}

Result<> draw_posed(RgbaImage& canvas, const GrayImage& coverage, const GlyphPose& pose, Rgba color,
                    const CancelFlag& cancel) {
    if (pose.aligned) return draw_aligned(canvas, coverage, pose.center, color, cancel);
    const auto [center_x, center_y] = pose.center;
    const auto left = floor_to<std::uint32_t>(center_x + pose.paint_bounds.left);
    const auto top = floor_to<std::uint32_t>(center_y + pose.paint_bounds.top);
    const auto right =
        std::min(ceil_to<std::uint32_t>(center_x + pose.paint_bounds.right), canvas.width);
    const auto bottom =
        std::min(ceil_to<std::uint32_t>(center_y + pose.paint_bounds.bottom), canvas.height);
    for (std::uint32_t y = top; y < bottom; ++y) {
        TRY(check_cancelled(cancel));
        for (std::uint32_t x = left; x < right; ++x) {
            color.a = sample(coverage, pose, {x + 0.5 - center_x, y + 0.5 - center_y});
            if (color.a != 0) imaging::blend_pixel(canvas.at(x, y), color);
        }
    }
    return {};
}

Result<> apply_fine_edits(RgbaImage& canvas, const FineGlyphImage& glyph,
                          const Parameters& parameters, const Adjustment* adjustment,
                          const CancelFlag& cancel) {
    const Adjustment edit = adjustment ? *adjustment : Adjustment{};
    const bool in_pencil = glyph.illustration && !parameters.illustration_uses_pen;
    const InkLook look =
        adjusted_look(in_pencil ? kIllustrationLook : render::ink::ink_look(parameters), edit);

    const GlyphPose pose =
        pose_glyph(glyph.x, glyph.y, glyph.coverage.width, glyph.coverage.height, edit);
    if (keeps_coverage(look, edit))
        return draw_posed(canvas, glyph.coverage, pose, look.color, cancel);

    InkCoverage shaped =
        TRY(render::ink::adjust_coverage(glyph.coverage, look.thickness, look.softness, cancel));
    const InkCoverage faded = TRY(fade_coverage(std::move(shaped), look, edit, cancel));
    return draw_posed(canvas, faded, pose, look.color, cancel);
}

}  // namespace talvine::fine_edit
