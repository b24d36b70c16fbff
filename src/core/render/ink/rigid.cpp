/*
 * Draws a glyph on the page as one rigid body, in two ways that share a random placement step.
 * Placement takes a turn, a shift and a colour from the rng and fits the turned bounds between the
 * margins, so equal inputs and rng state give both drawing functions the same result. The smooth
 * one walks the page pixels that the glyph can reach and maps each back into the glyph to sample
 * it. The nearest-pixel one walks the glyph and carries its solid pixels forward onto the page.
 * Both blend straight into the canvas and raise the stroke's column profile as they ink.
 */
#include "core/render/ink/rigid.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/numeric.hpp"
#include "core/imaging/blend.hpp"
#include "core/render/ink/shade.hpp"
#include "core/render/right_limit.hpp"

namespace talvine::render::ink {
namespace {

// Cancelling stops a draw between rows, and what is already inked stays on the canvas.
constexpr std::int64_t kRowsPerCancelCheck = 32;
/// Half a pixel from a diagonal, measured along an axis.
constexpr double kDiagonalReach = 0.70710677;

/// Sets the angle, and the bounds that the glyph has at it.
void turn(RigidPlacement& placement, float angle) {
    const float cos = std::abs(std::cos(angle));
    const float sin = std::abs(std::sin(angle));
    // Half the width and height of the box around the turned glyph. For 11 by 5 pixels the centre
    // is (5, 2): unturned, x runs from 0 to 10; after a quarter turn reach_x is 2, and x runs from
    // 3 to 7.
    const float reach_x = placement.center_x * cos + placement.center_y * sin;
    const float reach_y = placement.center_y * cos + placement.center_x * sin;
    placement.angle = angle;
    placement.min_x = placement.center_x - reach_x;
    placement.max_x = placement.center_x + reach_x;
    placement.min_y = placement.center_y - reach_y;
    placement.max_y = placement.center_y + reach_y;
}

/// A glyph larger than the writing area has no shift that keeps it inside, and is left in place.
float limit_shift(float shift, float least, float most) {
    // std::clamp is undefined when its lower bound exceeds the upper, so the bounds are compared
    // first.
    return least <= most ? std::clamp(shift, least, most) : 0;
}

bool is_solid(const GrayImage& glyph, std::int64_t x, std::int64_t y) {
    return glyph.at_or(x, y) >= InkCoverage::kSolid;
}

/// Whether a point is within half a pixel of a solid pixel, or of the line between two.
bool on_solid_path(const GrayImage& glyph, double x, double y) {
    // The point lies in a cell between four pixel centres, fx and fy being its offset from the
    // top-left one. Rounding down rather than towards zero keeps both within 0 to 1 even outside
    // the glyph: x = -0.3 gives left = -1 and fx = 0.7.
    const auto left = floor_to<std::int64_t>(x);
    const auto top = floor_to<std::int64_t>(y);
    const double fx = x - static_cast<double>(left);
    const double fy = y - static_cast<double>(top);
    const bool top_left = is_solid(glyph, left, top);
    const bool top_right = is_solid(glyph, left + 1, top);
    const bool bottom_left = is_solid(glyph, left, top + 1);
    const bool bottom_right = is_solid(glyph, left + 1, top + 1);

    const auto near = [](double dx, double dy) { return dx * dx + dy * dy <= 0.25; };
    const bool at_pixel = (top_left && near(fx, fy)) || (top_right && near(1 - fx, fy)) ||
                          (bottom_left && near(fx, 1 - fy)) ||
                          (bottom_right && near(1 - fx, 1 - fy));
    const bool on_side =
        (top_left && top_right && fy <= 0.5) || (bottom_left && bottom_right && fy >= 0.5) ||
        (top_left && bottom_left && fx <= 0.5) || (top_right && bottom_right && fx >= 0.5);
    // The distance to a diagonal is the tested difference divided by the square root of 2. At fx =
    // 0.8 and fy = 0.2 the difference is 0.6, about 0.42 pixels away, and passes; at 0.9 and 0.1
    // it is 0.8, about 0.57 away, and fails.
    const bool on_diagonal = (top_left && bottom_right && std::abs(fx - fy) <= kDiagonalReach) ||
                             (top_right && bottom_left && std::abs(fx + fy - 1) <= kDiagonalReach);
    return at_pixel || on_side || on_diagonal;
}

std::uint8_t sample(const RigidStroke& stroke, double x, double y) {
    const std::uint8_t value = to_alpha(stroke.coverage, x, y);
    // An empty sample stays empty, so bridging strengthens faint ink but adds none to blank
    // pixels.
    const bool faint = value > 0 && value < InkCoverage::kSolid;
    return faint && stroke.bridging && on_solid_path(stroke.coverage, x, y) ? InkCoverage::kSolid
                                                                            : value;
}

void raise_profile(std::span<std::uint32_t> profile, std::size_t x, std::size_t y) {
    // The size test also covers a stroke without a profile, whose span is empty. Entries never
    // fall: ink at row 40 and then at row 30 leaves 41.
    if (x < profile.size()) profile[x] = std::max(profile[x], static_cast<std::uint32_t>(y + 1));
}

/// The pixels along one axis that a stroke can reach, both ends included.
struct Extent {
    std::int64_t first;
    std::int64_t last;
};

Extent visible_extent(float from, float to, std::uint32_t page_length, float near_margin,
                      float far_margin) {
    // With a page length of 100 and margins of 5 and 10, a reach of 2.3 to 95 becomes 5 to 89. A
    // negative far margin counts as 0. If nothing is visible, first exceeds last and the caller's
    // loop does not run.
    const float page_end = static_cast<float>(page_length) - 1 - max_of(far_margin, 0);
    return {ceil_to<std::int64_t>(max_of(max_of(near_margin, from), 0)),
            std::min(floor_to<std::int64_t>(min_of(page_end, to)), std::int64_t{page_length} - 1)};
}

/// Moves solid pixels to the page pixel nearest to where the placement takes them.
class NearestPen {
public:
    NearestPen(RgbaImage& canvas, const RigidStroke& stroke, const RigidPlacement& placement)
        : canvas_(canvas),
          stroke_(stroke),
          placement_(placement),
          cos_(std::cos(placement.angle)),
          sin_(std::sin(placement.angle)) {}

