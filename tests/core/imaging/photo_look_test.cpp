/*
 * Checks both directions of the mapping between the analysed page and the photograph, then the
 * drawing of page ink into the photograph through it. Three hand-made rulings and a page with one
 * dot keep the expected points and colours small enough to work out by hand, while one case takes
 * its rulings from the analysis of a bowed sheet. Degenerate projections and cancelling come last.
 */
#include "core/imaging/paper/photo_look.hpp"

#include <gtest/gtest.h>

#include "core/imaging/paper/analysis.hpp"
#include "support/images.hpp"
#include "support/results.hpp"
#include "support/ruled_sheet.hpp"

namespace talvine::imaging {
namespace {

using test::must;

constexpr Rgba kInk{200, 100, 50, 255};
constexpr Rgba kGreyPaper{128, 128, 128, 255};

/// Three rows that widen downwards: a peaked curve, then two that are given by their heights.
Rulings uneven_rulings() {
    Rulings rulings{.first = 50,
                    .step = 20,
                    .layout_edges = {10, 90},
                    .columns = {0, 10, 20, 30, 40, 50, 60, 70, 80}};
    rulings.rows = {{.edges = {20, 60}, .curve = {{20, 30}, {40, 20}, {60, 30}}},
                    {.edges = {10, 70}},
                    {.edges = {0, 80}}};
    rulings.rows[1].heights.fill(60);
    rulings.rows[2].heights.fill(100);
    return rulings;
}

/// A small page with one dot of ink at (5, 5), put into a larger photograph unturned.
RgbaImage look(const Parameters& parameters) {
    RgbaImage page(12, 12);
    page.at(5, 5) = kInk;
    return must(apply_photo_look(Rotated{}, RgbaImage(20, 16, kGreyPaper), page, parameters, {}));
}

TEST(Projection, RowsFollowTheirCurvesAndAreExtrapolatedBeyondThem) {
    // An x of 50 is halfway across the layout edges 10 to 90 and so halfway between the row's
    // edges 20 and 60, at 40, where the curve's height is 20.
    EXPECT_EQ(project_to_photo(uneven_rulings(), {50, 50}), (PaperPoint{40, 20}));
    EXPECT_EQ(project_to_photo(uneven_rulings(), {10, 80}), (PaperPoint{5, 80}));
    EXPECT_EQ(project_to_photo(uneven_rulings(), {50, 40}), (PaperPoint{40, 0}));
    // One step past the last row the height goes on by the last gap, 100 + 40, while x keeps that
    // row's right edge, 80.
    EXPECT_EQ(project_to_photo(uneven_rulings(), {90, 110}), (PaperPoint{80, 140}));
}

TEST(Projection, TheTwoMappingsUndoEachOther) {
    for (const PaperProjection& projection :
         {PaperProjection(uneven_rulings()), PaperProjection(Rotated{0.2f, {40, 50}, {55, 60}})}) {
        for (const PaperPoint paper :
             {PaperPoint{12, 55}, PaperPoint{85, 88}, PaperPoint{40, 30}, PaperPoint{95, 120}}) {
            const auto [x, y] = project_to_paper(projection, project_to_photo(projection, paper));
            EXPECT_NEAR(x, paper[0], 1e-3);
            EXPECT_NEAR(y, paper[1], 1e-3);
        }
    }
}

TEST(PhotoLook, InkOnAStraightRowFollowsTheBowedLine) {
    const test::RuledSheet sheet{.bow = 25};
    const RgbaImage photo = sheet.draw();
    const PaperAnalysis analysis = must(analyze_paper_photo(photo));
    RgbaImage page(photo.width, photo.height);
    const std::uint32_t row = analysis.margin_top + 3 * analysis.line_spacing;
    std::fill_n(&page.at(0, row - 1), 3 * page.width, kInk);

    const RgbaImage result =
        must(apply_photo_look(analysis.projection.value(), photo, page, {}, {}));
    for (std::uint32_t x = 120; x <= 480; x += 20) {
        const auto y = std::lround(sheet.line_y(3, x));
        EXPECT_LT(result.at(x, y).b, 80) << x;
        // Four pixels below the line the photograph must be untouched, so ink that strayed from
        // the bow or smeared would show.
        EXPECT_EQ(result.at(x, y + 4), photo.at(x, y + 4)) << x;
    }
}

TEST(PhotoLook, LightDarkensInkOnDarkPaper) {
    EXPECT_EQ(look({}).at(5, 5), kInk);
    // Paper at 128 is about half of 255, so full light halves the ink: 200 to 100, 100 to 50, 50
    // to 25.
    EXPECT_EQ(look({.photo_ink_light = 100}).at(5, 5), (Rgba{100, 50, 25, 255}));
    EXPECT_EQ(look({.photo_ink_light = 100}).at(19, 15), kGreyPaper);
}

TEST(PhotoLook, TransparentOutputIsTheInkAloneExceptInAPdf) {
    RgbaImage expected(20, 16);
    expected.at(5, 5) = kInk;
    EXPECT_EQ(look({.transparent_background = true}), expected);
    EXPECT_EQ(look({.transparent_background = true, .pdf_save = true}), look({}));
}

TEST(PhotoLook, FocusBlursOnlyWhereItsSigmaIsAboveZero) {
    // The dot at (5, 5) lies before the first anchor at 0.6 in both gradients and takes that
    // anchor's third number as its sigma: 0 here, 1 below.
    EXPECT_EQ(look({.photo_ink_focus = Gradient{{0.6, 0, 0}, {1, 0, 2}}}), look({}));
    const RgbaImage blurred = look({.photo_ink_focus = Gradient{{0.6, 0, 1}, {1, 0, 0}}});
    EXPECT_LT(blurred.at(5, 5).r, kInk.r);
    EXPECT_GT(blurred.at(6, 5).r, kGreyPaper.r);
}

TEST(PhotoLook, DegenerateProjectionsDoNoHarm) {
    const RgbaImage photo(8, 8, kGreyPaper);
    const RgbaImage page(8, 8, kInk);
    // A single row has no neighbour to measure a height against and is an error; two empty rows
    // are accepted but put no ink on the photograph.
    EXPECT_EQ(apply_photo_look(Rulings{.rows = {{}}}, photo, page, {}, {}).error().code,
              "invalid_parameter");
    EXPECT_EQ(must(apply_photo_look(Rulings{.rows = {{}, {}}}, photo, page, {}, {})), photo);
    EXPECT_EQ(apply_photo_look(Rotated{}, photo, page, {}, test::cancelled_flag()).error().code,
              "cancelled");
}

}  // namespace
}  // namespace talvine::imaging
