/*
 * Runs `validate_settings` on parameters and page sizes at the edge of what it accepts and
 * compares the returned text, so that both the error code and the message are fixed. Pairs of
 * values on either side of a bound show where it lies, and a set broken in several ways shows the
 * order of the checks.
 */
#include "core/parameters.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/images.hpp"
#include "support/results.hpp"

namespace talvine {
namespace {

std::string check(const Parameters& parameters, std::uint32_t width = 2481,
                  std::uint32_t height = 3507) {
    return test::outcome(validate_settings(parameters, width, height, test::kImageLimits));
}

TEST(Parameters, RangesEndExactlyAtTheirBounds) {
    const struct {
        float Parameters::*field;
        float accepted;
        float refused;
    } cases[] = {
        {&Parameters::font_size, 1, 0.5f},
        {&Parameters::font_size, 200, NAN},
        {&Parameters::line_spacing, 124, 123},
        {&Parameters::line_spacing, 3000, INFINITY},
        {&Parameters::word_spacing, -61.9f, -62},
        {&Parameters::word_spacing, 500, INFINITY},
        {&Parameters::left_margin, -0.0f, -1e-40f},
        {&Parameters::ink_depth_sigma, 10000, 10001},
        {&Parameters::perturb_theta_sigma, 0, NAN},
        {&Parameters::strikethrough_probability, 1, 1.01f},
    };
    // NAN compares false with everything, so a check that only asked whether a value is too small
    // or too large would let it through. A new object for each case leaves a single field off its
    // default.
    for (const auto& [field, accepted, refused] : cases) {
        Parameters parameters;
        parameters.*field = accepted;
        EXPECT_EQ(check(parameters), "ok") << accepted;
        parameters.*field = refused;
        EXPECT_EQ(check(parameters), "invalid_parameter: 参数超出范围") << refused;
    }
}

TEST(Parameters, ThePageMustFitTheBudgetAndOneCharacter) {
    EXPECT_EQ(check({}, 4000, 4000), "ok");
    EXPECT_EQ(check({}, 4001, 4000), "image_limit: 图片尺寸超出限制");
    // 65536 * 65536 is 2^32, which becomes 0 in 32 bits, so the product has to be formed in a
    // wider type.
    EXPECT_EQ(check({}, 65536, 65536), "image_limit: 图片尺寸超出限制");
    EXPECT_EQ(check({}, 0, 4000), "image_limit: 图片尺寸超出限制");
    EXPECT_EQ(check({}, 222, 300), "ok");
    EXPECT_EQ(check({}, 221, 300), "invalid_layout: 纸张无法容纳当前字号和边距");
    EXPECT_EQ(check({}, 222, 299), "invalid_layout: 纸张无法容纳当前字号和边距");
}

TEST(Parameters, TheFirstBrokenRuleIsReported) {
    Parameters parameters{
        .font_size = 0, .photo_ink_light = 101, .photo_ink_focus = Gradient{}, .preview_page = 201};
    // `font_size` stays at 0 to the end without being reported, so the ranges must be checked
    // after these three rules.
    EXPECT_EQ(check(parameters), "page_limit: 页数超出限制");
    parameters.preview_page = 200;
    EXPECT_EQ(check(parameters), "invalid_parameter: photo_ink_light must be 0..100");
    parameters.photo_ink_light = 100;
    EXPECT_EQ(check(parameters),
              "invalid_parameter: export_blur_gradient needs two distinct anchor positions.");
}

}  // namespace
}  // namespace talvine
