#include <fmt/core.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <set>
#include <string_view>
#include <tuple>

#include "base/deflate.hpp"
#include "base/unicode.hpp"
#include "base/utf.hpp"
#include "core/document/fixtures.hpp"
#include "core/document/prose.hpp"
#include "icu_answers/answers.hpp"
#include "pdf/text/import_device.hpp"
#include "pdf/text/segments.hpp"
#include "pdf/text/union_area.hpp"
#include "platform/environment.hpp"
#include "support/results.hpp"
#include "support/run_tool.hpp"
#include "support/temp_dir.hpp"

namespace talvine::test {
namespace {

const std::string kNoText =
    "no_document_text: PDF 没有可提取的文字，请使用保留版式或填写模式；扫描件需先 OCR";

std::string read(const TestPdf& pdf, const ResourceLimits& limits = kDocumentLimits) {
    return summary(document::import_text("test.pdf", pdf.bytes(), limits));
}

/// Three rows of two columns, from `top` down, numbered from `first`.
std::string two_columns(double top, int first) {
    std::string content;
    for (int row = 0; row < 3; ++row) {
        content += show(170, top - 12 * row, fmt::format("right column {}", first + row)) +
                   show(20, top - 12 * row, fmt::format("left-hand column {}", first + row));
    }
    return content;
}

std::string columns_text(int first) {
    return fmt::format(
        "left-hand column {0}\nleft-hand column {1}\nleft-hand column {2}\n\n"
        "right column {0}\nright column {1}\nright column {2}",
        first, first + 1, first + 2);
}

TEST(PdfText, GapsAndShiftsDecideSpacesLinesAndScripts) {
    // An "x" is 5 units wide. A run under a line's text, as the raised figure of a fraction on
    // the next line is, is no script of it. Smaller type before the base on its line leaves the
    // base its script.
    const std::string x = show(20, 100, "x");
    const std::pair<std::string, std::string> cases[] = {
        {show(26, 100, "y"), "xy"},
        {show(27, 102, "y"), "x y"},
        {show(49, 100, "y"), "x y"},
        {show(51, 100, "y"), "x\ny"},
        {show(20, 112, "y"), "y\nx"},
        {show(25, 104, "23", 7) + show(33, 100, "y"), "x^{23}y"},
        {show(25, 97, "i", 7), "x_{i}"},
        {show(25, 104, "2"), "2\nx"},
        {show(20.02, 100, "x"), "x"},
        {"BT /F 10 Tf 0 1 -1 0 200 50 Tm (up) Tj ET", "up\nx"},
        {show(25, 100, "\\256"), "xfi"},
        {show(26, 100, "y") + show(25, 94, "1", 7), "xy\n1"},
        {show(10, 100, "ab", 5) + show(25, 104, "23", 7), "ab x^{23}"},
        // The TeX logo lowers its "E" between letters that touch it, after a raised "A".
        {show(24, 102, "A", 7) + show(28.5, 100, "T") + show(33.5, 97.85, "E") + show(39, 100, "X"),
         "xATEX"},
        {show(24, 102, "A", 7) + show(28.5, 100, "T") + show(37, 97.85, "E") + show(44, 100, "X"),
         "xAT X\nE"},
        // A sign drawn with rules in the gap, as a visible space, holds the line together; a bar
        // off the line, across its letters or leaving most of the gap open does not.
        {"0.4 w 27 100.2 m 58 100.2 l S " + show(60, 100, "y"), "x y"},
        {"27 100 31 0.4 re f " + show(60, 100, "y"), "x y"},
        {"0.4 w 27 90 m 58 90 l S " + show(60, 100, "y"), "x\ny"},
        {"0.4 w 18 100.2 m 66 100.2 l S " + show(60, 100, "y"), "x\ny"},
        {"0.4 w 27 100.2 m 40 100.2 l S " + show(60, 100, "y"), "x\ny"},
        // Nor does one that reaches back into the letters, or stands far from those before it.
        {"0.4 w 22 100.2 m 58 100.2 l S " + show(60, 100, "y"), "x\ny"},
        {"0.4 w 33 100.2 m 58 100.2 l S " + show(60, 100, "y"), "x\ny"},
    };
    for (const auto& [more, expected] : cases)
        EXPECT_EQ(read({{x + more}}), expected) << more;
    // Chinese words either side of a drawn sign keep a space between them.
    const auto chinese = [](std::string_view drawn) {
        return read({.pages = {fmt::format(
                         "{}BT /C 10 Tf 20 100 Td [<624B5199> -4000 <624B>] TJ ET", drawn)},
                     .fonts = "/C << /Type /Font /Subtype /Type0 /BaseFont /STSong-Light "
                              "/Encoding /UniGB-UCS2-H /DescendantFonts [<< /Subtype /CIDFontType0 "
                              "/BaseFont /STSong-Light /CIDSystemInfo << /Registry (Adobe) "
                              "/Ordering (GB1) /Supplement 2 >> >>] >>"});
    };
    EXPECT_EQ(chinese("0.4 w 42 100 m 78 100 l S "), "手写 手");
    EXPECT_EQ(chinese(""), "手写\n手");
}

TEST(PdfText, ALineWeighsItsTextAndNotTheMarksAboutItsScripts) {
    // The marks about a script are the import's own: a raised "2" written "x^{2}" weighs as the
    // same five characters printed as they stand. A line's weight stops at that of a line.
    const auto script = [](std::string_view mark, std::string_view text) {
        return document::as_notation(mark) + std::string(text) + document::as_notation("}");
    };
    const std::pair<std::string, std::size_t> cases[] = {
        {"R" + script("^{", "N") + script("_{", "\u2299"), 9},
        {"ple." + script("^{", "19"), 9},
        {"x" + script("^{", "2"), 5},
        {"x^{2}", 5},
        {"\u6587\u5B57" + script("_{", "1"), 8},
        {"a line long enough for a column" + script("^{", "1"), pdf::kSubstantialWeight},
    };
    for (const auto& [text, weight] : cases)
        EXPECT_EQ(pdf::weight_of(text), weight) << text;
}

TEST(PdfText, AScriptOfAScriptGoesWithItsBase) {
    // "in A" ends at 37.23; a subscript "B" in 7.5 points after it ends at 42.23, and a script of
    // it in 6 points follows. A prime in 5 points is raised off a label lowered after "[", as a
    // bar level is written, where the label leaves the prime on the line's baseline, too far
    // after the "[" to be a script of it. A figure set under a subscript, too little lower to be a
    // script of it, is text of that subscript; an earlier subscript "Z" holds the subscripts'
    // baseline up, so that the figure has one of its own. A lowered letter that joins its line as
    // text takes its superscript along.
    const std::string in_a = show(20, 100, "in A") + show(37.23, 97.6, "B", 7.5);
    const std::pair<std::string, std::string> cases[] = {
        {in_a + show(42.23, 95.7, "C", 6) + show(47.5, 100, "\\)."), "in A_{B_{C}})."},
        {in_a + show(42.23, 101.6, "C", 6) + show(47.5, 100, "\\)."), "in A_{B^{C}})."},
        {show(20, 100, "in [") + show(34.5, 97.66, "C", 7) + show(39.55, 100.66, "'", 5) +
             show(44.5, 100, "liebt"),
         "in [_{C^{’}} liebt"},
        {show(20, 100, "g") + show(25.56, 97.8, "Z", 7) + show(33, 100, "g") +
             show(38.56, 97.5, "s", 7) + show(42.06, 96.25, "2", 5) + show(46, 100, "\\)"),
         "g_{Z} g_{s2})"},
        {show(20, 100, "u") + show(26.06, 98.12, "H", 7) + show(31.65, 100.11, "i", 5) +
             show(40, 100, "is"),
         "uH^{i} is"},
    };
    for (const auto& [content, expected] : cases)
        EXPECT_EQ(read({{content}}), expected) << content;
}

TEST(PdfText, AMarkThatStartsALineLeadsTheTextAfterIt) {
    // The number of a footnote or of an affiliation has nothing before it to be a script of. With
    // no text near after it, where the text runs on under it, where it is a line of smaller type
    // rather than a word, or where it follows text on its own line, it stays apart.
    const std::string x = show(20, 100, "x");
    const std::pair<std::string, std::string> cases[] = {
        {show(16, 104, "1", 7), "^{1}x"},
        {show(16, 97, "2", 7), "_{2}x"},
        {show(16, 104, "1", 7) + show(40, 104, "2", 7) + show(44, 100, "y"), "^{1}x ^{2}y"},
        {show(40, 104, "1", 7) + show(50, 100, "y"), "1\nx y"},
        {show(26, 100, "y") + show(22, 94, "1", 7), "xy\n1"},
        {show(58.5, 100, "y") + show(32, 104, "abcdefg", 7), "abcdefg\nx\ny"},
        {show(58.5, 100, "y") + show(32, 104, "abcdefg", 7) + show(56.906, 104, "i", 5),
         "abcdefgi\nx\ny"},
    };
    for (const auto& [more, expected] : cases)
        EXPECT_EQ(read({{x + more}}), expected) << more;
}

TEST(PdfText, AnIndexStaysOnItsLineWhereverItIsMoved) {
    // A 7 point index under 12 point text, as pango-view lays it out and cairo writes it.
    const TempDir folder;
    for (const double shift : {0.12, 0.15, 0.18, 0.2, 0.25, 0.3, 0.4}) {
        const auto path = folder / fmt::format("{}.pdf", shift);
        run_tool({"pango-view", "-q", "--markup", "--font=DejaVu Serif 12", "-o", path.string(),
                  "-t",
                  fmt::format("H<span size='7pt' rise='-{0:.3f}pt'>2</span>O is water, and "
                              "x<span size='7pt' rise='{0:.3f}pt'>n</span> grows.",
                              shift * 12)});
        const std::string text =
            summary(document::import_text("index.pdf", to_bytes(slurp(path)), kDocumentLimits));
        EXPECT_EQ(text,
                  shift < 0.2 ? "H2O is water, and xn grows." : "H_{2}O is water, and x^{n} grows.")
            << shift;
    }
}

TEST(PdfText, TakesTheTextOfARecognisedScanButNotHiddenText) {
    // A logo draws its word as shapes over the same text painted with no opacity, before it or
    // after it; a scan lies under its words. A panel behind the text, a shape beside it or one
    // that is itself clear shows nothing of it.
    const std::string word = show(20, 100, "Quantum");
    const std::string clear_word = "q /Clear gs " + word + "Q ";
    const std::string shape = "20 99 m 62 99 l 62 106 l 20 106 l 24 102 l h f ";
    const std::pair<std::string, std::string> cases[] = {
        {"3 Tr " + show(20, 100, "x"), "x"},
        {"/Text Do", "form"},
        {"/Clear gs " + show(20, 100, "x"), kNoText},
        {"/Clear gs /Text Do", kNoText},
        {clear_word + shape, "Quantum"},
        {shape + clear_word, "Quantum"},
        {clear_word + word, "Quantum"},
        {"q 150 0 0 150 10 20 cm /Scan Do Q " + clear_word, "Quantum !pdf_partial_text"},
        {"0.5 g 10 50 180 100 re f 10 50 m 190 50 l 100 150 l h f " + clear_word, kNoText},
        {clear_word + "120 99 m 162 99 l 162 106 l 120 106 l h f", kNoText},
        {"/Clear gs " + word + shape, kNoText},
        {"/Masked gs", kNoText},
        {"q 0 0 10 10 re W n " + show(20, 100, "x") + "Q " + show(20, 80, "y"), "y"},
        {show(400, 100, "x"), kNoText},
    };
    for (const auto& [content, expected] : cases) {
        const TestPdf pdf{
            .pages = {content},
            .objects = {pdf_form(show(20, 100, "form"), "/Group << /S /Transparency >>"),
                        pdf_image(8, 8)},
            .resources =
                "/XObject << /Text 4 0 R /Scan 5 0 R >> /ExtGState << /Clear << /ca 0 >> "
                "/Masked << /SMask << /S /Alpha /G 4 0 R >> >> >>"};
        EXPECT_EQ(read(pdf), expected) << content;
    }
}

TEST(PdfText, AGlyphDrawnAgainOverItselfIsReadOnce) {
    // Enough glyphs to fill a page, as programs that make bold text by drawing it twice do.
    std::string once;
    std::string twice;
    std::string filled_and_stroked = "2 Tr ";
    for (int line = 0; line < 15; ++line) {
        const std::string text =
            show(10, 185 - 12 * line, fmt::format("Line {} of bold text", line));
        once += text;
        twice += text + text;
        filled_and_stroked += text;
    }
    const std::string expected = read({{once}});
    EXPECT_NE(expected.find("Line 14 of bold text"), std::string::npos) << expected;
    EXPECT_EQ(read({{twice}}), expected);
    EXPECT_EQ(read({{filled_and_stroked}}), expected);
}

TEST(PdfText, GlyphsDrawnAtOnePlaceAreEachReadWhereTheirTextsDiffer) {
    constexpr int kGlyphs = 63'000;
    constexpr int kGlyphsALine = 2'500;
    // Code c means U+4E00 + c, past the vertical forms, which are read as characters after them.
    const std::string meanings =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Counting def "
        "1 begincodespacerange <0000> <FFFF> endcodespacerange 2 beginbfrange <0000> <B00F> "
        "<4E00> <B010> <FFFF> <FE50> endbfrange endcmap CMapName currentdict /CMap "
        "defineresource pop end end";
    const auto drawn = [&](const std::function<std::string(int)>& place) {
        std::string content = "BT /C 1 Tf ";
        for (int code = 1; code <= kGlyphs; ++code)
            content += fmt::format("{} Tm <{:04X}> Tj ", place(code), code);
        return TestPdf{
            .pages = {content + "ET"},
            .objects = {pdf_stream("", meanings)},
            .fonts =
                "/C << /Type /Font /Subtype /Type0 /BaseFont /Counting /Encoding /Identity-H "
                "/ToUnicode 4 0 R /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 "
                "/BaseFont /Counting /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                "/Supplement 0 >> >>] >>"};
    };
    // Some characters read as others, as a ligature reads as its letters, and meet them at one
    // place, where the second is taken for the first drawn again.
    const auto characters = [](const TestPdf& pdf) {
        const std::string text = read(pdf, limits_with(&ResourceLimits::max_text_chars, 200'000));
        std::set<char32_t> read;
        for (const char32_t c : CodePoints(text)) {
            if (!is_white_space(c)) read.insert(c);
        }
        return read;
    };
    const std::set<char32_t> apart = characters(drawn([](int code) {
        return fmt::format("1 0 0 1 {} {}", 20 + 0.1 * (code % kGlyphsALine),
                           190 - 5 * (code / kGlyphsALine));
    }));
    EXPECT_GT(apart.size(), 60'000U);
    EXPECT_EQ(characters(drawn([](int) { return "1 0 0 1 20 100"; })), apart);
}

TEST(PdfText, TheOrderOfDrawingLeavesTheTextAlike) {
    // Words of five lines, drawn in reading order, backwards, from the foot of the page, by
    // every other line, a column of words at a time, and with an upright line drawn between
    // them: a line's glyphs come together or apart, along it or back.
    const auto word = [](int line, int column) {
        return show(20 + 30 * column, 150 - 12 * line, fmt::format("w{}{}", line, column));
    };
    const auto page = [&](std::initializer_list<int> lines, bool backwards) {
        std::string content;
        for (const int line : lines) {
            for (int column = 0; column < 3; ++column)
                content += word(line, backwards ? 2 - column : column);
        }
        return content;
    };
    std::string by_columns;
    for (const int column : {2, 0, 1}) {
        for (int line = 0; line < 5; ++line)
            by_columns += word(line, column);
    }
    const std::string upright = "BT /F 10 Tf 0 1 -1 0 200 50 Tm (up) Tj ET\n";
    const std::string expected = "w00 w01 w02\nw10 w11 w12\nw20 w21 w22\nw30 w31 w32\nw40 w41 w42";
    const std::string cases[] = {
        page({0, 1, 2, 3, 4}, false),
        page({4, 3, 2, 1, 0}, true),
        page({4, 3, 2, 1, 0}, false),
        page({0, 2, 4, 1, 3}, false),
        page({1, 0, 3, 2, 4}, true),
        page({0, 1}, true) + page({2}, false) + page({4, 3}, true),
        by_columns,
    };
    for (const std::string& content : cases)
        EXPECT_EQ(read({{content}}), expected) << content;
    EXPECT_EQ(read({{page({3, 4}, false) + upright + page({2, 1, 0}, true)}}), "up\n" + expected);

    // The first glyph along a line sets where its baseline lies, whenever it is drawn: here a
    // small mark, too small for the next word a little lower to share its baseline.
    std::array<std::string, 3> pieces = {show(20, 100, "a", 4), show(30, 100, "bc"),
                                         show(60, 98, "d")};
    std::ranges::sort(pieces);
    do {
        EXPECT_EQ(read({{pieces[0] + pieces[1] + pieces[2]}}), "a bc\nd")
            << pieces[0] << pieces[1] << pieces[2];
    } while (std::ranges::next_permutation(pieces).found);
}

TEST(PdfText, AnAccentSetOverItsLetterReadsAsTheAccentedLetter) {
    // A font without accented letters, as TeX's first text fonts, draws the accent centred over
    // the letter, kerning back over it, before or after the letter; over a capital it is raised.
    // In Helvetica, as the font's own encoding numbers them: grave \301, acute \302, macron \305,
    // dieresis \310, cedilla \313, dotless i \365; a, e 556 wide, c, x 500, E 667, accents 333.
    // An accent that stands beside a letter, and a circumflex or a backtick that the font does
    // not name an accent, as in code, are read as they stand.
    const std::pair<std::string, std::string> cases[] = {
        {"[(Th) -111.5 (\\302) 444.5 (eor) -111.5 (\\301) 444.5 (eme)] TJ", "Théorème"},
        {"[(Kr) (a) 444.5 (\\310) -111.5 (mer)] TJ", "Krämer"},
        {"2.5 Ts [-167 (\\302) 500] TJ 0 Ts [(Enonc) -111.5 (\\302) 444.5 (e)] TJ", "Énoncé"},
        {"[(Fran) -83.5 (\\313) 416.5 (cais)] TJ", "Français"},
        {"[(D) 27.5 (\\302) 305.5 (\\365az)] TJ", "Díaz"},
        {"[-83.5 (\\313) 416.5 (x)] TJ", "x\u0327"},
        {"[-111.5 (\\305) 444.5] TJ 2 Ts [-111.5 (\\302) 444.5] TJ 0 Ts (a) Tj", "\u0101\u0301"},
        // One accent stacked over another of its kind, and one drawn twice over itself, as bold.
        {"[-83.5 (\\305) 416.5] TJ 2 Ts [-83.5 (\\305) 416.5] TJ 0 Ts (z) Tj", "z\u0304\u0304"},
        {"[-111.5 (\\302) 343 (\\302) 434.5 (e)] TJ", "é"},
        {"[(x) (\\302)] TJ", "x´"},
        {"[(x) 100 (\\302) (y)] TJ", "x´y"},
        {"/W 10 Tf (a ` b ``quotes'' x^2) Tj", "a ` b ``quotes'' x^2"},
        {"/W 10 Tf [(e) 512.5 (^)] TJ", "e^"},
    };
    for (const auto& [content, expected] : cases) {
        const TestPdf pdf{
            .pages = {"BT /F 10 Tf 20 100 Td " + content + " ET"},
            .objects = {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
                        "/WinAnsiEncoding >>"},
            .fonts = "/W 4 0 R"};
        EXPECT_EQ(read(pdf), expected) << content;
    }
}

TEST(PdfText, AnAccentRaisedAloneOverALetterOfALineReadsWithItsLetter) {
    // TeX sets an accent over a capital or a tall letter of a formula as a glyph of its own, a
    // little above the letter's baseline, where it makes a baseline of its own. In Helvetica, as
    // the font's own encoding numbers them: acute \302, tilde \304, dot \307; E 667 wide,
    // accents 333. In /W the tilde is "asciitilde", 584 wide, which the font names no accent: the
    // mark follows its letter as it stands. Over a Chinese character a dot is one of emphasis,
    // which the text leaves out. A mark too far over the letter, beside it, over several letters
    // or under the line, stays where it is.
    const std::string line = show(20, 100, "the") + show(36, 100, "E") + show(45, 100, "rises");
    const auto raised = [](double x, double y, std::string_view mark, std::string_view font = "F",
                           std::string_view scale = "") {
        return fmt::format("BT /{} 10 Tf {} {} {} Td ({}) Tj ET ", font, scale, x, y, mark);
    };
    const std::pair<std::string, std::string> cases[] = {
        {line + raised(37.67, 103.5, "\\302"), "the \u00C9 rises"},
        {line + raised(37.67, 103.5, "\\304"), "the \u1EBC rises"},
        {line + raised(36.4, 103.5, "~", "W"), "the E~ rises"},
        {line + raised(37.67, 108, "\\302"), "\u00B4\nthe E rises"},
        // Drawn twice at one height, as bold is overprinted, the accent is one.
        {line + raised(37.67, 103.5, "\\302") + raised(37.77, 103.5, "\\302"), "the \u00C9 rises"},
        {line + raised(36.4, 103.5, "~", "W") + raised(36.5, 103.5, "~", "W"), "the E~ rises"},
        // Wider than its letter, the accent over a capital "I" starts before it.
        {show(20, 100, "ar Iosa") + raised(31.395, 103.5, "\\302"), "ar \u00CDosa"},
        // Its line runs on in its paragraph.
        {show(20, 124, "so that it is also possible to recover this") +
             show(20, 112, "information from I and the estimating function") +
             raised(94.745, 115.5, "\\302") + show(20, 100, "and its derivative as well."),
         "so that it is also possible to recover this information from \u00CD and the "
         "estimating function and its derivative as well."},
        {line + raised(37.67, 88, "\\302"), "the E rises\n\u00B4"},
        // Four times as wide, the tilde over the "b" reaches over most of the "a" and the "c": a
        // wide accent over the three.
        {show(20, 100, "abc") + raised(21.68, 103.5, "\\304", "F", "400 Tz"), "(abc)\u0303"},
    };
    for (const auto& [content, expected] : cases) {
        const TestPdf pdf{
            .pages = {content},
            .objects = {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
                        "/WinAnsiEncoding >>"},
            .fonts = "/W 4 0 R"};
        EXPECT_EQ(read(pdf), expected) << content;
    }
    const TestPdf chinese{
        .pages = {"BT /C 10 Tf 20 100 Td <624B5199> Tj ET " + raised(23.33, 103.5, "\\307")},
        .fonts =
            "/C << /Type /Font /Subtype /Type0 /BaseFont /STSong-Light /Encoding /UniGB-UCS2-H "
            "/DescendantFonts [<< /Subtype /CIDFontType0 /BaseFont /STSong-Light "
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement 2 >> >>] >>"};
    EXPECT_EQ(read(chinese), "\u624B\u5199");
}

TEST(PdfText, AMarkDrawnOverOrUnderARunFollowsItAndLeavesItWhole) {
    // Helvetica's "~" (584 wide), which /B maps to an under-brace and /A to the arrow over a
    // vector: a brace set 2 units under the baseline of "x + y" (20 to 41.4) and stretched to
    // span it, or drawn of three pieces end to end under "abc" (20 to 36.12), as an extensible
    // brace is; and a long arrow drawn of overlapping pieces on the baseline of "AB" (20 to
    // 33.34), or of "A" alone.
    const auto piece = [](std::string_view font, double x, double y, double scale) {
        return fmt::format("BT /{} 10 Tf {} Tz {} {} Td (~) Tj ET ", font, scale, x, y);
    };
    const auto brace = [&](double x, double y, double scale) { return piece("B", x, y, scale); };
    const auto arrow = [&](double x) { return piece("A", x, 100, 100); };
    const std::pair<std::string, std::string> cases[] = {
        {show(20, 100, "x + y") + brace(20, 98, 366), "x + y\u23DF"},
        {show(20, 100, "abc") + brace(20, 98, 100) + brace(25.84, 98, 100) + brace(31.68, 98, 100),
         "abc\u23DF\u23DF\u23DF"},
        {show(20, 100, "AB") + arrow(20) + arrow(24) + arrow(28), "(AB)\u20D7"},
        {show(20, 100, "A is") + arrow(20) + arrow(21), "A\u20D7 is"},
        // A brace on a baseline of its own, and one beside the text, stay where they are.
        {show(20, 100, "x + y") + brace(20, 90, 366), "x + y\n\u23DF"},
        {show(20, 100, "ab") + brace(33, 98, 100), "ab \u23DF"},
    };
    for (const auto& [content, expected] : cases) {
        const TestPdf pdf{
            .pages = {content},
            .objects = {pdf_stream("", "1 beginbfchar <7E> <23DF> endbfchar"),
                        pdf_stream("", "1 beginbfchar <7E> <20D7> endbfchar")},
            .fonts =
                "/B << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 4 0 R >> "
                "/A << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 5 0 R >>"};
        EXPECT_EQ(read(pdf), expected) << content;
    }
}

TEST(PdfText, AnAccentUnderALetterOrOverARunOfThemReadsWithThem) {
    // TeX lowers a macron (Helvetica's \305, 333 wide) under a letter, its baseline some two
    // thirds of an em under the letter's; a wide accent reaches over the run of letters that it
    // spans, on a baseline of its own or on theirs; TeX's math italic font names its arrow over a
    // vector "vector" at the code of "~", which /V maps as it does, 500 wide, beside an arrow of
    // its own. Helvetica's "x" is 500 wide, "r" 333, "E" 667, "a" and "b" 556.
    const auto at = [](double x, double y, std::string_view text, std::string_view font = "F",
                       std::string_view scale = "") {
        return fmt::format("BT /{} 10 Tf {} {} {} Td ({}) Tj ET ", font, scale, x, y, text);
    };
    const auto line = [](std::string_view letter) {
        return show(20, 100, "the") + show(36, 100, letter) + show(45, 100, "rises");
    };
    const std::pair<std::string, std::string> cases[] = {
        {line("x") + at(36.835, 93.5, "\\305"), "the x\u0331 rises"},
        {line("b") + at(37.115, 93.5, "\\305"), "the \u1E07 rises"},
        {line("E") + at(36.835, 103.5, "~", "V"), "the E\u20D7 rises"},
        {line("r") + at(35.17, 100, "~", "V"), "the r\u20D7 rises"},
        {show(20, 100, "ab") + at(20.56, 100, "\\303", "F", "300 Tz"), "(ab)\u0302"},
        {show(20, 100, "ab") + at(20.56, 104, "\\303", "F", "300 Tz"), "(ab)\u0302"},
        // Centred over "v_1 + v_2", the tilde reaches over neither "v" nor the "2"; a font that
        // maps its arrow to the combining mark sets it before its letter.
        {show(20, 100, "v") + at(25, 97, "1", "F", "/F 7 Tf") + show(30, 100, "+") +
             show(37, 100, "v") + at(42, 97, "2", "F", "/F 7 Tf") +
             at(25.45, 104, "\\304", "F", "450 Tz"),
         "(v_{1}+v_{2})\u0303"},
        {line("x") + at(35.58, 100, "~", "T"), "the x\u20D7 rises"},
        // A full stop (278 wide) centred under its letter, a fifth of an em lower, is a dot
        // under it; one set as low after its letter is a full stop.
        {line("x") + at(37.11, 98, "."), "the x\u0323 rises"},
        // A dot wider than its letter starts before it; a full stop kerned into its letter on
        // the baseline, or one an em under it, is none.
        {line("l") + at(35.72, 98, "."), "the \u1E37 rises"},
        {line("r") + at(37.5, 100, "."), "the r. rises"},
        {line("x") + at(37.11, 90, "."), "the x rises\n."},
        // A macron too far under its letter is a line of its own; an arrow that no font names
        // an accent is a relation, and a wide accent that starts over a sign spans the middle
        // of a group wider than itself.
        {line("x") + at(36.835, 88, "\\305"), "the x rises\n\u00AF"},
        {show(20, 100, "the") + show(36, 100, "x") + at(41, 98, "."), "the x."},
        {line("r") + at(35.17, 100, "\\177", "V"), "the\u2192r rises"},
        {show(20, 100, "a + b") + at(27, 104, "\\303", "F", "390 Tz"), "\u02C6\na + b"},
        // An acute over an apostrophe that reaches a little over the letters beside it is the
        // apostrophe's.
        {show(20, 100, "U'i") + at(26.665, 101, "\\302"), "U\u00B4\u2019i"},
        // A double acute (\315) has no form under a letter. A hat much wider than the run under
        // it, in a larger size, or under the run is none of its accents.
        {line("x") + at(36.835, 93.5, "\\315"), "the x rises\n\u02DD"},
        {show(20, 100, "ab") + at(15.57, 104, "\\303", "F", "600 Tz"), "\u02C6\nab"},
        {show(20, 100, "ab") + at(20.56, 104, "\\303", "F", "/F 20 Tf 150 Tz"), "\u02C6\nab"},
        {show(20, 100, "ab") + at(20.56, 96, "\\303", "F", "300 Tz"), "ab\n\u02C6"},
        // A ring (\312) or a cedilla (\313) is no accent over a group: the notation writes
        // neither over one.
        {show(20, 100, "ab") + at(20.56, 100, "\\312", "F", "300 Tz"), "a\u02DAb"},
        {show(20, 100, "ab") + at(20.56, 100, "\\313", "F", "300 Tz"), "a\u00B8b"},
    };
    for (const auto& [content, expected] : cases) {
        const TestPdf pdf{
            .pages = {content},
            .objects = {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
                        "<< /Differences [126 /vector /arrowright] >> /FirstChar 126 "
                        "/LastChar 127 /Widths [500 500] >>",
                        pdf_stream("", "1 beginbfchar <7E> <20D7> endbfchar")},
            .fonts =
                "/V 4 0 R /T << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                "/ToUnicode 5 0 R >>"};
        EXPECT_EQ(read(pdf), expected) << content;
    }
}

TEST(PdfText, TheBarsOfABraceDrawnOfPiecesAreNoAccentsOverGroups) {
    // A brace over or under a formula drawn of pieces, as a math font builds a long one: its
    // tips and, between them, bars that each overlap the next by a fifth of their width, on a
    // baseline of their own; or such bars alone, over a few letters each. Each bar reads as a
    // modifier letter macron, but the bars beside it are no group that it stands over, and the
    // letters under it none that it spans: they are pieces of one brace. /B's bar, tips and
    // middle are 500 wide.
    const std::string letters = show(20, 100, "abcdefgh");
    const std::string brace =
        "[(C) 100 (A) 100 (A) 100 (A) 100 (B) 100 (A) 100 (A) 100 (A) 100 (C)] TJ";
    const auto row = [](double y, std::string_view pieces) {
        return fmt::format("BT /B 10 Tf 20 {} Td {} ET ", y, pieces);
    };
    const std::pair<std::string, std::string> cases[] = {
        {letters + row(108, brace),
         "\u23DE\u02C9\u02C9\u02C9\u23DF\u02C9\u02C9\u02C9\u23DE\nabcdefgh"},
        {letters + row(92, brace),
         "abcdefgh\n\u23DE\u02C9\u02C9\u02C9\u23DF\u02C9\u02C9\u02C9\u23DE"},
        {letters + row(104, "[(A) 200 (A) 200 (A) 200 (A)] TJ"),
         "\u02C9\u02C9\u02C9\u02C9\nabcdefgh"},
    };
    for (const auto& [content, expected] : cases) {
        const TestPdf pdf{
            .pages = {content},
            .objects = {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
                        "<< /Differences [65 /uni02C9 /uni23DF /uni23DE] >> /FirstChar 65 "
                        "/LastChar 67 /Widths [500 500 500] >>"},
            .fonts = "/B 4 0 R"};
        EXPECT_EQ(read(pdf), expected) << content;
    }
}

TEST(PdfText, ColumnsAreReadOneAfterTheOther) {
    const std::string heading = "A heading that runs across both of the columns";
    EXPECT_EQ(read({{two_columns(150, 1)}}), columns_text(1));
    EXPECT_EQ(read({{show(20, 180, heading) + two_columns(150, 1) + show(140, 10, "page")}}),
              heading + "\n\n" + columns_text(1) + "\n\npage");
    EXPECT_EQ(read({{two_columns(180, 1) + show(20, 130, heading) + two_columns(100, 4)}}),
              columns_text(1) + "\n\n" + heading + "\n\n" + columns_text(4));
}

TEST(PdfText, ARuledTableIsReadByRows) {
    const std::string grid =
        "10 100 280 62 re 150 100 m 150 162 l 10 147 m 290 147 l "
        "10 135 m 290 135 l ";
    // Word processors draw borders as thin boxes, and lay out columns in tables without borders.
    const std::string bordered =
        "10 99.8 280 0.4 re f 10 161.8 280 0.4 re f 10 146.8 280 0.4 re f 10 134.8 280 0.4 re f "
        "9.8 100 0.4 62 re f 149.8 100 0.4 62 re f 289.8 100 0.4 62 re f";
    // Or as strokes far wider than they are long.
    const std::string barred =
        "0.4 w 10 100 m 290 100 l 10 162 m 290 162 l 10 147 m 290 147 l 10 135 m 290 135 l S "
        "62 w 9.8 131 m 10.2 131 l 149.8 131 m 150.2 131 l 289.8 131 m 290.2 131 l S";
    const std::string by_rows = "left-hand column 1\nright column 1\n";
    EXPECT_TRUE(read({{two_columns(150, 1) + grid + "S"}}).starts_with(by_rows));
    for (const char* turned : {"/Rotate 90", "/Rotate 180", "/Rotate 270"}) {
        EXPECT_TRUE(read({.pages = {two_columns(150, 1) + grid + "S"}, .page_entries = turned})
                        .starts_with(by_rows))
            << turned;
    }
    EXPECT_TRUE(read({{two_columns(150, 1) + bordered}}).starts_with(by_rows));
    EXPECT_TRUE(read({{two_columns(150, 1) + barred}}).starts_with(by_rows));
    // Square caps make squares of them.
    EXPECT_EQ(read({{two_columns(150, 1) + "2 J " + barred}}), columns_text(1));
    EXPECT_EQ(read({{two_columns(150, 1) + grid + "f"}}), columns_text(1));
    EXPECT_EQ(read({{two_columns(150, 1) + "1 1 1 RG " + grid + "S"}}), columns_text(1));
    EXPECT_EQ(read({{two_columns(150, 1) + "1 1 1 rg " + bordered}}), columns_text(1));
}

TEST(PdfText, TheFieldsAndStampsThatAPageShowsAreReadWithItsText) {
    // Form 4 doubles its text by its matrix and again into the box of its annotation, so that the
    // value lands on the line of its label; form 5 shows a word that no annotation may give.
    const std::string value = pdf_stream("/Subtype /Form /BBox [0 0 50 10] /Matrix [2 0 0 2 0 0]",
                                         "BT /F 5 Tf 1 2.5 Td (typed value) Tj ET");
    const auto read_with = [&](std::string_view annotations) {
        return read({.pages = {show(60, 50, "Name:")},
                     .objects = {value, pdf_form(show(20, 150, "hidden"))},
                     .page_entries = fmt::format("/Annots [{}]", annotations)});
    };
    EXPECT_EQ(read_with("<< /Subtype /Widget /Rect [100 40 300 80] /AP << /N 4 0 R >> >>"),
              "Name: typed value");
    EXPECT_EQ(read_with("<< /Subtype /Widget /Rect [100 40 300 80] /AS /On "
                        "/AP << /N << /On 4 0 R /Off 5 0 R >> >> >>"),
              "Name: typed value");
    const char* adding_nothing[] = {
        "<< /Subtype /Link /Rect [0 0 300 200] >>",
        "<< /Subtype /Widget /Rect [0 0 300 200] /F 2 /AP << /N 5 0 R >> >>",
        "<< /Subtype /Stamp /Rect [0 0 300 200] /F 32 /AP << /N 5 0 R >> >>",
        "<< /Subtype /Widget /Rect [0 0 300 200] /AS /Off /AP << /N << /On 5 0 R >> >> >>",
        "null",
    };
    for (const char* annotation : adding_nothing) {
        EXPECT_EQ(read_with(annotation), "Name:") << annotation;
    }
}

TEST(PdfText, AFieldHidesTheTextUnderItsBox) {
    // The value lands at 104, 50 in 20 point type, as above; "hint" lies in the box, higher up.
    const auto read_under = [](std::string_view background, std::string_view under) {
        const std::string value = pdf_stream(
            "/Subtype /Form /BBox [0 0 50 10] /Matrix [2 0 0 2 0 0] "
            "/Resources << /Font << /F 3 0 R >> /ExtGState << /Half << /ca 0.5 >> >> >>",
            fmt::format("{} BT 0 g /F 5 Tf 1 2.5 Td (typed value) Tj ET", background));
        return read({.pages = {show(60, 50, "Name:") + std::string(under)},
                     .objects = {value},
                     .page_entries = "/Annots [<< /Subtype /Widget /Rect [100 40 300 80] "
                                     "/AP << /N 4 0 R >> >>]"});
    };
    const std::string hint = show(104, 70, "hint");
    EXPECT_EQ(read_under("", hint), "hint\nName: typed value");
    EXPECT_EQ(read_under("1 g 0 0 50 10 re f", hint), "Name: typed value");
    EXPECT_EQ(read_under("1 g 0 0 50 10 re f", show(104, 50, "typed value", 20)),
              "Name: typed value");
    for (const char* not_hiding :
         {"1 g 0 0 50 10 re S", "/Half gs 1 g 0 0 50 10 re f", "1 g 0 0 50 4 re f",
          "0 0 m 50 0 l 50 10 l W n 1 g 0 0 50 10 re f"}) {
        EXPECT_EQ(read_under(not_hiding, hint), "hint\nName: typed value") << not_hiding;
    }
}

TEST(PdfText, AnAppearanceCountsOnlyWhereItOrTheFormsThatItDrawsShowText) {
    // Form 4 paints its whole box and may draw form 5, which sets the value on the line of the
    // label as above. A box that shows no text is not read, and so hides nothing.
    const std::string value = pdf_stream(
        "/Subtype /Form /BBox [0 0 50 10] /Matrix [4 0 0 4 0 0] "
        "/Resources << /Font << /F 3 0 R >> >>",
        "BT 0 g /F 5 Tf 1 2.5 Td (typed value) Tj ET");
    const auto read_over = [&](std::string_view drawn) {
        const std::string box =
            pdf_stream("/Subtype /Form /BBox [0 0 200 40] /Resources << /XObject << /V 5 0 R >> >>",
                       fmt::format("1 g 0 0 200 40 re f {}", drawn));
        return read({.pages = {show(60, 50, "Name:") + show(104, 70, "hint")},
                     .objects = {box, value},
                     .page_entries = "/Annots [<< /Subtype /Stamp /Rect [100 40 300 80] "
                                     "/AP << /N 4 0 R >> >>]"});
    };
    EXPECT_EQ(read_over(""), "hint\nName:");
    EXPECT_EQ(read_over("/V Do"), "Name: typed value");
}

TEST(PdfText, WhatAnnotationsShowCountsAgainstTheTextLimit) {
    const auto read_within = [](std::uint64_t chars) {
        return read({.pages = {show(20, 100, "page")},
                     .objects = {pdf_form(show(20, 50, "shown"))},
                     .page_entries = "/Annots [<< /Subtype /Stamp /Rect [0 0 300 200] "
                                     "/AP << /N 4 0 R >> >>]"},
                    limits_with(&ResourceLimits::max_text_chars, chars));
    };
    EXPECT_EQ(read_within(10), "page\nshown");
    EXPECT_EQ(read_within(9), "text_limit: 提取文本过长");
}

TEST(PdfText, ChineseNeedsNoEmbeddedFontButGlyphNumbersAreNoText) {
    const auto with_font = [](const char* encoding, const char* ordering) {
        return read(
            {.pages = {"BT /C 10 Tf 20 100 Td [<624B> -500 <5199>] TJ ET"},
             .fonts = fmt::format(
                 "/C << /Type /Font /Subtype /Type0 /BaseFont /STSong-Light /Encoding /{} "
                 "/DescendantFonts [<< /Subtype /CIDFontType0 /BaseFont /STSong-Light "
                 "/CIDSystemInfo << /Registry (Adobe) /Ordering ({}) /Supplement 2 >> >>] >>",
                 encoding, ordering)});
    };
    EXPECT_EQ(with_font("UniGB-UCS2-H", "GB1"), "手写");
    EXPECT_EQ(with_font("Identity-H", "Identity"), kNoText);
}

TEST(PdfText, KoreanKeepsTheSpacesBetweenItsWordsChineseAndJapaneseNeedNone) {
    // "a" and "b" stand for the two characters; `shown` moves the pen on by half an em or not.
    const auto read_pair = [](std::string_view first, std::string_view second,
                              std::string_view shown) {
        return read({.pages = {fmt::format("BT /R 10 Tf 20 100 Td {} TJ ET", shown)},
                     .objects = {pdf_stream("", fmt::format("2 beginbfchar <61> <{}> <62> <{}> "
                                                            "endbfchar",
                                                            first, second))},
                     .fonts = "/R << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                              "/ToUnicode 4 0 R >>"});
    };
    const std::array<std::string_view, 4> cases[] = {
        {"AD6D", "C5B4", "국 어", "국어"},
        {"314B", "314F", "ㅋ ㅏ", "ㅋㅏ"},
        {"D55C", "5B57", "한 字", "한字"},
        {"624B", "5199", "手写", "手写"},
        {"3042", "3044", "あい", "あい"},
        // Full-width marks are set as Chinese is, and Korean keeps its space after them.
        {"FF0C", "624B", "，手", "，手"},
        {"5199", "FF1A", "写：", "写："},
        {"FF0C", "AD6D", "， 국", "，국"},
    };
    for (const auto& [first, second, spaced, touching] : cases) {
        EXPECT_EQ(read_pair(first, second, "[(a) -500 (b)]"), spaced) << first;
        EXPECT_EQ(read_pair(first, second, "[(ab)]"), touching) << first;
    }
}

TEST(PdfText, VerticalLinesReadDownwardsFromTheRight) {
    // Full-width punctuation takes its vertical form.
    const char32_t* const lines[] = {U"床前明月光疑是", U"地上霜、举头望", U"（月低头思故乡）",
                                     U"眠不觉晓处处闻", U"啼鸟夜来风雨声", U"花落知多少白日"};
    // Each line from `top` down, one line every 15 units from the right.
    const auto tier = [&](double top, std::size_t first) {
        std::string content;
        for (std::size_t line = first; line < first + 3; ++line) {
            content += show_ucs2("V", 10, 270 - 15.0 * static_cast<double>(line - first), top,
                                 lines[line]);
        }
        return content;
    };
    const auto read_down = [](const std::string& content) {
        return read({.pages = {content},
                     .fonts = "/V << /Type /Font /Subtype /Type0 /BaseFont /STSong-Light "
                              "/Encoding /UniGB-UCS2-V /DescendantFonts [<< /Subtype "
                              "/CIDFontType0 /BaseFont /STSong-Light /CIDSystemInfo << /Registry "
                              "(Adobe) /Ordering (GB1) /Supplement 2 >> >>] >>"});
    };
    EXPECT_EQ(read_down(tier(190, 0)), "床前明月光疑是\n地上霜、举头望\n（月低头思故乡）");
    // Tiers of lines, as two columns are, one after the other.
    EXPECT_EQ(read_down(tier(90, 3) + tier(190, 0)),
              "床前明月光疑是\n地上霜、举头望\n（月低头思故乡）\n\n"
              "眠不觉晓处处闻\n啼鸟夜来风雨声\n花落知多少白日");
}

TEST(PdfText, VerticalFormsStandForTheCharactersOfTheirDecomposition) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decompositions = icu::Normalizer2::getNFKDInstance(status);
    ASSERT_TRUE(U_SUCCESS(status));
    // The blocks of vertical forms and the characters around them.
    for (char32_t c = 0xFE00; c <= 0xFE6F; ++c) {
        const auto code = static_cast<UChar32>(c);
        icu::UnicodeString mapping;
        const bool vertical =
            u_getIntPropertyValue(code, UCHAR_DECOMPOSITION_TYPE) == U_DT_VERTICAL &&
            decompositions->getRawDecomposition(code, mapping) && mapping.countChar32() == 1;
        const char32_t expected = vertical ? static_cast<char32_t>(mapping.char32At(0)) : 0;
        EXPECT_EQ(pdf::vertical_form_meaning(c), expected)
            << fmt::format("U+{:04X}", static_cast<std::uint32_t>(c));
    }
}

/// The reader links ICU's code with an empty data package, which answers a property kept in the
/// data as absent: each question that it asks must be answered by the code, as this program's
/// ICU, with its data, answers it.
TEST(PdfText, TheReaderAsksIcuOnlyWhatItsCodeAnswersWithoutData) {
    const auto folder = platform::executable_dir();
    ASSERT_TRUE(folder);
    const std::string answers = test::run_tool({(*folder / "pdf_icu_answers").string()});
    EXPECT_EQ(answers, "data: absent\n" + test::icu_answers());
}

TEST(PdfText, RadicalsBecomeTheirIdeographs) {
    const TestPdf pdf{
        .pages =
            {"BT /R 10 Tf 20 100 Td /Span << /ActualText <FEFF957F> >> BDC (a) Tj EMC (b) Tj ET"},
        .objects = {pdf_stream("", "2 beginbfchar <61> <2ED3> <62> <2F42> endbfchar")},
        .fonts = "/R << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 4 0 R >>"};
    EXPECT_EQ(read(pdf), "长文");
}

/// An embedded Type 1 font whose own encoding names the glyphs of codes as TeX's math fonts do,
/// each 500 units wide, as objects 4 and 5; `entries` go into the font's dictionary. Its program
/// draws nothing: what a glyph means is read from its name.
std::vector<std::string> tex_math_font(std::string_view entries = {}) {
    constexpr std::pair<int, std::string_view> kNames[] = {
        {0x10, "parenleftBig"},     {0x11, "parenrightBig"},
        {0x30, "parenlefttp"},      {0x40, "parenleftbt"},
        {0x42, "parenleftex"},      {0x52, "integraltext"},
        {0x58, "summationdisplay"}, {0x61, "a"},
        {0x68, "angbracketleft"}};
    std::string encoding;
    for (const auto& [code, name] : kNames)
        encoding += fmt::format("dup {} /{} put\n", code, name);
    return {fmt::format("<< /Type /Font /Subtype /Type1 /BaseFont /TestMath /FirstChar 0 "
                        "/LastChar 255 /Widths [{}] /FontDescriptor << /Type /FontDescriptor "
                        "/FontName /TestMath /Flags 4 /FontBBox [0 -1000 1000 1000] /ItalicAngle "
                        "0 /Ascent 1000 /Descent -1000 /CapHeight 700 /StemV 50 /FontFile 5 0 R "
                        ">> {} >>",
                        fmt::join(std::vector<int>(256, 500), " "), entries),
            pdf_stream("", fmt::format("%!FontType1-1.0: TestMath\n12 dict begin\n/FontName "
                                       "/TestMath def\n/FontType 1 def\n/FontMatrix [0.001 0 0 "
                                       "0.001 0 0] readonly def\n/Encoding 256 array\n0 1 255 "
                                       "{{1 index exch /.notdef put}} for\n{}readonly def\n"
                                       "currentdict end\ncurrentfile eexec\n",
                                       encoding))};
}

TEST(PdfText, TheSymbolsOfTexsMathFontsReadAsThemselvesWhereTheirFontsMapThemToNothing) {
    // The names are not among the standard names of glyphs, so their codes were read: "X" for
    // the sum, "R" for the integral, control characters for the parentheses, "h" for the angle.
    const std::string line =
        R"(BT /M 10 Tf 20 100 Td [(X) -500 (R) -500 (\020a\021) -500 (h)] TJ ET)";
    // The pieces of a parenthesis three lines tall: its top piece stands for it.
    const std::string tall = "BT /M 10 Tf 20 130 Td (0) Tj 0 -12 Td (B) Tj 0 -12 Td (@) Tj ET " +
                             show(30, 130, "a") + show(30, 118, "b") + show(30, 106, "c");
    const struct {
        std::string content;
        std::string entries;
        std::string expected;
    } cases[] = {
        {line, "", "\u2211 \u222B (a) \u27E8"},
        // What the font's map says holds: only the glyphs that it says nothing of are read by
        // their names.
        {line, "/ToUnicode 6 0 R", "\u03A3 \u222B (a) \u27E8"},
        {tall, "", "( a\nb\nc"},
    };
    for (const auto& [content, entries, expected] : cases) {
        std::vector<std::string> objects = tex_math_font(entries);
        objects.push_back(
            pdf_stream("",
                       "begincmap 1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfchar "
                       "<58> <03A3> endbfchar endcmap"));
        EXPECT_EQ(read({.pages = {content}, .objects = objects, .fonts = "/M 4 0 R"}), expected)
            << content << " " << entries;
    }
}

/// Where the font maps a glyph to nothing, the writer names the text in a marked span: a vowel
/// sign drawn before its consonant, a dash pair drawn as one glyph. Glyphs that mean something of
/// their own keep it.
TEST(PdfText, ASpanGivesTheTextOfGlyphsThatTheirFontMapsToNothing) {
    const auto read_span = [](std::string_view actual_text, std::string_view shown) {
        return read({.pages = {fmt::format("BT /R 10 Tf 20 100 Td /Span << /ActualText <FEFF{}> >> "
                                           "BDC ({}) Tj EMC (d) Tj ET",
                                           actual_text, shown)},
                     .objects = {pdf_stream("",
                                            "4 beginbfchar <61> <FFFD> <62> <0928> <63> <0930> "
                                            "<64> <0902> endbfchar")},
                     .fonts = "/R << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                              "/ToUnicode 4 0 R >>"});
    };
    const std::tuple<std::string_view, std::string_view, std::string> cases[] = {
        {"0928093F", "ab", "\u0928\u093F\u0902"},
        {"20142014", "a", "\u2014\u2014\u0902"},
        // The glyphs before the one that means nothing have given the start of the span's text.
        {"09300928093F", "cba", "\u0930\u0928\u093F\u0902"},
        {"0930", "b", "\u0928\u0902"},
    };
    for (const auto& [actual_text, shown, expected] : cases)
        EXPECT_EQ(read_span(actual_text, shown), expected) << actual_text << " " << shown;
}

/// A grey pixel compressed as JPEG 2000, whose colours and depth only its data tells.
std::string jpeg2000_pixel() {
    constexpr unsigned char kCodestream[] = {
        0xff, 0x4f, 0xff, 0x51, 0x00, 0x29, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
        0x07, 0x01, 0x01, 0xff, 0x52, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x04,
        0x04, 0x00, 0x01, 0xff, 0x5c, 0x00, 0x04, 0x40, 0x40, 0xff, 0x90, 0x00, 0x0a, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x0f, 0x00, 0x01, 0xff, 0x93, 0x80, 0xff, 0xd9};
    return pdf_stream("/Subtype /Image /Width 1 /Height 1 /Filter /JPXDecode",
                      {reinterpret_cast<const char*>(kCodestream), sizeof kCodestream});
}

TEST(PdfText, ImagesThatMayHoldTextAreReported) {
    const auto thumbnails = [](int count, int step) {
        std::string content = show(20, 100, "x");
        for (int index = 0; index < count; ++index) {
            content += fmt::format("q 10 0 0 30 {} 0 cm /Image Do Q ", index * step);
        }
        return content;
    };
    const std::pair<std::string, std::string> cases[] = {
        {"300 0 0 200 0 0 cm /Image Do", kNoText},
        {show(20, 100, "x") + "300 0 0 200 0 0 cm /Image Do", "x !pdf_partial_text"},
        {thumbnails(11, 10), "x !pdf_partial_text"},
        {thumbnails(20, 4), "x"},
    };
    // A JPEG 2000 image is placed without its pixels, which nothing here needs.
    for (const std::string& image : {pdf_image(1, 1), jpeg2000_pixel()}) {
        for (const auto& [content, expected] : cases) {
            EXPECT_EQ(read({{content}, {image}, "/XObject << /Image 4 0 R >>"}), expected)
                << image.substr(0, image.find('>'));
        }
    }
}

TEST(PdfText, OverlappingImagesCountOnce) {
    const pdf::Box boxes[] = {{0, 0, 4, 4}, {2, 2, 6, 6}, {1, 1, 2, 2}, {10, 3, 11, 9}};
    EXPECT_EQ(pdf::union_area(boxes), 16 + 16 - 4 + 6);
}

TEST(PdfGeometry, TheBoundsOfABoxsImageAreThoseOfItsCorners) {
    // Also where a corner lies at infinity, or at no number, whose coordinate is then left out.
    constexpr double kLargest = std::numeric_limits<double>::max();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const pdf::Transform transforms[] = {
        {{1, 0}, {0, 1}, {0, 0}},
        {{0, -2}, {3, 0}, {5, 7}},
        {{0.6, 0.8}, {-0.8, 0.6}, {-1, 2}},
        {{-1, 0.25}, {0.5, -1}, {0.1, 0.3}},
        {{kLargest, 0}, {0, 1}, {kLargest, 0}},
        {{kInfinity, 0}, {0, -1}, {0, 0}},
    };
    const pdf::Box boxes[] = {{0, -200, 500, 800}, {-1.5, 2, 3.25, 2}, {4, 3, 1, 0}};
    for (const pdf::Transform& transform : transforms) {
        for (const pdf::Box& box : boxes) {
            pdf::Box corners = pdf::Box::of_nothing();
            for (const double x : {box.x0, box.x1}) {
                for (const double y : {box.y0, box.y1})
                    corners.include(transform(pdf::Point{x, y}));
            }
            const pdf::Box bounds = transform(box);
            EXPECT_EQ(bounds.x0, corners.x0);
            EXPECT_EQ(bounds.y0, corners.y0);
            EXPECT_EQ(bounds.x1, corners.x1);
            EXPECT_EQ(bounds.y1, corners.y1);
        }
    }
}

/// Two pages, each with its own resources. Object 4 is Helvetica that reads "A" as "B", and
/// object 5 an optional content group that is off.
TestPdf two_pages(std::string_view first_resources, std::string_view first,
                  std::string_view second_resources, std::string_view second) {
    const auto page = [](int contents, std::string_view resources) {
        return fmt::format("<< /Type /Page /Parent 2 0 R /Contents {} 0 R /Resources << {} >> >>",
                           contents, resources);
    };
    return {
        .objects = {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                    "/Encoding << /Differences [65 /B] >> >>",
                    "<< /Type /OCG /Name (off) >>", pdf_stream("", first), page(6, first_resources),
                    pdf_stream("", second), page(8, second_resources)},
        .page_tree = "/Count 2 /Kids [7 0 R 9 0 R]",
        .catalog_entries = "/OCProperties << /OCGs [5 0 R] /D << /OFF [5 0 R] >> >>"};
}

TEST(PdfText, EachPageIsReadWithItsOwnResourcesWhateverThePagesBeforeIt) {
    const std::string helvetica = "/Font << /F 3 0 R >>";
    const std::string both = "/Font << /F 3 0 R /G 4 0 R >>";
    const std::string hidden = "/Properties << /Off 5 0 R >> " + helvetica;
    struct Case {
        std::string first_resources, first, second_resources, second, expected;
    };
    const Case cases[] = {
        // One name, another font.
        {helvetica, show(20, 100, "A"), "/Font << /F 4 0 R >>", show(20, 100, "A"), "A\n\nB"},
        // The font of the page before does not stand in for one that the page names and that
        // cannot be made.
        {helvetica, show(20, 100, "one"), "/Font << /F 99 0 R >>", show(20, 100, "two"), "one"},
        // A font that only the page before has, under a name that the page lacks, is none.
        {both, show(20, 100, "one"), helvetica,
         show(20, 100, "two") + "BT /G 10 Tf 20 80 Td (A) Tj ET", "one\n\ntwo"},
        // What a page leaves open or unpainted ends with it.
        {hidden, show(20, 100, "one") + "/OC /Off BDC", helvetica, show(20, 100, "two"),
         "one\n\ntwo"},
        {helvetica, show(20, 100, "one") + "0 0 1 1 re W", helvetica,
         "5 5 m 6 6 l S " + show(20, 100, "two"), "one\n\ntwo"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(two_pages(c.first_resources, c.first, c.second_resources, c.second)),
                  c.expected)
            << c.first << " | " << c.second;
    }
}

TEST(PdfText, APageReadsAsItDoesAloneWhateverThePageBeforeItLeaves) {
    // Object 4 is an optional content group that is off. Each row is read as three pages and
    // each of its pages alone: where the content scanner and the interpreter part on where
    // content ends, the first page leaves the group open, or saves and restores unevenly.
    const std::string off = "/OC /Off BDC ";
    const std::vector<std::vector<std::string>> documents = {
        {show(20, 100, "one") + off + "BI /W 12 /H 1 /CS /G /BPC 8 ID ab EI EMC cd\nEI"},
        {show(20, 100, "one") + off + "12 Tf EMC"},
        {show(20, 100, "one") + off + repeated("[", 501) + repeated("]", 501) + " EMC"},
        {show(20, 100, "one") + "Q 1 0 0 1 0 500 cm q"},
        {show(20, 100, "one") + "1 0 0 1 0 500 cm q"},
        // Text shown without BT starts where a fresh interpreter starts, not where the page
        // before left its line.
        {show(20, 100, "one"), "/F 10 Tf 150 150 Td (two) Tj"},
    };
    const auto pdf_of = [](std::vector<std::string> pages) {
        return TestPdf{
            .pages = std::move(pages),
            .objects = {"<< /Type /OCG /Name (off) >>"},
            .resources = "/Properties << /Off 4 0 R >>",
            .catalog_entries = "/OCProperties << /OCGs [4 0 R] /D << /OFF [4 0 R] >> >>"};
    };
    for (std::vector<std::string> pages : documents) {
        if (pages.size() < 2) pages.push_back(show(20, 100, "two"));
        pages.push_back(show(20, 100, "three"));
        std::string alone;
        for (const std::string& page : pages) {
            const std::string text = read(pdf_of({page}));
            if (text == kNoText) continue;
            alone += (alone.empty() ? "" : "\n\n") + text;
        }
        EXPECT_EQ(alone, "one\n\ntwo\n\nthree") << pages[0];
        EXPECT_EQ(read(pdf_of(pages)), alone) << pages[0];
    }
}

TEST(PdfText, AFormFindsWhatItDrawsAndItsFontsAmongTheResourcesAroundIt) {
    // The outer form has resources of its own without the inner one, which it finds, as the
    // interpreter does, among those of the page; the inner one selects /G, which only the page
    // before has. Object 4 is Helvetica that reads "A" as "B".
    const std::string inner = "BT /G 10 Tf 20 80 Td (A) Tj ET";
    const TestPdf pdf{
        .objects = {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                    "/Encoding << /Differences [65 /B] >> >>",
                    pdf_stream("", show(20, 100, "one") + inner),
                    "<< /Type /Page /Parent 2 0 R /Contents 5 0 R "
                    "/Resources << /Font << /F 3 0 R /G 4 0 R >> >> >>",
                    pdf_form(inner, "/Resources << >>"),
                    pdf_form("/Inner Do", "/Resources << /ProcSet [/PDF] >>"),
                    pdf_stream("", show(20, 100, "two") + "/Outer Do"),
                    "<< /Type /Page /Parent 2 0 R /Contents 9 0 R /Resources << /Font << /F 3 0 R "
                    ">> /XObject << /Outer 8 0 R /Inner 7 0 R >> >> >>"},
        .page_tree = "/Count 2 /Kids [6 0 R 10 0 R]"};
    EXPECT_EQ(read(pdf), "one\nB\n\ntwo");
}

TEST(PdfText, AGlyphAdvancesAsItsFontsWidthsSay) {
    // Glyphs a whole em wide, shown in one string and then after a gap of a fifth or a tenth of
    // an em: a narrower advance would part the string at its letters, a wider one close the gap.
    // "c" lies beyond the widths given, and takes the missing width of the font's descriptor.
    const std::string descriptor =
        "/FontDescriptor << /Type /FontDescriptor /FontName /Wide /Flags 32 /FontBBox [0 -200 1000 "
        "800] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /MissingWidth "
        "1000 >>";
    const std::string fonts[] = {
        "<< /Type /Font /Subtype /Type1 /BaseFont /Wide /FirstChar 97 /LastChar 98 /Widths [1000 "
        "1000] " +
            descriptor + " >>",
        // A Type 3 font's widths are in its own units, which its matrix scales.
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 500 500] /FontMatrix [0.002 0 0 0.002 0 0] "
        "/FirstChar 97 /LastChar 99 /Widths [500 500 500] /Encoding << /Type /Encoding "
        "/Differences [97 /a /b /c] >> /CharProcs << /a 5 0 R /b 5 0 R /c 5 0 R >> "
        "/Resources << >> >>",
    };
    for (const std::string& font : fonts) {
        for (const auto& [gap, expected] : {std::pair{200, "abc a"}, std::pair{100, "abca"}}) {
            const TestPdf pdf{
                .pages = {fmt::format("BT /W 10 Tf 20 100 Td [(abc) {} (a)] TJ ET", -gap)},
                .objects = {font, pdf_stream("", "500 0 d0")},
                .fonts = "/W 4 0 R"};
            EXPECT_EQ(read(pdf), expected) << font;
        }
    }
}

TEST(PdfText, WordsInAFontScaledByItsMatrixRunOnInTheirLine) {
    // Greek capitals in a font drawn by its own procedures, whose matrix rather than its size
    // makes them as large as the text around them: the font is shown at a size of 0.12 and its
    // letters advance 60 units of 0.12 each. Within a line, at its start and at its end they are
    // words of that line, even where one of their marks stands raised among them, as an accent
    // of a script set apart from its letter, where a line begins with two of their words and
    // where their words run on further than a word space from the text around them; a line of
    // them alone is still read, and so are words of theirs set further along a line than a
    // column's gap from its text, which are measured by that text's size: two of their runs a
    // tenth of its em apart make one word.
    const std::string greek =
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 -1] /FontMatrix [1 0 0 -1 0 0] "
        "/FirstChar 77 /LastChar 85 /Widths [60 60 60 60 60 60 60 60 60] /Encoding << /Type "
        "/Encoding /Differences [77 /M 79 /O /P 83 /S 85 /U] >> /CharProcs << /M 5 0 R /O 5 0 R "
        "/P 5 0 R /S 5 0 R /U 5 0 R >> /Resources << >> >>";
    const auto in_greek = [](double x, double y, std::string_view text) {
        return fmt::format("BT /G 0.12 Tf {} {} Td ({}) Tj ET\n", x, y, text);
    };
    const TestPdf pdf{
        .pages = {show(20, 100, "deus unus,") + in_greek(72, 100, "OM") + in_greek(86, 103, "U") +
                  in_greek(86.4, 100, "OS") + show(104, 100, "et") + in_greek(117, 100, "UP") +
                  in_greek(20, 88, "OUS") + show(45, 88, "\\(id est") + in_greek(20, 76, "SUM") +
                  in_greek(20, 64, "PUS") + in_greek(45, 64, "SOS") + show(70, 64, "in") +
                  in_greek(82, 64, "SUMMOS") + in_greek(128.6, 64, "PUS") +
                  show(153, 64, "sermone") + show(20, 30, "in") + in_greek(80, 30, "SUM") +
                  in_greek(102.6, 30, "OS")},
        .objects = {greek, pdf_stream("", "60 0 d0")},
        .fonts = "/G 4 0 R"};
    EXPECT_EQ(
        read(pdf),
        "U\ndeus unus, OMOS et UP OUS (id est\nSUM\nPUS SOS in SUMMOS PUS sermone\nin\nSUMOS");
}

/// A Type 3 font of the kind that TeX's bitmap fonts become, which names each glyph "a" and its
/// code and says nothing more of what it means; `codes` are those that it has a glyph for, each
/// 500 units wide, drawn by object 5. `entries` go into the font's dictionary.
std::string code_named_font(std::span<const int> codes, std::string_view entries = {}) {
    std::string names;
    std::string procs;
    for (const int code : codes) {
        names += fmt::format("{} /a{} ", code, code);
        procs += fmt::format("/a{} 5 0 R ", code);
    }
    return fmt::format(
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 500 500] /FontMatrix [0.001 0 0 0.001 0 0] "
        "/FirstChar 0 /LastChar 255 /Widths [{}] /Encoding << /Type /Encoding /Differences [{}] "
        ">> /CharProcs << {}>> /Resources << >> {} >>",
        fmt::join(std::vector<int>(256, 500), " "), names, procs, entries);
}

TEST(PdfText, TheLigaturesOfAFontThatNamesItsGlyphsByTheirCodesReadAsTheirLetters) {
    // Such a font keeps TeX's own text layouts. Where it has letters above 127, or glyphs in
    // 16-22 and none below, it is in the Cork layout and reads by it: its quotation marks and
    // dashes at 16-22, its ligatures ff, fi, fl, ffi and ffl at 27-31 wherever they stand, and
    // its letters above 127. Else its ligatures are 11-15, or 27-31 where it has glyphs in 16-22
    // too, and read only inside words: a math font of the kind has Greek letters and signs
    // there, and alpha (11) alone, after a letter, before beta (12), before a single letter and
    // before a formula in another font stands in no word, and is read as it was.
    std::vector<int> letters;
    for (int code = 'a'; code <= 'z'; ++code)
        letters.push_back(code);
    std::vector<int> cork = letters;
    cork.insert(cork.end(), {16, 17, 27, 28, 29, 30, 31, '(', ')', 228});
    std::vector<int> older = letters;
    older.insert(older.end(), {11, 12, 13, 14, 15});
    std::vector<int> cork_marks = letters;
    cork_marks.insert(cork_marks.end(),
                      {16, 17, 18, 21, 22, 27, 28, 'S', '.', '2', '4', 160, 215, 255});
    std::vector<int> cork_below = letters;
    cork_below.insert(cork_below.end(), {'K', 'W', 9, 13, 14, 15, 25, 26, '\'', '`', 228});
    std::vector<int> math = letters;
    math.insert(math.end(), {0, 20, 27});
    const std::string first_step =
        R"([(the) -333 (\034rst) -333 (step) -333 (speci\034ed) -333 (coe\036cients)] TJ)";
    // A font whose names mean something, or that maps its codes to text, is read as it says;
    // as is one with a glyph named as a code but for its sign, which stands for no code.
    std::string named = code_named_font(cork);
    for (const auto& [code, name] : {std::pair{"/a97 ", "/a "}, std::pair{"/a98 ", "/b "}}) {
        for (std::size_t at; (at = named.find(code)) != std::string::npos;)
            named.replace(at, std::string_view(code).size(), name);
    }
    std::string signed_name = code_named_font(cork);
    signed_name.replace(signed_name.find("/CharProcs << "), 14, "/CharProcs << /a-6 5 0 R ");
    const struct {
        std::string font;
        std::string content;
        std::string expected;
    } cases[] = {
        {code_named_font(cork), first_step, "the first step specified coefficients"},
        {code_named_font(cork, "/ToUnicode 6 0 R"), first_step, "the rst step speci ed coe cients"},
        {named, first_step, "the rst step speci ed coe cients"},
        {signed_name, first_step, "the rst step speci ed coe cients"},
        {code_named_font(cork), R"([(\344hnlich) -333 (\(\035uctuation\)) -333 (a\037uent)] TJ)",
         "ähnlich (fluctuation) affluent"},
        {code_named_font(older),
         R"([(the) -333 (\014rst) -333 (e\013ect) -333 (coe\016cients)] TJ)",
         "the first effect coefficients"},
        {code_named_font(older),
         R"([(\013) -333 (x\013) -333 (\013\014) -333 (\013y) -333 (\013)] TJ /F 10 Tf (=1) Tj)",
         "x\ny =1"},
        // A ligature before a single letter, or standing alone; quotation marks and dashes;
        // letters that Latin-1 has elsewhere.
        {code_named_font(cork_marks),
         R"([(tests) -333 (\034t) -333 (\020a) -333 (model\021) -333 (\025) -333 (S.) -333 (244)
            -333 (\033.) -333 (\022gro\377\020) -333 (\026) -333 (\327uvre) -333 (\240a)] TJ)",
         "tests fit “a model” – S. 244 ff. „groß“ — Œuvre ăa"},
        // Dotless i and j, single quotation marks, and an accent over a letter and over a dotless
        // i, set back by its width as TeX sets it.
        {code_named_font(cork_below),
         R"([(K\031r\031kkale) -333 (\015Wort\140) -333 (\016oui\017) -333 (don\047t) -333
            (\032) -333 (\011) 500 (a) (\011) 500 (\031)] TJ)",
         "Kırıkkale ‚Wort‘ ‹oui› don’t ȷ āī"},
        // A font of a symbol or two, without letters, in 16-22: read as it was.
        {code_named_font(std::vector{21}), R"([(\025) -333] TJ /F 10 Tf (At the end) Tj)",
         "At the end"},
        // Signs of a math font in 16-22 beside its codes below them: read as they were.
        {code_named_font(math), R"([(x) -333 (\024) -333 (y) -333 (\000) -333 (\033)] TJ)", "x y"},
    };
    for (const auto& [font, content, expected] : cases) {
        const TestPdf pdf{
            .pages = {"BT /T 10 Tf 20 100 Td " + content + " ET"},
            .objects = {font, pdf_stream("", "500 0 d0"),
                        pdf_stream("",
                                   "begincmap 1 begincodespacerange <00> <FF> "
                                   "endcodespacerange 1 beginbfchar <61> <0061> endbfchar "
                                   "endcmap")},
            .fonts = "/T 4 0 R"};
        EXPECT_EQ(read(pdf), expected) << content;
    }

    // A heading's font of few glyphs, whose codes show no layout of its own, on a page before
    // any other: it takes the layout that the document's other such fonts show, where they agree.
    std::vector<int> heading = letters;
    heading.insert(heading.end(), {'4', 28, 29});
    const auto document = [&](std::string_view second_page_fonts) {
        return TestPdf{
            .objects = {code_named_font(heading), pdf_stream("", "500 0 d0"), code_named_font(cork),
                        code_named_font(older),
                        pdf_stream("",
                                   "BT /H 10 Tf 20 100 Td [(4) -333 (Generalized) -333 "
                                   "(\\035uctuation) -333 (signi\\034cance)] TJ ET"),
                        "<< /Type /Page /Parent 2 0 R /Contents 8 0 R /Resources << /Font << /H "
                        "4 0 R >> >> >>",
                        pdf_stream("", "BT /T 10 Tf 20 100 Td (the) Tj ET"),
                        fmt::format("<< /Type /Page /Parent 2 0 R /Contents 10 0 R /Resources << "
                                    "/Font << {} >> >> >>",
                                    second_page_fonts)},
            .page_tree = "/Count 2 /Kids [9 0 R 11 0 R]"};
    };
    EXPECT_EQ(read(document("/T 6 0 R")), "4 Generalized fluctuation significance\n\nthe");
    EXPECT_EQ(read(document("/T 6 0 R /O 7 0 R")), "4 Generalized uctuation signi cance\n\nthe");
}

/// Pages that each name their fonts as `fonts` gives for the page, and show "A" in the font /F.
/// Object 4 is Helvetica that reads "A" as "B".
TestPdf pages_with_fonts(int count, const std::function<std::string(int)>& fonts) {
    TestPdf pdf{.objects = {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                            "/Encoding << /Differences [65 /B] >> >>"}};
    std::string kids;
    for (int page = 0; page < count; ++page) {
        const auto content = static_cast<int>(pdf.objects.size()) + 4;
        pdf.objects.push_back(pdf_stream("", show(20, 100, "A")));
        pdf.objects.push_back(
            fmt::format("<< /Type /Page /Parent 2 0 R /Contents {} 0 R /Resources << /Font << {} "
                        ">> >> >>",
                        content, fonts(page)));
        kids += fmt::format("{} 0 R ", content + 1);
    }
    pdf.page_tree = fmt::format("/Count {} /Kids [{}]", count, kids);
    return pdf;
}

TEST(PdfText, PagesReadTheirOwnFontsPastAsManyAsOneInterpreterKeeps) {
    // Every page lays its font over the others under one name, or pages bring hundreds of names
    // each and keep the font of the page before.
    const auto alternating = [](int page) { return fmt::format("/F {} 0 R", 3 + page % 2); };
    const auto many_names = [](int page) {
        std::string fonts = "/F 3 0 R";
        for (int name = 0; name < 400; ++name)
            fonts += fmt::format(" /P{}x{} 3 0 R", page, name);
        return fonts;
    };
    for (const auto& [count, fonts] :
         {std::pair{70, std::function(alternating)}, std::pair{5, std::function(many_names)}}) {
        std::vector<std::string> expected;
        for (int page = 0; page < count; ++page)
            expected.emplace_back(fonts(page).starts_with("/F 4") ? "B" : "A");
        EXPECT_EQ(
            read(pages_with_fonts(count, fonts), limits_with(&ResourceLimits::max_pages, 100)),
            fmt::format("{}", fmt::join(expected, "\n\n")))
            << count;
    }
}

TEST(PdfText, DeflatedContentIsReadAsFarAsItHoldsTogether) {
    std::string content;
    std::vector<std::string> lines;
    for (int line = 0; line < 40; ++line) {
        lines.push_back(fmt::format("line{}", line));
        content += show(20, 190 - 4 * line, lines.back(), 3);
    }
    const ByteSpan bytes = as_bytes(content);
    const Bytes whole =
        must(deflate_pieces(DeflateFormat::Zlib, 1, [&](std::size_t) { return bytes; }));
    // Cut before the end of its checksum, and in the middle of its blocks.
    const std::pair<std::size_t, std::size_t> cuts[] = {{0, 40}, {4, 40}, {whole.size() / 2, 12}};
    for (const auto& [cut, lines_read] : cuts) {
        const auto data = as_text(ByteSpan(whole).first(whole.size() - cut));
        const TestPdf pdf{.objects = {pdf_stream("/Filter /FlateDecode", data),
                                      "<< /Type /Page /Parent 2 0 R /Contents 4 0 R "
                                      "/Resources << /Font << /F 3 0 R >> >> >>"},
                          .page_tree = "/Count 1 /Kids [5 0 R]"};
        EXPECT_EQ(read(pdf), fmt::format("{}", fmt::join(std::span(lines).first(lines_read), "\n")))
            << cut;
    }
}

TEST(PdfText, DeflatedContentIsReadWholeWhateverFiltersAndDataGoWithIt) {
    std::string content;
    for (int line = 0; line < 40; ++line)
        content += show(20, 190 - 4 * line, fmt::format("line{}", line), 3);
    const auto deflated = [](std::string_view text) {
        const ByteSpan bytes = as_bytes(text);
        return std::string(as_text(
            must(deflate_pieces(DeflateFormat::Zlib, 1, [&](std::size_t) { return bytes; }))));
    };
    // Rows of 8 bytes, each after the byte of the PNG predictor that leaves it as it is.
    std::string predicted;
    for (std::size_t row = 0; row < content.size(); row += 8)
        predicted += '\0' + content.substr(row, 8);
    std::string hex;
    for (const char byte : deflated(content))
        hex += fmt::format("{:02x}", static_cast<unsigned char>(byte));
    const std::pair<std::string, std::string> streams[] = {
        {"/Filter /FlateDecode", deflated(content) + "\n\n% after the stream"},
        {"/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 8 >>", deflated(predicted)},
        {"/Filter [/FlateDecode /FlateDecode]", deflated(deflated(content))},
        {"/Filter [/ASCIIHexDecode /FlateDecode]", hex + ">"},
    };
    const std::string expected = read({{content}});
    for (const auto& [entries, data] : streams) {
        const TestPdf pdf{.objects = {pdf_stream(entries, data),
                                      "<< /Type /Page /Parent 2 0 R /Contents 4 0 R "
                                      "/Resources << /Font << /F 3 0 R >> >> >>"},
                          .page_tree = "/Count 1 /Kids [5 0 R]"};
        EXPECT_EQ(read(pdf), expected) << entries;
    }
}

TEST(PdfText, PagesAndTheirSeparatorsCountAgainstTheLimits) {
    const TestPdf pdf{{show(20, 100, "one"), "", show(20, 100, "two")}};
    EXPECT_EQ(read(pdf, limits_with(&ResourceLimits::max_text_chars, 8)), "one\n\ntwo");
    for (const std::uint64_t chars : {2, 7}) {
        EXPECT_EQ(read(pdf, limits_with(&ResourceLimits::max_text_chars, chars)),
                  "text_limit: 提取文本过长");
    }
    EXPECT_EQ(read(pdf, limits_with(&ResourceLimits::max_pages, 2)),
              "page_limit: PDF 页数超过限制");
    EXPECT_EQ(read(pdf, limits_with(&ResourceLimits::max_archive_bytes, pdf.pages[0].size() + 1)),
              "archive_limit: PDF 页面内容流过大");
}

}  // namespace
}  // namespace talvine::test
