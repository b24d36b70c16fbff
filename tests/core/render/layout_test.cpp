#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ranges>

#include "base/lookup.hpp"
#include "base/numeric.hpp"
#include "base/strings.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/render/fine_raster.hpp"
#include "core/render/fixture.hpp"
#include "core/render/glyph/char_class.hpp"
#include "core/render/illustration_pieces.hpp"
#include "core/render/line_fit/line_metrics.hpp"
#include "core/text/parse.hpp"
#include "support/render/ink_measures.hpp"
#include "support/render/styles.hpp"

namespace talvine::render {
namespace {

using namespace test;
using fine_edit::FineGlyphImage;

struct WrittenLine {
    std::string text;  ///< Without blanks, which leave no ink.
    int left = 0;
    int right = 0;
    int baseline = 0;
};

std::vector<WrittenLine> written_lines(const std::string& source, const Parameters& params) {
    const text::ItemList items = text::parse_with_literals(source);
    std::vector<WrittenLine> lines;
    for (const Glyphs& page : page_glyphs(source, params)) {
        for (const FineGlyphImage& glyph : page) {
            if (&glyph == page.data() || glyph.baseline != lines.back().baseline) {
                lines.push_back({.text = "", .left = ink_left(glyph), .baseline = glyph.baseline});
            }
            append_utf8(lines.back().text, items.at(glyph.id).character().value_or(U'□'));
            lines.back().right = ink_right(glyph);
        }
    }
    return lines;
}

std::string broken(const std::string& source, const Parameters& params) {
    std::vector<std::string> texts;
    for (const WrittenLine& line : written_lines(source, params)) {
        texts.push_back(line.text);
    }
    return join(texts, "|");
}

TEST(LineBreaking, KeepsWordsWholeAndPunctuationOffTheMargin) {
    Parameters params = steady_page();
    params.monospaced = true;
    params.width = 240;  // Ten half cells a line.
    const std::pair<std::string, std::string> cases[] = {
        {"one two three", "onetwo|three"},
        {"abcd well-read", "abcd|well-read"},
        {"abcdef don't", "abcdef|don't"},
        {"abcdefghijklm", "abcdefghij|klm"},
        {"abcdefghij klm", "abcdefghij|klm"},
        {"abcdefghij, k", "abcdefghi|j,k"},
        {"abcdefghi !k", "abcdefghi!|k"},
        {"一二三四五六", "一二三四五|六"},
        {"abcdefgh $100", "abcdefgh|$100"},
        {"abcdef 10:30", "abcdef|10:30"},
        {"一二三四五$5", "一二三四五|$5"},
        {"一二三四五，六", "一二三四|五，六"},
        {"一二三四，。", "一二三|四，。"},
        // An opening bracket goes with what it opens; a break inside or after brackets stays.
        {"abcdefgh (ij)", "abcdefgh|(ij)"},
        {"一二三四（五）", "一二三四|（五）"},
        {"一二三四五（六）", "一二三四五|（六）"},
        {"一（二）三四五六", "一（二）三|四五六"},
        {"あいう【えお】", "あいう【え|お】"},
    };
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(broken(source, params), expected);
    }
}

TEST(LineBreaking, LosesNoCharacterWhateverTheSpacing) {
    const std::string source = "春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。Sleeping,dawn.";
    for (const LayoutStyle style : {LayoutStyle::standard, LayoutStyle::homework}) {
        for (const float word_spacing : {-10.0f, 1.0f, 45.0f}) {
            Parameters params = steady_page();
            params.layout_style = style;
            params.word_spacing = word_spacing;
            std::string written;
            for (const WrittenLine& line : written_lines(source, params)) {
                EXPECT_GE(line.left, 19);
                EXPECT_LE(line.right, 461);
                EXPECT_FALSE(line.text.starts_with("，"));
                written += line.text;
            }
            EXPECT_EQ(written, source);
        }
    }
}

/// The first and the last item that each line writes.
using ItemLines = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

/// Writes the text at 24 pixels in each style at widths from `narrowest` to 460, and hands `check`
/// the lines with the style and the width, for its messages.
template <typename Check>
void for_each_width(const std::string& text, std::span<const LayoutStyle> styles,
                    std::uint32_t narrowest, const Check& check) {
    Parameters params = steady_page();
    params.font_size = 24;
    for (const LayoutStyle style : styles) {
        params.layout_style = style;
        for (std::uint32_t width = narrowest; width <= 460; width += 3) {
            params.width = width;
            ItemLines lines;
            int baseline = 0;
            for (const Glyphs& page : page_glyphs(text, params)) {
                for (const FineGlyphImage& glyph : page) {
                    if (lines.empty() || glyph.baseline != baseline) {
                        lines.emplace_back(glyph.id, glyph.id);
                    }
                    lines.back().second = glyph.id;
                    baseline = glyph.baseline;
                }
            }
            const char* layout = style == LayoutStyle::homework ? " in homework" : "";
            check(lines, fmt::format("{}, width {}{}", text, width, layout));
        }
    }
}

/// Writes the text at widths from `narrowest` to 460 and checks that no line starts with a closing
/// bracket or quotation mark or ends with an opening one. A bracket or a curly or CJK mark shows
/// which it is; a straight one or a guillemet opens when a letter follows it.
void expect_marks_kept(const std::u32string& source, std::span<const LayoutStyle> styles,
                       std::uint32_t narrowest = 200) {
    constexpr std::u32string_view kMarks = U"\"'“”‘’「」『』«»‹›([{（【〔〈《)]}）】〕〉》";
    std::vector<bool> opens(source.size());
    for (std::size_t i = 0; i + 1 < source.size(); ++i) {
        opens[i] = is_among(source[i], U"“‘「『([{（【〔〈《") ||
                   (is_among(source[i], U"\"'«»‹›") && is_alphabetic(source[i + 1]));
    }
    std::string text;
    for (const char32_t c : source) {
        append_utf8(text, c);
    }
    ASSERT_EQ(text::parse_with_literals(text).size(), source.size());
    for_each_width(text, styles, narrowest, [&](const ItemLines& lines, const std::string& where) {
        for (const auto& [first, last] : lines) {
            EXPECT_FALSE(is_among(source[first], kMarks) && !opens[first])
                << where << ": a line starts at " << first;
            EXPECT_FALSE(is_among(source[last], kMarks) && opens[last])
                << where << ": a line ends at " << last;
        }
    });
}

TEST(LineBreaking, QuotationMarksStayWithTheWordsTheyOpenAndClose) {
    constexpr LayoutStyle kStyles[] = {LayoutStyle::standard, LayoutStyle::homework};
    expect_marks_kept(
        U"She said, \"It looks like this in the mist.\" \"Will you remember the way?\" he "
        U"asked. \"Tell me the 'old' tales?\" \"Yes,\" she said, \"if you listen.\"",
        kStyles);
    expect_marks_kept(
        U"他说：“今天的雾很大。”她问：“你还记得路吗？”「我记得。」『是吗？』他笑了，“走吧。”"
        U"她说“好”，又说“慢走”。",
        kStyles);
}

TEST(LineBreaking, BracketsStayWithTheWordsTheyEnclose) {
    // The last aside is longer than homework takes as one group, so its bracket stands alone.
    constexpr LayoutStyle kStyles[] = {LayoutStyle::standard, LayoutStyle::homework};
    expect_marks_kept(
        U"Most tests come from the book of Kra¨mer and Sonnberger (1986), which we follow [3] "
        U"and extend {twice} (see below), with [later] versions (of which the authors of the "
        U"package wrote most) and a formula (\"lm\") or two.",
        kStyles);
    expect_marks_kept(
        U"他读了《荷塘月色》（朱自清作）和〔宋〕苏轼的〈赤壁赋〉，又在【注一】里读到“（附录）”和"
        U"（（甲）与（乙））。",
        kStyles);
    // Homework takes a bracket with what it encloses as one group, which fits at a line's end.
    Parameters params = steady_page();
    params.layout_style = LayoutStyle::homework;
    EXPECT_EQ(broken("口口口口口口口(1)口口口", params), "口口口口口口口(1)|口口口");
}

TEST(LineBreaking, GuillemetsOpenAndCloseEitherWay) {
    // German writes »…« and ›…‹, French «…» and ‹…›.
    constexpr LayoutStyle kStyles[] = {LayoutStyle::standard, LayoutStyle::homework};
    const std::u32string german =
        U"Die Überschrift »GRÜSSE«, »MASSES« und »Grossonkel«, »Kusshand« stand da. Er sagte: "
        U"»Ich lese ›Heimat‹ gern.« Sie fragte: »Wann?« »Morgen«, sagte er.";
    // Homework keeps a word whole, so »Grossonkel«, needs a line of 227 to stay together.
    expect_marks_kept(german, std::span(kStyles).first(1));
    expect_marks_kept(german, std::span(kStyles).last(1), 227);
    expect_marks_kept(
        U"Le titre «Bonjour», «Merci» et «Adieu», «Salut» restait là. Il a dit: «Je "
        U"lis ‹Patrie› volontiers.» Elle a demandé: «Quand?» «Demain», a-t-il dit.",
        kStyles);
}

/// Writes the text at widths from 200 to 460 and checks that every line starts after a blank,
/// beside a hyphen, dash or slash, or beside a Chinese or Japanese character: never inside a run
/// such as
/// "$100", "10:30" or "@user".
void expect_runs_kept(const std::u32string& source, std::span<const LayoutStyle> styles) {
    std::string text;
    for (const char32_t c : source) {
        append_utf8(text, c);
    }
    ASSERT_EQ(text::parse_with_literals(text).size(), source.size());
    const auto breaks_beside = [&](std::size_t index) {
        return is_among(source[index], U"-‐‒–—―/") || !glyph::is_letter_spaced(source[index]);
    };
    for_each_width(text, styles, 200, [&](const ItemLines& lines, const std::string& where) {
        for (const auto& [first, last] : lines) {
            EXPECT_TRUE(first == 0 || is_white_space(source[first - 1]) || breaks_beside(first) ||
                        breaks_beside(first - 1))
                << where << ": a line starts at " << first;
        }
    });
}

TEST(LineBreaking, SignsAndMarksStayInsideTheirRuns) {
    constexpr LayoutStyle kStyles[] = {LayoutStyle::standard, LayoutStyle::homework};
    expect_runs_kept(
        U"It costs about $100 or €20 or £5, see #42 and @user at 10:30 on 2024-01-02, e.g. the "
        U"x-ray of f(x) at 3.14 or 1,000,000 items, well—said, i.e. AT&T and a*b and 10:30:15 or "
        U"12:00pm, #tag and @name.",
        kStyles);
    expect_runs_kept(U"他在10:30付了$100，又在#42号看了@user的“AI”和e.g.的例子，约€20。", kStyles);
}

TEST(Paragraphs, OnlyThoseThatStartWithTextAreIndented) {
    Parameters params = steady_page();
    params.first_line_indent = true;
    const auto lines = written_lines("口口口口口口口口口\n\u3000口", params);
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0].left - lines[1].left, 80);
    EXPECT_EQ(lines[2].left - lines[1].left, 40);
}

