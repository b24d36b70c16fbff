/*
 * Checks the fast blur against slow_blur, which sums the whole kernel for every pixel and must
 * give the same image exactly. dotted_page is mostly blank, so areas that can be skipped lie next
 * to ones that cannot. The other tests pin the kernel, transparent pixels, gradients that fall on
 * one pixel, and the settings, where the JSON parser checks form and export_blur_from_form checks
 * values.
 */
#include "core/export/blur.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "support/images.hpp"
#include "support/results.hpp"

namespace talvine::exporting {
namespace {

using test::must;
using test::outcome;
using testing::HasSubstr;

/// Dots on blank paper: at corners, and on and near the seams between tiles.
RgbaImage dotted_page() {
    RgbaImage page(90, 53, kOpaqueWhite);
    for (const auto& [x, y] : {std::pair{0, 0}, {15, 16}, {43, 26}, {69, 37}, {89, 52}})
        page.at(x, y) = {0, 40, 90, 200};
    return page;
}

/// The definition of the blur, with no shortcuts.
template <class SigmaAt>
RgbaImage slow_blur(const RgbaImage& image, SigmaAt sigma_at) {
    RgbaImage result = image;
    for (int y = 0; y < int(image.height); ++y) {
        for (int x = 0; x < int(image.width); ++x) {
            // Sigma may depend on the column alone, which suits a gradient whose anchors share one
            // y.
            const auto [radius, weights] = gaussian_kernel(sigma_at(x));
            double r = 0, g = 0, b = 0, a = 0;
            for (int j = -radius; j <= radius; ++j) {
                for (int i = -radius; i <= radius; ++i) {
                    const Rgba pixel = image.at(std::clamp<int>(x + i, 0, image.width - 1),
                                                std::clamp<int>(y + j, 0, image.height - 1));
                    // Colour is weighted by alpha and divided by the summed alpha below. That
                    // needs some alpha under every kernel; no pixel of the dotted page has less
                    // than 200.
                    const double weight = weights[i + radius] * weights[j + radius] * pixel.a;
                    r += weight * pixel.r;
                    g += weight * pixel.g;
                    b += weight * pixel.b;
                    a += weight;
                }
            }
            const auto level = [](double value) {
                return static_cast<std::uint8_t>(std::lround(value));
            };
            result.at(x, y) = {level(r / a), level(g / a), level(b / a), level(a)};
        }
    }
    return result;
}

TEST(Blur, TheKernelIsANormalisedGaussian) {
    const GaussianKernel kernel = gaussian_kernel(1);
    EXPECT_EQ(kernel.radius, 3);
    // Cut off at radius 3 and normalised, the centre is 1 / (1 + 2 × (0.60653 + 0.13534 +
    // 0.01111)) = 0.39905.
    EXPECT_NEAR(kernel.weights[3], 0.39905, 1e-5);
    EXPECT_NEAR(kernel.weights[4], 0.24204, 1e-5);
}

TEST(Blur, SkippingBlankPaperChangesNothing) {
    const RgbaImage page = dotted_page();
    for (const double sigma : {0.0, 0.4, 2.0}) {
        EXPECT_EQ(must(blur_export(UniformBlur{sigma}, page, {})),
                  slow_blur(page, [&](int) { return sigma; }))
            << sigma;
    }
    const Anchor sharp{0.1, 0.5, 0};
    const Anchor soft{0.8, 0.5, 2};
    // Sigma rises from 0 at a tenth of the width to 2 at eight tenths and is flat outside. Column
    // 40 gives (0.449 - 0.1) / 0.7 × 2, about 1.
    const RgbaImage expected =
        slow_blur(page, [](int x) { return std::clamp((x / 89.0 - 0.1) / 0.7, 0.0, 1.0) * 2; });
    EXPECT_EQ(must(blur_export(Gradient{sharp, soft}, page, {})), expected);
    EXPECT_EQ(must(blur_export(Gradient{soft, sharp}, page, {})), expected);
}

TEST(Blur, InvisibleColoursDoNotBleed) {
    RgbaImage layer(60, 9, {255, 0, 0, 0});
    layer.at(4, 4) = {0, 0, 255, 255};
    const RgbaImage blurred = must(gaussian_blur(layer, 1, {}));
    // Alpha is 255 × 0.24204 × 0.39905 = 24.6, rounded to 25. The colour stays pure blue because
    // the red around it has no alpha to weigh with.
    EXPECT_EQ(blurred.at(5, 4), (Rgba{0, 0, 255, 25}));
    EXPECT_EQ(blurred.at(50, 4), Rgba{});
}

TEST(Blur, AnchorsOnOnePixelBlurByTheirMean) {
    const RgbaImage column = dotted_page().crop(15, 0, 1, 40);
    // In an image one pixel wide, x = 0 and x = 1 are the same column, so sigmas 0 and 2 average
    // to 1.
    EXPECT_EQ(must(blur_export(Gradient{{0, 0, 0}, {1, 0, 2}}, column, {})),
              must(gaussian_blur(column, 1, {})));
    // Even a sigma of 0 heeds the cancel flag.
    EXPECT_EQ(gaussian_blur(column, 0, test::cancelled_flag()).error().code, "cancelled");
}

TEST(BlurSettings, TheTwoFormFieldsCombine) {
    const Gradient gradient{{0, 0, 0}, {1, 1, 2}};
    EXPECT_EQ(must(export_blur_from_form({}, {})), std::nullopt);
    EXPECT_EQ(must(export_blur_from_form(0, {})), ExportBlur(UniformBlur{0}));
    EXPECT_EQ(must(export_blur_from_form({}, gradient)), ExportBlur(gradient));
    // Zero counts as a supplied value, so it clashes with the gradient.
    EXPECT_THAT(outcome(export_blur_from_form(0, gradient)), HasSubstr("Supply only one"));
    EXPECT_THAT(outcome(export_blur_from_form(NAN, {})), HasSubstr("export_blur_px must be"));
    EXPECT_THAT(outcome(export_blur_from_form({}, Gradient{{0, 0, 0}, {1, 1, 2.1}})),
                HasSubstr("requires x and y"));
    EXPECT_THAT(outcome(export_blur_from_form({}, Gradient{{1, 1, 0}, {1, 1, 2}})),
                HasSubstr("two distinct"));
}

TEST(BlurSettings, GradientJsonIsCheckedForFormButNotRange) {
    // An anchor may be an array or an object. Sigma 9 passes here, though export_blur_from_form
    // refuses 2.1.
    EXPECT_EQ(parse_gradient_json(R"( {"to":[1,0.5,9],"from":{"x":0,"y":0,"sigma_px":1}} )"),
              (Gradient{{0, 0, 1}, {1, 0.5, 9}}));
    for (const char* text : {"[[0,0,1]]", "[[0,0],[1,1,1]]", "[[0,0,1],[1,1,1]] x",
                             R"({"from":[0,0,1],"to":[1,1,1],"z":0})"}) {
        EXPECT_FALSE(parse_gradient_json(text)) << text;
    }
}

}  // namespace
}  // namespace talvine::exporting