    void draw(std::int64_t x, std::int64_t y) {
        const GrayImage& glyph = stroke_.coverage;
        if (!is_solid(glyph, x, y)) return;
        const Pixel here = map(x, y);
        ink(here);
        // Without a turn, corner neighbours stay adjacent. With a solid pixel directly above, both
        // upper corners are already joined through it.
        if (placement_.angle == 0 || is_solid(glyph, x, y - 1)) return;
        // Turning can pull apart two pixels that touch only at a corner.
        for (const std::int64_t side : {x - 1, x + 1}) {
            // Only the row above is searched, so each corner pair is met once, from its lower
            // pixel. Corner neighbours are about 1.41 apart and can round to columns 10 and 12, in
            // which case column 11 is inked between them.
            if (!is_solid(glyph, side, y - 1) || is_solid(glyph, side, y)) continue;
            const Pixel there = map(side, y - 1);
            if (std::abs(here.x - there.x) > 1 || std::abs(here.y - there.y) > 1) {
                ink({(here.x + there.x) / 2, (here.y + there.y) / 2});
            }
        }
    }

private:
    struct Pixel {
        std::int64_t x;
        std::int64_t y;
    };

    Pixel map(std::int64_t x, std::int64_t y) const {
        // The turn is about the glyph's centre; draw_rigid_stroke applies its inverse.
        const float u = static_cast<float>(x) - placement_.center_x;
        const float v = static_cast<float>(y) - placement_.center_y;
        return {round_to<std::uint32_t>(sin_ * v + cos_ * u + placement_.center_x +
                                        static_cast<float>(stroke_.x) + placement_.dx),
                round_to<std::uint32_t>(cos_ * v - sin_ * u + placement_.center_y +
                                        static_cast<float>(stroke_.y) + placement_.dy)};
    }

    void ink(Pixel pixel) {
        // Only the canvas edge clips here, not the margins, and a pixel off the canvas leaves the
        // profile alone.
        if (!canvas_.contains(pixel.x, pixel.y)) return;
        imaging::blend_pixel_float(canvas_.at(pixel.x, pixel.y), placement_.color);
        raise_profile(stroke_.column_profile, pixel.x, pixel.y);
    }

