/*
 * Checks small image operations on inputs whose results can be worked out by hand: resampling, two
 * source-over blends, labelling of connected pixels, and the scaling and sketching of
 * illustrations. Exact arrays and sizes make a change in rounding show up, while the sketch is
 * judged by a few pixels and by repeating it with the same and another seed.
 */
#include "core/imaging/operations.hpp"

#include <gtest/gtest.h>

#include "base/bytes.hpp"
#include "core/imaging/blend.hpp"
#include "core/imaging/illustration.hpp"
#include "core/imaging/resample.hpp"
#include "support/images.hpp"
#include "support/results.hpp"

namespace talvine::imaging {
namespace {

using test::mask_of;
using test::must;

TEST(Resize, EachFilterWeighsItsOwnWay) {
    const GrayImage step = mask_of({{0, 0, 200, 200}});
    EXPECT_EQ(resize(step, 2, 1, Filter::Area).pixels, (Bytes{0, 200}));
    EXPECT_EQ(resize(step, 3, 1, Filter::Area).pixels, (Bytes{0, 100, 200}));
    // Halving the width spreads the triangle over two source pixels on either side: the first
    // output weighs the row 0.75, 0.75, 0.25 and 0, so 200 * 0.25 / 1.75 is 28.6 and rounds to 29.
    EXPECT_EQ(resize(step, 2, 1, Filter::Triangle).pixels, (Bytes{29, 171}));
    EXPECT_EQ(resize(mask_of({{0}, {200}}), 1, 4, Filter::Triangle).pixels,
              (Bytes{0, 50, 150, 200}));
    EXPECT_GT(std::ranges::max(resize(step, 8, 1, Filter::Lanczos3).pixels), 200)
        << "it overshoots";
}

TEST(Resize, AFlatColourStaysFlatUpToTheBorders) {
    const Rgba color{10, 128, 255, 77};
    for (const Filter filter : {Filter::Lanczos3, Filter::Triangle, Filter::Area}) {
        EXPECT_EQ(resize(RgbaImage(13, 7, color), 5, 31, filter), RgbaImage(5, 31, color));
        EXPECT_EQ(resize(RgbaImage(), 2, 3, filter), RgbaImage(2, 3));
    }
}

TEST(Blend, BothFormulasCompositeSourceOver) {
    const struct {
        Rgba below, above, rounded, truncated;
    } cases[] = {
        {kOpaqueWhite, {0, 0, 100, 100}, {155, 155, 194, 255}, {155, 155, 194, 255}},
        {{200, 100, 0, 100}, {0, 50, 250, 100}, {76, 69, 155, 161}, {75, 68, 155, 160}},
        {{1, 2, 3, 4}, {9, 8, 7, 255}, {9, 8, 7, 255}, {9, 8, 7, 255}},
    };
    // `auto` copies the case, so both formulas start from the same pixel below. In the second case
    // the alpha is 100 + 100 * 155 / 255 = 160.8, which one formula rounds to 161 and the other
    // cuts to 160.
    for (auto [below, above, rounded, truncated] : cases) {
        Rgba other = below;
        blend_pixel(below, above);
        blend_pixel_float(other, above);
        EXPECT_EQ(below, rounded);
        EXPECT_EQ(other, truncated);
    }
}

TEST(Blend, OpaquePaperStaysOpaque) {
    for (int alpha = 0; alpha < 256; ++alpha) {
        Rgba paper = kOpaqueWhite;
        // This formula cuts off the fraction, so a sum that fell just short of 255 would leave the
        // paper at 254.
        blend_pixel_float(paper, {.a = static_cast<std::uint8_t>(alpha)});
        EXPECT_EQ(paper.a, 255) << alpha;
    }
}

TEST(Labelling, CornersConnectAndLargeGroupsNeedNoRecursion) {
    const Components components =
        label_components(mask_of({{1, 0, 0, 9}, {0, 1, 0, 0}, {1, 0, 0, 5}}));
    EXPECT_EQ(components.count, 3);
    EXPECT_EQ(components.labels.pixels,
              (std::vector<std::uint32_t>{1, 0, 0, 2, 0, 1, 0, 0, 1, 0, 0, 3}));
    EXPECT_EQ(label_components(GrayImage(1000, 1000, 1)).count, 1);
}

TEST(Illustration, SizeHints) {
    // Results stay within 0.1 to 7. A bare 7 is a factor but a bare 50 is a percentage, and
    // letters keep the factor at 1 unless a percent sign follows, when they end at the lower
    // bound.
    const std::pair<std::string_view, float> cases[] = {
        {"图", 1},
        {"图|50%", 0.5f},
        {"图|50", 0.5f},
        {"图| scale=w=50 %", 0.5f},
        {"图|scale=0.5", 0.5f},
        {"图|7", 7},
        {"图|1000", 7},
        {"图|0.01", 0.1f},
        {"图|abc", 1},
        {"图|abc%", 0.1f},
        {"图|inf%", 1},
    };
    for (const auto& [alt_text, factor] : cases)
        EXPECT_FLOAT_EQ(parse_illustration_scale(alt_text), factor) << alt_text;
}

TEST(Illustration, ScalesButNeverLeavesTheArea) {
    // A picture that is too large is first fitted into 200 by 300 and then scaled: 400 by 100 at
    // 0.1 goes through 200 by 50 to 20 by 5. Enlarging stops at the area, and no side falls below
    // 1.
    const struct {
        std::uint32_t width, height;
        float factor;
        std::pair<std::uint32_t, std::uint32_t> expected;
    } cases[] = {{10, 5, 7, {70, 35}},      {400, 100, 1, {200, 50}}, {400, 100, 0.1f, {20, 5}},
                 {100, 100, 4, {200, 200}}, {800, 1, 1, {200, 1}},    {0, 0, 1, {1, 1}}};
    for (const auto& [width, height, factor, expected] : cases) {
        const RgbaImage image =
            prepare_illustration_image(RgbaImage(width, height), 200, 300, factor);
        EXPECT_EQ(std::pair(image.width, image.height), expected);
    }
}

TEST(Illustration, TheSketchTracesOutlinesAndDependsOnlyOnItsSeed) {
    RgbaImage picture(80, 80);
    for (std::size_t y = 20; y < 60; ++y)
        std::ranges::fill(picture.row(y).subspan(20, 40), kOpaqueBlack);
    const RgbaImage sketch = must(sketch_illustration(picture, 7, {}));

    EXPECT_GT(sketch.at(22, 40).a, 90);
    EXPECT_EQ(sketch.at(40, 40), (Rgba{20, 20, 25, 0})) << "inside";
    EXPECT_EQ(sketch.at(5, 5).a, 0) << "transparency counts as paper";
    EXPECT_EQ(sketch, must(sketch_illustration(picture, 7, {})));
    EXPECT_NE(sketch, must(sketch_illustration(picture, 8, {})));
    EXPECT_FALSE(sketch_illustration(picture, 7, test::cancelled_flag()));
}

}  // namespace
}  // namespace talvine::imaging