TEST(Paragraphs, ARightAlignedLineStaysWholeDespiteJitter) {
    Parameters params = small_page();
    params.strikethrough_probability = 0;
    for (const LayoutStyle style : {LayoutStyle::standard, LayoutStyle::homework}) {
        params.layout_style = style;
        for (params.seed = 0; params.seed < 20; ++params.seed) {
            const auto lines = written_lines(">>> ，晓 Li Hua", params);
            EXPECT_EQ(lines.size(), 1U) << params.seed;
            EXPECT_EQ(lines.at(0).text, "，晓LiHua");
            EXPECT_GT(lines.at(0).right, 380);
        }
    }
}

TEST(Paragraphs, AStrikeThroughPutsAWrongCharacterFirst) {
    Parameters params = steady_page();
    const auto width = [&](const std::string& source) {
        const WrittenLine line = written_lines(source, params).at(0);
        return line.right - line.left;
    };
    const int plain = width("口");
    const int comma = width("，");
    params.strikethrough_probability = 1;
    EXPECT_GT(width("口"), plain + 30);
    EXPECT_EQ(width("，"), comma);
    // The markers of a literal span are in the text, but in no font.
    EXPECT_EQ(width("\u2063\u2060，\u2063\u2064"), comma);
}

TEST(Homework, HangsLinesUnderTheLabelAndSpacesQuestions) {
    Parameters params = steady_page();
    params.layout_style = LayoutStyle::homework;
    params.height = 900;
    const auto lines =
        written_lines("1. 口口口口口口口口口口口口口口口口口口口口\n2. 口\n3. 口", params);
    ASSERT_EQ(lines.size(), 5U);
    EXPECT_GT(lines[1].left, lines[0].left + 20);
    EXPECT_EQ(lines[2].left, lines[1].left);
    EXPECT_EQ(lines[3].baseline - lines[2].baseline, 120);
    EXPECT_EQ(lines[4].baseline - lines[3].baseline, 60);
}

TEST(Lines, SitOnTheRulesAndStayOnThePage) {
    Parameters params = steady_page();
    params.underlined = true;
    const std::string tall = "⟦ pmatrix: 1 ; 2 ; 3 ; 4 ; 5 ; 6 ; 7 ; 8 ; 9 ⟧";
    for (const Glyphs& page : page_glyphs("gy口\n(1/2)/3\n\n口\n" + tall + "\n口", params)) {
        for (const FineGlyphImage& glyph : page) {
            EXPECT_EQ((glyph.baseline - 20) % 60, 0);
            EXPECT_GE(glyph.y + fine::kImageMargin, 19);
            EXPECT_LE(ink_bottom(glyph), 341);
        }
    }
}

TEST(Lines, GuidedRowsStandClearOfTheRule) {
    Parameters params = small_page();
    params.background_ruled = params.guided_rows = true;
    const Glyphs glyphs = page_glyphs("gy口\nJoy", params).at(0);
    for (const FineGlyphImage& glyph : glyphs) {
        EXPECT_LT(ink_bottom(glyph), glyph.baseline);
    }
}

Line block_line(std::uint32_t height, int top, bool plain = false, Foot foot = Foot::ink) {
    Line line(1);
    line[0].glyph = {InkCoverage(9, height, 255), 9, 0, top, true};
    line[0].plain_characters = plain;
    line[0].foot = foot;
    return line;
}

std::vector<std::pair<std::string, Parameters>> lined_papers(const Parameters& base) {
    std::vector<std::pair<std::string, Parameters>> papers;
    for (const bool homework : {false, true}) {
        Parameters params = base;
        params.layout_style = homework ? LayoutStyle::homework : LayoutStyle::standard;
        params.underlined = true;
        papers.emplace_back(homework ? "underlined homework" : "underlined", params);
        params.underlined = false;
        params.background_ruled = true;
        papers.emplace_back(homework ? "ruled picture homework" : "ruled picture", params);
        params.guided_rows = true;
        papers.emplace_back(homework ? "guided rows homework" : "guided rows", params);
    }
    return papers;
}

