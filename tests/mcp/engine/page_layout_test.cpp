/*
 * Checks the measurements and JSON entries made from laid-out glyphs, using glyphs built by hand
 * so that nothing is rendered. measure_page takes the glyphs in page order with their adjustments
 * and an optional projection, and yields row boxes, baseline points, table overlaps, drawings and
 * a key. layout_entry_json describes one glyph both as laid out and as adjusted.
 */
#include "mcp/engine/page_layout.hpp"

#include <gtest/gtest.h>

#include "base/sha256.hpp"
#include "mcp/engine/layout_entry.hpp"
#include "support/results.hpp"

namespace talvine::mcp::engine {
namespace {

/// Photo coordinates are paper coordinates moved by (100, 200).
const imaging::PaperProjection kShifted = imaging::Rotated{.photo_center = {100, 200}};

// The baseline lies 25 below the top and 5 above the bottom, so vertical scaling about the centre
// moves it.
LayoutGlyph letter(std::uint32_t id, std::int32_t x, std::int32_t y) {
    return {
        .id = id, .x = x, .y = y, .width = 20, .height = 30, .baseline = y + 25, .row_glyph = true};
}

// A part whose ID equals head is the head of the drawing, and other IDs are its details.
LayoutGlyph picture_part(std::uint32_t id, std::uint32_t head, std::int32_t x) {
    return {.illustration = head, .id = id, .x = x, .width = 20, .height = 20};
}

TEST(PageLayout, RowsAreMeasuredAfterAdjustmentAndProjection) {
    const AdjustmentMap adjustments{{0, {.dx = 5, .scale = 200}}, {1, {.opacity = 0}}};
    // Glyph 0 has its centre at (20, 25), which dx moves to (25, 25). Doubled to 40 by 60 it spans
    // (5, -5) to (45, 55), and the projection adds (100, 200). Its baseline goes from 10 to 20
    // below the centre.
    const PageLayout layout =
        measure_page({letter(0, 10, 10), letter(1, 40, 10)}, 1, adjustments, &kShifted);

    ASSERT_EQ(layout.row_glyphs.size(), 1u);
    const RowGlyph& glyph = layout.row_glyphs.front();
    EXPECT_EQ(glyph.box_min, (PaperPoint{105, 195}));
    EXPECT_EQ(glyph.box_max, (PaperPoint{145, 255}));
    // The row baseline stays in paper coordinates, unlike the box and the baseline points.
    EXPECT_EQ(glyph.baseline_y, 45);
    EXPECT_FLOAT_EQ(glyph.aspect_change, 1);
    EXPECT_FLOAT_EQ(glyph.vertical_scale, 2);
    // A hidden glyph still marks its baseline.
    EXPECT_EQ(layout.baseline_points, (std::vector<PaperPoint>{{125, 245}, {150, 235}}));
}

TEST(PageLayout, BaselinesAreSampledAndTheKeyFollowsTheGlyphs) {
    // One glyph in three is sampled, starting with the first: 0, 3 and so on up to 999 makes 334.
    EXPECT_EQ(
        measure_page(std::vector(1000, letter(0, 0, 0)), 1, {}, nullptr).baseline_points.size(),
        334u);
    using namespace std::string_view_literals;
    // The key hashes the page number and the glyph ID as little-endian 32-bit values, then the
    // rest of the glyph's record. The sv suffix keeps the zero bytes, at the first of which a
    // plain C string would end.
    EXPECT_EQ(measure_page({letter(2, 0, 0)}, 7, {}, nullptr).layout_key,
              sha256_hex("\x07\0\0\0\x02\0\0\0\xff\xff\xff\xff\xff\xff\xff\xff"sv));
}

TEST(PageLayout, OnlyTheFirstRowAfterATableCanOverlapIt) {
    const LayoutGlyph table{.width = 200, .height = 100, .baseline = 50, .row_anchor = true};
    const LayoutGlyph formula{.id = 9};
    const auto overlaps = [&](std::vector<LayoutGlyph> glyphs) {
        // The table goes in front because the order of the glyphs decides which row comes first
        // after it.
        glyphs.insert(glyphs.begin(), table);
        return measure_page(glyphs, 1, {}, nullptr).overlap_boxes;
    };
    // The table ends at y = 100, so letters at 85 reach 15 pixels into it. Letter 3 reaches 14,
    // but its baseline is 111 instead of 110, which makes it a later row. The reported box is 4
    // pixels narrower than the glyph on either side.
    const auto boxes = overlaps({letter(1, 10, 85), letter(2, 40, 85), letter(3, 10, 86)});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].min, (PaperPoint{14, 85}));
    EXPECT_EQ(boxes[0].max, (PaperPoint{26, 100}));

