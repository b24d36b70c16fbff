/*
 * Turns a rectangle into the lines of a box's frame, either straight or sketched, whole or dashed.
 * The sketched path first bends the four sides with bent_sides and then samples them, as one
 * closed line or as separate dashes. Corners and sides go clockwise from the top left with y
 * pointing down, and side i ends where side i + 1 starts.
 */
#include "core/render/glyph/structures/frame.hpp"

#include <algorithm>
#include <array>

namespace talvine::render::glyph::source {
namespace {

using text::BoxStyle;

constexpr int kSides = 4;

float dash_period(float size) {
    return std::max(5.0F, 0.3F * size);
}

/// One side of a sketched frame: a parabolic bulge, pushed towards one end by `skew`.
struct BentSide {
    Point start;
    Point span;
    float bend = 0;
    float skew = 0;

    Point at(float u) const {
        // The bulge is 0 at both ends, so neighbouring sides still meet at their corners, and
        // equals `bend` halfway. A positive skew moves its peak towards the end.
        const float bulge = 4 * bend * u * (1 - u) * (1 + skew * (2 * u - 1));
        const float span_length = length(span);
        // The offset follows the unit normal, which points into the frame for clockwise sides, so
        // a positive bend goes inwards. The span must not have zero length.
        return start + span * u + Point{-span.y / span_length, span.x / span_length} * bulge;
    }
};

std::array<BentSide, kSides> bent_sides(FrameRect rect, float amplitude, Variant variant) {
    const float sign = variant.odd() ? -1 : 1;
    const float tx = variant.tx();
    const float ty = variant.ty();
    const float lift = sign * amplitude * (0.35F + 0.23F * tx);
    const float lean = 0.35F * amplitude * ty;
    // With an even variant, tx = ty = 0 and amplitude 1, lift is 0.35: the top left corner drops
    // by 0.35 and the top right one rises by 0.252, which tilts the top edge.
    const Point corners[kSides] = {{rect.left, rect.top + lift},
                                   {rect.right + lean, rect.top - 0.72F * lift},
                                   {rect.right - 0.35F * lean, rect.bottom + 0.42F * lift},
                                   {rect.left + 0.5F * lean, rect.bottom - 0.18F * lift}};
    const float bends[kSides] = {0.57F + 0.2F * tx, -0.36F + 0.2F * ty, -0.48F + 0.22F * ty,
                                 0.32F - 0.18F * tx};
    const float skew = sign * (0.34F + 0.16F * ty);

    std::array<BentSide, kSides> sides;
    for (int i = 0; i < kSides; ++i) {
        const Point span = corners[(i + 1) % kSides] - corners[i];
        // A short side bends by at most a share of its length, and the skew alternates from side
        // to side.
        sides[i] = {corners[i], span, bends[i] * std::min(0.16F * length(span), amplitude),
                    i % 2 == 0 ? skew : -skew};
    }
    return sides;
}

Polylines sketched_dashes(const std::array<BentSide, kSides>& sides, float period,
                          Variant variant) {
    constexpr int kStepsPerDash = 4;
    Polylines dashes;
    for (int side = 0; side < kSides; ++side) {
        const int count = std::max(1, floor_to<int>(length(sides[side].span) / period));
        for (int i = 0; i < count; ++i) {
            const float half =
                0.275F + 0.035F * ((i + side) % 2 == 0 ? variant.tx() : variant.ty());
            // Centres the dash in its period. With half = 0.275 the first one covers 0.225 to
            // 0.775, which leaves the corners open.
            const float start = static_cast<float>(i) + 0.5F - half;
            Polyline& dash = dashes.emplace_back();
            for (int step = 0; step <= kStepsPerDash; ++step) {
                const float along = start + static_cast<float>(step) * half / 2;
                dash.push_back(sides[side].at(along / static_cast<float>(count)));
            }
        }
    }
    return dashes;
}

}  // namespace

Polylines frame_polylines(FrameRect rect, float size, BoxStyle style) {
    constexpr float kDashShare = 0.6F;
    const Point corners[kSides] = {{rect.left, rect.top},
                                   {rect.right, rect.top},
                                   {rect.right, rect.bottom},
                                   {rect.left, rect.bottom}};
    Polylines lines;
    for (int side = 0; side < kSides; ++side) {
        const Point from = corners[side];
        const Point to = corners[(side + 1) % kSides];
        if (style != BoxStyle::Dashed) {
            lines.push_back({from, to});
            continue;
        }
        // A whole number of periods fills the side. At size 20 the period is 6, so a side of 47
        // gets 8 dashes, each 0.6 of 5.875 long. Each side starts with a dash on its corner and
        // ends with a gap.
        const int count = std::max(2, round_to<int>(length(to - from) / dash_period(size)));
        const auto at = [&](float periods) {
            return from + (to - from) * (periods / static_cast<float>(count));
        };
        for (int i = 0; i < count; ++i) {
            lines.push_back({at(static_cast<float>(i)), at(static_cast<float>(i) + kDashShare)});
        }
    }
    return lines;
}

Polylines sketched_frame_polylines(FrameRect rect, float size, float pen_width, float amplitude,
                                   Variant variant, BoxStyle style) {
    constexpr int kStepsPerSide = 12;
    const auto sides = bent_sides(rect, amplitude, variant);
    if (style == BoxStyle::Dashed) {
        // The period grows with the pen so that a broad one does not close the gaps.
        return sketched_dashes(sides, std::max(4.25F * (pen_width + 1), dash_period(size)),
                               variant);
    }
    Polyline outline;
    for (const BentSide& side : sides) {
        // Stops short of the side's end, which is the first point of the next side; the last side
        // is closed after the loop.
        for (int step = 0; step < kStepsPerSide; ++step) {
            outline.push_back(side.at(static_cast<float>(step) / kStepsPerSide));
        }
    }
    outline.push_back(sides.front().start);
    return {outline};
}

}  // namespace talvine::render::glyph::source