TEST(Lines, AreMovedInsideTheirRowOnEveryLinedPaper) {
    // The row's band reaches from 50 above the baseline to 5 above it: ink up to a row of 60 tall
    // is squeezed, and ink a little taller is written smaller, at no less than 0.6 of its height;
    // taller still it keeps its size and stands on the rule, across the rows above.
    const std::array<int, 4> cases[] = {// height, top, then the extent that results
                                        {30, -25, -35, -5}, {20, -30, -30, -10}, {54, -40, -50, -5},
                                        {55, -45, -50, -5}, {60, -45, -50, -5},  {61, -45, -50, -5},
                                        {75, -45, -50, -5}, {76, -45, -81, -5}};
    for (const auto& [paper, params] : lined_papers(steady_page())) {
        // Plain characters on guided rows are lifted clear of the rule, descenders and all.
        for (const bool plain : {false, !params.guided_rows}) {
            for (const auto& [height, top, ink_top, ink_bottom] : cases) {
                Line glyphs = block_line(height, top, plain);
                const line::LineMetrics metrics = line::line_metrics(glyphs, params, 340, false);
                EXPECT_EQ(std::pair(metrics.ink_top, metrics.ink_bottom),
                          std::pair(ink_top, ink_bottom))
                    << paper << ", " << height << (plain ? ", plain" : "");
                EXPECT_EQ(metrics.guided, height <= 75) << paper << ", " << height;
            }
        }
    }
}

TEST(Lines, OnRulesNotWholePixelsApartGoIntoTheRowThatTheBandsTopFallsIn) {
    // Rules 60.5 apart: twice the gap below the rule over the row falls inside the row 51 above
    // the baseline, and a line put into its row may start there, one row above the band of the 60
    // whole rows between the rules; ink one row taller than that is squeezed into it.
    Parameters base = steady_page();
    base.line_spacing = 60.5f;
    const std::array<int, 4> cases[] = {// height, top, then the extent that results
                                        {30, -25, -35, -5},
                                        {46, -40, -51, -5},
                                        {47, -40, -51, -5}};
    for (const auto& [paper, params] : lined_papers(base)) {
        for (const auto& [height, top, ink_top, ink_bottom] : cases) {
            Line glyphs = block_line(height, top);
            const line::LineMetrics metrics = line::line_metrics(glyphs, params, 340, false);
            EXPECT_EQ(std::pair(metrics.ink_top, metrics.ink_bottom),
                      std::pair(ink_top, ink_bottom))
                << paper << ", " << height;
        }
    }
}

TEST(Lines, WhatIsNoTallerThanARowBesideWhatSpansRowsStandsOnTheNearerRule) {
    // A matrix 110 high and, centred on it, "A =" 30 high: the line stands on the rule below with
    // the matrix from 115 to 5 above it, and the rows end at 60 and 0 above it, 5 above each rule.
    const std::array<int, 5> cases[] = {
        // matrix height and top, then the height of "A =" and its top before and after
        {110, -55, 30, -15, -95},  // Across the rule at 60: up onto it.
        {110, -55, 30, -2, -35},   // Nearer the rule below: down onto that.
        {110, -55, 30, -35, -95},  // Within its row already.
        {80, -40, 30, -25, -35},   // Up onto the rule would rise above the matrix.
        // A box 54 high has too little of the row for the gaps above and below it: it stands in
        // the middle of the row, squeezed to keep the gap from either rule.
        {120, -60, 54, -40, -115},
    };
    for (const auto& [paper, params] : lined_papers(steady_page())) {
        for (const auto& [height, top, small_height, small_top, result] : cases) {
            Line glyphs = block_line(static_cast<std::uint32_t>(height), top);
            glyphs.push_back(
                block_line(static_cast<std::uint32_t>(small_height), small_top).front());
            (void)line::line_metrics(glyphs, params, 340, false);
            EXPECT_EQ(glyphs[1].ink_top(), result) << paper << ", " << height << ", " << small_top;
            EXPECT_EQ(glyphs[0].ink_bottom(), -5) << paper << ", " << height;
        }
    }
}

TEST(Lines, OnlyDescendersAndCommasCrossTheRule) {
    // A glyph 30 high from 25 above its baseline to 5 below it, whose body ends at the baseline for
    // a letter with a descender and halfway down for a comma, whose tail may then come half the gap
    // of 5 nearer the rule.
    const std::pair<Foot, std::pair<int, int>> cases[] = {
        {Foot::ink, {-35, -5}}, {Foot::baseline, {-30, 0}}, {Foot::middle, {-33, -3}}};
    for (auto [paper, params] : lined_papers(steady_page())) {
        if (params.guided_rows) continue;
        for (const auto& [foot, extent] : cases) {
            Line glyphs = block_line(30, -25, true, foot);
            const line::LineMetrics metrics = line::line_metrics(glyphs, params, 340, false);
            EXPECT_EQ(std::pair(metrics.ink_top, metrics.ink_bottom), extent)
                << paper << ", " << static_cast<int>(foot);
        }
    }
}

TEST(Lines, AStruckSlipStandsInItsRowByItsCharacters) {
    // A slip 30 high whose strike reaches past it by `reach` above and below, alone or beside a
    // formula 70 high that is written smaller to fit the band from 50 above the baseline to 5
    // above it: the characters stand on the band's foot at their size, and the strike crosses.
    const std::array<int, 3> cases[] = {// reach, beside a formula, then the top of the strike
                                        {10, 0, -45},
                                        {20, 0, -55},
                                        {20, 1, -55}};
    for (const auto& [paper, params] : lined_papers(steady_page())) {
        for (const auto& [reach, beside, strike_top] : cases) {
            const int height = 30 + 2 * reach;
            Line glyphs = block_line(static_cast<std::uint32_t>(height), -reach - 30);
            glyphs[0].strike = StrikeReach{.above = static_cast<float>(reach) / height,
                                           .below = static_cast<float>(reach) / height};
            if (beside) glyphs.push_back(block_line(70, -50).front());
            const line::LineMetrics metrics = line::line_metrics(glyphs, params, 340, false);
            const std::string where =
                paper + ", " + std::to_string(reach) + (beside ? ", beside a formula" : "");
            EXPECT_EQ(glyphs[0].glyph.height(), height) << where;
            EXPECT_EQ(std::pair(glyphs[0].ink_top(), glyphs[0].ink_bottom()),
                      std::pair(strike_top, strike_top + height))
                << where;
            if (!beside) {
                EXPECT_EQ(std::pair(metrics.ink_top, metrics.ink_bottom), std::pair(-35, -5))
                    << where;
            }
        }
    }
}

TEST(Lines, AFormulaKeepsClearOfTheLineAboveOrTakesAWholeRow) {
    Parameters params = steady_page();
    params.underlined = true;
    // The line above hangs 10 below its rule at 80, which leaves the band from 45 above the rule
    // at 140 to 5 above it; a whole row reaches 50 above it and takes ink up to the row's 60, or a
    // little more, written smaller.
    const line::LineAbove above{.ink_bottom = 90, .baseline = 140};
    const std::array<int, 4> cases[] = {// height, top, then the extent that results
                                        {30, -25, -35, -5}, {48, -40, -45, -5}, {54, -40, -50, -5},
                                        {55, -40, -50, -5}, {61, -40, -50, -5}, {76, -40, -81, -5}};
    for (const auto& [height, top, ink_top, ink_bottom] : cases) {
        Line glyphs = block_line(height, top);
        const line::LineMetrics metrics = line::line_metrics(glyphs, params, 340, false, above);
        EXPECT_EQ(std::pair(metrics.ink_top, metrics.ink_bottom), std::pair(ink_top, ink_bottom))
            << height;
    }
}