    // An overlap of 5 pixels is too shallow to report.
    EXPECT_TRUE(overlaps({letter(1, 10, 95)}).empty());
    EXPECT_TRUE(overlaps({letter(1, 300, 85)}).empty());
    // Letter 1 stands beside the table on its baseline, 25 + 25 = 50, and counts as the first row,
    // so letter 2 is not reported.
    EXPECT_TRUE(overlaps({letter(1, 210, 25), letter(2, 10, 85)}).empty());
    EXPECT_TRUE(overlaps({formula, letter(2, 10, 85)}).empty());
}

TEST(PageLayout, DrawingsReportTheDetailsThatTheyLeftBehind) {
    const LayoutGlyph hidden_diagram{.id = 0, .native_diagram = true};
    // A ramp that is 0 at both ends hides the diagram as fully as zero opacity hides part 4, so
    // neither is reported.
    const AdjustmentMap adjustments{{0, {.opacity_ramp = OpacityRamp{{{0, 0}, {100, 0}}}}},
                                    {1, {.dx = 30, .dy = 40}},
                                    {2, {.dx = 30, .dy = 40}},
                                    {4, {.opacity = 0}}};
    const PageLayout layout =
        measure_page({hidden_diagram, picture_part(1, 1, 0), picture_part(2, 1, 30),
                      picture_part(3, 1, 60), picture_part(4, 1, 90)},
                     1, adjustments, &kShifted);

    ASSERT_EQ(layout.drawings.size(), 1u);
    const DrawingEntry& drawing = layout.drawings.front();
    EXPECT_EQ(drawing.kind, "illustration");
    EXPECT_EQ(drawing.index, 1u);
    EXPECT_EQ(drawing.paper_quad[0], (PaperPoint{30, 40}));
    EXPECT_EQ(drawing.photo_quad[2], (PaperPoint{150, 260}));
    // The count covers the visible details, 2 and 3, without the head. Part 2 moved along with the
    // head and part 3 stayed, so the drift is the length of (30, 40), which is 50.
    EXPECT_EQ(drawing.members->count, 2u);
    EXPECT_FLOAT_EQ(drawing.members->max_drift, 50);
}

TEST(PageLayout, AnEntryShowsAGlyphAsLaidOutAndAsAdjusted) {
    const drafts::DraftSettings settings{.paper_layout = PaperLayout{.projection = kShifted}};
    const std::optional edits = Adjustments{.glyphs = {{.id = 3, .dx = 1}}};
    const AdjustmentMap adjustments = adjustment_map(edits);
    const LayoutEntryContext context{true, settings, adjustments, u"a𝒜b", edits};

    LayoutGlyph glyph = letter(3, 10, 10);
    // Source ranges count UTF-16 units, and this letter takes two of them, 1 and 2.
    glyph.source_range = {1, 3};
    json::Value entry = layout_entry_json(glyph, context);
    EXPECT_EQ(entry["adjustment"]["dx"], 1);
    // With the adjustment removed, the rest is compared whole, so an unexpected field also fails
    // the test.
    entry.erase("adjustment");
    EXPECT_EQ(entry, test::must(json::parse(R"({
        "id": 3, "text": "𝒜", "bounds": [10,10,20,30], "selected_center": [121,225],
        "photo_quad": [[110,210],[130,210],[130,240],[110,240]],
        "photo_baseline": [[110,235],[130,235]],
        "current_photo_quad": [[111,210],[131,210],[131,240],[111,240]]})")));

    LayoutGlyph detail = picture_part(5, 4, 0);
    // This range runs past the four units of the text, and a detail must get no text entry from
    // it.
    detail.source_range = {3, 9};
    entry = layout_entry_json(detail, context);
    EXPECT_EQ(entry["kind"], "illustration_detail");
    EXPECT_FALSE(entry.contains("text") || entry.contains("photo_baseline"));
}

}  // namespace
}  // namespace talvine::mcp::engine
