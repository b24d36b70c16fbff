/*
 * Draws line segments into coverage masks and scales such masks. Polylines are measured first, so
 * that a canvas of the right size can be made, then drawn segment by segment and trimmed to a
 * glyph. Ink is combined by taking the darker value, not by adding, so joints and crossings do not
 * build up and the order of segments does not matter. Scaling works in whole numbers, with weights
 * that add up exactly to the source's area.
 */
#include "core/render/glyph/stroke.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "base/numeric.hpp"
#include "core/render/glyph/canvas.hpp"

namespace talvine::render::glyph::stroke {
namespace {

/// The ink that a segment running from the origin to `delta` leaves at `offset`.
std::uint8_t ink_at(const Segment& segment, Point delta, Point offset) {
    // The lower bound avoids 0 / 0 for a segment whose ends coincide; `nearest` is then 0 and the
    // segment becomes a round dot.
    const float squared_length = std::max(dot(delta, delta), std::numeric_limits<float>::min());
    const float nearest = std::clamp(dot(delta, offset) / squared_length, 0.0F, 1.0F);
    const float distance = length(offset - delta * nearest);
    const float width = segment.from_width + nearest * (segment.to_width - segment.from_width);

    // Ink is full up to (width - 1) / 2 from the centre line and fades to none at (width + 1) / 2.
    // At width 3 and distance 1.5 it is half. The cap at `width` makes a thinner line paler
    // instead: width 0.4 gives at most 0.4.
    const std::uint8_t ink = to_coverage(std::min({(width + 1) / 2 - distance, width, 1.0F}));
    const bool on_hairline = segment.keep_thin && width < 1 && distance <= 0.5F;
    return on_hairline ? std::max(ink, InkCoverage::kSolid) : ink;
}

/// How far a source pixel overlaps a target pixel on one axis, in units that make both whole.
std::uint64_t overlap(std::uint64_t source, std::uint64_t source_count, std::uint64_t target,
                      std::uint64_t target_count) {
    // Reducing 3 pixels to 2, target 0 spans 0..3 and the sources 0..2 and 2..4, so their shares
    // are 2 and 1. The pixels must touch or overlap, since the unsigned difference would wrap
    // otherwise.
    return std::min(target_count * (source + 1), source_count * (target + 1)) -
           std::max(target_count * source, source_count * target);
}

/// The source columns `first` .. `end` that a target column takes, and where their shares start.
struct Span {
    std::uint64_t first;
    std::uint64_t end;
    std::size_t weights;
};

void darken(std::uint8_t& pixel, std::uint8_t ink) {
    pixel = std::max(pixel, ink);
}

}  // namespace

std::uint8_t to_coverage(float share) {
    return round_to<std::uint8_t>(255 * share);
}

void draw_segment(GrayImage& mask, const Segment& segment) {
    // Works along x, with the axes swapped for a steep segment.
    const bool steep =
        std::abs(segment.to.y - segment.from.y) > std::abs(segment.to.x - segment.from.x);
    // After the swap x is the longer axis, so the slope stays within -1..1, and `delta.x` is 0
    // only when both ends coincide.
    const Point from = steep ? Point{segment.from.y, segment.from.x} : segment.from;
    const Point to = steep ? Point{segment.to.y, segment.to.x} : segment.to;
    const int columns = static_cast<int>(steep ? mask.height : mask.width);
    const int rows = static_cast<int>(steep ? mask.width : mask.height);

    const Point delta = to - from;
    const float shift = segment.shift;
    const float slope = delta.x == 0 ? 0 : delta.y / delta.x;
    const float reach = (std::max(segment.from_width, segment.to_width) + 1) / 2;
    // The reach is measured at right angles to the line, but rows are scanned along y, which takes
    // a longer stretch on a slope: width 3 at slope 1 has a reach of 2 and scans 2.83 each way.
    const float reach_across = reach * std::sqrt(slope * slope + 1);

    const int first = std::max(0, ceil_to<int>(std::min(from.x, to.x) + shift - reach));
    const int last = std::min(columns - 1, floor_to<int>(std::max(from.x, to.x) + shift + reach));
    for (int i = first; i <= last; ++i) {
        const float along = i - from.x - shift;
        // Columns beyond an end belong to its round cap, so the scan stays centred on that end's
        // level instead of following the slope on.
        const float rise =
            clamp_to(slope * along, std::min(delta.y, 0.0F), std::max(delta.y, 0.0F));
        const float centre = from.y + shift + rise;
        const int last_row = std::min(rows - 1, ceil_to<int>(centre + reach_across));
        for (int j = std::max(0, floor_to<int>(centre - reach_across)); j <= last_row; ++j) {
            darken(steep ? mask.at(j, i) : mask.at(i, j),
                   ink_at(segment, delta, {along, j - from.y - shift}));
        }
    }
}

Result<std::optional<Glyph>> rasterize_polylines(std::span<const PixelPolyline> lines, float width,
                                                 float shift) {
    // Matches the distance at which ink fades out, (width + 1) / 2, rounded up: 2 for a width of
    // 3. For any positive width it is at least 1, which is what a thin line needs.
    const int margin = ceil_to<int>(0.5F * width + 0.5F);
    PixelBounds bounds;
    for (const PixelPolyline& line : lines) {
        for (const PixelPoint point : line.points)
            bounds.include(point.x, point.y, margin);
    }
    if (bounds.empty()) return std::nullopt;

    InkCoverage canvas = TRY(new_canvas(bounds));
    for (const PixelPolyline& line : lines) {
        const float line_width = line.thin ? 1 : width;
        // A line of one point counts towards the bounds but has no segment to draw.
        for (std::size_t i = 1; i < line.points.size(); ++i) {
            draw_segment(canvas, {.from = bounds.on_canvas(line.points[i - 1]),
                                  .to = bounds.on_canvas(line.points[i]),
                                  .from_width = line_width,
                                  .to_width = line_width,
                                  .shift = line.thin ? 0 : shift,
                                  .keep_thin = true});
        }
    }
    return trimmed_glyph(std::move(canvas), 0, bounds.left, bounds.top);
}

GrayImage area_average(const GrayImage& mask, std::uint32_t width, std::uint32_t height) {
    const std::uint64_t source_width = mask.width;
    const std::uint64_t source_height = mask.height;
    const std::uint64_t area = source_width * source_height;
    // Every row of targets takes the same columns in the same shares, so they are found once.
    std::vector<Span> columns(width);
    std::vector<std::uint64_t> column_weights;
    for (std::uint64_t x = 0; x < width; ++x) {
        // Rounds the start down and the end up, so a source column cut by a border belongs to both
        // neighbours: from 3 columns to 2, the targets take 0..2 and 1..3, and column 1 gives each
        // a weight of 1.
        columns[x] = {x * source_width / width, div_ceil((x + 1) * source_width, width),
                      column_weights.size()};
        for (std::uint64_t column = columns[x].first; column < columns[x].end; ++column)
            column_weights.push_back(overlap(column, source_width, x, width));
    }
    GrayImage result(width, height);
    for (std::uint64_t y = 0; y < height; ++y) {
        const std::uint64_t first_row = y * source_height / height;
        const std::uint64_t end_row = div_ceil((y + 1) * source_height, height);
        for (std::uint64_t x = 0; x < width; ++x) {
            const Span& span = columns[x];
            const std::uint64_t* weights = column_weights.data() + span.weights;
            std::uint64_t sum = 0;
            for (std::uint64_t row = first_row; row < end_row; ++row) {
                const std::uint64_t row_weight = overlap(row, source_height, y, height);
                const std::uint8_t* values = &mask.at(0, row);
                for (std::uint64_t column = span.first; column < span.end; ++column)
                    sum += row_weight * weights[column - span.first] * values[column];
            }
            // The weights of one target add up to `area`, so this is a rounded mean that cannot
            // exceed 255. Reducing a row of 255, 0, 0 to two pixels gives (510 + 1) / 3 = 170 for
            // the first.
            if (sum > 0) result.at(x, y) = std::max<std::uint64_t>(1, (sum + area / 2) / area);
        }
    }
    return result;
}

GrayImage resample_mask(const GrayImage& mask, std::uint32_t width, std::uint32_t height) {
    GrayImage result = area_average(mask, width, height);
    if (width >= mask.width && height >= mask.height) return result;

    for (std::uint64_t y = 0; y < mask.height; ++y) {
        // Maps the centre of the source pixel, not its edge: from 4 rows to 2, rows 0 and 1 go to
        // 0, rows 2 and 3 to 1. A full line one pixel wide in four would average to 64 when
        // reduced to one; the loop lifts it to `kSolid`.
        const std::uint64_t row = (2 * y + 1) * height / (2 * mask.height);
        for (std::uint64_t x = 0; x < mask.width; ++x) {
            if (mask.at(x, y) < InkCoverage::kSolid) continue;
            darken(result.at((2 * x + 1) * width / (2 * mask.width), row), InkCoverage::kSolid);
        }
    }
    return result;
}

// Scaled positions round down and stay inside `target`. When `target` is larger, some of its
// pixels receive nothing and keep their value: from 2 columns to 4, only 0 and 2 are touched.
void project_max(const GrayImage& source, GrayImage& target) {
    for (std::uint64_t y = 0; y < source.height; ++y) {
        const std::uint64_t row = y * target.height / source.height;
        for (std::uint64_t x = 0; x < source.width; ++x) {
            darken(target.at(x * target.width / source.width, row), source.at(x, y));
        }
    }
}

}  // namespace talvine::render::glyph::stroke