/// The lined pages of the defaults: the desktop's, and the assistant's ruled and homework pages.
std::array<Parameters, 3> lined_defaults() {
    Parameters ruled = test::assistant_style();
    ruled.underlined = true;
    Parameters homework = test::assistant_homework();
    homework.underlined = true;
    return {test::application_defaults(), ruled, homework};
}

/// Checks that a fraction beside a box is written inside its row on the lined paper of `params`,
/// with the middle of "=" no further from the bar than `beside_share` of the font size.
void expect_fraction_and_box_inside_their_row(Parameters params, float beside_share) {
    const std::string text = "x = (3 ± √(9 − 8))/2，得 ⟦box: x₁ = 1，x₂ = 2⟧";
    const text::ItemList items = text::parse_with_literals(text);
    const auto pitch = static_cast<int>(params.line_spacing);
    const int clear = round_to<int>(0.04f * params.line_spacing);
    const int beside = round_to<int>(beside_share * params.font_size);
    for (const std::uint64_t seed : {0, 1, 2, 3, 4, 5}) {
        params.seed = seed;
        const Glyphs page = page_glyphs(text, params).at(0);
        const auto find = [&](const auto& is) {
            const auto found = std::ranges::find_if(
                page, [&](const FineGlyphImage& glyph) { return is(items.at(glyph.id)); });
            EXPECT_NE(found, page.end()) << "spacing " << pitch << ", seed " << seed;
            return found == page.end() ? std::optional<FineGlyphImage>() : *found;
        };
        const auto box = find([](const text::TextItem& item) { return item.is<text::Box>(); });
        const auto fraction =
            find([](const text::TextItem& item) { return item.is<text::Fraction>(); });
        const auto equals =
            find([](const text::TextItem& item) { return item.character() == U'='; });
        if (!box || !fraction || !equals) continue;
        // The row that holds the middle of each, between two rules, which it keeps clear of as a
        // line of prose keeps clear of its rule.
        for (const auto& [name, glyph] :
             {std::pair("box", *box), std::pair("fraction", *fraction)}) {
            const InkRows rows = ink_rows({glyph}).at(0);
            const int rule_below =
                glyph.baseline - (glyph.baseline - (rows.top + rows.bottom) / 2) / pitch * pitch;
            EXPECT_GE(rows.top, rule_below - pitch + clear)
                << name << ", spacing " << pitch << ", seed " << seed;
            EXPECT_LE(rows.bottom, rule_below - clear)
                << name << ", spacing " << pitch << ", seed " << seed;
        }
        const InkRows sign = ink_rows({*equals}).at(0);
        EXPECT_NEAR((sign.top + sign.bottom) / 2, bar_row(*fraction), beside)
            << "spacing " << pitch << ", seed " << seed;
    }
}

TEST(Lines, ABoxBesideAFractionIsWrittenInsideItsRow) {
    // The fraction is about a row high, and so is the box, whose subscripts take it lower than the
    // fraction: together they reach over more than a row. A student writes both inside one row,
    // with "x =" beside the fraction's bar, rather than over the rule between two rows.
    const auto [desk, ruled, homework] = lined_defaults();
    expect_fraction_and_box_inside_their_row(desk, 0.15f);
    // The assistant's small hand writes "=" up to 0.3 of its size below the bar on plain paper too.
    expect_fraction_and_box_inside_their_row(ruled, 0.35f);
}

/// Where the fractions of a line lie among the rules, the worst of the line: how far a rule runs
/// into a digit, how far the middle of the "=" before a fraction lies from its bar, how near the
/// ink comes to the rule above it, and how far above the rule under "=" the words stand.
struct FormulaRows {
    int cut = 0;
    int off = 0;
    int above = std::numeric_limits<int>::max();
    /// How far the foot of the words stands above the rule under "=", and the lowest word's.
    int foot_above = std::numeric_limits<int>::min();
    int word_foot = std::numeric_limits<int>::max();
};

FormulaRows formula_rows(const std::string& text, const Parameters& params, std::string_view hand) {
    const text::ItemList items = text::parse_with_literals(text);
    const auto pitch = static_cast<int>(params.line_spacing);
    const int stroke = round_to<int>(0.2f * params.font_size);
    const Glyphs page = page_glyphs(text, params, hand).at(0);
    FormulaRows found;
    const int baseline = page.at(0).baseline;
    // Rules lie at whole pitches above the baseline: the first at or below a row.
    const auto rule_under = [&](int row) {
        return baseline - floor_to<int>(static_cast<float>(baseline - row) / pitch) * pitch;
    };
    // The items that a glyph holds, up to the next one's: in homework a group such as "= 1/2，".
    const auto holds = [&](std::size_t index, const auto& is) {
        const std::size_t end = index + 1 < page.size() ? page[index + 1].id : items.size();
        return std::any_of(items.begin() + page[index].id, items.begin() + end, is);
    };
    const auto fraction = [](const text::TextItem& item) { return item.is<text::Fraction>(); };
    std::optional<int> under;
    for (std::size_t index = 0; index < page.size(); ++index) {
        const FineGlyphImage& formula = page[index];
        EXPECT_EQ(formula.baseline, baseline) << "the line is broken";
        const InkRows ink = ink_rows({formula}).at(0);
        if (ink.top > ink.bottom) continue;
        const int over = rule_under(ink.top) > ink.top ? rule_under(ink.top) - pitch : ink.top;
        found.above = std::min(found.above, ink.top - over);
        if (!holds(index, fraction)) continue;
        // In homework "=" and the fraction after it are one group; otherwise "=" is the last
        // before it.
        const bool grouped = items.at(formula.id).character() == U'=';
        const std::vector<InkPiece> pieces = ink_pieces(formula).pieces;
        const int left = std::ranges::min(pieces, {}, &InkPiece::left).left;
        int sign_top = std::numeric_limits<int>::max(), sign_bottom = 0;
        if (!grouped) {
            const FineGlyphImage* sign = nullptr;
            for (const FineGlyphImage& glyph : page) {
                if (items.at(glyph.id).character() == U'=' && glyph.x < formula.x &&
                    (!sign || glyph.x > sign->x)) {
                    sign = &glyph;
                }
            }
            if (!sign) {
                ADD_FAILURE() << "no \"=\" before the formula";
                continue;
            }
            const InkRows rows = ink_rows({*sign}).at(0);
            sign_top = rows.top;
            sign_bottom = rows.bottom;
        }
        const auto signs = [&](const InkPiece& piece) {
            return grouped && piece.left <= left + stroke;
        };
        const InkPiece* bar = nullptr;
        for (const InkPiece& piece : pieces) {
            if (signs(piece)) {
                sign_top = std::min(sign_top, piece.top);
                sign_bottom = std::max(sign_bottom, piece.bottom);
            } else if (!bar || piece.right - piece.left > bar->right - bar->left) {
                bar = &piece;
            }
        }
        if (!bar) continue;
        for (const InkPiece& piece : pieces) {
            // Strokes of the signs and bars lie flat; the rest are digits and letters, but for a
            // comma after the bar, whose tail may cross the rule as in prose.
            if (signs(piece) || piece.bottom - piece.top < stroke || piece.left > bar->right) {
                continue;
            }
            for (int rule = rule_under(piece.bottom); rule > piece.top; rule -= pitch) {
                found.cut = std::max(found.cut, std::min(rule - piece.top, piece.bottom - rule));
            }
        }
        const int middle = (sign_top + sign_bottom) / 2;
        const int off = middle - bar->left_end_row;
        if (std::abs(off) > std::abs(found.off)) found.off = off;
        if (!under) under = rule_under(middle);
    }
    if (!under) {
        ADD_FAILURE() << "no fraction";
        return found;
    }
    // The words, and the letters before "=", stand on the rule under "=": none in the row below
    // it. The foot of the words, or of the subscripts that hang below them, keeps the gap above it
    // as prose does; letters may stand higher, beside "=" at a fraction's bar.
    int foot = std::numeric_limits<int>::min();
    for (std::size_t index = 0; index < page.size(); ++index) {
        const FineGlyphImage& glyph = page[index];
        const char32_t character = items.at(glyph.id).character().value_or(0);
        const InkRows ink = ink_rows({glyph}).at(0);
        if (holds(index, fraction)) continue;
        const bool subscripted = holds(index, [](const text::TextItem& item) {
            const auto* scripts = item.as<text::Scripts>();
            return (scripts && !scripts->subscript.empty()) ||
                   is_among(item.character().value_or(0), U"₀₁₂₃₄₅₆₇₈₉");
        });
        if (is_ideographic(character) || subscripted) foot = std::max(foot, ink.bottom);
        if (is_ideographic(character) || character == U'x') {
            found.word_foot = std::min(found.word_foot, *under - ink.bottom);
        }
    }
    if (foot != std::numeric_limits<int>::min()) found.foot_above = *under - foot;
    return found;
}