    RgbaImage& canvas_;
    const RigidStroke& stroke_;
    const RigidPlacement& placement_;
    float cos_;
    float sin_;
};

}  // namespace

RigidPlacement place_rigid_stroke(const RigidStroke& stroke, std::uint32_t page_width,
                                  std::uint32_t page_height, const Parameters& parameters,
                                  Rng& rng) {
    const float left = parameters.left_margin;
    const float top = parameters.top_margin;
    const float right = right_limit(parameters, page_width) - 1;
    const float bottom = static_cast<float>(page_height) - 1 - parameters.bottom_margin;

    RigidPlacement placement{
        .center_x = (static_cast<float>(stroke.coverage.width) - 1) / 2,
        .center_y = (static_cast<float>(stroke.coverage.height) - 1) / 2,
    };
    // Drawn even for an upright stroke, which then ignores it, so that the later draws do not
    // depend on that flag.
    const float angle = std::clamp(normal_sample(rng, parameters.perturb_theta_sigma),
                                   -stroke.max_turn, stroke.max_turn);
    turn(placement, stroke.upright ? 0 : angle);
    // A turn that makes the glyph too large for the writing area is dropped entirely, not reduced.
    if (placement.max_x - placement.min_x > right - left ||
        placement.max_y - placement.min_y > bottom - top) {
        turn(placement, 0);
    }

    const auto x = static_cast<float>(stroke.x);
    const auto y = static_cast<float>(stroke.y);
    const float dx = std::clamp(normal_sample(rng, parameters.perturb_x_sigma), -stroke.max_shift_x,
                                stroke.max_shift_x);
    // The margins are applied after max_shift_x and can override it: with a left margin of 10, x =
    // 8 and min_x = 0, dx is at least 2 if the glyph fits.
    placement.dx = limit_shift(dx, left - x - placement.min_x, right - x - placement.max_x);
    const float dy = std::clamp(normal_sample(rng, parameters.perturb_y_sigma), -stroke.max_shift_y,
                                stroke.max_shift_y);
    placement.dy = limit_shift(dy, top - y - placement.min_y, bottom - y - placement.max_y);
    placement.color = draw_shade(parameters, rng);
    return placement;
}

Result<> draw_rigid_stroke(RgbaImage& canvas, const RigidStroke& stroke,
                           const Parameters& parameters, Rng& rng, const CancelFlag& cancel) {
    const RigidPlacement placement =
        place_rigid_stroke(stroke, canvas.width, canvas.height, parameters, rng);
    const float cos = std::cos(placement.angle);
    const float sin = std::sin(placement.angle);
    // How far a one-pixel border around the glyph extends past its bounds once turned: 1 when
    // upright, about 1.41 at 45 degrees. Without it the faint outer edge would be cut off.
    const float sampling_reach = std::abs(sin) + std::abs(cos);
    const float left = static_cast<float>(stroke.x) + placement.dx;
    const float top = static_cast<float>(stroke.y) + placement.dy;
    // Ink may run two word spacings into the right margin, but not off the page.
    const Extent columns = visible_extent(placement.min_x + left - sampling_reach,
                                          placement.max_x + left + sampling_reach, canvas.width,
                                          parameters.left_margin,
                                          parameters.right_margin - 2 * parameters.word_spacing);
    const Extent rows = visible_extent(placement.min_y + top - sampling_reach,
                                       placement.max_y + top + sampling_reach, canvas.height,
                                       parameters.top_margin, parameters.bottom_margin);

    for (std::int64_t y = rows.first; y <= rows.last; ++y) {
        if ((y - rows.first) % kRowsPerCancelCheck == 0) TRY(check_cancelled(cancel));
        const double v = static_cast<double>(y - stroke.y) - placement.dy - placement.center_y;
        for (std::int64_t x = columns.first; x <= columns.last; ++x) {
            const double u = static_cast<double>(x - stroke.x) - placement.dx - placement.center_x;
            // Turns the offset from the moved centre back into glyph coordinates. The signs of the
            // sine terms must stay opposite to those in NearestPen::map, or the two variants would
            // turn opposite ways.
            const std::uint8_t value = sample(stroke, cos * u - sin * v + placement.center_x,
                                              sin * u + cos * v + placement.center_y);
            // Blank samples must not reach the profile, which would otherwise record the whole
            // searched box.
            if (value == 0) continue;
            imaging::blend_coverage(canvas.at(x, y), placement.color, value);
            raise_profile(stroke.column_profile, x, y);
        }
    }
    return {};
}

Result<> draw_rigid_stroke_nearest(RgbaImage& canvas, const RigidStroke& stroke,
                                   const Parameters& parameters, Rng& rng,
                                   const CancelFlag& cancel) {
    const RigidPlacement placement =
        place_rigid_stroke(stroke, canvas.width, canvas.height, parameters, rng);
    NearestPen pen(canvas, stroke, placement);
    for (std::int64_t y = 0; y < stroke.coverage.height; ++y) {
        if (y % kRowsPerCancelCheck == 0) TRY(check_cancelled(cancel));
        for (std::int64_t x = 0; x < stroke.coverage.width; ++x)
            pen.draw(x, y);
    }
    return {};
}

}  // namespace talvine::render::ink
