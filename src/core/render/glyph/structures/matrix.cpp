/*
 * Makes the delimiters around a matrix body in two ways. The plain way rounds an outline to whole
 * pixels and returns strokes; the other takes a denser outline, bends it with a profile and
 * returns a rasterized glyph. Both define the left shape only and mirror it across the total
 * extent, which is the body's width plus an equal offset on each side. Kinds without delimiters
 * return early, so the default cases of the outline switches serve the brace.
 */
#include "core/render/glyph/structures/matrix.hpp"

#include <algorithm>
#include <limits>
#include <numbers>

#include "core/render/glyph/gesture.hpp"
#include "core/render/glyph/pen/pen.hpp"

namespace talvine::render::glyph::table::matrix {
namespace {

using text::TableKind;

bool has_delimiters(TableKind kind) {
    return kind != TableKind::Plain && kind != TableKind::Matrix;
}

int delimiter_width(float size) {
    return std::max(6, round_to<int>(0.25F * size));
}

// The shapes are those of the left delimiter, in a box of `width` by `height` at the origin.

Polyline parenthesis(float width, float height, int steps) {
    Polyline line;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        // A parabola open to the right: x equals the width at both ends and 0 halfway down, and
        // for a width of 6 it is 1.5 at a quarter.
        line.push_back({width * (1 - 4 * t * (1 - t)), height * t});
    }
    return line;
}

Polyline brace(float width, float height) {
    constexpr int kSteps = 12;
    // Four curves in a unit box, each starting where the last one ended. The control points beside
    // the joins at 0.25 and 0.75 share their x, so the stem runs on without a kink, while the
    // curves meet in a point at (0, 0.5).
    constexpr Point kCurves[][4] = {
        {{1, 0}, {0.45F, 0}, {0.45F, 0.12F}, {0.45F, 0.25F}},
        {{0.45F, 0.25F}, {0.45F, 0.4F}, {0.45F, 0.5F}, {0, 0.5F}},
        {{0, 0.5F}, {0.45F, 0.5F}, {0.45F, 0.6F}, {0.45F, 0.75F}},
        {{0.45F, 0.75F}, {0.45F, 0.88F}, {0.45F, 1}, {1, 1}},
    };
    const auto scaled = [&](Point p) { return Point{p.x * width, p.y * height}; };
    Polyline line;
    for (const auto& [start, first_control, second_control, end] : kCurves) {
        line.push_back(scaled(start));
        append_cubic(line, scaled(first_control), scaled(second_control), scaled(end), kSteps);
    }
    return line;
}

/// Straight sides are cut into this many pieces, so that they can sway.
constexpr int kSideSteps = 32;

Polyline bar(float x, float height) {
    Polyline line;
    for (int i = 0; i <= kSideSteps; ++i) {
        line.push_back({x, static_cast<float>(i) * height / kSideSteps});
    }
    return line;
}

Polyline rounded_bracket(float width, float height, float size) {
    // The share of the height keeps the two corners from meeting on a low body. For width 6,
    // height 40 and size 20 the candidates are 3.2, 1.68 and 1.1, so the radius is 1.1.
    const float corner = std::min({0.08F * height, 0.28F * width, std::max(0.055F * size, 0.6F)});
    Polyline line{{width, 0}, {corner, 0}};
    append_quadratic(line, {0, 0}, {0, corner});
    for (int i = 1; i <= kSideSteps; ++i) {
        line.push_back({0, corner + static_cast<float>(i) * (height - 2 * corner) / kSideSteps});
    }
    append_quadratic(line, {0, height}, {corner, height});
    line.push_back({width, height});
    return line;
}

Polylines plain_outline(TableKind kind, int box_width, int box_height) {
    const auto width = static_cast<float>(box_width);
    const auto height = static_cast<float>(box_height);
    // Truncated so that the bars stand on a whole pixel: a width of 7 gives 3.
    const auto middle = std::trunc(width / 2);
    switch (kind) {
        case TableKind::ParenMatrix: return {parenthesis(width, height, 32)};
        case TableKind::BracketMatrix: return {{{width, 0}, {0, 0}, {0, height}, {width, height}}};
        case TableKind::BarMatrix: return {Polyline{{middle, 0}, {middle, height}}};
        case TableKind::DoubleBarMatrix:
            return {Polyline{{0, 0}, {0, height}}, Polyline{{middle, 0}, {middle, height}}};
        default: return {brace(width, height)};
    }
}

Polylines delimiter_outline(TableKind kind, float width, float height, float size) {
    switch (kind) {
        case TableKind::ParenMatrix: return {parenthesis(width, height, 48)};
        case TableKind::BracketMatrix: return {rounded_bracket(width, height, size)};
        case TableKind::BarMatrix: return {bar(0.5F * width, height)};
        case TableKind::DoubleBarMatrix: return {bar(0, height), bar(0.5F * width, height)};
        default: return {brace(width, height)};
    }
}

// A profile is a horizontal rule turned on its side: x runs down the delimiter, and y is how far
// the pen strays sideways there.

Polyline bow_profile(const GlyphContext& context, int side, float height, float size) {
    const float span = std::max(1.0F, height);
    // At least two steps, even for a height of 0, so the division below is defined.
    const int steps = ceil_to<int>(2 * span);
    float amplitude =
        std::min({0.035F * span, 0.018F * size, 1.4F}) * std::max(context.bow_factor, 0.25F);
    // The parity differs between the two sides, so their bows have opposite signs; as the right
    // one is mirrored afterwards, both bend the same way on the page. With a bow factor of 0 the
    // signs agree and both sides bulge outwards.
    if (context.bow_factor != 0 && (context.seed + side) % 2 == 1) amplitude = -amplitude;

    Polyline profile;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        profile.push_back({height * t, -amplitude * std::sin(std::numbers::pi_v<float> * t)});
    }
    return profile;
}