TEST(Lines, ACompoundFractionLetsTheRulesPassBetweenItsParts) {
    // A fraction whose parts hold fractions is nearly two rows high on the assistant's paper:
    // written across two, the rule between them runs through the gap under its bar, and "=" stands
    // beside the bar, as in print, while the words around it stand on the rule under it. Nothing
    // of it comes near the rule above it, however the hand turns it. On the desktop's paper it is
    // written smaller in one row, with the words on their rule all the same.
    struct Case {
        std::string text;
        /// How far the middle of "=" may lie from the bar, in font sizes: where the gap under the
        /// bar is narrow, "=" keeps off the rule above it.
        float beside = 0;
    };
    const Case cases[] = {
        {"解：原式 = (1/2 + 1/3)/(1 − 1/6) = 1", 0.2f},
        {"x₁ = ((1/2) + (1/3))/(1/6)，所以 a_{n} = 6", 0.4f},
        {"x = (−b ± √(b^{2} − 4ac))/(2a)", 0.4f},
        {"x = (a + b/c)/(d + e) 与 y = 1/(1 + 1/x)", 0.4f},
    };
    const std::string_view hands[] = {fonts::kDefaultFont, fonts::kHomeworkFont,
                                      fonts::kBoldRegularScriptFont, fonts::kHurriedFont,
                                      fonts::kWideCoverageFont};
    for (Parameters params : lined_defaults()) {
        const auto pitch = static_cast<int>(params.line_spacing);
        // The desk's hand shifts a fraction by a few pixels, which may bring the soft edge of a
        // digit a pixel or two onto the rule where the gaps under two bars leave little room.
        const int edge = floor_to<int>(0.01f * params.line_spacing);
        const int below = floor_to<int>(0.04f * params.line_spacing);
        // The gap that a line of prose keeps from its rule, and what the hand's shift, the pen's
        // soft edge and a Latin letter's baseline, which some hands set below the foot of their
        // Chinese, add to it.
        const int stands =
            round_to<int>(0.12f * params.font_size) + ceil_to<int>(0.1f * params.line_spacing);
        // Off the stroke of the rule above, a row of paper between.
        constexpr int kClear = 3;
        const std::string paper =
            "spacing " + std::to_string(pitch) +
            (params.layout_style == LayoutStyle::homework ? ", homework" : "");
        for (const auto& [text, share] : cases) {
            const int beside = round_to<int>(share * params.font_size);
            for (const std::string_view hand : hands) {
                for (const std::uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
                    params.seed = seed;
                    const std::string where = paper + ", " + std::string(hand) + ", seed " +
                                              std::to_string(seed) + ": " + text;
                    const FormulaRows found = formula_rows(text, params, hand);
                    EXPECT_LE(found.cut, edge)
                        << where << ": a rule runs " << found.cut << " px into a digit";
                    EXPECT_NEAR(found.off, 0, beside) << where << ": the middle of \"=\" lies "
                                                      << found.off << " px below the bar";
                    EXPECT_GE(found.above, kClear)
                        << where << ": the ink comes " << found.above << " px below the rule above";
                    EXPECT_LE(found.foot_above, stands)
                        << where << ": the words stand " << found.foot_above
                        << " px above the rule under \"=\"";
                    EXPECT_GE(found.word_foot, -below)
                        << where << ": a word crosses its rule by " << -found.word_foot << " px";
                }
            }
        }
    }
}

/// The desktop's hand on plain paper.
Parameters desktop_page() {
    Parameters params = test::application_defaults();
    params.underlined = false;
    return params;
}

TEST(Lines, FormulasStayAboveTheRuleBelowThemAndInTheirRow) {
    const std::string formulas[] = {
        "小明把模型缩小到原物的1/10大小",
        "其中半径 r = 3/4 米",
        "面积约为原来的1/100",
        "x = (−b ± √(b^{2} − 4ac))/(2a)",
        "⟦stack: ∑; above=n; below=k=1⟧ k = n(n+1)/2",
        "x_{1} = 1，x_{2} = 2",
        "H₂O，S = πr²",
    };
    for (const Parameters& hand : {desktop_page(), test::assistant_style()}) {
        for (auto [paper, params] : lined_papers(hand)) {
            for (const std::string& formula : formulas) {
                for (const std::uint64_t seed : {1, 2, 3}) {
                    params.seed = seed;
                    const int spacing = round_to<int>(params.line_spacing);
                    const auto lines =
                        ink_rows(page_glyphs("第一行。\n" + formula + "\n末行。", params).at(0));
                    ASSERT_EQ(lines.size(), 3) << paper << ": " << formula;
                    const float below = static_cast<float>(lines[1].bottom - lines[1].baseline);
                    const std::string where =
                        paper + ", seed " + std::to_string(seed) + ": " + formula;
                    EXPECT_LT(below, 0.0f) << where;
                    // A formula taller than a row spans rows; the line after it takes the next.
                    EXPECT_EQ((lines[1].baseline - lines[0].baseline) % spacing, 0) << where;
                    EXPECT_EQ(lines[2].baseline - lines[1].baseline, spacing) << where;
                    EXPECT_GT(lines[1].top, lines[0].bottom) << where;
                }
            }
        }
    }
}

