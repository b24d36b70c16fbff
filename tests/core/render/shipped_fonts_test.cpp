#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <ostream>
#include <set>
#include <string_view>
#include <vector>

#include "base/utf.hpp"
#include "core/fonts/shipped_fonts.hpp"
#include "core/render/fixture.hpp"
#include "core/render/glyph/font_glyph.hpp"
#include "support/paths.hpp"
#include "support/render/readings.hpp"
#include "support/render/styles.hpp"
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

constexpr std::array kHands = {fonts::kDefaultFont, fonts::kHomeworkFont,
                               fonts::kBoldRegularScriptFont, fonts::kHurriedFont,
                               fonts::kWideCoverageFont};

TEST(ShippedFonts, AreFiveDifferentHands) {
    std::set<std::vector<std::uint8_t>> hands;
    for (const std::string_view file : kHands) {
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

/// The width of the strokes of a page: twice the area of its ink over the ink's outline.
double stroke_width(const RgbaImage& page) {
    const auto ink = [&](std::int64_t x, std::int64_t y) {
        const Rgba pixel = page.at_or(x, y, kOpaqueWhite);
        return pixel.r + pixel.g + pixel.b < 3 * 128;
    };
    double area = 0;
    double outline = 0;
    for (std::int64_t y = 0; y < page.height; ++y) {
        for (std::int64_t x = 0; x < page.width; ++x) {
            if (!ink(x, y)) continue;
            area += 1;
            outline += !ink(x - 1, y) + !ink(x + 1, y) + !ink(x, y - 1) + !ink(x, y + 1);
        }
    }
    return outline > 0 ? 2 * area / outline : 0;
}

TEST(ShippedFonts, WriteChineseAndLatinWithOnePen) {
    constexpr std::string_view kLatin =
        "The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs. "
        "12 + 35 = 47, 6.875 x 8 = 55, 1024 / 16 = 64, 30.0 - 9.5 = 20.5";
    const Parameters params = test::desktop_plain_page();
    for (const std::string_view font : kHands) {
        const auto width = [&](std::string_view text) {
            const auto pages = test::page_images(test::sample_job(std::string(text), params, font));
            return stroke_width(pages.front());
        };
        const double chinese = width(test::kFullPage.substr(0, 150));
        const double latin = width(kLatin);
        EXPECT_NEAR(latin / chinese, 1, 0.15)
            << font << ": Chinese strokes " << chinese << " px, Latin " << latin << " px";
    }
}

/// The ink of one row of a glyph, from its first inked column to its last; 0 where it has none.
int row_span(const glyph::Glyph& glyph, int row) {
    int first = glyph.width();
    int last = -1;
    for (int x = 0; x < glyph.width(); ++x) {
        if (glyph.bitmap.at(x, row) >= 128) {
            first = std::min(first, x);
            last = x;
        }
    }
    return std::max(0, last - first + 1);
}

/// How much wider a glyph is at its widest row than at its middle one: 1 for a bare stroke.
double spread(const glyph::Glyph& glyph) {
    int widest = 0;
    for (int y = 0; y < glyph.height(); ++y)
        widest = std::max(widest, row_span(glyph, y));
    return static_cast<double>(widest) / std::max(1, row_span(glyph, glyph.height() / 2));
}

/// The ratio of the longest axis of a glyph's ink to its shortest: 1 for a round dot.
double elongation(const glyph::Glyph& glyph) {
    double count = 0, mx = 0, my = 0, xx = 0, yy = 0, xy = 0;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            if (glyph.bitmap.at(x, y) < 128) continue;
            count += 1;
            mx += x;
            my += y;
            xx += x * x;
            yy += y * y;
            xy += x * y;
        }
    }
    mx /= count;
    my /= count;
    const double a = xx / count - mx * mx, b = yy / count - my * my, c = xy / count - mx * my;
    const double root = std::sqrt((a - b) * (a - b) / 4 + c * c);
    return std::sqrt(((a + b) / 2 + root) / std::max((a + b) / 2 - root, 1e-9));
}

