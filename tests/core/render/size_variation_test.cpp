#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/render/fixture.hpp"

namespace talvine::render {
namespace {

using fine_edit::FineGlyphImage;

/// Rows of a glyph's solid ink, from its first to its last.
int ink_height(const FineGlyphImage& image) {
    int top = -1;
    int bottom = -1;
    for (std::uint32_t row = 0; row < image.coverage.height; ++row) {
        for (std::uint32_t column = 0; column < image.coverage.width; ++column) {
            if (image.coverage.at(column, row) < InkCoverage::kSolid) continue;
            if (top < 0) top = static_cast<int>(row);
            bottom = static_cast<int>(row) + 1;
            break;
        }
    }
    return bottom - top;
}

/// The spread of the heights of forty copies each of 口 and 田 at a size, written with ten seeds,
/// as a share of their mean height, averaged over the two characters. Forty copies measure a
/// spread to within about a tenth of it, ten times forty to within a thirtieth.
double height_spread(std::string_view font, float size, float sigma) {
    constexpr int kCopies = 40;
    std::string text;
    for (int copy = 0; copy < kCopies; ++copy)
        text += "口田";
    std::array<std::vector<double>, 2> heights;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        Parameters params;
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
            // On the pixels of a small size a character is only a few rows high, and its height
            // takes two or three whole values: the hurried hand's 口 is 9 or 10 rows at 24 px.
            // That spreads its heights by more than 1.5 times the desktop's spread, as much as
            // the desktop's own page made that small, and with no jitter of the size. Where it
            // does, the jitter may add nothing.
            const double without = height_spread(font, size, 0);
            const double small = height_spread(font, size, sigma);
            EXPECT_LE(small, std::max(kMostRatio * at_desktop, without))
                << font << " at " << size << ": " << small << " against " << at_desktop
                << ", without jitter " << without;
        }
    }
}

}  // namespace
}  // namespace talvine::render
