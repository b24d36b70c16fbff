/*
 * Chooses the baseline for a line against the page's limits, tests whether its ink would run into
 * what stands above, and shifts finished glyph images between two rules. Glyphs and metrics count
 * rows from the baseline, while limits, profile and images count them on the page, so each step
 * adds or subtracts the baseline. Fitting may shrink the glyphs and measure the line again, so
 * metrics read earlier no longer hold afterwards.
 */
#include "core/render/line_fit/line_metrics.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>

#include "base/numeric.hpp"
#include "core/render/fine_raster.hpp"
#include "core/render/line_fit/measure.hpp"
#include "core/render/line_fit/plan.hpp"

// Where a line goes on the page when it does not fit where it comes, and what stands above it.
namespace talvine::render::line {
namespace {

// The largest scale up to 1 that keeps the ink a row inside both limits: with 59 rows of room
// above and ink reaching 80 up, 59/80. Zero or less means no room.
float allowed_scale(const LineMetrics& metrics, float baseline) {
    float scale = 1;
    if (metrics.ink_bottom > 0) {
        const float room = metrics.bottom_limit - baseline - 1;
        scale = std::min(scale, room / static_cast<float>(metrics.ink_bottom));
    }
    if (metrics.ink_top < 0) {
        const float room = baseline - metrics.top_limit - 1;
        scale = std::min(scale, room / static_cast<float>(-metrics.ink_top));
    }
    return scale;
}

// True when at least a third of the ink, weighted by coverage unless `hard`, lies above the
// profile's row in its column. Ink beyond the profile's sides still counts in the total.
bool overlaps(const PlacedGlyph& placed, std::int64_t top, std::span<const std::uint32_t> profile,
              bool hard) {
    const InkCoverage& bitmap = placed.glyph.bitmap;
    std::uint64_t total = 0;
    std::uint64_t overlapping = 0;
    for (std::int64_t row = 0; row < bitmap.height; ++row) {
        for (std::int64_t column = 0; column < bitmap.width; ++column) {
            const std::uint8_t value = bitmap.at(column, row);
            const unsigned ink = hard ? value >= InkCoverage::kSolid : value;
            const std::int64_t x = placed.ink_left() + column;
            total += ink;
            if (x < 0 || x >= std::ssize(profile)) continue;
            if (profile[x] > 0 && top + row < profile[x]) overlapping += ink;
        }
    }
    return total > 0 && 3 * overlapping >= total;
}

}  // namespace

float fit_line_to_page(LineMetrics& metrics, Line& glyphs) {
    if (!metrics.ruled) return metrics.bottom_limit - static_cast<float>(metrics.ink_bottom);

    float best_baseline = metrics.top_limit + metrics.pitch;
    float best_scale = 0;
    for (std::uint64_t rule = 1;; ++rule) {
        const float baseline = metrics.top_limit + static_cast<float>(rule) * metrics.pitch;
        if (baseline >= metrics.bottom_limit) break;
        // Strictly greater, so among equal scales the highest rule wins.
        if (const float scale = allowed_scale(metrics, baseline); scale > best_scale) {
            best_baseline = baseline;
            best_scale = scale;
        }
    }
    // With no room at any rule, writing into the margin beats shrinking the line to nothing.
    if (best_scale == 0 || best_scale == 1) return best_baseline;

    // Tops scale about the baseline, so the line stays on its rule.
    follow(metrics, glyphs, scaled(glyphs, best_scale, [&](const PlacedGlyph& placed) {
               return round_to<int>(static_cast<float>(placed.ink_top()) * best_scale);
           }));
    return best_baseline;
}

bool overlaps_profile(const Line& glyphs, float baseline, std::span<const std::uint32_t> profile,
                      bool hard) {
    const std::int64_t row = round_to<int>(baseline);
    return std::ranges::any_of(glyphs, [&](const PlacedGlyph& placed) {
        return placed.glyph.inked && overlaps(placed, row + placed.ink_top(), profile, hard);
    });
}

void fit_guided_band(const LineMetrics& metrics, std::span<fine_edit::FineGlyphImage> images,
                     float baseline) {
    if (images.empty()) return;
    int ink_top = std::numeric_limits<int>::max();
    int ink_bottom = std::numeric_limits<int>::min();
    for (const fine_edit::FineGlyphImage& image : images) {
        const int bottom = image.y + static_cast<int>(image.coverage.height);
        ink_top = std::min(ink_top, image.y + fine::kImageMargin);
        ink_bottom = std::max(ink_bottom, bottom - fine::kImageMargin);
    }
    const int need =
        ceil_to<int>(baseline - metrics.pitch + metrics.gap) - (ink_top + metrics.strike_above);
    // Ink hanging below the foot is left out of the room, so it may cross the gap.
    const int hang = metrics.ink_bottom + metrics.strike_below - metrics.foot;
    const int room = floor_to<int>(baseline - metrics.gap) - (ink_bottom - hang);
    // The foot's limit wins: with baseline 100, pitch 40 and gap 4, a head at 60 needs 4 rows, but
    // a foot at 94 allows 2. Negative room moves the images up.
    const int shift = std::min(std::max(need, 0), room);
    for (fine_edit::FineGlyphImage& image : images) {
        image.y += shift;
    }
}

}  // namespace talvine::render::line