TEST(ShippedFonts, TellOneCapitalIAndLAndThePointApart) {
    for (const std::string_view file : kHands) {
        const fonts::FontRef font =
            test::must(fonts::parse_font(as_bytes(test::slurp(test::font_assets_dir() / file))));
        const auto draw = [&](char32_t c) {
            return test::must(glyph::source::font_glyph(*font, c, 124));
        };
        const glyph::Glyph one = draw(U'1'), capital = draw(U'I'), ell = draw(U'l');
        const glyph::Glyph point = draw(U'.');
        // A bare stroke reads as a slash beside a bracket, or as the other two.
        EXPECT_GE(spread(one), 1.6) << file;
        EXPECT_GE(std::abs(spread(capital) - spread(ell)), 0.5) << file;
        // An l is told from I and 1 by its turned foot.
        EXPECT_GE(spread(ell), 1.6) << file << ": " << spread(ell);
        // A slanted tick on the line reads as a comma.
        EXPECT_LE(elongation(point), 1.4) << file;
        EXPECT_GE(point.bottom(), -8) << file << ": the point sits on the line";
    }
}

/// The ink of a glyph on the page: its pixels and their box.
struct WrittenInk {
    char32_t c = 0;
    int left = 0, right = -1, top = 0, bottom = -1;
    std::set<std::pair<int, int>> pixels;

    [[nodiscard]] double middle() const { return (top + bottom) / 2.0; }
};

/// The ink of each glyph of a text of one line without blanks, in the order of its characters.
std::vector<WrittenInk> written_ink(std::string_view text, const Parameters& params,
                                    std::string_view font) {
    constexpr std::uint8_t kInk = 128;
    const std::vector<test::Glyphs> pages = test::page_glyphs(std::string(text), params, font);
    const std::u32string characters = to_utf32(text);
    EXPECT_EQ(pages.size(), 1U);
    EXPECT_EQ(pages.front().size(), characters.size()) << font;
    std::vector<WrittenInk> written;
    for (std::size_t i = 0; i < pages.front().size() && i < characters.size(); ++i) {
        const fine_edit::FineGlyphImage& glyph = pages.front()[i];
        const InkCoverage& coverage = glyph.coverage;
        WrittenInk ink{.c = characters[i], .left = INT32_MAX, .top = INT32_MAX};
        for (std::uint32_t y = 0; y < coverage.height; ++y) {
            for (std::uint32_t x = 0; x < coverage.width; ++x) {
                if (coverage.pixels[y * coverage.width + x] < kInk) continue;
                const int page_x = glyph.x + static_cast<int>(x);
                const int page_y = glyph.y + static_cast<int>(y);
                ink.pixels.emplace(page_x, page_y);
                ink.left = std::min(ink.left, page_x);
                ink.right = std::max(ink.right, page_x);
                ink.top = std::min(ink.top, page_y);
                ink.bottom = std::max(ink.bottom, page_y);
            }
        }
        written.push_back(std::move(ink));
    }
    return written;
}

/// What the glyphs of one mark written twice, as "——", cover together, in cells of the font size.
struct PairedMark {
    double span = 0;
    double widest_gap = 0;
    /// The narrowest gap between its inked columns over the widest: 1 where dots stand evenly.
    double evenness = 0;
    double middle = 0;  ///< From the middle of the glyphs beside it, down.
};

PairedMark paired_mark(const std::vector<WrittenInk>& written, char32_t mark, float size) {
    const auto first = std::ranges::find(written, mark, &WrittenInk::c);
    if (first == written.end() || first == written.begin() || first + 2 >= written.end() ||
        first[1].c != mark) {
        ADD_FAILURE() << "no pair of " << to_utf8({&mark, 1}) << " between other characters";
        return {};
    }
    const int left = std::min(first[0].left, first[1].left);
    const int right = std::max(first[0].right, first[1].right);
    std::set<int> columns;
    for (const WrittenInk& glyph : {first[0], first[1]}) {
        for (const auto& [x, y] : glyph.pixels)
            columns.insert(x);
    }
    int widest = 0;
    int narrowest = INT32_MAX;
    for (auto x = columns.begin(); std::next(x) != columns.end(); ++x) {
        const int gap = *std::next(x) - *x - 1;
        widest = std::max(widest, gap);
        if (gap > 0) narrowest = std::min(narrowest, gap);
    }
    const double evenness = widest > 0 ? static_cast<double>(narrowest) / widest : 1;
    const double middle =
        (std::min(first[0].top, first[1].top) + std::max(first[0].bottom, first[1].bottom)) / 2.0;
    const double beside = (first[-1].middle() + first[2].middle()) / 2;
    return {(right - left + 1) / size, widest / size, evenness, (middle - beside) / size};
}