Polyline gesture_profile(const GlyphContext& context, Variant variant, float height, float size) {
    Polyline profile{{0, 0}};
    gesture::extend_rule(variant, profile, height, size, context.fine_above_15());
    return profile;
}

float stray_at(const Polyline& profile, float position) {
    // Leaving out the first and last points from the search guarantees a neighbour on either side,
    // so the profile needs at least two points in ascending x. Positions beyond the ends take the
    // end values through the clamp.
    const auto after =
        std::ranges::upper_bound(profile.begin() + 1, profile.end() - 1, position, {}, &Point::x);
    const Point before = *(after - 1);
    // Keeps the division defined where two profile points share the same x.
    const float gap = std::max(after->x - before.x, std::numeric_limits<float>::epsilon());
    const float share = std::clamp((position - before.x) / gap, 0.0F, 1.0F);
    return before.y + (after->y - before.y) * share;
}

/// Moves the outline along the profile, levelled so that both ends stay put and scaled so that no
/// point strays beyond `limit`.
void sway(Polylines& outline, Polyline profile, float height, float limit) {
    const float drift = profile.back().y;
    // Starting from the limit means the factor never exceeds 1: with a limit of 1 a stray of 2 is
    // halved, while one of 0.5 stays as it is.
    float farthest = limit;
    for (Point& point : profile) {
        // Subtracts a straight line that reaches the whole drift at x = height, so the profile
        // should end there for its last point to come out level.
        point.y -= point.x / std::max(height, 1.0F) * drift;
        farthest = std::max(farthest, std::abs(point.y));
    }
    const float factor = limit / farthest;
    // The outline's y is the position along the profile, and the stray found there shifts x.
    for_each_point(outline, [&](Point& point) { point.x += factor * stray_at(profile, point.y); });
}

int side_count(TableKind kind) {
    return kind == TableKind::Cases ? 1 : 2;
}

}  // namespace

int rule_width(float size) {
    return std::max(1, round_to<int>(0.025F * size));
}

Delimiters delimiter_strokes(TableKind kind, int width, int height, float size) {
    if (!has_delimiters(kind)) return {};

    Delimiters delimiters{.offset =
                              delimiter_width(size) + std::max(3, round_to<int>(0.12F * size))};
    // At size 20 the offset is 6 + 3 = 9, so a body 50 wide gives 68: the body covers 9 to 59 and
    // the right delimiter 62 to 68.
    const int extent = 2 * delimiters.offset + width;
    const Polylines outline = plain_outline(kind, delimiter_width(size), height);
    for (int side = 0; side < side_count(kind); ++side) {
        for (const Polyline& line : outline) {
            PenStroke stroke{.width = rule_width(size)};
            for (Point point : line) {
                // Rounding comes before mirroring, so the right delimiter is the exact pixel
                // mirror of the left one.
                const PixelPoint left = nearest_pixel(point);
                stroke.points.push_back({side == 0 ? left.x : extent - left.x, left.y});
            }
            delimiters.strokes.push_back(std::move(stroke));
        }
    }
    return delimiters;
}

Result<Delimiters> draw_matrix(GlyphContext& context, TableKind kind, int width, int height,
                               float size) {
    if (!has_delimiters(kind)) return Delimiters{};

    const float pen_width = context.pen_width(size);
    // A broad pen widens the gap, as half of its width reaches towards the body.
    const int gap = ceil_to<int>(std::max({0.75F * pen_width + 1, 3.0F, 0.12F * size}));
    Delimiters delimiters{.offset = delimiter_width(size) + gap};
    const auto extent = static_cast<float>(2 * delimiters.offset + width);
    const auto box_width = static_cast<float>(delimiter_width(size));
    const auto box_height = static_cast<float>(height);
    // Taken once per matrix, so both sides share the occurrence and differ only by their key
    // character. It advances whether or not the loose style is on, but not for kinds without
    // delimiters.
    const std::uint64_t occurrence = context.occurrence(context.matrix_counter++);

    std::vector<PlacedGlyph> sides;
    for (int side = 0; side < side_count(kind); ++side) {
        std::optional<Variant> loose;
        if (context.math_loose) loose = keyed_variant(context.seed, U"[]"[side], occurrence);

        Polylines outline = delimiter_outline(kind, box_width, box_height, size);
        sway(outline,
             loose ? gesture_profile(context, *loose, box_height, size)
                   : bow_profile(context, side, box_height, size),
             box_height, 0.18F * box_width);
        // Must follow the sway, since the profiles are meant for the left-hand shape.
        if (side == 1) mirror(outline, extent);
        Glyph drawn = TRY(pen::stroke_polylines(pen_width, extent, outline, loose));
        sides.push_back({std::move(drawn)});
    }
    // Each side was stroked at the full extent, so the two are joined without any shift.
    delimiters.glyph = TRY(rasterize(extent, sides));
    return delimiters;
}

}  // namespace talvine::render::glyph::table::matrix