TEST(Lines, SubscriptsEndAboveTheRuleUnderThem) {
    // In prose, alone, and beside a matrix or a compound fraction, which the line's other pieces
    // are written beside in one of the rows that it spans.
    const std::string lines[] = {
        "水的化学式是H₂O，二氧化碳是CO₂。",
        "x₁ + x₂ = 3，a_{n} = 2n + 1",
        "2H₂ + O₂ = 2H₂O",
        "设矩阵 A_{1} = ⟦ pmatrix: 1 ; 2 ; 3 ⟧，其中 a_{1} = 1，H₂O",
        "x₁ = ((1/2) + (1/3))/(1/6)，所以 a_{n} = 6",
    };
    for (Parameters params : lined_defaults()) {
        const auto pitch = static_cast<int>(params.line_spacing);
        // Clear of the rule's stroke.
        const int clear = ceil_to<int>(0.02f * params.line_spacing);
        for (const std::string_view hand : {fonts::kDefaultFont, fonts::kHomeworkFont}) {
            for (const std::uint64_t seed : {1, 2, 3, 4}) {
                params.seed = seed;
                for (const std::string& line : lines) {
                    const text::ItemList items = text::parse_with_literals(line);
                    const Glyphs page = page_glyphs(line, params, hand).at(0);
                    for (std::size_t index = 0; index < page.size(); ++index) {
                        // A glyph holds the items up to the next one's, which in homework may be
                        // a group such as "2H₂".
                        const FineGlyphImage& glyph = page[index];
                        const std::size_t end =
                            index + 1 < page.size() ? page[index + 1].id : items.size();
                        const bool subscripted = std::any_of(
                            items.begin() + glyph.id, items.begin() + end, [](const auto& item) {
                                const auto* scripts = item.template as<text::Scripts>();
                                return scripts && !scripts->subscript.empty();
                            });
                        if (!subscripted) continue;
                        const InkRows ink = ink_rows({glyph}).at(0);
                        // The rules lie at whole rows above the baseline; the first at or below
                        // the top of the ink is the one that it stands on.
                        const int rule = ink.baseline - (ink.baseline - ink.top) / pitch * pitch;
                        EXPECT_GE(rule - ink.bottom, clear)
                            << pitch << ", " << hand << ", seed " << seed << ": " << line
                            << ", glyph " << glyph.id;
                    }
                }
            }
        }
    }
}

/// How far the ink of a line of prose lies outside its row, in line spacings: below the ruling
/// under it or above the ruling over it. The worst of the page.
struct RowReach {
    float below = -1;
    float above = -1;
    int lines = 0;
    int crossing = 0;
};

RowReach row_reach(const std::string& text, const Parameters& params, std::string_view font) {
    RowReach reach;
    for (const Glyphs& page : page_glyphs(text, params, font)) {
        for (const InkRows& line : ink_rows(page)) {
            const float below = static_cast<float>(line.bottom - line.baseline);
            const float above = static_cast<float>(line.baseline) - params.line_spacing -
                                static_cast<float>(line.top);
            reach.below = std::max(reach.below, below / params.line_spacing);
            reach.above = std::max(reach.above, above / params.line_spacing);
            reach.crossing += below > 0;
            ++reach.lines;
        }
    }
    return reach;
}

TEST(Lines, ChineseProseStandsOnItsRulingInEveryHand) {
    Parameters homework = test::assistant_homework();
    homework.underlined = true;
    Parameters ruled = test::assistant_style();
    ruled.underlined = true;
    const std::pair<std::string, Parameters> papers[] = {
        {"desk", test::application_defaults()},
        {"assistant", ruled},
        {"assistant homework", homework},
    };
    constexpr std::string_view kHands[] = {fonts::kDefaultFont, fonts::kHomeworkFont,
                                           fonts::kBoldRegularScriptFont, fonts::kHurriedFont,
                                           fonts::kWideCoverageFont};
    const std::string text(test::kFullPage);
    for (auto [paper, params] : papers) {
        for (const std::string_view hand : kHands) {
            for (const std::uint64_t seed : {1, 2, 3}) {
                params.seed = seed;
                const RowReach reach = row_reach(text, params, hand);
                const std::string where = paper + ", " + std::string(hand) + ", seed " +
                                          std::to_string(seed) + ": " +
                                          std::to_string(reach.crossing) + " of " +
                                          std::to_string(reach.lines) + " lines cross";
                EXPECT_LE(reach.below, 0.04f) << where;
                EXPECT_LT(reach.above, 0.0f) << where;
            }
        }
    }
}

TEST(Lines, ALineWithASlipKeepsItsRowAndItsSize) {
    // A slip's strike reaches past the wrong character's ink, higher and lower than the line's
    // characters; only the characters stand in the row, and the strike may cross its rulings.
    Parameters sheet = test::application_defaults();
    // As the desktop writes on a photographed sheet ruled 48 apart.
    sheet.width = 1400;
    sheet.height = 1900;
    sheet.font_size = 35;
    sheet.line_spacing = 48;
    sheet.left_margin = sheet.right_margin = 220;
    sheet.top_margin = 222;
    // As the assistant writes on it, on guided rows.
    Parameters guided = sheet;
    guided.underlined = false;
    guided.background_ruled = guided.guided_rows = true;
    Parameters homework = test::assistant_homework();
    homework.underlined = true;
    const std::string text(test::kFullPage);
    const std::pair<std::string, Parameters> papers[] = {
        {"sheet", sheet}, {"guided rows", guided}, {"homework", homework}};
    for (auto [paper, params] : papers) {
        const auto spacing = static_cast<int>(params.line_spacing);
        const int clear = round_to<int>(0.04f * params.line_spacing);
        // Each glyph inks as it would without slips once its size no longer varies.
        params.font_size_sigma = 0;
        for (const std::uint64_t seed : {1, 2, 3}) {
            params.seed = seed;
            params.strikethrough_probability = 0;
            std::map<std::uint32_t, InkCoverage> unslipped;
            for (const Glyphs& page : page_glyphs(text, params)) {
                for (const FineGlyphImage& glyph : page) {
                    unslipped.emplace(glyph.id, glyph.coverage);
                }
            }
            params.strikethrough_probability = 0.3f;
            int slips = 0;
            for (const Glyphs& page : page_glyphs(text, params)) {
                for (const FineGlyphImage& glyph : page) {
                    const std::string where = paper + ", seed " + std::to_string(seed) +
                                              ", glyph " + std::to_string(glyph.id);
                    const int row = static_cast<int>(&glyph - page.data());
                    if (row > 0 && glyph.baseline != page[row - 1].baseline) {
                        EXPECT_EQ(glyph.baseline - page[row - 1].baseline, spacing) << where;
                    }
                    // A struck unit is wider by the wrong character before it. What is written
                    // after the strike is measured by its right three quarters, clear of it.
                    const InkCoverage& alone = unslipped.at(glyph.id);
                    const bool struck = glyph.coverage.width > alone.width + params.font_size / 2;
                    FineGlyphImage written = glyph;
                    if (struck) {
                        ++slips;
                        const auto width = (alone.width - 2 * fine::kImageMargin) * 3 / 4;
                        written.coverage =
                            glyph.coverage.crop(glyph.coverage.width - fine::kImageMargin - width,
                                                0, width, glyph.coverage.height);
                    } else {
                        EXPECT_EQ(glyph.coverage.height, alone.height) << where;
                    }
                    const InkRows ink = ink_rows({written}).at(0);
                    EXPECT_LE(ink.bottom - glyph.baseline, clear) << where;
                    EXPECT_GT(ink.top, glyph.baseline - spacing) << where;
                }
            }
            EXPECT_GT(slips, 20) << paper << ", seed " << seed;
        }
    }
}

std::string circuit(const std::string& path) {
    return "\\begin{circuitikz}[american]\\draw " + path + ";\\end{circuitikz}";
}

TEST(Lines, AStructureEndsAboveTheNextLine) {
    // Each circuit has something that hangs below its lowest wire; a wide table turned by the
    // hand hangs lower at one corner.
    const std::string structures[] = {
        circuit(
            R"((0,0) to[battery, l=$E$] (0,2) to[R=$R$, i>^=$I$] (4,2) to[C=$C_1$, *-*] (4,0) -- (0,0) node[ground]{})"),
        circuit(R"((0,0) to[R, l=$R$] (0,2) -- (4,2) -- (4,0) -- (0,0) node[rground]{})"),
        circuit(R"((0,2) -- (4,2) -- (4,0) to[V, l_=$U$] (0,0) -- (0,2))"),
        circuit(R"((0,2) -- (4,2) -- (4,0) to[R, i_>=$I_1$] (0,0) -- (0,2))"),
        circuit(R"((0,2) -- (4,2) to[L] (4,0) -- (0,0) node[below]{$A$} -- (0,2))"),
        "⟦ ── ; | 时间t | 1 | 2 | 3 | 4 | ; ── ; | 路程s | 5 | 20 | 45 | 80 | ; ── ⟧",
    };
    const Parameters underlined = test::application_defaults();
    for (Parameters params : {test::assistant_style(), desktop_page(), underlined}) {
        for (const std::string& structure : structures) {
            for (const std::uint64_t seed : {1, 2, 3, 4}) {
                params.seed = seed;
                const std::string text = "如图：\n" + structure + "\n求电流的大小";
                const auto lines = ink_rows(page_glyphs(text, params).at(0));
                ASSERT_EQ(lines.size(), 3) << structure;
                EXPECT_LT(lines[1].bottom, lines[2].top) << "seed " << seed << ": " << structure;
            }
        }
    }
}

