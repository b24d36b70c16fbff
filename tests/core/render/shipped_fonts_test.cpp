#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/fonts/shipped_fonts.hpp"
#include "core/render/fixture.hpp"
#include "core/render/glyph/font_glyph.hpp"
#include "support/paths.hpp"
#include "support/run_tool.hpp"
#include "support/temp_dir.hpp"

namespace talvine::render {
namespace {

TEST(ShippedFonts, WriteAccentedLettersInTheDefaultHand) {
    const RenderJob job = test::sample_job("", {});
    for (const char32_t c : CodePoints("éçñüßāŁ")) {
        EXPECT_TRUE(fonts::has_visible_glyph(job.fonts.primary(), c)) << to_utf8({&c, 1});
    }
}

TEST(ShippedFonts, AreFiveDifferentHands) {
    std::set<std::vector<std::uint8_t>> hands;
    for (const std::string_view file :
         {fonts::kDefaultFont, fonts::kHomeworkFont, fonts::kBoldRegularScriptFont,
          fonts::kHurriedFont, fonts::kWideCoverageFont}) {
        const fonts::FontRef font =
            test::must(fonts::parse_font(as_bytes(test::slurp(test::font_assets_dir() / file))));
        std::vector<std::uint8_t> ink;
        for (const char32_t c : std::u32string_view(U"时以")) {
            ASSERT_TRUE(fonts::has_visible_glyph(*font, c)) << file;
            const auto pixels = test::must(glyph::source::font_glyph(*font, c, 48)).bitmap.pixels;
            ink.insert(ink.end(), pixels.begin(), pixels.end());
        }
        hands.insert(std::move(ink));
    }
    EXPECT_EQ(hands.size(), 5U);
}

/// The Chinese characters of `text`.
std::u32string ideographs(std::string_view text) {
    std::u32string result;
    for (const char32_t c : CodePoints(text)) {
        if (is_ideographic(c)) result += c;
    }
    return result;
}

/// The share of the characters of `typed` that `read` has in the same order.
double share_read(const std::u32string& typed, const std::u32string& read) {
    std::vector<std::size_t> row(read.size() + 1, 0);
    for (const char32_t c : typed) {
        std::size_t diagonal = 0;
        for (std::size_t j = 1; j <= read.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = c == read[j - 1] ? diagonal + 1 : std::max(row[j], row[j - 1]);
            diagonal = above;
        }
    }
    return static_cast<double>(row.back()) / static_cast<double>(typed.size());
}

bool can_read_chinese() {
    try {
        return test::run_tool({"tesseract", "--list-langs"}).find("chi_sim") != std::string::npos;
    } catch (const std::runtime_error&) {
        return false;
    }
}

TEST(ShippedFonts, TheDefaultHandsAreReadAsTyped) {
    if (!can_read_chinese())
        GTEST_SKIP() << "needs tesseract with chi_sim, as scripts/setup installs";
    constexpr std::string_view kProse =
        "那年秋天，我第一次一个人坐火车去外婆家。车站里人很多，我紧紧抓着票，生怕走错了站台。"
        "火车开动以后，窗外的田野一片金黄，农民们正在收割稻子。过了两个小时，天渐渐暗下来，远处的"
        "村庄亮起了灯。我想起妈妈说过的话：出门在外，要学会照顾自己。所以我把书包放在腿上，一直没有"
        "睡着。到站的时候，外婆已经在出口等我了。";
    Parameters params;
    params.strikethrough_probability = 0;  // A struck-out character is not meant to be read.
    params.width = 2481;
    params.height = 3507;
    // The hand that wrote 时 as 時 and 以 as "v<" was read at 64-72% on these seeds, these at
    // 86-95%.
    for (const std::string_view font : {fonts::kDefaultFont, fonts::kHomeworkFont}) {
        for (const std::uint64_t seed : {1, 2, 3}) {
            params.seed = seed;
            const auto pages =
                test::page_images(test::sample_job(std::string(kProse), params, font));
            ASSERT_EQ(pages.size(), 1U);
            const std::string read =
                test::run_tool({"tesseract", "stdin", "stdout", "-l", "chi_sim", "--psm", "6"},
                               test::must(exporting::encode_png(pages.front())));
            EXPECT_GE(share_read(ideographs(kProse), ideographs(read)), 0.8)
                << font << ", seed " << seed << ": " << read;
        }
    }
}

}  // namespace
}  // namespace talvine::render
