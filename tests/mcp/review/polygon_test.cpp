/*
 * Checks the polygons with which a caller selects part of a page: which shapes are accepted, which
 * pixels they hold and how changes inside them are counted. `validate_polygon` is tested directly,
 * and `measure_polygons` on small pages whose counts can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "drawn_page.hpp"
#include "mcp/refusal.hpp"
#include "mcp/review/local/measurements.hpp"
#include "support/results.hpp"

namespace talvine::mcp::review::local {
namespace {

using measurements::measure_polygons;
using measurements::PageOnPaper;

TEST(Polygon, MustBeSimpleAndOnThePage) {
    const char* const outside =
        "Polygon vertices must be inside native output pixel edges [0,30] x [0,20]";
    const char* const reversing = "Polygon has a duplicate or reversing edge";
    const char* const crossing = "Polygon must be simple with no intersecting edges";
    // Vertices name pixel edges, so 30 and 20 are allowed on a page of 30 by 20 pixels. A vertex
    // halfway along a straight edge is fine as long as the path goes on in the same direction. In
    // the last case the vertex (10, 0) merely touches the first edge, which already counts as
    // crossing.
    const std::pair<Polygon, const char*> cases[] = {
        {{{0, 0}, {30, 0}, {30, 20}}, "ok"},
        {{{0, 0}, {10, 0}, {20, 0}, {10, 10}}, "ok"},
        {{{0, 0}, {30, 0}}, "Use 3..32 polygon vertices"},
        {{{0, 0}, {31, 0}, {30, 20}}, outside},
        {{{0, INT32_MIN}, {30, 0}, {30, 20}}, outside},
        {{{0, 0}, {0, 0}, {10, 10}}, reversing},
        {{{0, 0}, {20, 0}, {10, 0}, {10, 10}}, reversing},
        {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}, crossing},
        {{{0, 0}, {20, 0}, {20, 10}, {10, 0}, {0, 10}}, crossing},
    };
    for (const auto& [polygon, refusal] : cases) {
        EXPECT_EQ(test::refusal(validate_polygon(polygon, {30, 20})), refusal)
            << json::Value(polygon);
    }
}

TEST(Polygon, HoldsThePixelsWhoseCentresAreInside) {
    const RgbaImage paper(30, 20, kOpaqueWhite);
    const auto measure = [&](Polygon region) {
        return measure_polygons({std::move(region)}, {paper, paper}, std::nullopt, {});
    };
    // Pixel (x, y) has its centre inside when x + y is at most 8, which gives 9 + 8 + ... + 1 =
    // 45. Centres on the slanted edge, where x + y is 9, do not count.
    EXPECT_EQ(test::must(measure({{0, 0}, {10, 0}, {0, 10}})).after.region.sampled_pixels, 45u);
    // The only candidate, the centre (0.5, 0.5), lies exactly on the slanted edge.
    EXPECT_EQ(test::refusal(measure({{0, 0}, {1, 0}, {0, 1}})),
              "Each polygon must enclose at least one pixel center");
}

TEST(Polygon, ChangesAreCountedForEachPolygonAndForTheRestOfThePage) {
    const RgbaImage paper(30, 20, kOpaqueWhite);
    RgbaImage before = paper;
    RgbaImage after = paper;
    test::fill(before, {1, 1, 3, 3}, 0);
    test::fill(after, {12, 1, 15, 3}, 247);
    // A difference of 7 levels stays below the limit for ink, while the 8 levels of the block
    // above reach it.
    test::fill(after, {12, 5, 15, 7}, 248);
    test::fill(after, {29, 19, 30, 20}, 0);
    // The current polygon comes first and the previous one second. They overlap in columns 10 to
    // 12.
    const measurements::Polygons polygons{{{10, 0}, {20, 0}, {20, 10}, {10, 10}},
                                          Polygon{{0, 0}, {13, 0}, {13, 10}, {0, 10}}};

    const auto counts =
        test::must(measure_polygons(polygons, {paper, after}, PageOnPaper{paper, before}, {}));
    EXPECT_EQ(counts.after.region.ink_pixels, 6u);
    EXPECT_EQ(counts.after.region.max_rgb_delta, 8);
    EXPECT_EQ(counts.before->previous_region->ink_pixels, 4u);
    EXPECT_EQ(counts.difference->region_changed_pixels, 6u);
    // The 4 pixels erased from the earlier page, and the 2 in column 12 of the new block.
    EXPECT_EQ(counts.difference->previous_region_changed_pixels, 6u);
    // The union counts column 12 once, so the total is 4 + 6 = 10 and not 6 + 6.
    EXPECT_EQ(counts.difference->inside_union_changed_pixels, 10u);
    EXPECT_EQ(counts.difference->outside_union_changed_pixels, 1u);
}

}  // namespace
}  // namespace talvine::mcp::review::local
