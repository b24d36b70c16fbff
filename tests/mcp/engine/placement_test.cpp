/*
 * Checks how a selection of glyphs is fitted to a sloping line or a four-cornered target. A place
 * function turns the selection and the target into one Placement, check_perspective_range then
 * works out the adjustment of a single glyph from it, and paper_quad applies that to give corners
 * to compare. Targets are in photo coordinates, which equal paper coordinates when the page has no
 * projection.
 */
#include "mcp/engine/placement.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "mcp/refusal.hpp"
#include "support/results.hpp"

namespace talvine::mcp::engine {
namespace {

using test::must;
using test::refusal;

constexpr PageView kPage{.width = 800, .height = 600};

/// Two glyphs that stand on y = 50 and together fill (10, 20) to (410, 50).
const std::vector<LayoutGlyph> kLine{
    {.x = 10, .y = 20, .width = 31, .height = 30, .baseline = 50},
    {.x = 385, .y = 20, .width = 25, .height = 30, .baseline = 50}};

// The adjustment starts with a move, a scale and an angle that the placement must replace. If any
// of them survived, the corners would miss their targets.
Quad placed(const Placement& placement, const LayoutGlyph& glyph) {
    Adjustment adjustment{.dx = 9, .scale = 150, .angle = 10};
    must(check_perspective_range(placement, glyph, adjustment));
    return paper_quad(glyph, &adjustment);
}

void expect_at(PaperPoint point, float x, float y) {
    EXPECT_LT(std::hypot(point[0] - x, point[1] - y), 0.01) << point[0] << ", " << point[1];
}

TEST(Placement, ANaturalLineStartsAtItsStartAndKeepsProportions) {
    // The target is 500 long with direction (0.8, -0.6), and at 50 percent the 400-wide selection
    // uses 200 of it. The end is thus (100 + 160, 500 - 120), and the top left lies 15 pixels
    // square to the line from the start, at (91, 488).
    const Placement line = must(place_on_natural_line(kPage, kLine, {{100, 500}, {500, 200}, 50}));
    expect_at(placed(line, kLine.front())[3], 100, 500);
    expect_at(placed(line, kLine.front())[0], 91, 488);
    expect_at(placed(line, kLine.back())[2], 260, 380);
    const auto report = std::get<NaturalLineReport>(line.report);
    EXPECT_EQ(report.used_paper_px, 200);
    EXPECT_EQ(report.available_paper_px, 500);
}

TEST(Placement, AQuadTakesTheCornersOfTheSelectionEvenOnAPhotograph) {
    const imaging::PaperProjection turned =
        imaging::Rotated{.angle = 0.1f, .photo_center = {400, 300}, .layout_center = {380, 280}};
    for (const auto* projection : {kPage.projection, &turned}) {
        const Placement quad = must(place_in_quad(
            {projection, 800, 600}, kLine, {{{100, 100}, {700, 130}, {690, 170}, {90, 200}}}));
        // The selection's corners are the left ones of its first glyph and the right ones of its
        // last, and they must meet the target after projection.
        const Quad first = to_photo(projection, placed(quad, kLine.front()));
        const Quad last = to_photo(projection, placed(quad, kLine.back()));
        expect_at(first[0], 100, 100);
        expect_at(last[1], 700, 130);
        expect_at(last[2], 690, 170);
        expect_at(first[3], 90, 200);
    }
    // The width stays 400 while the height goes from 30 to 60, which gives the ratio of 2.
    const Placement twice_as_high =
        must(place_in_quad(kPage, kLine, {{{0, 0}, {400, 0}, {400, 60}, {0, 60}}}));
    EXPECT_DOUBLE_EQ(std::get<TargetQuadReport>(twice_as_high.report).max_glyph_center_axis_ratio,
                     2);
}

TEST(Placement, RefusesTargetsThatTheSelectionCannotTake) {
    std::vector two_lines = kLine;
    two_lines.back().baseline = 90;
    // The limits are tight: x = 800 is already outside a page 800 wide, 49 percent is refused
    // where 50 passes above, and 399 pixels are one too few. The last target is a rectangle, but
    // its corners run the other way round.
    const std::pair<Result<Placement>, const char*> cases[] = {
        {place_on_natural_line(kPage, kLine, {{0, 0}, {800, 0}}), "Target point outside"},
        {place_on_natural_line(kPage, {}, {{0, 0}, {700, 0}}), "Empty selection"},
        {place_on_natural_line(kPage, two_lines, {{0, 0}, {700, 0}}), "Select text on one"},
        {place_on_natural_line(kPage, kLine, {{0, 0}, {700, 0}, 49}), "natural_line scale_percent"},
        {place_on_natural_line(kPage, kLine, {{5, 5}, {5, 5}}), "Supply two distinct"},
        {place_on_natural_line(kPage, kLine, {{0, 0}, {399, 0}}),
         "Selection needs 400.0 paper pixels at 100%; only 399.0 are available."},
        {place_in_quad(kPage, kLine, {{{0, 0}, {0, 60}, {400, 60}, {400, 0}}}), "Supply a convex"},
    };
    for (const auto& [result, start] : cases) {
        EXPECT_TRUE(refusal(result).starts_with(start)) << refusal(result);
    }
}

TEST(Placement, AMoveThatNoRenderWouldAcceptIsRefused) {
    const PageView strip{.width = 80'000, .height = 200};
    // The target lies on this very wide page, so the placement itself succeeds. The refusal comes
    // only when the move of nearly 70,000 pixels is worked out for a glyph.
    const Placement far = must(place_on_natural_line(strip, kLine, {{70'000, 90}, {71'000, 90}}));
    Adjustment adjustment;
    EXPECT_EQ(refusal(check_perspective_range(far, kLine.front(), adjustment)),
              "Move exceeds the supported layout range");
}

}  // namespace
}  // namespace talvine::mcp::engine