/// How much of the ink of `a` and `b` overlaps where they stand at one place, with `b` as it is or
/// turned by half a turn: the share of their ink that they have in common where their boxes stand
/// at the same place, or a few pixels apart if that is more.
double overlap(const WrittenInk& a, const WrittenInk& b, bool turned) {
    constexpr int kShift = 2;
    std::size_t most = 0;
    for (int sx = -kShift; sx <= kShift; ++sx) {
        for (int sy = -kShift; sy <= kShift; ++sy) {
            std::size_t shared = 0;
            for (const auto& [x, y] : b.pixels) {
                const int dx = turned ? b.right - x : x - b.left;
                const int dy = turned ? b.bottom - y : y - b.top;
                shared += a.pixels.contains({a.left + dx + sx, a.top + dy + sy});
            }
            most = std::max(most, shared);
        }
    }
    return static_cast<double>(most) /
           static_cast<double>(a.pixels.size() + b.pixels.size() - most);
}

/// The first tick of a quotation mark: the ink left of the middle of its box.
WrittenInk first_tick(const WrittenInk& mark) {
    WrittenInk tick{.c = mark.c, .left = INT32_MAX, .top = INT32_MAX};
    for (const auto& [x, y] : mark.pixels) {
        if (2 * x > mark.left + mark.right) continue;
        tick.pixels.emplace(x, y);
        tick.left = std::min(tick.left, x);
        tick.right = std::max(tick.right, x);
        tick.top = std::min(tick.top, y);
        tick.bottom = std::max(tick.bottom, y);
    }
    return tick;
}

TEST(ShippedFonts, WriteChineseDashesEllipsesAndQuotesAsAChinesePageShowsThem) {
    // Two hands wrote "——" as two short dashes with a gap, three crowded the six dots of "……" into
    // one character's room on the line, and one wrote “ and ” alike. Set at the gap between
    // letters, the two halves of "——" stood 0.12-0.15 of a character apart at the assistant's
    // size, and the middle dots of "……" half as far apart as the others.
    constexpr std::string_view kText = "他说——是的……她问“好吗”又说‘对’了";
    constexpr double kLeastSpan = 1.7, kWidestGap = 0.1, kFarthestFromMiddle = 0.2;
    constexpr double kLeastEvenness = 0.5;
    // How much more a closing mark has in common with the opening one turned upside down, as a 9
    // is a 6 turned, than with the opening one as it stands. Straight ticks, the same both ways up,
    // had nothing more; the other hands have 0.4-0.6, and the round ticks that mend them 0.16-0.25.
    // A tick of a few pixels at the assistant's size is too small for the measure.
    constexpr double kLeastTurn = 0.1;
    Parameters desktop_homework = test::desktop_plain_page();
    desktop_homework.layout_style = LayoutStyle::homework;
    const std::vector<std::pair<Parameters, bool>> pages = {
        {test::desktop_plain_page(), true},
        {desktop_homework, true},
        {test::assistant_style(), false},
        {test::assistant_homework(), false},
    };
    for (auto [params, quotes] : pages) {
        for (const std::string_view font : kHands) {
            for (const std::uint64_t seed : {1, 2, 3}) {
                params.seed = seed;
                const std::vector<WrittenInk> written = written_ink(kText, params, font);
                const auto where = [&] {
                    return std::string(font) + " at " + std::to_string(params.font_size) +
                           (params.layout_style == LayoutStyle::homework ? " homework" : "") +
                           ", seed " + std::to_string(seed);
                };
                const PairedMark dash = paired_mark(written, U'—', params.font_size);
                EXPECT_GE(dash.span, kLeastSpan) << where();
                EXPECT_LE(dash.widest_gap, kWidestGap) << where();
                const PairedMark ellipsis = paired_mark(written, U'…', params.font_size);
                EXPECT_GE(ellipsis.span, kLeastSpan) << where();
                EXPECT_GE(ellipsis.evenness, kLeastEvenness) << where();
                EXPECT_LE(std::abs(ellipsis.middle), kFarthestFromMiddle) << where();
                if (!quotes) continue;
                // A double mark is compared by its first ticks, which a half turn does not swap.
                const auto turn = [&](char32_t opening, char32_t closing, bool doubled) {
                    WrittenInk open = *std::ranges::find(written, opening, &WrittenInk::c);
                    WrittenInk close = *std::ranges::find(written, closing, &WrittenInk::c);
                    if (doubled) {
                        open = first_tick(open);
                        close = first_tick(close);
                    }
                    return overlap(close, open, true) - overlap(close, open, false);
                };
                EXPECT_GE(turn(U'“', U'”', true), kLeastTurn) << where();
                EXPECT_GE(turn(U'‘', U'’', false), kLeastTurn) << where();
            }
        }
    }
}

}  // namespace
}  // namespace talvine::render

