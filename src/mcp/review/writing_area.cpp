/*
 * Fixes the rectangle inside the margins once, in paper space, and maps points of it into the
 * page's image whenever an outline or a guide is asked for. Edges are sampled at many points,
 * since a straight line on the paper need not be straight in the image. Drawing then scales those
 * points from the page's size to that of the image at hand, so the same polylines serve any
 * reduced copy.
 */
#include "mcp/review/writing_area.hpp"

#include <algorithm>
#include <cmath>

#include "base/numeric.hpp"

namespace talvine::mcp::review {
namespace {

constexpr int kEdgeSegments = 16;
constexpr int kMaxSideSegments = 512;
constexpr std::uint64_t kMaxGuides = 100;
constexpr int kMaxSegmentPixels = 2048;
constexpr Rgba kOutlineOrange{228, 86, 35, 255};
constexpr Rgba kGuideCyan{0, 154, 171, 255};

/// `step` of `steps` of the way.
float part_way(float from, float to, int step, int steps) {
    return from + (to - from) * static_cast<float>(step) / static_cast<float>(steps);
}

// One step per pixel along the longer axis leaves no gaps: from (0, 0) to (10, 4) there are 10
// steps and 11 points. The lower bound of one step keeps `part_way` from dividing by zero when
// both ends coincide, and the upper one limits the work when a projected point lies very far off.
void draw_segment(RgbaImage& image, PaperPoint from, PaperPoint to, Rgba color) {
    const float length = max_of(std::abs(to[0] - from[0]), std::abs(to[1] - from[1]));
    const int steps = std::clamp(ceil_to<int>(length), 1, kMaxSegmentPixels);
    for (int step = 0; step <= steps; ++step) {
        const auto x = round_to<std::int64_t>(part_way(from[0], to[0], step, steps));
        const auto y = round_to<std::int64_t>(part_way(from[1], to[1], step, steps));
        // Points off the image are skipped one by one, so the part of a segment that crosses it is
        // still drawn.
        if (image.contains(x, y)) {
            image.at(static_cast<std::size_t>(x), static_cast<std::size_t>(y)) = color;
        }
    }
}

/// Draws points of a `page` into an image of that page at any scale.
void draw_polyline(RgbaImage& image, const Polyline& points, CanvasSize page, Rgba color) {
    const float scale_x = static_cast<float>(image.width) / static_cast<float>(page.width);
    const float scale_y = static_cast<float>(image.height) / static_cast<float>(page.height);
    const auto scaled = [&](PaperPoint point) {
        return PaperPoint{point[0] * scale_x, point[1] * scale_y};
    };
    for (std::size_t index = 1; index < points.size(); ++index) {
        draw_segment(image, scaled(points[index - 1]), scaled(points[index]), color);
    }
}

}  // namespace

WritingArea::WritingArea(const std::optional<PaperLayout>& layout, const Parameters& params,
                         CanvasSize page)
    : page_(page) {
    if (layout) {
        if (layout->projection) projection_ = &*layout->projection;
        // Subtraction stops at 0, so a right margin of 1200 on a sheet 1000 wide puts the edge at
        // 0 instead of wrapping round.
        bounds_ = Region{layout->left, layout->top, saturating_sub(layout->width, layout->right),
                         saturating_sub(layout->height, layout->bottom)}
                      .box();
        line_spacing_ = layout->line_spacing;
    } else {
        bounds_ = {{params.left_margin, params.top_margin},
                   {static_cast<float>(page.width) - params.right_margin,
                    static_cast<float>(page.height) - params.bottom_margin}};
        line_spacing_ = params.line_spacing;
    }
}

PaperPoint WritingArea::to_image(float x, float y) const {
    return engine::to_photo(projection_, PaperPoint{x, y});
}

Polyline WritingArea::edge_points(float y) const {
    Polyline points;
    for (int step = 0; step <= kEdgeSegments; ++step) {
        points.push_back(
            to_image(part_way(bounds_.left(), bounds_.right(), step, kEdgeSegments), y));
    }
    return points;
}

Polyline WritingArea::outline() const {
    // A projection may bend the sides at every ruling.
    const int steps =
        std::clamp(ceil_to<int>(bounds_.height() / line_spacing_), 1, kMaxSideSegments);
    const auto side_point = [&](float x, int step) {
        return to_image(x, part_way(bounds_.top(), bounds_.bottom(), step, steps));
    };
    // Runs along the top, down the right side, back along the bottom and up the left side. The
    // right side starts at step 1 and the left one at `steps - 1`, because the edge before each
    // has already given that corner; the left side goes on to step 0 to close the outline.
    Polyline points = edge_points(bounds_.top());
    for (int step = 1; step <= steps; ++step)
        points.push_back(side_point(bounds_.right(), step));
    std::ranges::reverse_copy(edge_points(bounds_.bottom()), std::back_inserter(points));
    for (int step = steps - 1; step >= 0; --step) {
        points.push_back(side_point(bounds_.left(), step));
    }
    return points;
}

void WritingArea::draw_onto(RgbaImage& overlay) const {
    draw_polyline(overlay, outline(), page_, kOutlineOrange);
    // A last row that is not full gets no guide: a height of 100 with a spacing of 30 has 3 lines.
    const std::uint64_t lines = floor_to<std::uint32_t>(bounds_.height() / line_spacing_);
    const std::uint64_t stride = std::max<std::uint64_t>(div_ceil(lines, kMaxGuides), 1);
    for (std::uint64_t line = 1; line <= lines; line += stride) {
        const float y = bounds_.top() + static_cast<float>(line) * line_spacing_;
        draw_polyline(overlay, edge_points(y), page_, kGuideCyan);
    }
}

}  // namespace talvine::mcp::review