/// How many of a circuit's labels and current arrows meet a rule: its pieces of ink apart from the
/// wires that are no larger than letters.
int marks_on_rules(const FineGlyphImage& drawing, const Parameters& params) {
    // A rule and the pen's soft edge on either side of it.
    constexpr int kRuleReach = 2;
    const InkCoverage& ink = drawing.coverage;
    const auto width = static_cast<int>(ink.width);
    const auto height = static_cast<int>(ink.height);
    // Notes whether each piece of ink is as small as a label or an arrow: the pieces of wire,
    // which the plates of a battery or a capacitor part, span whole units, and dots and rings sit
    // on the wires.
    const auto [pieces, piece] = ink_pieces(drawing);
    const int largest_mark = round_to<int>(1.2f * params.font_size);
    const int least_mark = round_to<int>(0.25f * params.font_size);
    std::vector<bool> small;
    for (const InkPiece& mark : pieces) {
        const int size = std::max(mark.right - mark.left, mark.bottom - mark.top);
        small.push_back(size < largest_mark && size >= least_mark);
    }
    std::vector<bool> met(small.size(), false);
    const int pitch = round_to<int>(params.line_spacing);
    for (int rule = drawing.baseline; rule >= drawing.y; rule -= pitch) {
        for (int y = rule - kRuleReach - drawing.y; y <= rule + kRuleReach - drawing.y; ++y) {
            for (int x = 0; y >= 0 && y < height && x < width; ++x) {
                const int number = piece[y * width + x];
                if (number >= 0 && small[number]) met[number] = true;
            }
        }
    }
    return static_cast<int>(std::ranges::count(met, true));
}

TEST(Lines, ACircuitOnLinedPaperWritesItsLabelsAndArrowsBetweenTheRules) {
    const std::string circuits[] = {
        circuit(
            R"((0,0) to[battery, l=$E$] (0,2) to[R=$R$, i>^=$I$] (4,2) to[C=$C_1$, *-*] (4,0) -- (0,0) node[ground]{})"),
        circuit(R"((0,0) to[R, l=$R$] (0,2) -- (4,2) -- (4,0) -- (0,0) node[rground]{})"),
        circuit(R"((0,2) -- (4,2) -- (4,0) to[V, l_=$U$] (0,0) -- (0,2))"),
        circuit(R"((0,0) to[R=$R_1$] (0,3) to[L=$L$] (4,3) to[C=$C$] (4,0) -- (0,0))"),
        circuit(
            R"((0,0) to[R=$R_1$, i>^=$I_1$] (0,3) -- (4,3) to[R=$R_2$, i>_=$I_2$] (4,0) -- (0,0))"),
    };
    // The desktop's page and the assistant's, whose rows are not much taller than a label.
    for (Parameters params : lined_defaults()) {
        int met = 0;
        for (const std::string& drawn : circuits) {
            for (const std::uint64_t seed : {1, 2, 3, 4}) {
                params.seed = seed;
                const Glyphs page =
                    page_glyphs("如图：\n" + drawn + "\n求电流的大小", params).at(0);
                const auto drawing = std::ranges::find_if(page, &FineGlyphImage::circuit);
                ASSERT_NE(drawing, page.end()) << drawn;
                met += marks_on_rules(*drawing, params);
            }
        }
        EXPECT_EQ(met, 0) << "spacing " << params.line_spacing << ": " << met
                          << " labels and arrows meet a rule";
    }
}

/// How a table lies on the paper's rulings: how deep a ruling runs into the ink of its cells, the
/// deepest in pixels and how many pieces of ink, and how far each of its rules lies from the
/// ruling nearest to it.
struct TableOnRulings {
    int deepest_cut = 0;
    int pieces_cut = 0;
    std::vector<float> rule_offsets;
};

TableOnRulings table_on_rulings(const FineGlyphImage& table, const Parameters& params) {
    constexpr std::uint8_t kVisible = 64;
    const InkCoverage& ink = table.coverage;
    const auto width = static_cast<int>(ink.width);
    const int pitch = round_to<int>(params.line_spacing);
    // A ruling is printed a few pixels thick about its row; a half row keeps the odd widths exact.
    const int stroke =
        std::max(ceil_to<int>(static_cast<float>(params.width.value_or(0)) / 600), 1);
    std::vector<int> rulings;
    const int bottom = table.y + static_cast<int>(ink.height);
    for (int rule = table.baseline + (bottom - table.baseline) / pitch * pitch + pitch;
         rule >= table.y - pitch; rule -= pitch) {
        rulings.push_back(rule);
    }
    const auto doubled_middle = [&](int rule) { return 2 * (rule - stroke / 2) + stroke - 1; };

    TableOnRulings found;
    // The table's rules are the rows whose ink runs across nearly its whole width.
    std::vector<bool> across(ink.height);
    for (std::int64_t row = 0; row < ink.height; ++row) {
        int inked = 0;
        for (std::int64_t column = 0; column < ink.width; ++column) {
            inked += ink.at(column, row) >= kVisible;
        }
        across[row] = 10 * inked >= 9 * (width - 2 * fine::kImageMargin);
    }
    for (std::int64_t row = 0; row < ink.height; ++row) {
        if (!across[row] || (row > 0 && across[row - 1])) continue;
        std::int64_t last = row;
        while (last + 1 < ink.height && across[last + 1])
            ++last;
        const auto middle = static_cast<int>(2 * table.y + row + last);
        const int nearest = *std::ranges::min_element(
            rulings, {}, [&](int rule) { return std::abs(doubled_middle(rule) - middle); });
        found.rule_offsets.push_back(static_cast<float>(middle - doubled_middle(nearest)) / 2);
    }
    // The cells' ink is every piece but the grid, which spans the table.
    for (const InkPiece& piece : ink_pieces(table).pieces) {
        if (2 * (piece.right - piece.left) >= width) continue;
        int cut = 0;
        for (const int rule : rulings) {
            const int first = rule - stroke / 2;
            const int last = first + stroke - 1;
            cut = std::max(cut, std::min(piece.bottom, last) - std::max(piece.top, first) + 1);
        }
        found.deepest_cut = std::max(found.deepest_cut, cut);
        found.pieces_cut += cut > 0;
    }
    return found;
}