namespace talvine::test {

/// Names a reading in the tests' names and messages.
void PrintTo(const Reading& reading, std::ostream* out) {
    *out << reading.name;
}

}  // namespace talvine::test

namespace talvine::render {
namespace {

/// A text written in each hand that it names, read as well as the same text typed.
class ReadAsPrint : public testing::TestWithParam<test::Reading> {};

TEST_P(ReadAsPrint, InEveryHand) {
    const test::Reading& reading = GetParam();
    if (const auto why = test::cannot_read(reading)) GTEST_SKIP() << *why;
    // How much less of a measure a hand may read than print over the same seeds. tesseract
    // misreads print too, and a sound hand now and then more: over 36 seeds (bench/reading), the
    // lowest run of as many seeds as a reading takes here lies at most 0.15 below print in every
    // hand that it holds, the homework question's points in the bold hand, and at most 0.09 in
    // the other readings.
    constexpr double kMargin = 0.2;
    const auto mean_shares = [&](std::optional<std::string_view> hand) {
        std::vector<double> mean(reading.measures.size(), 0);
        for (int seed = 1; seed <= reading.seeds; ++seed) {
            const std::vector<double> shares =
                test::read_right(reading, hand, static_cast<std::uint64_t>(seed));
            for (std::size_t m = 0; m < mean.size(); ++m)
                mean[m] += shares[m] / reading.seeds;
        }
        return mean;
    };
    const std::vector<double> print = mean_shares(std::nullopt);
    for (const std::string_view hand : reading.hands) {
        const std::vector<double> read = mean_shares(hand);
        for (std::size_t m = 0; m < read.size(); ++m) {
            EXPECT_GE(read[m], print[m] - kMargin)
                << hand << ", " << reading.measures[m].name << ": " << read[m] << " against "
                << print[m] << " in print";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedFonts, ReadAsPrint, testing::ValuesIn(test::readings()),
                         [](const testing::TestParamInfo<test::Reading>& info) {
                             return std::string(info.param.name);
                         });

TEST(Lines, AreReadOnUnderlinedPaperAsOnPlainPaper) {
    if (!test::can_read("chi_sim"))
        GTEST_SKIP() << "needs tesseract with chi_sim, as scripts/setup installs";
    // Lines that hung across their rulings were read at 45-52 % on these seeds, against 86-88 %
    // on plain paper. A full page in the default hand: on a short ruled page, or in a loose hand,
    // tesseract now and then misses a whole line that stands clear between two rulings.
    const auto share = [](const Parameters& params) {
        std::string read;
        for (const RgbaImage& page :
             test::page_images(test::sample_job(std::string(test::kFullPage), params))) {
            read += test::read_text(test::must(exporting::encode_png(page)), "chi_sim");
        }
        return test::share_read(test::ideographs(test::kFullPage), test::ideographs(read));
    };
    Parameters underlined = test::application_defaults();
    for (const std::uint64_t seed : {1, 2, 3}) {
        underlined.seed = seed;
        Parameters plain = underlined;
        plain.underlined = false;
        const double on_rulings = share(underlined);
        const double on_paper = share(plain);
        EXPECT_GE(on_rulings, on_paper - 0.05)
            << "seed " << seed << ": " << on_rulings << " underlined, " << on_paper << " plain";
    }
}

}  // namespace
}  // namespace talvine::render
