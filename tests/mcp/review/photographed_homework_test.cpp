/*
 * Runs homework through the whole path from a photograph to a review: a drawn sheet is encoded as
 * JPEG, imported as paper, written on and reviewed. `reviewed_rows` returns the measured rows,
 * whose points are in pixels of the photograph. The test maps them back onto the flat sheet, where
 * the margin and paper edges are known, and checks that writing stays off the lines, on the paper
 * and right of the margin.
 */
#include <gtest/gtest.h>

#include "base/numeric.hpp"
#include "core/export/jpeg.hpp"
#include "mcp/engine/engine_fixture.hpp"
#include "mcp/paper/import.hpp"
#include "mcp/paper/metrics.hpp"
#include "mcp/review/page_review.hpp"
#include "support/ruled_sheet.hpp"

namespace talvine::mcp::review {
namespace {

// Seven lines that mix Chinese, Latin and formulas, so that glyphs of different heights have to
// fit between the rulings.
constexpr const char* kHomework =
    "练习\n1. 由 v = gt 得 v = 30 m/s。\n2. 解方程 x + 1 = 5，得 x = 4。\n"
    "3. The stone lands at 30 metres a second.\n4. 小明把模型缩小到原物的一半大小。\n"
    "5. 计算 3 + 4 = 7，再检查一遍。\n答：石子下落三秒。";

class PhotographedHomework : public engine::EngineTest {
protected:
    /// The rows that the review measures on the first page of homework written on a phone's
    /// photograph of `sheet`.
    json::Value reviewed_rows(const test::RuledSheet& sheet) {
        inputs::Style style{.homework = true, .seed = 3};
        const Bytes jpeg = must(exporting::encode_jpeg(sheet.draw(), 88));
        // The import gets only the JPEG and a font size, so the layout has to be found from the
        // pixels and not taken from `sheet`.
        paper::ImportedPaper paper = must(paper::import_paper(
            {.path = home.write("sheet.jpg", as_text(jpeg)), .font_size = style.font_size}));
        // As the save tool fits the writing to measured rows.
        style.font_size = std::min(
            style.font_size,
            saturate_cast<std::uint8_t>(paper::font_size_for_row(paper.layout.line_spacing)));
        // The font size must be lowered before this call, because the draft is saved with the
        // style as it stands here.
        id = must(save_with(
            {.markdown = kHomework},
            {.style = style, .paper = drafts::StoredPaper{paper.layout, paper.image}}))["draft_id"];
        paper::focus::PaperEdgeCache focus;
        const CancelFlag cancel;
        const PageReview review = must(review_page(
            {.engine = state, .settings = at(), .section = section(), .cancel = cancel}, focus));
        return review.evidence["ruled_rows"]["rows"];
    }
};

TEST_F(PhotographedHomework, KeepsToTheRowsOfASheetPhotographedFromBelowAndStartsAfterItsMargin) {
    const test::CameraPose poses[] = {
        {-3, 60, {20, 30}}, {2, 15, {10, 20}}, {4, 60, {30, 20}}, {0, 0, {0, 0}}};
    for (const test::RuledSheet& sheet : test::photographed_sheets(poses, {1, 2, 3})) {
        SCOPED_TRACE(testing::Message() << sheet);
        // After the margin line, or where the lines start.
        test::RuledSheet start = sheet;
        // A `margin_line` of 0 means that the sheet has none. Moving the copy's margin to the far
        // side of the printed line lets `margin_line_x` give the limit for the ink at any height.
        start.margin_line =
            sheet.margin_line != 0 ? sheet.margin_line + sheet.line_width : sheet.side_margin - 3;
        const json::Value rows = reviewed_rows(sheet);
        // Without a lower bound, a review that found no rows would pass the loop below.
        EXPECT_GE(rows.size(), 6u);
        for (const json::Value& row : rows) {
            EXPECT_NE(row["status"], "ink_near_or_across_ruling") << row.dump();
            // A row that could not be measured fully has no start to check, though its status has
            // been checked already.
            if (row["first_ink"].is_null()) continue;
            const auto ink_y = row["first_ink"][1].get<float>();
            // Tilt and perspective make photograph coordinates useless for comparison with the
            // sheet's own measures, so the point is first mapped onto the flat sheet.
            const auto [x, y] = sheet.flat_point({row["first_ink"][0].get<float>(), ink_y});
            EXPECT_TRUE(sheet.on_paper(x, y)) << row.dump();
            EXPECT_GT(x, start.margin_line_x(y)) << row.dump();
            // The printed line that the start is measured from ends on the sheet too.
            const auto [line_x, line_y] =
                sheet.flat_point({row["ruling_left_x"].get<float>(), ink_y});
            // `ruling_left_x` has no y of its own, so it is paired with the height of the ink.
            EXPECT_TRUE(sheet.on_paper(line_x, line_y)) << row.dump();
        }
    }
}

}  // namespace
}  // namespace talvine::mcp::review
