/*
 * Checks how printed rulings are followed across a sheet and how writing is then measured against
 * them. `RulingTracker` finds the real course of a line near the place where the layout expects
 * it; `measure_rows` gives clearances, starts and a status for each row, and `row_report` picks
 * the row most worth inspecting. Ruling n is the line below row n, so ruling 0 of the default
 * sheet lies at y = 140. Rectangles exclude their right and bottom edges, which matters in the
 * clearances.
 */
#include "mcp/review/ruled_rows/ruled_rows.hpp"

#include <gtest/gtest.h>

#include "drawn_page.hpp"
#include "mcp/review/ruled_rows/tracking.hpp"
#include "support/results.hpp"
#include "support/ruled_sheet.hpp"

namespace talvine::mcp::review::ruled_rows {
namespace {

using tracking::RulingSample;

/// Fits a default `RuledSheet`: row 0 lies between y = 100 and y = 140.
const PaperLayout kLayout{.width = 600,
                          .height = 800,
                          .ruled = true,
                          .line_spacing = 40,
                          .left = 50,
                          .right = 50,
                          .top = 100,
                          .bottom = 100};

// Goes through the same inspection as a review, but always with `kLayout`, so the page has to be
// drawn on a default `RuledSheet`.
json::Value rows_of(const test::DrawnPage& drawn) {
    return test::must(measure_rows(kLayout, drawn.inspection()))["rows"];
}

TEST(RulingTracker, FollowsALineThatIsOffItsLayoutAndBowed) {
    const test::RuledSheet sheet{.first_line = 116, .bow = 12, .shadow = 40, .noise = 3};
    const RgbaImage paper = sheet.draw();
    tracking::RulingTracker tracker(kLayout, paper, std::array{0, 1, 2});

    const tracking::RulingTrack* track = test::must(tracker.track(3, {}));
    ASSERT_NE(track, nullptr);
    // The layout expects its first line at y = 100 and the sheet has it at 116.
    EXPECT_NEAR(track->center_dy, 16, 0.5);
    EXPECT_NEAR(track->samples.front().x, 50, 3);
    for (const RulingSample& sample : track->samples) {
        EXPECT_NEAR(sample.center(), sheet.line_y(4, static_cast<float>(sample.x)), 1);
    }
    // Ruling 15 would be at 100 + 16 * 40 = 740, below the bottom margin of the layout at 700.
    EXPECT_EQ(test::must(tracker.track(15, {})), nullptr);
}

TEST(RulingTracker, EndsALineWhereItIsPrintedAndNotInTheGrainOfTheDeskBeside) {
    const PaperLayout layout{.width = 1400,
                             .height = 1900,
                             .ruled = true,
                             .line_spacing = 48,
                             .left = 220,
                             .right = 120,
                             .top = 222,
                             .bottom = 226};
    // Several seeds keep the result from resting on one pattern of grain.
    for (const unsigned seed : {1, 2, 3, 4}) {
        test::RuledSheet sheet = test::photographed_sheet();
        sheet.seed = seed;
        const RgbaImage paper = sheet.draw();
        tracking::RulingTracker tracker(layout, paper, std::array{0, 1, 2});
        // Rulings from the top, middle and lower part of the sheet are tried, since the ends must
        // hold over its whole height.
        for (const std::int32_t ruling : {0, 10, 20}) {
            const tracking::RulingTrack* track = test::must(tracker.track(ruling, {}));
            ASSERT_NE(track, nullptr);
            // The lines run from 120 to 1280, and the sheet from 100 to 1300.
            EXPECT_NEAR(track->samples.front().x, 120, 5) << seed << ", ruling " << ruling;
            // On the left the track runs 100 pixels past the layout's margin of 220, because the
            // printed line decides where it ends and not the margin. The tolerance of 5 would
            // expose a track that went on to the sheet edge at 1300.
            EXPECT_NEAR(track->samples.back().x, 1280, 5) << seed << ", ruling " << ruling;
        }
    }
}

TEST(RulingTracker, BridgesTwoMissingColumnsButNotThree) {
    RgbaImage paper = test::RuledSheet{}.draw();
    // The gaps are one, two and three columns wide and run down the whole page, so they interrupt
    // the line completely.
    for (const Region gap : {Region{250, 0, 251, 800}, {200, 0, 202, 800}, {100, 0, 103, 800}}) {
        test::fill(paper, gap, 240);
    }
    tracking::RulingTracker tracker(kLayout, paper, {});

    const tracking::RulingTrack* track = test::must(tracker.track(0, {}));
    ASSERT_NE(track, nullptr);
    // The gap at columns 100 to 102 is too wide to bridge, so the stretch from 50 to 99 is dropped
    // and the longer part to the right is kept.
    EXPECT_EQ(track->samples.front().x, 103);
    // A single missing column still gets an edge from its surroundings.
    EXPECT_EQ(track->edge_at(250, &RulingSample::top), 139);
    // Two missing columns do not break the track, yet there is no edge to read inside them.
    EXPECT_EQ(track->edge_at(200, &RulingSample::top), std::nullopt);
}

TEST(RuledRows, ClearanceCountsTheBlankPixelsBetweenInkAndLine) {
    // The lines around row 0 cover y = 99..101 and y = 139..141.
    const struct {
        std::uint32_t top, bottom;
        double upper, lower;
        const char* status;
    } cases[] = {
        {103, 138, 1, 1, "sampled_clearance"},
        {102, 138, 0, 1, "ink_near_or_across_ruling"},
        {120, 143, 18, -4, "ink_near_or_across_ruling"},
    };
    // With the top at 103, only row 102 is blank below the line that ends at 101, so the clearance
    // is 1. A bottom of 143 means that the last ink is on row 142, and 139 - 143 = -4 tells how
    // far it reaches into and past the line.
    for (const auto& [top, bottom, upper, lower, status] : cases) {
        test::DrawnPage drawn(test::RuledSheet{}.draw());
        drawn.write({62, top, 80, bottom});
        const json::Value row = rows_of(drawn).at(0);
        EXPECT_EQ(row["row"], 0);
        EXPECT_EQ(row["min_upper_clearance_px"], upper);
        EXPECT_EQ(row["min_lower_clearance_px"], lower);
        // The clear space between the lines is 37 pixels, from y = 102 to y = 138.
        EXPECT_NEAR(row["median_glyph_height_in_cells"], (bottom - top) / 37.0, 0.005);
        // Measured from the left margin of the layout: 62 - 50.
        EXPECT_EQ(row["start_offset_px"], 12);
        EXPECT_EQ(row["status"], status);
    }
}

TEST(RuledRows, WhatCannotBeMeasuredMakesARowPartialAndHidesItsStart) {
    // Adds one obstacle to a row that is otherwise measurable. An obstacle could hide earlier ink,
    // so the row must not name a first ink point at all.
    const auto expect_partial = [](const char* name, auto add_obstacle) {
        test::DrawnPage drawn(test::RuledSheet{}.draw());
        drawn.write({100, 110, 120, 135});
        add_obstacle(drawn);
        const json::Value row = rows_of(drawn).at(0);
        EXPECT_EQ(row["status"], "insufficient_evidence") << name;
        EXPECT_EQ(row["partial"], true) << name;
        EXPECT_EQ(row["first_ink"], nullptr) << name;
    };
    // The drawing covers the first five columns of the glyph.
    expect_partial("drawing", [](auto& drawn) { drawn.add_drawing({90, 105, 105, 138}); });
    expect_partial("off the page", [](auto& drawn) {
        drawn.write({0, 110, 10, 135}).box_min[0] = -5;
    });
    // The ink stays in row 1, but the box now reaches up to y = 105 and covers the start of the
    // glyph in row 0, so the ink there cannot be told apart.
    expect_partial("glyph of the next row", [](auto& drawn) {
        drawn.write({95, 150, 105, 175}).box_min[1] = 105;
    });
}

TEST(RuledRows, ScansNoMoreThanFourPagesOfGlyphBoxes) {
    test::DrawnPage drawn(test::RuledSheet{}.draw());
    engine::RowGlyph huge = drawn.write({100, 110, 120, 135});
    // The box now covers the whole page of 600 by 800, so five such glyphs would take five pages
    // of scanning and the last one is left out.
    huge.box_min = {0, 0};
    huge.box_max = {600, 800};
    drawn.layout.row_glyphs.assign(5, huge);
    EXPECT_EQ(rows_of(drawn).at(0)["measured_glyphs"], 4);

    drawn.cancel.request_cancel();
    // Cancelling gives an error and not the rows measured so far.
    EXPECT_EQ(measure_rows(kLayout, drawn.inspection()).error().code, "cancelled");
}

TEST(RuledRows, TheReportPointsAtContactThenAtCrowdingThenAtTheDeepestIndent) {
    test::DrawnPage drawn(test::RuledSheet{}.draw());
    const auto report = [&] {
        return row_report(test::must(measure_rows(kLayout, drawn.inspection())), test::kAddress);
    };
    // A page without writing has nothing to point at, so the preview arguments are absent and not
    // null.
    EXPECT_EQ(report()["status"], "no_body_text");
    EXPECT_FALSE(report().contains("preview_arguments"));

    drawn.write({90, 110, 110, 135});
    drawn.write({90, 150, 110, 175});
    drawn.write({60, 190, 80, 215});
    // Rows 0 and 1 both start 40 pixels in, at 90 - 50, and the report names row 1. Row 2 starts
    // only 10 pixels in.
    EXPECT_EQ(report()["inspect_row"]["row"], 1);
    EXPECT_EQ(json::dump(report()["start_offset_range"]),
              R"({"max":40.0,"max_row":1,"min":10.0,"min_row":2})");

    // A second glyph in row 2 is enough to take precedence over the indent of row 1.
    drawn.write({200, 190, 220, 210});
    EXPECT_EQ(report()["inspect_row"]["row"], 2);

    // The last ink is on row 258, right against the line that starts at 259, so the clearance is
    // 0.
    drawn.write({60, 230, 80, 259});
    // This glyph goes through the line at 299 to 301, with a clearance of 299 - 302 = -3, and is
    // the worse of the two contacts.
    drawn.write({500, 270, 520, 302});
    EXPECT_EQ(report()["possible_contact_cells"], 2);
    // The preview is three rows high, centred on y = 301 where the ink goes deepest, and ends at
    // the right edge of the page.
    EXPECT_EQ(report()["preview_arguments"]["region"], corners_json({280, 241, 600, 361}));
}

}  // namespace
}  // namespace talvine::mcp::review::ruled_rows
