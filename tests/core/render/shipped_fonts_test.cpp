#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/fonts/shipped_fonts.hpp"
#include "core/render/fixture.hpp"
#include "core/render/glyph/font_glyph.hpp"
#include "support/paths.hpp"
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

/// A page of the desktop's size and defaults on plain paper, where no character is struck out: a
/// struck-out character is not meant to be read.
Parameters desktop_page() {
    Parameters params;
    params.strikethrough_probability = 0;
    params.width = 2481;
    params.height = 3507;
    return params;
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
    const Parameters params = desktop_page();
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
    Parameters desktop_homework = desktop_page();
    desktop_homework.layout_style = LayoutStyle::homework;
    const std::vector<std::pair<Parameters, bool>> pages = {
        {desktop_page(), true},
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

/// How many points of `read` stand between two characters, as a point inside a number does; one
/// beside a misread digit still counts.
int points_read(const std::string& read) {
    static const std::regex kPoint(R"(\S\.\S)");
    return static_cast<int>(std::distance(std::sregex_iterator(read.begin(), read.end(), kPoint),
                                          std::sregex_iterator()));
}

/// The share of the characters, or words, of `typed` that `read` has in the same order.
template <typename Text>
double share_read(const Text& typed, const Text& read) {
    std::vector<std::size_t> row(read.size() + 1, 0);
    for (const auto& c : typed) {
        std::size_t diagonal = 0;
        for (std::size_t j = 1; j <= read.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = c == read[j - 1] ? diagonal + 1 : std::max(row[j], row[j - 1]);
            diagonal = above;
        }
    }
    return static_cast<double>(row.back()) / static_cast<double>(typed.size());
}

/// The characters of `text` for which `keep` holds.
std::u32string only(std::string_view text, bool (*keep)(char32_t)) {
    std::u32string result;
    for (const char32_t c : CodePoints(text)) {
        if (keep(c)) result += c;
    }
    return result;
}

std::u32string ideographs(std::string_view text) {
    return only(text, is_ideographic);
}

std::u32string digits(std::string_view text) {
    return only(text, [](char32_t c) { return c >= U'0' && c <= U'9'; });
}

/// A question of an exercise, with its number and the points of its numbers.
constexpr std::string_view kQuestion = "（1）I l 1 6.875 / 30.5 + 1.25 = 31.75";
constexpr int kQuestionPoints = 4;

TEST(ShippedFonts, WriteAQuestionNumberThatReadsAsTyped) {
    if (!test::can_read("eng"))
        GTEST_SKIP() << "needs tesseract with eng, as scripts/setup installs";
    // A 1 with a long flag and no foot was read as 7 here, "(7)" and "(71)", in three hands; a 1
    // whose foot ran into the point after it made "31.75" read "3175".
    // tesseract drops a point now and then even in print; in one hand it dropped 5 of 12.
    constexpr int kMaxPointsLost = 2;
    Parameters params = desktop_page();
    for (const std::string_view font : kHands) {
        int lost = 0;
        std::string reads;
        for (const std::uint64_t seed : {1, 2, 3}) {
            params.seed = seed;
            const auto pages =
                test::page_images(test::sample_job(std::string(kQuestion), params, font));
            const std::string read =
                test::read_text(test::must(exporting::encode_png(pages.front())), "eng");
            EXPECT_TRUE(read.starts_with("(1)")) << font << ", seed " << seed << ": " << read;
            lost += std::max(0, kQuestionPoints - points_read(read));
            reads += read;
        }
        EXPECT_LE(lost, kMaxPointsLost) << font << ": " << reads;
    }
}

TEST(ShippedFonts, WriteAPointThatReadsAsTyped) {
    if (!test::can_read("eng"))
        GTEST_SKIP() << "needs tesseract with eng, as scripts/setup installs";
    constexpr std::string_view kNumbers = "6.875 30.5 1.25 31.75 0.5 7.1 15.625\n";
    constexpr int kPoints = 7, kLines = 8;
    constexpr std::array kSeeds = {1, 2, 3};
    Parameters homework = test::assistant_homework();
    homework.underlined = true;
    std::string numbers;
    for (int line = 0; line < kLines; ++line)
        numbers += kNumbers;
    struct Page {
        std::string_view name;
        Parameters params;
        std::string text;
        int points;
        // tesseract reads a page as one block of text, but now and then reads next to nothing of
        // a ruled page with little on it ("eS"); read as sparse text, it finds every word there.
        std::string_view psm;
        // Of the points of three pages, in the order of `kHands`.
        std::array<int, kHands.size()> most_lost;
    };
    // Typed print, written through the same route, loses at most two points in three hundred on
    // either page, and none of the question's twelve. Where the room beside a point was measured
    // from the boxes of the digits, the point stood far from the foot of a slanted 1 and close to
    // the foot of a leaning 7: here the default hand lost 7 and the bold one 9 on the desktop's
    // page, and 27, 23 and the wide hand 8 in homework, mostly in "31.75" and "1.25". The hurried
    // hand's point still reads as a dash now and then in homework ("15-625"). At the homework size
    // the default and the bold hands' points, little wider than their pen and no larger than
    // print's beside heavier digits, were still lost in the question, 4 and 5 of its 12 ("3175",
    // "1116875"), and the bold hand's 5 of the page's 168. The wide hand loses as many in the
    // question ("1116875", "125"). In homework the digit after a point stood as far from it as a
    // bar or an arm of the digit before kept the point ("15. 625"), and the default and the bold
    // hands lost 2 here. Written closer, they lose 4 and 3, now and then reading the point as a
    // comma; on forty seeds 28 and 45 of 2,240, where they lost 45 and 34, and print 25 where it
    // lost 22.
    const std::array kPages = {
        Page{"desktop", desktop_page(), numbers, kLines * kPoints, "6", {1, 1, 2, 3, 1}},
        Page{"homework", homework, numbers, kLines * kPoints, "6", {4, 2, 3, 9, 4}},
        Page{"a question in homework",
             homework,
             std::string(kQuestion),
             kQuestionPoints,
             "11",
             {1, 1, 3, 1, 4}}};
    for (const Page& page : kPages) {
        for (std::size_t hand = 0; hand < kHands.size(); ++hand) {
            int lost = 0;
            std::string reads;
            for (const int seed : kSeeds) {
                Parameters params = page.params;
                params.seed = static_cast<std::uint64_t>(seed);
                const auto pages =
                    test::page_images(test::sample_job(page.text, params, kHands[hand]));
                const std::string read = test::read_text(
                    test::must(exporting::encode_png(pages.front())), "eng", page.psm);
                lost += std::max(0, page.points - points_read(read));
                reads += read;
            }
            EXPECT_LE(lost, page.most_lost[hand])
                << page.name << ", " << kHands[hand] << ": " << reads;
        }
    }
}

/// The words of `text` between blanks, without the marks that close a word.
std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> result;
    std::istringstream stream{std::string(text)};
    for (std::string word; stream >> word;) {
        while (!word.empty() && std::string_view(".,").find(word.back()) != std::string_view::npos)
            word.pop_back();
        result.push_back(word);
    }
    return result;
}

TEST(ShippedFonts, WriteCapitalIAndLInWordsThatReadAsTyped) {
    if (!test::can_read("eng"))
        GTEST_SKIP() << "needs tesseract with eng, as scripts/setup installs";
    // The hurried hand's I, whose bars ran far out to either side of a steep stem, read as T, LT
    // or [ ("T like", "LT lit", "Tllinois") on every seed: 0.82 of these words were read, against
    // 0.95-0.98 in the other hands. Serif print set through the same page reads 0.92 of them,
    // and its lone "I l 1" as I on one seed of three ("111", "I11").
    constexpr std::string_view kTyped =
        "Ill. I like all the lilac.\n"
        "I will tell Bill a little tale.\n"
        "I lit the lamp. Ill, I will.\n"
        "I l 1";
    constexpr double kLeastRead = 0.92;
    struct Hand {
        std::string_view font;
        int least_lone_read;  // Of three seeds.
    };
    // tesseract still reads the lone I of two barred hands as T now and then, beside an l ("Tl1",
    // "Tl]"). The hurried hand's wide I read as T on one seed ("Tlf").
    constexpr std::array kHandsRead = {Hand{fonts::kDefaultFont, 3}, Hand{fonts::kHomeworkFont, 2},
                                       Hand{fonts::kBoldRegularScriptFont, 3},
                                       Hand{fonts::kHurriedFont, 3},
                                       Hand{fonts::kWideCoverageFont, 1}};
    const std::vector<std::string> typed = words(kTyped.substr(0, kTyped.rfind('\n')));
    Parameters params = desktop_page();
    for (const auto& [font, least_lone_read] : kHandsRead) {
        std::vector<std::string> all_typed, all_read;
        std::string reads;
        int lone_read = 0;
        for (const std::uint64_t seed : {1, 2, 3}) {
            params.seed = seed;
            const auto pages =
                test::page_images(test::sample_job(std::string(kTyped), params, font));
            std::string read =
                test::read_text(test::must(exporting::encode_png(pages.front())), "eng");
            read.erase(read.find_last_not_of(" \n") + 1);
            // The lone I is read as I, as in print, not as T, [ or 1; a reading that lost the
            // line ends with the words before it.
            const std::string lone = read.substr(read.rfind('\n') + 1);
            lone_read += words(lone).size() <= 3 && lone.starts_with("I");
            std::ranges::copy(typed, std::back_inserter(all_typed));
            std::ranges::copy(words(read), std::back_inserter(all_read));
            reads += read + " / ";
        }
        const double share = share_read(all_typed, all_read);
        EXPECT_GE(share, kLeastRead) << font << ": " << share << ", " << reads;
        EXPECT_GE(lone_read, least_lone_read) << font << ": " << reads;
    }
}

TEST(ShippedFonts, WriteDigitsThatReadAsTyped) {
    if (!test::can_read("eng"))
        GTEST_SKIP() << "needs tesseract with eng, as scripts/setup installs";
    // A 5 whose bar flowed into a curved stem read as S or 8 ("30.8", "$9"), a 4 whose bar stopped
    // at its stem as 9, and an 8 whose upper loop was open as 3; in the two hands that wrote them
    // a third of the 5s were misread. A 9 with an open or pointed bowl read as 4 ("40") and one
    // with a small bowl on a long curved stem as 7 ("70"), in the hurried hand 7 of 9.
    constexpr std::string_view kTyped = "0123456789 2468 1357 90\n30.5 45.25 7.5 59";
    struct Hand {
        std::string_view font;
        double least_read;  // The share of the digits read in order.
    };
    // tesseract still misreads a digit of the 93 now and then, another one as the line around it
    // changes. Before the mends the default hand read 0.81, the bold one 0.77, the hurried one
    // 0.88.
    constexpr std::array kHandsRead = {
        Hand{fonts::kDefaultFont, 0.97}, Hand{fonts::kHomeworkFont, 0.98},
        Hand{fonts::kBoldRegularScriptFont, 0.98}, Hand{fonts::kHurriedFont, 0.97},
        Hand{fonts::kWideCoverageFont, 0.98}};
    Parameters params = desktop_page();
    for (const Hand& hand : kHandsRead) {
        std::u32string typed, read;
        std::string reads;
        for (const std::uint64_t seed : {1, 2, 3}) {
            params.seed = seed;
            const auto pages =
                test::page_images(test::sample_job(std::string(kTyped), params, hand.font));
            const std::string line =
                test::read_text(test::must(exporting::encode_png(pages.front())), "eng");
            EXPECT_NE(line.find("30.5"), std::string::npos)
                << hand.font << ", seed " << seed << ": " << line;
            typed += digits(kTyped);
            read += digits(line);
            reads += line;
        }
        const double share = share_read(typed, read);
        EXPECT_GE(share, hand.least_read) << hand.font << ": " << share << ", " << reads;
    }
}

TEST(ShippedFonts, TheDefaultHandsAreReadAsTyped) {
    if (!test::can_read("chi_sim"))
        GTEST_SKIP() << "needs tesseract with chi_sim, as scripts/setup installs";
    constexpr std::string_view kProse =
        "那年秋天，我第一次一个人坐火车去外婆家。车站里人很多，我紧紧抓着票，生怕走错了站台。"
        "火车开动以后，窗外的田野一片金黄，农民们正在收割稻子。过了两个小时，天渐渐暗下来，远处的"
        "村庄亮起了灯。我想起妈妈说过的话：出门在外，要学会照顾自己。所以我把书包放在腿上，一直没有"
        "睡着。到站的时候，外婆已经在出口等我了。";
    Parameters params = desktop_page();
    // The hand that wrote 时 as 時 and 以 as "v<" was read at 64-72% on these seeds, these at
    // 86-95%.
    for (const std::string_view font : {fonts::kDefaultFont, fonts::kHomeworkFont}) {
        for (const std::uint64_t seed : {1, 2, 3}) {
            params.seed = seed;
            const auto pages =
                test::page_images(test::sample_job(std::string(kProse), params, font));
            ASSERT_EQ(pages.size(), 1U);
            const std::string read =
                test::read_text(test::must(exporting::encode_png(pages.front())), "chi_sim");
            EXPECT_GE(share_read(ideographs(kProse), ideographs(read)), 0.8)
                << font << ", seed " << seed << ": " << read;
        }
    }
}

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
        return share_read(ideographs(test::kFullPage), ideographs(read));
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
