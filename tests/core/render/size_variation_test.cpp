#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/render/fixture.hpp"

namespace talvine::render {
namespace {

using fine_edit::FineGlyphImage;

/// The height of a glyph's ink, in rows, to a fraction of a row. A row counts by its darkest
/// pixel against the glyph's own darkness, the median of the darkest pixels of its solid rows, and
/// at most as one: inside the glyph it counts one, and where an edge crosses it, the share of the
/// row that the ink covers. Counting whole rows instead would read a character moved by half a
/// pixel as one a row taller or shorter, which at small sizes is most of their spread.
double ink_height(const FineGlyphImage& image) {
    std::vector<int> darkest(image.coverage.height);
    std::vector<int> solid;
    for (std::uint32_t row = 0; row < image.coverage.height; ++row) {
        for (std::uint32_t column = 0; column < image.coverage.width; ++column)
            darkest[row] = std::max<int>(darkest[row], image.coverage.at(column, row));
        if (darkest[row] >= InkCoverage::kSolid) solid.push_back(darkest[row]);
    }
    if (solid.empty()) return 0;
    const auto middle = solid.begin() + static_cast<std::ptrdiff_t>(solid.size() / 2);
    std::ranges::nth_element(solid, middle);
    const double full = *middle;
    double height = 0;
    for (const int ink : darkest)
        height += std::min(1.0, ink / full);
    return height;
}

/// The spread of the heights of forty copies each of 口 and 田 at a size, written with ten seeds,
/// as a share of their mean height, averaged over the two characters. Forty copies measure a
/// spread to within about a tenth of it, ten times forty to within a thirtieth.
double height_spread(std::string_view font, float size, float sigma, const Parameters& pen = {}) {
    constexpr int kCopies = 40;
    std::string text;
    for (int copy = 0; copy < kCopies; ++copy)
        text += "口田";
    std::array<std::vector<double>, 2> heights;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        Parameters params = pen;
        params.strikethrough_probability = 0;
        params.width = 2481;
        params.height = 3507;
        params.font_size = size;
        params.seed = seed;
        params.font_size_sigma = sigma;
        std::size_t written = 0;
        for (const auto& page : test::page_glyphs(text, params, font)) {
            for (const FineGlyphImage& image : page) {
                heights[written++ % 2].push_back(ink_height(image));
            }
        }
        EXPECT_EQ(written, 2U * kCopies) << font << " at " << size;
    }
    double spread = 0;
    for (const auto& of_one : heights) {
        const auto count = static_cast<double>(of_one.size());
        double mean = 0;
        for (const double height : of_one)
            mean += height / count;
        double variance = 0;
        for (const double height : of_one)
            variance += (height - mean) * (height - mean) / count;
        spread += std::sqrt(variance) / mean / 2;
    }
    return spread;
}

TEST(SizeVariation, IsAsLargeAShareOfASmallSizeAsOfTheDesktopSize) {
    constexpr float kDesktopSize = 124;
    constexpr double kMostRatio = 1.5;
    const float sigma = Parameters{}.font_size_sigma;
    for (const std::string_view font : test::kShippedHands) {
        const double at_desktop = height_spread(font, kDesktopSize, sigma);
        for (const float size : {24.0F, 35.0F}) {
            const double small = height_spread(font, size, sigma);
            EXPECT_LE(small, kMostRatio * at_desktop)
                << font << " at " << size << ": " << small << " against " << at_desktop;
            EXPECT_GE(small, at_desktop / kMostRatio)
                << font << " at " << size << ": " << small << " against " << at_desktop;
        }
    }
}

/// A pen that neither turns nor shifts its pieces sideways nor varies its ink: only the size of the
/// characters and where their pieces stand up and down vary.
Parameters upright_pen() {
    Parameters pen;
    pen.perturb_x_sigma = pen.perturb_theta_sigma = pen.ink_depth_sigma = 0;
    return pen;
}

TEST(SizeVariation, IsNotReadIntoACharacterMovedByPartOfAPixel) {
    // Pieces moved only up and down, by a fraction of a pixel at this size, keep their heights.
    for (const std::string_view font : test::kShippedHands)
        EXPECT_LT(height_spread(font, 24, 0, upright_pen()), 0.005) << font;
}

TEST(SizeVariation, AloneIsTheSameShareOfASmallSizeAsOfTheDesktopSize) {
    // With the rest of the pen steady the heights vary by the size alone. The whole pen's spread
    // hides much of it: a jitter of one and a half times its share at a small size keeps within
    // that bound in every hand. Characters are drawn at whole pixel sizes, so at 24 px a height
    // steps from one size to the next and spreads up to 1.45 times as much as at the desktop's
    // size in one hand; from 35 px the heights follow the size.
    const float sigma = Parameters{}.font_size_sigma;
    const auto pen = upright_pen();
    for (const std::string_view font : test::kShippedHands) {
        const double at_desktop = height_spread(font, 124, sigma, pen);
        for (const auto& [size, most] : {std::pair{24.0F, 1.6}, {35.0F, 1.3}, {70.0F, 1.3}}) {
            const double small = height_spread(font, size, sigma, pen);
            EXPECT_LE(small, most * at_desktop)
                << font << " at " << size << ": " << small << " against " << at_desktop;
            EXPECT_GE(small, at_desktop / most)
                << font << " at " << size << ": " << small << " against " << at_desktop;
        }
    }
}

}  // namespace
}  // namespace talvine::render
