/*
 * Draws ruled sheets of known geometry, runs the paper analysis on them and compares the measured
 * spacing, margins and projection with what was drawn. Where there is a projection, page points
 * are taken through it and must land on the drawn line; where there is a corrected background, it
 * is decoded and its lines are looked up at the measured rows. Sheets are analysed with an empty
 * `ExifResult`, without one, or both in turn, because the two ways can return different results
 * for the same photograph. Other cases cover margin rules, refusals and the size limit.
 */
#include <gtest/gtest.h>

#include "base/base64.hpp"
#include "base/numeric.hpp"
#include "core/export/jpeg.hpp"
#include "core/export/png.hpp"
#include "core/imaging/decode.hpp"
#include "core/imaging/exif_reader.hpp"
#include "core/imaging/paper/analysis.hpp"
#include "core/imaging/resample.hpp"
#include "support/images.hpp"
#include "support/results.hpp"
#include "support/ruled_sheet.hpp"

namespace talvine::imaging {
namespace {

using test::must;
using test::RuledSheet;

// Camera data that are present but name nothing, which differs from passing none: with them a
// turned or bowed sheet comes back with a corrected background, without them flared lines yield a
// projection alone.
const exporting::ExifResult kUnknownCamera;

/// The corrected background must have level lines just where the analysis says they are.
void expect_straightened(const PaperAnalysis& analysis, int line_count) {
    const RgbaImage image = must(decode_image_limited(
        base64_decode(analysis.corrected_background.value()).value(), test::kImageLimits));
    // A failed `ASSERT_EQ` leaves only this helper, and it keeps a background of another size from
    // being read at rows and columns measured for the analysed one.
    ASSERT_EQ(image.width, analysis.image_width);
    ASSERT_EQ(image.height, analysis.image_height);
    for (int line = 0; line < line_count; ++line) {
        const std::uint32_t y = analysis.margin_top + line * analysis.line_spacing;
        for (const std::uint32_t x : {image.width / 4, image.width / 2, image.width * 3 / 4}) {
            EXPECT_LT(image.at(x, y).r + 40, image.at(x, y - 10).r)
                << "line " << line << " at " << x;
        }
    }
}

/// White paper with black bands, each {top, thickness}.
RgbaImage banded_paper(std::initializer_list<std::pair<int, int>> bands) {
    RgbaImage image(200, 400, kOpaqueWhite);
    // Rows lie one after another in memory, so a single run of `thickness * width` pixels paints
    // the whole band.
    for (const auto& [top, thickness] : bands)
        std::fill_n(&image.at(0, top), thickness * image.width, kOpaqueBlack);
    return image;
}

TEST(PaperAnalysis, ALevelSheetIsMeasuredAsItIs) {
    const PaperAnalysis analysis = must(analyze_paper_photo(RuledSheet{}.draw(), kUnknownCamera));
    EXPECT_EQ(analysis.line_spacing, 40);
    EXPECT_EQ(analysis.margin_top, 100);
    EXPECT_EQ(analysis.margin_bottom, 100);
    // One spacing above the first line, 100 - 40, so that the first row of writing rests on that
    // line.
    EXPECT_EQ(analysis.layout_top_margin, 60);
    EXPECT_EQ(analysis.layout_bottom_margin, 90);
    EXPECT_NEAR(analysis.margin_left, 50, 1);
    EXPECT_NEAR(analysis.margin_right, 50, 1);
    EXPECT_EQ(analysis.confidence, 1);
    EXPECT_FALSE(analysis.projection);
    EXPECT_FALSE(analysis.corrected_background);
}

TEST(PaperAnalysis, ASkewedSheetIsTurnedEvenInPoorLight) {
    const RuledSheet sheets[] = {
        {.skew_degrees = 3},
        {.skew_degrees = -3, .shadow = 90, .noise = 3},
        {.width = 1200,
         .height = 1600,
         .first_line = 200,
         .spacing = 80,
         .side_margin = 100,
         .skew_degrees = 3,
         .shadow = 60,
         .noise = 6},
    };
    for (const RuledSheet& sheet : sheets) {
        const PaperAnalysis analysis = must(analyze_paper_photo(sheet.draw(), kUnknownCamera));
        EXPECT_NEAR(analysis.deskew_angle_degrees, sheet.skew_degrees, 0.1);
        EXPECT_EQ(analysis.line_spacing, sheet.spacing);
        expect_straightened(analysis, sheet.line_count);
        // The page point is taken back to the photograph, and the drawn line is evaluated at the x
        // where it lands, since a slanted line has another height at each x.
        const auto [x, y] = project_to_photo(analysis.projection.value(),
                                             {150.0f, static_cast<float>(analysis.margin_top)});
        EXPECT_NEAR(y, sheet.line_y(0, x), 1.5);
    }
}

TEST(PaperAnalysis, SheetsOfAnySizeAndTurnMeasureTheirOwnSpacingToTheLastLine) {
    const RuledSheet sheets[] = {
        {.width = 1260,
         .height = 1660,
         .first_line = 120,
         .spacing = 60,
         .line_count = 24,
         .skew_degrees = 1},
        {.width = 1260,
         .height = 1660,
         .first_line = 120,
         .spacing = 60,
         .line_count = 24,
         .skew_degrees = 3,
         .noise = 3},
        {.width = 1200,
         .height = 1600,
         .first_line = 300,
         .spacing = 150,
         .line_count = 8,
         .side_margin = 100,
         .line_width = 6},
        {.width = 2250,
         .height = 3000,
         .first_line = 200,
         .spacing = 96,
         .line_count = 27,
         .side_margin = 150,
         .line_width = 1.5f,
         .skew_degrees = 3,
         .noise = 2},
        {.width = 2000,
         .height = 2700,
         .first_line = 250,
         .spacing = 150,
         .line_count = 15,
         .side_margin = 120,
         .line_width = 1.5f,
         .skew_degrees = 4,
         .noise = 4},
        {.width = 2480,
         .height = 3508,
         .first_line = 200,
         .spacing = 60,
         .line_count = 52,
         .side_margin = 150,
         .skew_degrees = 2,
         .shadow = 50,
         .noise = 2},
        {.width = 3000,
         .height = 4000,
         .first_line = 300,
         .spacing = 96,
         .line_count = 36,
         .side_margin = 150,
         .line_width = 5,
         .skew_degrees = -2.5f,
         .noise = 3},
    };
    for (const RuledSheet& sheet : sheets) {
        const RgbaImage photo = sheet.draw();
        // With camera data, as an upload is measured, and without, as a draft's paper is.
        for (const auto& camera :
             {std::optional(kUnknownCamera), std::optional<exporting::ExifResult>()}) {
            SCOPED_TRACE(testing::Message()
                         << sheet.width << " px, " << sheet.spacing << " apart, "
                         << sheet.skew_degrees << "°, camera " << camera.has_value());
            const PaperAnalysis analysis = must(analyze_paper_photo(photo, camera));
            EXPECT_EQ(analysis.line_spacing, sheet.spacing);
            // Text laid on the measured rows meets the last printed line where it is.
            const float last = static_cast<float>(analysis.margin_top) +
                               static_cast<float>((sheet.line_count - 1) * analysis.line_spacing);
            for (const float paper_x : {0.3f, 0.5f, 0.7f}) {
                const PaperPoint paper{paper_x * static_cast<float>(analysis.image_width), last};
                const auto [x, y] =
                    analysis.projection ? project_to_photo(*analysis.projection, paper) : paper;
                // A small error in the spacing adds up down the sheet: 0.05 px per line is 2.55 px
                // after the 51 steps to the last of 52 lines, more than the 2 px allowed.
                EXPECT_NEAR(y, sheet.line_y(sheet.line_count - 1, x), 2) << "at " << paper_x;
            }
        }
    }
}

TEST(PaperAnalysis, TheSideMarginsLieAtTheEndsOfGrainyOrDashedLines) {
    RgbaImage dashed = RuledSheet{}.draw();
    for (std::uint32_t y = 0; y < dashed.height; ++y) {
        // Blanks 4 px in every 15 with the paper's colour, from x = 60 to 528. That leaves dashes
        // of 11 px and keeps the first ten pixels of a line that starts at 50.
        for (std::uint32_t x = 60; x < 540; x += 15) {
            std::fill_n(&dashed.at(x, y), 4, dashed.at(0, 0));
        }
    }
    for (const RgbaImage& photo : {RuledSheet{.noise = 4}.draw(), dashed}) {
        const PaperAnalysis analysis = must(analyze_paper_photo(photo, kUnknownCamera));
        EXPECT_NEAR(analysis.margin_left, 50, 5);
        EXPECT_NEAR(analysis.margin_right, 50, 5);
    }
}

TEST(PaperAnalysis, ABowedSheetIsFollowedLineByLine) {
    const RuledSheet sheet{.bow = 25, .shadow = 60, .noise = 2};
    RgbaImage photo = sheet.draw();
    // A stain hides one line in one strip.
    for (std::size_t y = 290; y < 315; ++y)
        std::fill_n(&photo.at(205, y), 22, photo.at(216, 285));

    const PaperAnalysis analysis = must(analyze_paper_photo(photo, kUnknownCamera));
    EXPECT_EQ(analysis.line_spacing, 40);
    EXPECT_EQ(analysis.layout_top_margin, 60);
    // The line with the hidden piece still counts as a row; the stain must not cost the rulings a
    // line.
    EXPECT_EQ(std::get<Rulings>(analysis.projection.value()).rows.size(), sheet.line_count);
    expect_straightened(analysis, sheet.line_count);
    for (const float paper_x : {140.0f, 300.0f, 460.0f}) {
        const auto [x, y] = project_to_photo(*analysis.projection, {paper_x, 100 + 5 * 40});
        EXPECT_NEAR(y, sheet.line_y(5, x), 1);
    }
}

TEST(PaperAnalysis, GrainDoesNotCarryALineAcrossTheMargin) {
    const RuledSheet sheet{.side_margin = 100, .bow = 25};
    RgbaImage photo = sheet.draw();
    // Specks lead from the end of the sixth line to something dark beside the sheet.
    for (std::size_t x = 0; x < 100; ++x) {
        const auto y = static_cast<std::size_t>(sheet.line_y(5, static_cast<float>(x)));
        // Solid black up to x = 49, then single specks at 60, 72, 84 and 96, one pixel above the
        // line's height. The line itself starts at 100.
        if (x < 50 || x % 12 == 0) photo.at(x, y - 1) = kOpaqueBlack;
    }

    const PaperAnalysis analysis = must(analyze_paper_photo(photo));
    // The first edge is expected about 10 px inside the line's start at 100; rulings that followed
    // the specks would begin much further left.
    for (const Ruling& ruling : std::get<Rulings>(analysis.projection.value()).rows)
        EXPECT_NEAR(ruling.edges[0], 110, 5);
}

/// As a phone's JPEG shows it.
RgbaImage as_jpeg(const RgbaImage& image) {
    return must(decode_image_limited(must(exporting::encode_jpeg(image, 88)), test::kImageLimits));
}

/// The point of the photograph that a point of the analysed page shows. Rulings found with camera
/// data come with a background whose columns were stretched, not moved sideways.
PaperPoint photo_point(const PaperAnalysis& analysis, bool camera, PaperPoint page) {
    if (!analysis.projection) return page;
    const auto* rulings = std::get_if<Rulings>(&*analysis.projection);
    if (!rulings || !camera) return project_to_photo(*analysis.projection, page);
    // The place among the rulings in whole and part rows: with `first` 50 and `step` 20, a y of 80
    // gives 1.5, halfway between the second and third ruling.
    const float position = (page[1] - rulings->first) / rulings->step;
    // The last two rulings also serve whatever lies below them, and `t` is then above 1. There
    // must be at least two rulings, or `size() - 2` would wrap around.
    const std::size_t row = std::min(floor_to<std::size_t>(position), rulings->rows.size() - 2);
    const float t = position - static_cast<float>(row);
    const float upper = ruling_height(rulings->rows[row], rulings->columns, page[0]);
    const float lower = ruling_height(rulings->rows[row + 1], rulings->columns, page[0]);
    return {page[0], upper + t * (lower - upper)};
}

/// Each row of writing that the analysis lays out on a photograph of `sheet` must follow its line
/// from start to end, and start on the paper: after its margin line, or where the lines start.
void expect_rows_on_their_lines(const RuledSheet& sheet) {
    // In pixels, how far the writing may miss its line.
    constexpr float kReach = 3;
    // A copy whose margin line marks the leftmost start allowed. A rule at 150 that is 4 px wide
    // puts it at 152; without a rule, and with lines from 50, it is 47.
    RuledSheet starts = sheet;
    starts.margin_line = sheet.margin_line != 0 ? sheet.margin_line + sheet.line_width / 2
                                                : sheet.side_margin - kReach;
    const RgbaImage photo = as_jpeg(sheet.draw());
    for (const bool camera : {true, false}) {
        SCOPED_TRACE(testing::Message() << "camera " << camera);
        const PaperAnalysis analysis = must(analyze_paper_photo(
            photo, camera ? kUnknownCamera : std::optional<exporting::ExifResult>()));
        // A background whose columns were stretched keeps the line ends slanted, and so its one
        // margin lies beyond the start of every line.
        const bool stretched =
            camera && analysis.projection && std::holds_alternative<Rulings>(*analysis.projection);
        // At a spacing of 40 the start may lie up to 160 px beyond that limit on a stretched
        // background, but only 40 px otherwise.
        const float reach = (stretched ? 4 : 1) * sheet.spacing;
        const auto spacing = static_cast<float>(analysis.line_spacing);
        const auto start = static_cast<float>(analysis.margin_left);
        const auto end = static_cast<float>(analysis.image_width - analysis.margin_right);
        const auto last = static_cast<float>(analysis.image_height - analysis.margin_bottom);
        // The first row of writing rests one spacing below the top margin. Half a pixel of slack
        // keeps the row on the last line in the loop.
        for (float y = static_cast<float>(analysis.layout_top_margin) + spacing; y <= last + 0.5f;
             y += spacing) {
            const auto [x0, y0] = sheet.flat_point(photo_point(analysis, camera, {start, y}));
            const auto [x1, y1] = sheet.flat_point(photo_point(analysis, camera, {end, y}));
            const int line = round_to<int>((y0 - sheet.line_y(0, x0)) / sheet.spacing);
            SCOPED_TRACE(testing::Message() << "line " << line);
            EXPECT_NEAR(y0, sheet.line_y(line, x0), kReach);
            EXPECT_NEAR(y1, sheet.line_y(line, x1), kReach);
            EXPECT_TRUE(sheet.on_paper(x0, y0));
            EXPECT_GT(x0, starts.margin_line_x(y0));
            EXPECT_LT(x0, starts.margin_line_x(y0) + reach);
        }
    }
}

TEST(PaperAnalysis, EachRowOfASheetPhotographedFromBelowFollowsItsLineFromAStartOnThePaper) {
    const test::CameraPose poses[] = {
        {-3, 60, {20, 30}}, {2, 15, {10, 20}}, {4, 60, {30, 20}}, {-4, 0, {0, 0}}, {0, 0, {0, 0}},
    };
    for (const RuledSheet& sheet : test::photographed_sheets(poses, {1, 2, 3})) {
        SCOPED_TRACE(testing::Message() << sheet);
        expect_rows_on_their_lines(sheet);
    }
}

TEST(PaperAnalysis, OnlyASingleOrDoubleRuleInColourIsAMarginLine) {
    constexpr RuledSheet kCream{.coloured = true};
    constexpr RuledSheet kRuled{.margin_line = 150, .coloured = true};
    constexpr Rgba kRed{215, 75, 80, 255};
    constexpr Rgba kPink{235, 170, 180, 255};
    constexpr Rgba kPencil{130, 130, 130, 255};
    // Seven upright rules 40 px apart, as on squared paper, added to the sheet's own at 150. Among
    // so many none is taken for a margin line, not even that one.
    const std::vector<std::uint32_t> grid{90, 130, 170, 210, 250, 290, 330};
    // A rule 3 px wide at 150 px, and writing a quarter line after it.
    const struct {
        RuledSheet sheet;
        std::vector<std::uint32_t> more_rules;
        Rgba color;
        // Where a rule counts, this is its centre plus half its width and a quarter of the spacing
        // of 40: 150 + 1.5 + 10 is about 162, and the second of a pair, at 160, gives 172. Where
        // none counts it is 50, the start of the lines.
        std::uint32_t margin_left;
    } cases[] = {
        {kRuled, {}, kRed, 162},
        {{.skew_degrees = 3, .margin_line = 150, .coloured = true}, {}, kRed, 183},
        {kCream, {150}, kPink, 162},
        {kRuled, {160}, kRed, 172},
        {kRuled, grid, kRed, 50},
        {kCream, {150}, kPencil, 50},
        {{.margin_line = 150}, {}, kRed, 50},
        {{.margin_line = 400, .coloured = true}, {}, kRed, 50},
    };
    for (const auto& [sheet, more_rules, color, margin_left] : cases) {
        // The unary plus makes the 8-bit red value print as a number, not as a character.
        SCOPED_TRACE(testing::Message() << sheet << ", coloured " << sheet.coloured << ", "
                                        << more_rules.size() << " more rules of red " << +color.r);
        RgbaImage photo = sheet.draw();
        for (const std::uint32_t x : more_rules) {
            for (std::uint32_t y = 0; y < photo.height; ++y)
                std::fill_n(&photo.at(x - 1, y), 3, color);
        }
        EXPECT_NEAR(must(analyze_paper_photo(photo, kUnknownCamera)).margin_left, margin_left, 2);
    }
}

TEST(PaperAnalysis, StraightLinesGiveRulingsOnlyWithoutCameraDataAndWithDriftingEnds) {
    const RgbaImage flared = RuledSheet{.flare = 35}.draw();
    const PaperAnalysis analysis = must(analyze_paper_photo(flared));
    // Without camera data the drifting ends are kept as rulings for the mapping alone, and no
    // corrected image comes with them.
    EXPECT_TRUE(std::holds_alternative<Rulings>(analysis.projection.value()));
    EXPECT_FALSE(analysis.corrected_background);
    EXPECT_FALSE(must(analyze_paper_photo(flared, kUnknownCamera)).projection);
    EXPECT_FALSE(must(analyze_paper_photo(RuledSheet{}.draw())).projection);
}

TEST(PaperAnalysis, AFirstLineWithoutRoomAboveItIsSkipped) {
    for (const float bow : {0.0f, 25.0f}) {
        // One spacing above a line at 20 would be -20, so the top margin moves down to that line
        // and writing starts on the next.
        EXPECT_EQ(must(analyze_paper_photo(RuledSheet{.first_line = 20, .bow = bow}.draw()))
                      .layout_top_margin,
                  20);

        // Zigzag strokes two pixels thick cover rows 66 to 82, the space above the line at 100
        // where the first row of writing would stand. The line is still measured, but the top
        // margin moves from 60 to 100.
        RgbaImage headed = RuledSheet{.bow = bow}.draw();
        for (std::size_t x = 230; x < 370; ++x)
            headed.at(x, 66 + x % 16) = kOpaqueBlack;
        for (std::size_t x = 230; x < 370; ++x)
            headed.at(x, 67 + x % 16) = kOpaqueBlack;
        const PaperAnalysis analysis = must(analyze_paper_photo(headed));
        EXPECT_EQ(analysis.margin_top, 100);
        EXPECT_EQ(analysis.layout_top_margin, 100) << bow;
    }
}

TEST(PaperAnalysis, UntrustworthySheetsAreRefusedWithTheReason) {
    // In turn: no lines at all; two lines, hence a single gap; thin bands 2 px apart; gaps of 30,
    // 50, 70 and 100 px that share no spacing; and three thick bands 14 px apart.
    const std::pair<RgbaImage, std::string> cases[] = {
        {RgbaImage(1, 1), "无法可靠识别行距，请手动设置"},
        {banded_paper({{100, 2}, {200, 2}}), "无法可靠识别行距，请手动设置"},
        {banded_paper({{100, 1}, {102, 1}, {104, 1}}), "没有可测量的行距"},
        {banded_paper({{50, 2}, {80, 2}, {130, 2}, {200, 2}, {300, 2}}),
         "线条间距不稳定，请手动设置"},
        {banded_paper({{100, 8}, {114, 8}, {128, 8}}), "没有足够连续等距的横线"},
    };
    for (const auto& [photo, message] : cases) {
        EXPECT_EQ(test::outcome(analyze_paper_photo(photo)),
                  "identification_unreliable: " + message);
    }
}

TEST(PaperAnalysis, ASheetThatOutgrowsThePixelLimitWhenTurnedIsRefused) {
    // Just within the limit as it lies.
    const RgbaImage photo =
        resize(RuledSheet{.skew_degrees = 3}.draw(), 3450, 4600, Filter::Triangle);
    // The photograph has 3450 * 4600 = 15.87 million pixels; a box around the same sheet turned by
    // 3 degrees measures about 3686 by 4774, or 17.6 million.
    EXPECT_EQ(test::outcome(analyze_paper_photo(photo, kUnknownCamera)),
              "image_limit: 校正后的纸张尺寸超出限制");
}

TEST(PaperAnalysis, TheCorrectedBackgroundKeepsTheCameraOfTheUpload) {
    // The skew is needed here: a level sheet would have no corrected background to read the camera
    // from.
    const RgbaImage photo = RuledSheet{.skew_degrees = 2}.draw();
    const Bytes exif = must(exporting::write_exif({}, {.camera_make = "Lumen"})).exif;
    const PaperAnalysis analysis =
        must(analyze_paper_photo_with_camera(photo, must(exporting::encode_page_png(exif, photo))));
    const Bytes corrected = base64_decode(analysis.corrected_background.value()).value();
    EXPECT_EQ(ExifReader(corrected).text({ExifDirectory::Tiff, 271}), "Lumen");
}

}  // namespace
}  // namespace talvine::imaging
