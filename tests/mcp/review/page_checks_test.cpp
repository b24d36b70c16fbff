/*
 * Draws small synthetic pages and checks what a review measures on them: compositing, changed
 * pixels, ruling ridges, table overlaps, ink darkness, glyph scale and drawing positions. In most
 * tests a `DrawnPage` starts from blank or lined paper, `write` puts down ink and returns its
 * glyph record for adjustment, and `inspection()` passes the result to the function under test. On
 * white paper the darkness of a pixel is 255 minus its value, so the expected numbers follow by
 * arithmetic from the rectangles drawn.
 */
#include <gmock/gmock.h>

#include "drawn_page.hpp"
#include "mcp/review/consistency/consistency.hpp"
#include "mcp/review/drawing.hpp"
#include "mcp/review/images.hpp"
#include "mcp/review/page_scan.hpp"
#include "mcp/review/paper_ink.hpp"
#include "mcp/review/table_clearance.hpp"
#include "support/results.hpp"

namespace talvine::mcp::review {
namespace {

using test::DrawnPage;
using test::must;
using testing::ElementsAre;

// The height of 300 puts the borders between thirds of the page at y = 100 and y = 200, which the
// tests that count by thirds rely on.
const RgbaImage kBlank(1200, 300, kOpaqueWhite);

/// White paper with a line every 40 pixels, whose darkness alternates between the two drops.
RgbaImage lined_paper(std::uint8_t even_drop, std::uint8_t odd_drop) {
    RgbaImage paper = kBlank;
    for (std::uint32_t line = 1; line <= 7; ++line) {
        // Lines start at y = 40, 80 and so on to 280 and are two pixels thick. The odd ones, such
        // as those at 40 and 120, take `odd_drop`.
        test::fill(paper, {0, 40 * line, paper.width, 40 * line + 2},
                   255 - (line % 2 == 0 ? even_drop : odd_drop));
    }
    return paper;
}

TEST(ReviewImages, InkOnOpaquePaperStaysOpaque) {
    RgbaImage page(256, 1);
    for (std::uint32_t x = 0; x < 256; ++x)
        page.at(x, 0).a = static_cast<std::uint8_t>(x);
    must(composite_over_paper(page, RgbaImage(256, 1, kOpaqueWhite), {}));
    for (std::uint32_t x = 0; x < 256; ++x) {
        EXPECT_EQ(page.at(x, 0).a, 255) << x;
        // Black ink of alpha x over white leaves 255 - x, for instance 155 at alpha 100. The
        // tolerance of one level leaves room for rounding.
        EXPECT_NEAR(page.at(x, 0).r, 255 - x, 1);
    }
}

TEST(PageScan, CountsChangesByThirdAndOutsideTheMargins) {
    DrawnPage drawn(kBlank);
    // Scans afresh on each call, so a later call also sees the ink written since the one before.
    const auto scan = [&] {
        const WritingArea area(std::nullopt, Parameters{}, size_of(kBlank));
        return must(scan_changes(drawn.inspection(), area.outline()));
    };
    // A drop of 7 is one level short of counting as a change. These 100 pixels are therefore
    // missing from the thirds below, though they still earn the low contrast verdict.
    drawn.write({100, 100, 110, 110}, 248);
    EXPECT_EQ(scan().visibility(), "very_low_contrast");

    // The default margins are 50 pixels.
    drawn.write({48, 99, 53, 101}, 247);
    // This square straddles the corner of the writing area at (1150, 250), so one of its four
    // pixels is inside and three are outside.
    drawn.write({1149, 249, 1151, 251});
    EXPECT_EQ(scan().visibility(), "inspect_visually");
    // The ten pixels of the first stroke lie on rows 99 and 100, five on either side of the border
    // between the first two thirds.
    EXPECT_THAT(scan().by_third, ElementsAre(5, 5, 4));
    // Columns 48 and 49 of the first stroke give 4 pixels on its two rows, and the corner square
    // gives 3.
    EXPECT_EQ(scan().outside_reference, 7u);
}

TEST(PageScan, MeasuresBaselinesAgainstDistinctRidgesOnly) {
    DrawnPage drawn(lined_paper(8, 7));
    // Only the even lines, at y = 80, 160 and 240, are dark enough to be ridges. The point at x =
    // 2 is on one but too near the page edge to be supported, 85 is 5 pixels off the line at 80,
    // and 120 falls on a faint odd line. The huge y must still be counted, in the last third,
    // without support.
    drawn.layout.baseline_points = {{2, 80}, {100, 85}, {100, 120}, {100, 1e9}};
    EXPECT_EQ(ridge_thirds_json(drawn.inspection(), 40), json::Value::parse(R"([
        {"sampled": 2, "supported_samples": 1, "median_abs_dy_px": 5},
        {"sampled": 1, "supported_samples": 0, "median_abs_dy_px": null},
        {"sampled": 1, "supported_samples": 0, "median_abs_dy_px": null}])"));
}

TEST(TableClearance, NeedsInkOnEveryRowOfTheOverlap) {
    DrawnPage drawn(kBlank);
    drawn.layout.overlap_boxes = {Region{10, 20, 30, 30}.box()};
    drawn.write({10, 20, 12, 25});
    // The two strokes cover rows 20 to 24 and 26 to 29, which leaves row 25 of the overlap without
    // ink.
    drawn.write({28, 26, 30, 30});
    EXPECT_EQ(table_clearance_region(drawn.inspection(), 20), std::nullopt);
    // One pixel on row 25 closes the gap and is enough for a finding.
    drawn.write({20, 25, 21, 26});
    // The region reaches 40 pixels beyond the overlap box on the right and at the bottom, and
    // stops at the page edge on the other two sides.
    EXPECT_EQ(table_clearance_region(drawn.inspection(), 20), (Region{0, 0, 70, 70}));
}

TEST(PaperInk, ComparesWritingWithTheMarksAroundIt) {
    // The ratio of marks to ink decides, not the difference: 56/80 = 0.70 passes, while 60/80 =
    // 0.75 and 100/130 = 0.77 do not, although the last pair is 30 levels apart and the first only
    // 24. Marks of 20 and 60 are too unlike to be judged together, but 40 and 70 are not. The last
    // two cases have too faint marks and too faint ink.
    const struct {
        std::uint8_t even_line, odd_line, ink;
        const char* status;
    } cases[] = {
        {56, 56, 80, "writing_darker_than_sampled_marks"},
        {60, 60, 80, "inspect_local_contrast"},
        {100, 100, 130, "inspect_local_contrast"},
        {20, 60, 80, "mixed_paper_marks"},
        {40, 70, 80, "inspect_local_contrast"},
        {13, 13, 80, "insufficient_paper_marks"},
        {56, 56, 7, "insufficient_added_ink"},
    };
    for (const auto& [even_line, odd_line, ink, status] : cases) {
        DrawnPage drawn(lined_paper(even_line, odd_line));
        // The ink fits between the lines at y = 80 and y = 120, so it covers neither of them.
        drawn.write({200, 86, 260, 116}, 255 - ink);
        const json::Value measured = must(paper_ink::local_paper_ink(drawn.inspection())).value();
        EXPECT_EQ(measured["samples"].at(0)["status"], status) << +even_line << ' ' << +odd_line;
    }
}

TEST(PaperInk, SamplesRowsDownThePageAndAvoidsDrawings) {
    DrawnPage drawn(kBlank);
    // Lists the role and top edge of each sample, and nothing when there is no measurement.
    const auto samples = [&](const inputs::Polygon* region = nullptr) {
        std::vector<std::pair<std::string, int>> tops;
        if (const auto measured = must(paper_ink::local_paper_ink(drawn.inspection(), region))) {
            for (const json::Value& sample : (*measured)["samples"]) {
                tops.emplace_back(sample["role"], sample["writing_region"][0][1]);
            }
        }
        return tops;
    };
    using testing::Pair;
    for (std::uint32_t top = 10; top < 280; top += 40)
        drawn.write({100, top, 120, top + 25});
    // The drawing overlaps the row at y = 10, so sampling starts with the row at 50. Of the six
    // rows left, 170 is the fourth and 250 the last.
    drawn.add_drawing({110, 0, 200, 20});
    EXPECT_THAT(samples(),
                ElementsAre(Pair("first_written_row", 50), Pair("following_written_row", 90),
                            Pair("middle_writing", 170), Pair("lower_writing", 250)));

    // The triangle ends at x = 50, left of the writing that starts at x = 100.
    const inputs::Polygon beside{{0, 0}, {50, 0}, {0, 300}};
    // The rows at 90, 130 and 170 lie inside this polygon, and the middle one is sampled.
    const inputs::Polygon around{{0, 90}, {300, 90}, {300, 200}, {0, 200}};
    EXPECT_TRUE(samples(&beside).empty());
    EXPECT_THAT(samples(&around), ElementsAre(Pair("selected_writing", 130)));
}

Parameters small_writing() {
    Parameters params;
    params.font_size = 20;
    params.line_spacing = 40;
    return params;
}

TEST(Consistency, ReportsTheRowsThatDifferMostWithinOneColumn) {
    DrawnPage drawn(kBlank);
    // Glyphs are 20 pixels wide with gaps of 5. The scale is set on the glyph record alone, so the
    // drawn squares keep their size.
    const auto write_row = [&](std::uint32_t left, std::uint32_t top, int glyphs, float scale) {
        for (; glyphs > 0; --glyphs, left += 25) {
            drawn.write({left, top, left + 20, top + 20}).vertical_scale = scale;
        }
    };
    write_row(100, 20, 4, 1);
    write_row(100, 60, 4, 1);
    write_row(100, 100, 3, 1.25f);
    // Neither a column of its own nor two glyphs make a pair with the row above.
    write_row(600, 100, 5, 2);
    write_row(100, 140, 2, 2);

    const auto finding =
        must(consistency::check_consistency(drawn.inspection(), small_writing(), true))
            .adjacent_rows.value();
    EXPECT_EQ(finding.measurements["larger_to_smaller_scale_ratio"], 1.25);
    // The row at y = 60 has four glyphs, but only the three above the shorter row are compared.
    EXPECT_EQ(finding.measurements["sampled_glyphs"], json::Value({3, 3}));
    // The three glyph columns span x = 100 to 170 and the two rows y = 60 to 120; the region adds
    // 12 pixels on each side.
    EXPECT_THAT(finding.regions, ElementsAre(Region{88, 48, 182, 132}));
}

TEST(Consistency, MeasuresADrawingApartFromTheWritingOverIt) {
    DrawnPage drawn(kBlank);
    drawn.add_drawing({50, 50, 250, 250});
    // Painted straight onto the page and not through `write`, so that no glyph record claims this
    // line as writing.
    test::fill(drawn.page, {60, 60, 240, 64}, 155);
    drawn.write({100, 100, 120, 110});
    drawn.write({1100, 100, 1120, 120}, 55);

    const auto finding =
        must(consistency::check_consistency(drawn.inspection(), small_writing(), false))
            .illustration.value();
    const json::Value& line = finding.measurements["illustration"];
    // The line is 180 by 4 pixels. The writing inside the drawing, 20 by 10 pixels, is left out
    // and reported as excluded.
    EXPECT_EQ(line["darkened_pixels"], 720);
    EXPECT_EQ(line["overlap_pixels_excluded"], 200);
    EXPECT_EQ(line["p90_luma_drop"], 100);
    EXPECT_NEAR(line["ink_footprint_width_px"], 4, 0.3);
    // The drop of 200 comes from the writing at x = 1100, far from the drawing, hence the distant
    // reference.
    EXPECT_EQ(finding.measurements["nearby_text"]["median_luma_drop"], 200);
    EXPECT_EQ(finding.measurements["distant_reference"], true);
    EXPECT_THAT(finding.regions,
                ElementsAre(Region{175, 0, 303, 127}, Region{1036, 36, 1164, 164}));
}

TEST(DrawingAlignment, ListsEightOfTheDrawingsThatMeetTheCrop) {
    DrawnPage drawn(kBlank);
    // Fifteen drawings start at x = 0 to 1400, so the last ones lie beyond the 1200 pixel wide
    // page.
    for (std::uint32_t left = 0; left < 1500; left += 100) {
        drawn.add_drawing({left, 80, left + 50, 180});
    }
    PaperLayout layout{.line_spacing = 40};
    const auto check = [&](std::optional<Region> filter = std::nullopt) {
        json::Value reply;
        drawing::drawing_alignment_report(reply, layout, test::kAddress, drawn.layout.drawings,
                                          size_of(kBlank), filter);
        return reply["diagram_perspective_check"];
    };
    EXPECT_EQ(check()["items"].size(), 8u);
    EXPECT_EQ(check()["visible_drawings_in_crop"], 13);
    // Drawings cover 0 to 50 and 100 to 150. A crop from 50 to 100 only touches its neighbours,
    // and touching is not meeting; one more column brings in the second drawing.
    EXPECT_EQ(check(Region{50, 0, 100, 300}), nullptr);

    // Ruled paper without a projection gives no ruling positions to compare with, so the check is
    // left out.
    layout.ruled = true;
    EXPECT_EQ(check(), nullptr);

    layout.projection = imaging::Rulings{.first = 100, .step = 40};
    const json::Value item = check(Region{50, 0, 101, 300})["items"].at(0);
    // The offset is the drawing's place among those of the page, not among those in the crop.
    EXPECT_EQ(item["layout_arguments"]["offset"], 1);
    // Positions count rulings from the first: the top edge gives (80 - 100) / 40 = -0.5 and the
    // bottom edge (180 - 100) / 40 = 2.
    EXPECT_EQ(item["ruling_positions"]["corners_tl_tr_br_bl"], json::Value({-0.5, -0.5, 2, 2}));
}

}  // namespace
}  // namespace talvine::mcp::review