TEST(Lines, ATableOnLinedPaperDrawsItsRulesOnTheRulingsAndWritesItsCellsBetweenThem) {
    // A student gives each row of a table whole rows of the paper, draws the table's rules on the
    // rulings and writes each cell between two of them, as prose stands on its ruling; a rule a
    // hair beside a ruling looks drawn twice.
    const std::string tables[] = {
        "⟦ ── ; | 时间t | 1 | 2 | 3 | 4 | ; ── ; | 路程s | 5 | 20 | 45 | 80 | ; ── ⟧",
        "⟦ ── ; | 时间 | 1/2 | 3/4 | ; ── ; | 路程 | 5/6 | 7/8 | ; ── ⟧",
    };
    Parameters ruled = test::assistant_style();
    ruled.underlined = true;
    Parameters homework = test::assistant_homework();
    homework.underlined = true;
    const std::pair<std::string, Parameters> papers[] = {
        {"desk", test::application_defaults()}, {"assistant", ruled}, {"homework", homework}};
    for (auto [paper, params] : papers) {
        for (const std::string_view hand : {fonts::kDefaultFont, fonts::kHomeworkFont}) {
            for (const std::string& table : tables) {
                for (const std::uint64_t seed : {1, 2, 5}) {
                    params.seed = seed;
                    const Glyphs page =
                        page_glyphs("如图：\n" + table + "\n求速度。", params, hand).at(0);
                    const auto drawn = std::ranges::find_if(page, &FineGlyphImage::plain_table);
                    ASSERT_NE(drawn, page.end()) << table;
                    const TableOnRulings found = table_on_rulings(*drawn, params);
                    std::string offsets;
                    for (const float offset : found.rule_offsets) {
                        offsets += " " + std::to_string(offset).substr(0, 4);
                    }
                    const std::string where = paper + ", " + std::string(hand) + ", seed " +
                                              std::to_string(seed) + ", " + table +
                                              ": rules from the rulings" + offsets + "; " +
                                              std::to_string(found.pieces_cut) + " pieces cut, " +
                                              std::to_string(found.deepest_cut) + " px";
                    EXPECT_EQ(found.pieces_cut, 0) << where;
                    EXPECT_EQ(found.rule_offsets.size(), 3) << where;
                    for (const float offset : found.rule_offsets) {
                        EXPECT_LE(std::abs(offset), 1.0f) << where;
                    }
                }
            }
        }
    }
}

TEST(Lines, EveryWrittenLineOfAMixedPageIsWholeRowsFromTheOneAbove) {
    const std::string text =
        "在溶液中，溶质的质量分数是1/10，其中半径 r = 3/4 米。\n"
        "x_{1} = 1，x_{2} = 2，H₂O，S = πr²。\n"
        "这是一行普通的文字，写在横线上。\n"
        "⟦ ── ; | 时间t | 1 | 2 | 3 | 4 | ; ── ; | 路程s | 5 | 20 | 45 | 80 | ; ── ⟧\n"
        "如图所示电路：\n" +
        circuit(
            R"((0,0) to[battery, l=$E$] (0,2) to[R=$R$, i>^=$I$] (4,2) to[C=$C_1$, *-*] (4,0) -- (0,0) node[ground]{})") +
        "\n求电流 I 的大小，并写出过程。\n"
        "x = (−b ± √(b^{2} − 4ac))/(2a)\n"
        "最后一行。";
    for (Parameters params : lined_defaults()) {
        const int spacing = round_to<int>(params.line_spacing);
        // What the hand's jitter and the pen's soft edge leave of a line's foot.
        const int tolerance = ceil_to<int>(0.06f * params.line_spacing);
        for (const std::uint64_t seed : {1, 2, 3}) {
            params.seed = seed;
            const Glyphs page = page_glyphs(text, params).at(0);
            const auto lines = ink_rows(page);
            ASSERT_EQ(lines.size(), 10) << spacing;
            // The table's lowest rule lies on its ruling; every other line stands above its own.
            const auto table = std::ranges::find_if(page, &FineGlyphImage::plain_table);
            ASSERT_NE(table, page.end());
            std::optional<InkRows> standing;
            for (std::size_t i = 1; i < lines.size(); ++i) {
                const std::string where = std::to_string(spacing) + ", seed " +
                                          std::to_string(seed) + ", line " + std::to_string(i);
                EXPECT_EQ((lines[i].baseline - lines[i - 1].baseline) % spacing, 0) << where;
                if (lines[i - 1].baseline != table->baseline) standing = lines[i - 1];
                // Its top rule may lie on the ruling of the line above, below that line's ink.
                if (lines[i].baseline == table->baseline) {
                    EXPECT_GT(lines[i].top, lines[i - 1].bottom) << where;
                    continue;
                }
                EXPECT_GT(lines[i].top, lines[i - 1].baseline) << where;
                EXPECT_NEAR(lines[i].bottom - lines[i].baseline,
                            standing->bottom - standing->baseline, tolerance)
                    << where;
            }
        }
    }
}

TEST(Lines, AThirdOfAGlyphMustOverlapATableToMoveTheLine) {
    const std::vector<std::uint32_t> profile(9, 100);
    EXPECT_TRUE(line::overlaps_profile(block_line(30, -30), 120, profile, false));
    EXPECT_FALSE(line::overlaps_profile(block_line(30, -30), 121, profile, false));
}

TEST(FineGlyphs, KnowTheirPlaceInTheSourceText) {
    Parameters params = steady_page();
    params.layout_style = LayoutStyle::homework;
    const auto ranges = [&](const std::string& source) {
        std::string result;
        const Glyphs glyphs = page_glyphs(source, params).at(0);
        for (const FineGlyphImage& glyph : glyphs) {
            const auto range = glyph.source_range;
            result +=
                std::to_string(glyph.id) + "@" + (range ? std::to_string((*range)[0]) : "") + " ";
        }
        return result;
    };
    EXPECT_EQ(ranges("𝒜= ab"), "0@0 1@2 3@4 4@5 ");
    EXPECT_EQ(ranges("\u2063\u2060^\u2063\u2064b"), "0@2 1@5 ");
    EXPECT_EQ(ranges("a\r\nb"), "0@ 2@ ");
}

TEST(Illustrations, AreCentredAndMoveToTheNextPageWhole) {
    const std::string picture = inline_picture(labelled_frame());
    // Set apart by a blank line, the line before it does not lead into it and stays.
    const auto pages = page_glyphs("一\n二\n三\n四\n\n" + picture, steady_page());
    ASSERT_EQ(pages.size(), 2U);
    const FineGlyphImage& drawing = pages[1].at(0);
    EXPECT_EQ(drawing.illustration, drawing.id);
    EXPECT_EQ(drawing.y + fine::kImageMargin, 20);
    EXPECT_NEAR(ink_left(drawing), 460 - ink_right(drawing), 1);
}

TEST(Illustrations, LabelsBecomePiecesAndNothingIsDrawnTwice) {
    const RgbaImage sketch(300, 240, Rgba{0, 0, 0, 1});
    const auto cut = [&](std::uint64_t budget) {
        return illustration::render_illustration(labelled_frame(), {sketch, 5, 1000, 0}, budget,
                                                 {});
    };
    const Glyphs parts = must(cut(1'000'000));
    ASSERT_EQ(parts.size(), 3U);
    EXPECT_EQ(parts[0].id, 5U);
    EXPECT_EQ(parts[2].id, (1U << 29) + 32 * 5 + 1);
    EXPECT_EQ(std::pair(ink_left(parts[1]), ink_right(parts[1])), std::pair(1176, 1224));

    std::uint64_t bytes = 0;
    std::ptrdiff_t ink = 0;
    for (const FineGlyphImage& part : parts) {
        bytes += part.coverage.pixels.size();
        ink += std::ranges::count(part.coverage.pixels, 1);
    }
    EXPECT_EQ(ink, std::ssize(sketch.pixels));
    EXPECT_EQ(outcome(cut(bytes)), "ok");
    EXPECT_EQ(outcome(cut(bytes - 1)), "invalid_layout: 插图蒙版超过当前页内存预算");
}

}  // namespace
}  // namespace talvine::render
