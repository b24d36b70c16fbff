/*
 * Checks the path from ink coverage to coloured page pixels, along with the paper beneath it.
 * Coverage is merged, sampled between pixels, thickened or softened, read back from a drawn layer
 * and finally coloured onto a page. Most cases use masks of a few pixels, so that each expected
 * value can be worked out by hand, while two tests sweep many inputs against a plain reference.
 */
#include "core/render/ink/effects.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "base/bytes.hpp"
#include "core/render/ink/paper_page.hpp"
#include "support/images.hpp"
#include "support/results.hpp"

namespace talvine::render::ink {
namespace {

using test::mask_of;
using test::must;

/// '#' for each printed pixel, one line a row.
std::string printed(const RgbaImage& page) {
    // Anything but opaque white counts as printed, so the picture shows where lines fall and not
    // how dark they are.
    std::string picture;
    for (std::uint32_t y = 0; y < page.height; ++y) {
        for (const Rgba pixel : page.row(y))
            picture += pixel == kOpaqueWhite ? '.' : '#';
        picture += '\n';
    }
    return picture;
}

// The right margin differs from the left, so a mix-up of the two would change the pictures.
Parameters paper(std::optional<PaperPattern> pattern, float spacing) {
    return {.paper_pattern = pattern,
            .line_spacing = spacing,
            .left_margin = 1,
            .right_margin = 2,
            .top_margin = 1,
            .bottom_margin = 1,
            .underlined = true};
}

TEST(Coverage, MergingKeepsTheDarkerValueAndClips) {
    InkCoverage target = mask_of({{50, 0, 0}, {0, 0, 200}});
    const GrayImage source = mask_of({{10, 20}, {30, 40}});
    // At (-1, -1) only the source's 40 lands on the target, where 50 is darker and stays. Merging
    // twice at (1, 1) leaves 10 rather than 20, since values are not added. The extreme offsets
    // would overflow 32-bit sums of position and size.
    for (const auto& [x, y] :
         {std::pair{-1, -1}, {1, 1}, {1, 1}, {3, 0}, {INT32_MIN, 0}, {0, INT32_MAX}})
        target.blit_max(source, x, y);
    EXPECT_EQ(target.pixels, (Bytes{50, 0, 0, 0, 10, 200}));
}

TEST(Coverage, SamplingFadesOutBeyondTheEdges) {
    const GrayImage mask = mask_of({{200, 100}});
    EXPECT_EQ(to_alpha(mask, 0.5, 0), 150);
    // A point half a pixel outside both edges takes a quarter of the corner: 200 / 4 = 50.
    EXPECT_EQ(to_alpha(mask, -0.5, -0.5), 50);
    EXPECT_EQ(to_alpha(mask, -1, 0), 0);
    EXPECT_EQ(to_alpha(mask, NAN, 0), 0);

    // Inside, and on the last column and row, where a neighbour lies beyond the edge.
    const GrayImage square = mask_of({{0, 100, 200}, {50, 150, 250}});
    // The mean of the four pixels around the point: (100 + 200 + 150 + 250) / 4 = 175.
    EXPECT_EQ(to_alpha(square, 1.5, 0.5), 175);
    EXPECT_EQ(to_alpha(square, 1.25, 0), 125);
    EXPECT_EQ(to_alpha(square, 2, 0.5), 225);
    // Half of the 225 found on the last column is 112.5, which rounds up.
    EXPECT_EQ(to_alpha(square, 2.5, 0.5), 113);
    EXPECT_EQ(to_alpha(square, 0.5, 1.5), 50);
}

TEST(Coverage, AMaskWithinABorderSamplesAsItDoesAlone) {
    // Even runs, a solid body and an edge, sampled inside, across the border and beyond it.
    const GrayImage mask = mask_of({{255, 255, 255, 7}, {255, 255, 255, 7}, {0, 0, 128, 128}});
    // One empty pixel on each side stands in for the fading beyond the edge. Samples still use the
    // coordinates of the mask without its border, hence the copy to column 1 and row y + 1.
    GrayImage bordered(mask.width + 2, mask.height + 2);
    for (std::uint32_t y = 0; y < mask.height; ++y)
        std::ranges::copy(mask.row(y), &bordered.at(1, y + 1));
    const BorderedMask within(bordered);
    for (double y = -1.5; y <= 3.5; y += 0.125) {
        for (double x = -1.5; x <= 4.5; x += 0.1)
            EXPECT_EQ(within.sample(x, y), to_alpha(mask, x, y)) << x << ", " << y;
    }
    EXPECT_EQ(within.sample(NAN, 0), 0);
}

// On the grid the walls stand every 3 columns from the left margin, at 1, 4 and 7, and a last one
// closes it at 11 - 2 = 9, however narrow that square is.
TEST(PaperPage, Patterns) {
    // clang-format off
    EXPECT_EQ(printed(new_paper_page(11, 6, paper(PaperPattern::grid, 3))),
              "...........\n"
              ".#########.\n"
              ".#..#..#.#.\n"
              ".#..#..#.#.\n"
              ".#########.\n"
              "...........\n");
    // The dots start one spacing below the top margin, at row 1 + 2 = 3; row 5 would be past the
    // bottom margin.
    EXPECT_EQ(printed(new_paper_page(11, 5, paper(PaperPattern::dots, 2))),
              "...........\n"
              "...........\n"
              "...........\n"
              ".#.#.#.#.#.\n"
              "...........\n");
    // clang-format on
    EXPECT_EQ(printed(new_paper_page(5, 4, paper({}, 1))), ".....\n.....\n.###.\n.....\n");
    // The square would need its lower wall at row 1 + 3 = 4, but rows must lie above 5 - 1 = 4, so
    // not even the top wall is drawn.
    EXPECT_EQ(new_paper_page(11, 5, paper(PaperPattern::grid, 3)), RgbaImage(11, 5, kOpaqueWhite))
        << "no row fits";
}

TEST(PaperPage, RepaintingAWrittenPageGivesAFreshSheet) {
    for (const Parameters& params :
         {paper(PaperPattern::grid, 3), paper(PaperPattern::dots, 2), paper({}, 1)}) {
        // Starting from black makes any pixel that the repainting misses show up in the
        // comparison.
        RgbaImage page(11, 6, kOpaqueBlack);
        repaint_paper_page(page, params);
        EXPECT_EQ(page, new_paper_page(11, 6, params));
    }
}

TEST(PaperPage, WidePagesGetRoundDotsThatShrinkAtTheMargin) {
    // The crop starts at row 5, so the full dot is centred on column 7 and row 7, one spacing of 6
    // from the margins at 1. The dot on the left margin itself is a single pixel.
    const RgbaImage page = new_paper_page(2480, 12, paper(PaperPattern::dots, 6));
    // clang-format off
    EXPECT_EQ(printed(page.crop(0, 5, 10, 5)),
              "......###.\n"
              ".....#####\n"
              ".#...#####\n"
              ".....#####\n"
              "......###.\n");
    // clang-format on
}

TEST(InkEffects, ThicknessAndSoftnessActAlikeAlongBothAxes) {
    // Softness mixes in the mean of three neighbours: at 0.3 the middle is 0.7 * 200 + 0.3 * 200 /
    // 3 = 160. The last case shows that thickening comes first, since softening first would leave
    // five equal values of 67.
    const struct {
        double thickness, softness;
        Bytes expected;
    } cases[] = {
        {0, 0, {0, 0, 0, 200, 0, 0, 0}},           {1, 0, {0, 0, 200, 200, 200, 0, 0}},
        {1.5, 0, {0, 100, 200, 200, 200, 100, 0}}, {-1, 0, {0, 0, 0, 60, 0, 0, 0}},
        {0, 0.3, {0, 0, 20, 160, 20, 0, 0}},       {1, 1, {0, 67, 133, 200, 133, 67, 0}},
    };
    for (const auto& [thickness, softness, expected] : cases) {
        for (InkCoverage line : {InkCoverage(7, 1), InkCoverage(1, 7)}) {
            // Index 3 is the middle of the line both as a row and as a column of seven.
            line.pixels[3] = 200;
            EXPECT_EQ(must(adjust_coverage(line, thickness, softness, {})).pixels, expected)
                << thickness << ' ' << softness;
        }
    }
    // The first pixel counts itself again in place of the missing neighbour: (90 + 90 + 0) / 3 =
    // 60.
    EXPECT_EQ(must(adjust_coverage(mask_of({{90, 0, 0}}), 0, 1, {})).pixels, (Bytes{60, 30, 0}))
        << "the edge repeats";
}

TEST(InkEffects, EveryPixelOfALayerIsReadBackByTheSameRule) {
    // Every alpha with every red, in rows whose lengths leave every remainder of a run of pixels
    // read together; green and blue count for nothing.
    for (const std::uint32_t width : {256u, 255u, 17u, 15u, 1u}) {
        // The extra row makes up for the division's remainder, so there are at least 65536 pixels,
        // one for each pair of alpha and red.
        RgbaImage layer(width, 65536 / width + 1);
        for (std::size_t i = 0; i < layer.pixels.size(); ++i) {
            // The low byte becomes red and the high byte alpha, and the pairs start over after
            // 65536 pixels.
            const auto pair = static_cast<std::uint16_t>(i);
            layer.pixels[i] = {static_cast<std::uint8_t>(pair), static_cast<std::uint8_t>(i * 7),
                               static_cast<std::uint8_t>(i * 13),
                               static_cast<std::uint8_t>(pair >> 8)};
        }
        const InkCoverage coverage = apply_ink_effects(layer);
        for (std::size_t i = 0; i < layer.pixels.size(); ++i) {
            const Rgba pixel = layer.pixels[i];
            ASSERT_EQ(coverage.pixels[i], (pixel.a * (255 - pixel.r) + 127) / 255)
                << width << ": " << +pixel.r << ' ' << +pixel.a;
        }
    }
}

TEST(InkEffects, ALayerIsReadBackAsCoverageAndColoured) {
    RgbaImage layer(3, 1);
    layer.pixels = {{0, 0, 0, 255}, {128, 128, 128, 255}, kOpaqueWhite};
    const InkCoverage coverage = apply_ink_effects(layer);
    EXPECT_EQ(coverage.pixels, (Bytes{255, 127, 0}));
    EXPECT_EQ(apply_ink_effects(coverage_layer_image(coverage)), coverage);

    // At half opacity full coverage takes green and blue from 255 to 127, and coverage of 127
    // takes them to 191. The page is one pixel wider than the coverage, and that pixel stays
    // white.
    const Parameters half_red{.ink_opacity = 50, .fill = {255, 0, 0, 255}};
    EXPECT_EQ(must(colorize_ink(RgbaImage(4, 1, kOpaqueWhite), coverage, half_red, {})).pixels,
              (std::vector<Rgba>{
                  {255, 127, 127, 255}, {255, 191, 191, 255}, kOpaqueWhite, kOpaqueWhite}));
    EXPECT_EQ(must(colorize_ink(RgbaImage(1, 1), coverage, half_red, {})).at(0, 0),
              (Rgba{255, 0, 0, 128}));
    EXPECT_FALSE(colorize_ink(layer, coverage, half_red, test::cancelled_flag()));
}

}  // namespace
}  // namespace talvine::render::ink
