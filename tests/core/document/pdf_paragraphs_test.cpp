#include <fmt/core.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/strings.hpp"
#include "base/utf.hpp"
#include "core/document/fixtures.hpp"
#include "pdf/text/text_import.hpp"

namespace talvine::test {
namespace {

constexpr double kLineStep = 12;

/// A case of a table of lines: its name, the lines printed one under the other, and the text
/// they read as.
template <typename Line>
struct LinesCase {
    const char* name;
    std::vector<Line> lines;
    std::string expected;
};

/// A case of a table of pages: its name, the page's content and the text it reads as.
struct ReadCase {
    const char* name;
    std::string content;
    std::string expected;
};

std::string read(const std::string& content, std::string_view fonts = {}) {
    return summary(document::import_text(
        "test.pdf",
        TestPdf{.pages = {content}, .fonts = fonts.empty() ? std::string() : std::string(fonts)}
            .bytes(),
        kDocumentLimits));
}

/// The text of `pages` in Helvetica, with /C for a typewriter face, on pages `box` gives the
/// size of, as "/MediaBox [0 0 400 200]", or of the default size without it.
std::string read_courier_pages(std::vector<std::string> pages, std::string box = {}) {
    return summary(document::import_text(
        "test.pdf",
        TestPdf{.pages = std::move(pages),
                .fonts = "/C << /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
                .page_entries = std::move(box)}
            .bytes(),
        kDocumentLimits));
}

/// A Chinese face as /S, each character 12 units wide at 12 points.
constexpr std::string_view kChinese =
    "/S << /Type /Font /Subtype /Type0 /BaseFont /STSong-Light /Encoding /UniGB-UCS2-H "
    "/DescendantFonts [<< /Subtype /CIDFontType0 /BaseFont /STSong-Light /CIDSystemInfo << "
    "/Registry (Adobe) /Ordering (GB1) /Supplement 2 >> >>] >>";

/// Chinese in /S at 12 points at `x`, `y`.
std::string show_chinese(double x, double y, std::u32string_view text) {
    return show_ucs2("S", 12, x, y, text);
}

/// Courier as /C beside the Chinese face as /S, for listings that hold Chinese.
const std::string kCourierAndChinese =
    "/C << /Type /Font /Subtype /Type1 /BaseFont /Courier >> " + std::string(kChinese);

/// The text of a page in `kCourierAndChinese` that `box` gives the size of.
std::string read_typed_chinese(const std::string& content,
                               std::string box = "/MediaBox [0 0 420 420]") {
    return summary(document::import_text(
        "test.pdf",
        TestPdf{.pages = {content}, .fonts = kCourierAndChinese, .page_entries = std::move(box)}
            .bytes(),
        kDocumentLimits));
}

/// Lines of Helvetica at `x`, one under the other from `top`.
std::string lines_at(double x, double top, const std::vector<std::string>& lines,
                     double size = 10) {
    std::string content;
    for (std::size_t line = 0; line < lines.size(); ++line)
        content += show(x, top - kLineStep * static_cast<double>(line), lines[line], size);
    return content;
}

/// How wide a text of Helvetica is, from the widths of its letters in thousandths of the size.
double helvetica_width(std::string_view text, double size = 10) {
    constexpr std::string_view kLetters =
        " ,0123456789ACDKNSUWacdeghilmnorstuwy.:-bfkpvxFHPTI?Rjqz;!()[]BEGJLMOVYX/&@=\\";
    constexpr int kWidths[] = {278, 278, 556, 556, 556, 556, 556, 556, 556, 556,  556, 556, 667,
                               722, 722, 667, 722, 667, 722, 944, 556, 500, 556,  556, 556, 556,
                               222, 222, 833, 556, 556, 333, 500, 278, 556, 722,  500, 278, 278,
                               333, 556, 278, 500, 556, 500, 500, 611, 722, 667,  611, 278, 556,
                               722, 222, 556, 500, 278, 278, 333, 333, 278, 278,  667, 667, 778,
                               500, 556, 833, 778, 667, 667, 667, 278, 667, 1015, 584, 278};
    double width = 0;
    for (const char c : text) {
        const std::size_t letter = kLetters.find(c);
        if (letter == std::string_view::npos) {
            ADD_FAILURE() << "No width for '" << c << "'";
            continue;
        }
        width += kWidths[letter] * size / 1000;
    }
    return width;
}

/// Lines of Helvetica centred on `middle`, one under the other from `top`.
std::string centred_at(double middle, double top, const std::vector<std::string>& lines,
                       double size = 10) {
    std::string content;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        content += show(middle - helvetica_width(lines[line], size) / 2,
                        top - kLineStep * static_cast<double>(line), lines[line], size);
    }
    return content;
}

/// The lines of a paragraph of Helvetica set to `measure`, each holding the words that fit.
std::vector<std::string> wrapped(std::string_view paragraph, double measure, double size = 10) {
    std::vector<std::string> lines;
    for (const std::string_view word : split(paragraph, " ")) {
        const std::string longer = lines.empty() ? "" : lines.back() + " " + std::string(word);
        if (!lines.empty() && helvetica_width(longer, size) <= measure)
            lines.back() = longer;
        else
            lines.emplace_back(word);
    }
    return lines;
}

/// A paragraph of Helvetica justified to `measure` from `x`, its first baseline at `top` and the
/// others a line's step under it, each line holding the words that fit; with `ends` false, its
/// last line is justified too, as one that the paragraph goes on after.
std::string justified(std::string_view paragraph, double x, double top, double measure,
                      double size = 10, bool ends = true) {
    const std::vector<std::string> lines = wrapped(paragraph, measure, size);
    std::string content;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const auto spaces = std::ranges::count(lines[line], ' ');
        const double stretch =
            (line + 1 < lines.size() || !ends) && spaces > 0
                ? (measure - helvetica_width(lines[line], size)) / static_cast<double>(spaces)
                : 0;
        content += fmt::format("BT /F {} Tf {} Tw {} {} Td ({}) Tj ET\n", size, stretch, x,
                               top - kLineStep * static_cast<double>(line), lines[line]);
    }
    return content;
}

/// A book's page that a paragraph runs on past: its running head over the paragraph, justified
/// to its last line, and its number at its foot, with `also` set under the paragraph.
std::string page_cut_at_foot(std::string_view head, std::string_view paragraph,
                             std::string_view number, std::string_view also = {}) {
    return show(20, 190, head, 8) + justified(paragraph, 20, 170, 260, 10, /*ends=*/false) +
           std::string(also) + show(150, 10, number, 8);
}

/// The head of the page facing it: the running head and the page's number at its outer edge.
std::string facing_head(std::string_view head, std::string_view number) {
    return show(20, 190, head, 8) + show(270, 190, number, 8);
}

// Lines of a paragraph as a page of Helvetica at 10 points sets them, each ending where the next
// word would not have fitted before x = 280.
const std::vector<std::string> kParagraph = {
    "The lines of a paragraph that is printed across the page",
    "run on into one another, so that a hand that writes them",
    "at another width can wrap them anew where it needs to.",
};
const std::string kJoined =
    "The lines of a paragraph that is printed across the page run on into one another, so "
    "that a hand that writes them at another width can wrap them anew where it needs to.";

/// The paragraph's first two lines, a third set by the text operators `third` from the left edge,
/// as a logo's raised and lowered letters are, and a last line that ends the sentence.
std::string with_third_line(const std::string& third, const std::string& last) {
    return lines_at(20, 180, {kParagraph[0], kParagraph[1]}) + "BT /F 10 Tf 20 156 Td " + third +
           " ET\n" + show(20, 144, last);
}

/// What a page of `with_third_line` reads as, given the words of its last two lines.
std::string after_two_lines(const std::string& rest) {
    return kParagraph[0] + " " + kParagraph[1] + " " + rest;
}

TEST(PdfParagraphs, RunningLinesJoinAndDeliberateBreaksStay) {
    const std::string heading = show(20, 196, "A Heading in Larger Type", 14);
    const std::vector<std::string> verse = {"Roses are red,", "and violets blue;",
                                            "Sugar is sweet,", "And so are you."};
    const std::vector<std::string> items = {
        "- The first item of a list, which is long enough to fill",
        "its line and run on into the next one.", "- The second item of the list."};
    const std::vector<std::string> address = {"American Astronomical Society",
                                              "1667 K Street NW, Suite 800",
                                              "Washington, DC 20006, USA"};
    const std::string table_rows =
        show(20, 180, "Total of the income from all the sources") + show(240, 180, "1,234") +
        show(20, 168, "Total of the deductions that may be taken") + show(240, 168, "567");
    const std::string code = fmt::format(
        "BT /C 10 Tf 20 180 Td (for \\(int line = 0; line < count; ++line\\) {{) Tj "
        "0 -12 Td (    write\\(line, paper, hand\\);) Tj 0 -12 Td (}}) Tj ET");
    const ReadCase cases[] = {
        {"a running paragraph", lines_at(20, 180, kParagraph), kJoined},
        {"a sentence of amounts",
         lines_at(20, 180,
                  {"Limits: $5,000 ($6,000 at 50), $4,000 in 2007 and $3,000 in 2006 if you",
                   "are at least 50, as the worksheet on the back shows."},
                  8),
         "Limits: $5,000 ($6,000 at 50), $4,000 in 2007 and $3,000 in 2006 if you are at least "
         "50, as the worksheet on the back shows."},
        {"a line of figures that ends in a word of its sentence",
         lines_at(20, 180,
                  {"The survey was held at many of the sites over two months,",
                   "(from 09/21/2005 to 11/27/2005 at 24 sites), and we obtained",
                   "643,767 patterns of 7,990 types from the answers it gave."}),
         "The survey was held at many of the sites over two months, (from 09/21/2005 to "
         "11/27/2005 at 24 sites), and we obtained 643,767 patterns of 7,990 types from the "
         "answers it gave."},
        {"a heading over it", heading + lines_at(20, 180, kParagraph),
         "A Heading in Larger Type\n" + kJoined},
        {"a wider space before the next paragraph",
         lines_at(20, 180, kParagraph) + lines_at(20, 136, kParagraph), kJoined + "\n" + kJoined},
        {"an indented first line",
         lines_at(20, 180, kParagraph) +
             show(32, 144, "The next paragraph starts further in, as its first line") +
             show(20, 132, "is indented while the lines that follow it are not."),
         kJoined + "\nThe next paragraph starts further in, as its first line is indented while "
                   "the lines that follow it are not."},
        {"entries under a heading that ends in a colon",
         show(20, 180, "colon, and start further in than the heading does:") +
             show(32, 168, "the entries under it start further in than it does."),
         "colon, and start further in than the heading does:\nthe entries under it start "
         "further in than it does."},
        {"verse", lines_at(20, 180, verse), join(verse, "\n")},
        // Short lines centred over the text, as an address under a title, each of about the
        // width of the next.
        {"an address centred over a paragraph",
         centred_at(144, 196, address) + lines_at(20, 150, kParagraph),
         join(address, "\n") + "\n" + kJoined},
        // A title's lines centred one under the other, the last two about as wide, fill no
        // measure: each is a line of its own.
        {"a title of three centred lines over a paragraph",
         centred_at(143, 200, {"The Pushbutton Module"}, 12) +
             centred_at(143, 184, {"Commands to create buttons of a form"}, 12) +
             centred_at(143, 168, {"Part of the bundle of the form project"}, 12) +
             lines_at(20, 140, kParagraph),
         "The Pushbutton Module\nCommands to create buttons of a form\nPart of the bundle of the "
         "form project\n" +
             kJoined},
        // The text runs around a picture whose caption stands beside it, further out than the
        // text's lines reach.
        {"a paragraph beside a caption",
         show(250, 186, "Figure 1", 8) + show(30, 180, kParagraph[0], 8) +
             lines_at(20, 180 - kLineStep, {kParagraph[1], kParagraph[2]}, 8) +
             show(250, 150, "Its caption.", 8),
         "Figure 1\n" + kJoined + "\nIts caption."},
        {"items of a list", lines_at(20, 180, items),
         "- The first item of a list, which is long enough to fill its line and run on into the "
         "next one.\n- The second item of the list."},
        // Items set in from the column, whose longest line ends well short of it, as in a framed
        // box, are no listing: an item's first line runs on into the line hanging under it.
        {"items set in from the column",
         lines_at(20, 180, kParagraph) +
             lines_at(40, 132, {"- A short item;", "- The second item of the box, which"}) +
             show(40 + helvetica_width("- "), 132 - 2 * kLineStep, "hangs under its text."),
         kJoined + "\n- A short item;\n- The second item of the box, which hangs under its "
                   "text."},
        // There, a mark wider than the box it is set in, whatever it reads, pushes its line's
        // text further in than the list's margin, under which the item's next line goes on.
        {"items whose marks are wider than their box",
         lines_at(20, 180, kParagraph) + show(40, 110, "(A1)") +
             show(70, 110, "The best and most fair things in") +
             show(60, 98, "the world cannot be seen.") + show(40, 86, "(A2)") +
             show(70, 86, "They must be felt."),
         kJoined + "\n(A1) The best and most fair things in the world cannot be seen.\n(A2) "
                   "They must be felt."},
        // A mark that no list names, as a bullet of a symbol font that reads "!", stands apart
        // before text whose next line hangs under it; a label before a line further out is a
        // cell.
        {"an item under a mark of any kind",
         show(20, 180, "!") + lines_at(40, 180, {kParagraph[0]}) +
             lines_at(40, 180 - kLineStep, {kParagraph[1], kParagraph[2]}),
         "! " + kJoined},
        // A term set with its text, whose lines hang under the text after it, as in a list of
        // descriptions: "tools " is 19.12 units wide at 8 points.
        {"items that hang under a word of any kind",
         show(20, 180, "tools " + kParagraph[0], 8) + show(39.12, 168, kParagraph[1], 8) +
             show(20, 156, "tools " + kParagraph[0], 8) + show(39.12, 144, kParagraph[2], 8),
         "tools " + kParagraph[0] + " " + kParagraph[1] + "\ntools " + kParagraph[0] + " " +
             kParagraph[2]},
        {"a label before lines further out",
         show(20, 180, "!") + lines_at(40, 180, {kParagraph[0]}) +
             lines_at(20, 180 - kLineStep, {kParagraph[1], kParagraph[2]}),
         "! " + kParagraph[0] + "\n" + kParagraph[1] + " " + kParagraph[2]},
        // The lowered "E" of the TeX logo reaches below the line, which still follows in step.
        {"a letter set lower",
         with_third_line("(at another width T) Tj -2.5 Ts (E) Tj 0 Ts "
                         "(X can wrap them anew where it needs) Tj",
                         "to, and then it ends."),
         after_two_lines("at another width TEX can wrap them anew where it needs to, and then it "
                         "ends.")},
        // The raised "A" of the LaTeX logo, smaller and kerned under its "L", starts the line's
        // baseline, from which the lowered "e" after "2" stands further than from the line; a
        // kern, not a space, parts it from the next word.
        {"a smaller letter set higher and a letter lower at the end of a word",
         with_third_line("[(at another width L) 360] TJ /F 7 Tf 2 Ts (A) Tj /F 10 Tf 0 Ts "
                         "[150 (TEX 2)] TJ -1.5 Ts (e) Tj 0 Ts [-300 (can wrap them where it)] TJ",
                         "needs to, and then it ends."),
         after_two_lines("at another width LATEX 2e can wrap them where it needs to, and then it "
                         "ends.")},
        // The raised "A" only a little smaller than its "L", kerned under it, is a letter of its
        // word rather than a script before the rest of it.
        {"a letter tucked under the one before it",
         with_third_line("[(at another width L) 360] TJ /F 8 Tf 2.5 Ts (A) Tj /F 10 Tf 0 Ts "
                         "[150 (TEX can wrap them anew where it)] TJ",
                         "needs to, and then it ends."),
         after_two_lines("at another width LATEX can wrap them anew where it needs to, and then "
                         "it ends.")},
        // A justified line whose one space is stretched as wide as a gap between cells, to the
        // measure of the line above.
        {"a line of a paragraph with one wide space",
         show(20, 180, kParagraph[0]) + show(20, 168, "run on into one another,") +
             show(265.13 - helvetica_width("so that a hand writes them"), 168,
                  "so that a hand writes them") +
             show(20, 156, kParagraph[2]),
         kParagraph[0] + " run on into one another, so that a hand writes them " + kParagraph[2]},
        // A term of several words in a typewriter face before its description, whose lines
        // hang under it.
        {"a description under a term of words in another face",
         "BT /C 10 Tf 20 180 Td (y ~ A + B) Tj ET\n" +
             lines_at(
                 92, 180,
                 {"Two factor model of y on A and B, with both", "of its crossed terms in it."}),
         "y ~ A + B Two factor model of y on A and B, with both of its crossed terms in it."},
        // A note in a smaller typewriter face before a description whose next line, pushed a
        // little down by a taller sign, is more than two of the note's sizes below it: the
        // lines' step is measured in the size of their text.
        {"a description under a note in smaller type",
         "BT /C 7 Tf 20 180 Td (New: 2018-03-24) Tj ET\n" +
             show(92, 180, "Select the name of the text, one of six in ta-") +
             show(92, 165.5, "ble 1, and the first is the default."),
         "New: 2018-03-24 Select the name of the text, one of six in table 1, and the first is "
         "the default."},
        // Words in a typewriter face that is set smaller start and end a line of the text.
        {"a line between words in another face",
         lines_at(20, 180, {kParagraph[0]}) +
             "BT /C 8.5 Tf 20 168 Td (hoffset) Tj /F 10 Tf ( runs on into one another, so "
             "that a hand that) Tj /C 8.5 Tf ( hbox) Tj ET\n" +
             lines_at(20, 156, {kParagraph[2]}),
         kParagraph[0] + " hoffset runs on into one another, so that a hand that hbox " +
             kParagraph[2]},
        {"rows of a table", table_rows,
         "Total of the income from all the sources\n1,234\nTotal of the deductions that may be "
         "taken\n567"},
        {"code", code, "for (int line = 0; line < count; ++line) {\nwrite(line, paper, hand);\n}"},
    };
    for (const auto& [name, content, expected] : cases) {
        EXPECT_EQ(read(content, "/C << /Type /Font /Subtype /Type1 /BaseFont /Courier >>"),
                  expected)
            << name;
    }
    // Justified lines, which all end together, and one that runs over their edge with an
    // address it could not break.
    const std::string justified_line = "and the same words run on across the line, and";
    const std::string overrun = "then at the https://example.org/an/address/too/long/to/break/here";
    std::vector<std::string> justified(4, justified_line);
    justified.push_back(overrun);
    justified.insert(justified.end(), 2, justified_line);
    justified.push_back("so that it ends.");
    EXPECT_EQ(read(lines_at(10, 190, justified, 8)), join(justified, " "));
    // An address broken after a dot of its name, or after the colon of its scheme, goes on
    // without a space; what follows one that ends in a dot of its own, after a space, as the next
    // note of a table.
    const std::vector<std::string> addresses = {
        "and the same words run on across the line, at https://www.",
        "example.org/about, and the same words at www.example.org.",
        "b the same words run on across the line, and so at https:",
        "//example.org/about it ends."};
    EXPECT_EQ(read(lines_at(10, 190, addresses, 8)),
              "and the same words run on across the line, at https://www.example.org/about, and "
              "the same words at www.example.org. b the same words run on across the line, and so "
              "at https://example.org/about it ends.");
    // A colon that ends a word before two slashes that start no name of a host, as those of a
    // comment in code or of a path, keeps its space.
    const std::vector<std::string> comments = {
        "and the same words run on across the line, and so it says:",
        "//note that the same words run on across the line, and so it ends."};
    EXPECT_EQ(read(lines_at(10, 190, comments, 8)), join(comments, " "));
}

// Theses, manuscripts and drafts for review are set with one and a half or two lines' space
// from one baseline to the next. At 10 points: 18.3 units, one and a half of a face that sets
// its lines 12.2 apart; 20.1, as LaTeX doubles the spacing of 11-point type in proportion; 24, as
// a word processor doubles it.
TEST(PdfParagraphs, ProseSetWithWideLineSpacingRunsOnWhileWiderSpaceStillPartsParagraphs) {
    // A paragraph, the next one indented and in step, then space after it, of 6 points as a word
    // processor adds, before lines that would otherwise go on with its sentence.
    const struct {
        double indent;
        double space_before;
        std::string text;
    } lines[] = {{0, 0, kParagraph[0]},  {0, 0, kParagraph[1]}, {0, 0, kParagraph[2]},
                 {12, 0, kParagraph[0]}, {0, 0, kParagraph[1]}, {0, 6, kParagraph[1]},
                 {0, 0, kParagraph[2]}};
    for (const double step : {18.3, 20.1, 24.0}) {
        std::string content;
        double baseline = 390;
        for (const auto& [indent, space_before, text] : lines) {
            baseline -= space_before;
            content += show(20 + indent, baseline, text);
            baseline -= step;
        }
        EXPECT_EQ(
            summary(document::import_text(
                "test.pdf",
                TestPdf{.pages = {content}, .page_entries = "/MediaBox [0 0 300 400]"}.bytes(),
                kDocumentLimits)),
            kJoined + "\n" + kParagraph[0] + " " + kParagraph[1] + "\n" + kParagraph[1] + " " +
                kParagraph[2])
            << step;
    }
    // The topics of a slide, each a line of its own with space between them: two steps alike
    // after lines of about one length are too few to show a spacing of the text, and the
    // topics keep their breaks.
    const std::vector<std::string> topics = {"Aims and contents", "What a sentence is",
                                             "How words are built"};
    std::string slide;
    for (std::size_t line = 0; line < topics.size(); ++line)
        slide += show(20, 390 - 24 * static_cast<double>(line), topics[line]);
    EXPECT_EQ(summary(document::import_text(
                  "test.pdf",
                  TestPdf{.pages = {slide}, .page_entries = "/MediaBox [0 0 300 400]"}.bytes(),
                  kDocumentLimits)),
              fmt::format("{}", fmt::join(topics, "\n")));
}

/// A piece of a line: its text, and whether it is set in the typewriter face /C at 8 points
/// rather than in /F at 10.
struct Piece {
    std::string_view text;
    bool typewriter = false;
};

/// A line of `pieces` from `x`, its spaces stretched to reach x 360 unless it is `last`.
std::string mixed_line(std::initializer_list<Piece> pieces, double y, bool last = false,
                       double x = 60) {
    constexpr double kMeasure = 300;
    constexpr double kCourierAdvance = 0.6 * 8;
    double width = 0;
    std::ptrdiff_t spaces = 0;
    std::string shown;
    for (const auto& [text, typewriter] : pieces) {
        width +=
            typewriter ? kCourierAdvance * static_cast<double>(text.size()) : helvetica_width(text);
        spaces += std::ranges::count(text, ' ');
        shown += fmt::format("{} ({}) Tj ", typewriter ? "/C 8 Tf" : "/F 10 Tf", text);
    }
    const double stretch = last ? 0 : (kMeasure - width) / static_cast<double>(spaces);
    return fmt::format("BT {} Tw {} {} Td {}ET\n", stretch, x, y, shown);
}

TEST(PdfParagraphs, ALineEndingInATypewriterWordRunsOnAtItsParagraphsStep) {
    // Options set out before the text's edge, mostly in a smaller typewriter face and ending in
    // it, each with a version mark in the margin set a little under it, in type a little smaller
    // than the text's, and a description a line's step of 13 under it. The marks stand between
    // an option and its description, no paragraph going on past them, so they are no notes of
    // the margin but lines among the text's: most steps after a line that ends in the typewriter
    // face are those to the marks.
    std::string content;
    double y = 270;
    for (int option = 0; option < 3; ++option) {
        content += mixed_line({{"The option "}, {"spelling = modern or old", true}}, y,
                              /*last=*/true, 50);
        content += show(20, y - 5.5, "v1.46", 9.2);
        content +=
            mixed_line({{"These values refer to the conventions of spelling that the"}}, y - 13);
        content += mixed_line({{"language has had over the centuries of its use."}}, y - 26,
                              /*last=*/true);
        y -= 52;
    }
    // A paragraph at that step, one of whose lines ends in a value in the typewriter face; with
    // space before its last line, that line is none of it.
    const std::string first =
        "These variants refer to different spelling conventions. The classic one does not use "
        "the letters U and v, nor does the medieval";
    const std::string last = "variant of the church, which the table shows for each month.";
    for (const double space : {0.0, 6.0}) {
        std::string page = content;
        page += mixed_line({{"These variants refer to different spelling conventions. The"}}, y);
        page += mixed_line(
            {{"classic one does not use the letters U and v, nor does the "}, {"medieval", true}},
            y - 13);
        page += mixed_line({{last}}, y - 26 - space, /*last=*/true);
        const std::string text = read_courier_pages({page}, "/MediaBox [0 0 400 300]");
        EXPECT_TRUE(text.ends_with(first + (space == 0 ? " " : "\n") + last)) << text;
    }
}

TEST(PdfParagraphs, LinesThatAllEndInASmallerFaceKeepToTheirOwnStep) {
    // Every line ends in a word of a smaller typewriter face, so no line ends in the size of its
    // text: the lines that end as they do show its step, and a quarter of a line's space more
    // before the last line parts it from them.
    const std::string first =
        "The values of this key are read in the order given, as first and then each of the "
        "others in turn, up to the one named last which ends the list, though a later setting "
        "may add to list";
    const std::string last = "in the same way as the command that sets keys";
    for (const double space : {0.0, 3.0}) {
        std::string page;
        page += mixed_line(
            {{"The values of this key are read in the order given, as "}, {"first", true}}, 270);
        page += mixed_line(
            {{"and then each of the others in turn, up to the one named "}, {"last", true}}, 258);
        page += mixed_line(
            {{"which ends the list, though a later setting may add to "}, {"list", true}}, 246);
        page += mixed_line({{"in the same way as the command that sets "}, {"keys", true}},
                           234 - space, /*last=*/true);
        const std::string text = read_courier_pages({page}, "/MediaBox [0 0 400 300]");
        EXPECT_EQ(text, first + (space == 0 ? " " : "\n") + last) << space;
    }
}

TEST(PdfParagraphs, ALineSetInASmallerFaceKeepsTheStepOfItsParagraph) {
    // Names of menus in a smaller typewriter face among the text at a step of 14: the second
    // line of the paragraph starts and ends in a name, so measured by its own size its step is
    // wide, where the lines that end in a name and start in the text's size show 1.4 sizes, and
    // most of the glyphs of the line under it are of names too. It keeps the step that brought
    // it under the line before; with a quarter of a line's space more under it, it ends its
    // paragraph.
    const std::string first =
        "To keep the brackets clean, open the dialog and find the page of the editor "
        "Workarounds and turn off the option Display Options and choose";
    const std::string last = "and Disable Fixed Pitch Of Characters here. It draws them well.";
    for (const double space : {0.0, 3.5}) {
        std::string page;
        page += mixed_line({{"Each setting is read when the editor starts, from the file of "},
                            {"Settings", true}},
                           280);
        page += mixed_line({{"the user, and written back at exit when it has changed."}}, 266,
                           /*last=*/true);
        page +=
            mixed_line({{"To keep the brackets clean, open the dialog and find the page of the "},
                        {"editor", true}},
                       238);
        page += mixed_line({{"Workarounds ", true},
                            {"and turn off the option "},
                            {"Display Options ", true},
                            {"and "},
                            {"choose", true}},
                           224);
        page += mixed_line(
            {{"and "}, {"Disable Fixed Pitch Of Characters", true}, {" here. It draws them well."}},
            210 - space, /*last=*/true);
        const std::string text = read_courier_pages({page}, "/MediaBox [0 0 400 300]");
        EXPECT_TRUE(text.ends_with(first + (space == 0 ? " " : "\n") + last)) << space << text;
    }
}

TEST(PdfParagraphs, AWordFramedInALineWidensItsStepWithinTheParagraph) {
    // The fourth line of a justified paragraph frames its third word, with a blank of 3.4 units
    // between the glyphs and the rules, which reach four units over the line's em box and two
    // under it, as a framed command name: the line stands a point of gap under the ink of the
    // line before, three units further down than the usual step. TeX strokes the rules or fills
    // them as bars. A shadow three units thick under the frame sets the line after as far below
    // it, which may be the paragraph's last word alone. Space added above or below the framed
    // line parts the paragraph there. A paragraph follows, so that the page shows its usual step.
    const std::vector<std::string> wrapped_lines = wrapped(
        "Any kind of box will do here as long as the contents of the box are set on the "
        "baseline of the line around them like in a framed word so that the numbers of "
        "the equations come out where they should be and the box around the display "
        "takes the height of what it holds",
        200);
    ASSERT_GE(wrapped_lines.size(), 6U);
    const std::size_t framed = 3;
    const std::vector<std::string_view> words = split(wrapped_lines[framed], " ");
    constexpr double kSeparation = 3.4;
    struct Case {
        const char* name;
        bool filled;
        bool shadow;
        double space_above;
        double space_below;
        bool last_word_under;
        bool joined_above;
        bool joined_below;
    };
    const Case cases[] = {
        {"framed", false, false, 0, 0, false, true, true},
        {"filled rules", true, false, 0, 0, false, true, true},
        {"with a shadow", false, true, 0, 0, false, true, true},
        {"over the last word", true, true, 0, 0, true, true, true},
        {"space before", false, false, 3, 0, false, false, true},
        {"space after the shadow", false, true, 0, 3, false, true, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = wrapped_lines;
        if (c.last_word_under) {
            lines.resize(framed + 1);
            lines.emplace_back("there.");
        }
        std::string content;
        double y = 180;
        for (std::size_t index = 0; index < lines.size(); ++index) {
            const std::string& line = lines[index];
            if (index == framed)
                y -= 15 + c.space_above;
            else if (index == framed + 1)
                y -= (c.shadow ? 16 : 13) + c.space_below;
            else if (index > 0)
                y -= kLineStep;
            const bool last = index + 1 == lines.size();
            const auto spaces = static_cast<double>(std::ranges::count(line, ' '));
            const double stretch = last ? 0 : (200 - helvetica_width(line)) / spaces;
            content += fmt::format("BT /F 10 Tf {} Tw 20 {} Td ({}) Tj ET\n", stretch, y, line);
            if (index != framed) continue;
            const std::string before = fmt::format("{} {} ", words[0], words[1]);
            const double x0 = 20 + helvetica_width(before) + 2 * stretch - kSeparation;
            const double x1 = x0 + helvetica_width(words[2]) + 2 * kSeparation;
            const double foot = y - 4;
            const double top = y + 12;
            if (c.filled) {
                content += fmt::format(
                    "{0} {1} {2} 0.4 re f {0} {3} {2} 0.4 re f {0} {1} 0.4 16 re f "
                    "{4} {1} 0.4 16 re f\n",
                    x0, foot, x1 - x0, top - 0.4, x1 - 0.4);
            } else {
                content += fmt::format("0.4 w {} {} {} 16 re S\n", x0, foot, x1 - x0);
            }
            if (c.shadow) {
                content += fmt::format("{} {} {} 3 re f {} {} 3 16 re f\n", x0 + 3, foot - 3,
                                       x1 - x0, x1, foot - 3);
            }
        }
        content += justified(
            "The point is that the box must be set on the baseline of the line for the numbers "
            "to come out right.",
            20, y - 18, 200);
        const std::string text = read(content);
        const auto joint = [&](std::size_t index, bool joined) {
            return lines[index] + (joined ? " " : "\n") + lines[index + 1];
        };
        EXPECT_NE(text.find(joint(framed - 1, c.joined_above)), std::string::npos) << c.name << "\n"
                                                                                   << text;
        EXPECT_NE(text.find(joint(framed, c.joined_below)), std::string::npos) << c.name << "\n"
                                                                               << text;
    }
}

TEST(PdfParagraphs, AFramedWordWithItsShadowKeepsTheLastWordOfItsLineUnderIt) {
    // A sentence shown apart between paragraphs, its first line holding a framed word with a
    // shadow under it, its last word alone on the next line a point of gap under the shadow.
    std::string content = justified(
        "The package draws the shadow of a box on the baseline of the line, and a framed word "
        "with its shadow is set as follows:",
        20, 180, 200);
    const std::string line = "A line of text for the framed words and showing the";
    const double x0 = 30 + helvetica_width("A line of text for the ") - 1;
    const double x1 = x0 + helvetica_width("framed words") + 2;
    content += show(30, 130, line);
    content += fmt::format("0.4 w {} 126 {} 16 re S {} 123 {} 3 re f {} 123 3 16 re f\n", x0,
                           x1 - x0, x0 + 3, x1 - x0, x1);
    content += show(30, 114, "shadow.");
    content += justified(
        "The point is that the box must be set on the baseline of the line for the numbers to "
        "come out right.",
        20, 92, 200);
    EXPECT_NE(
        read(content).find("shadow is set as follows:\n" + line + " shadow.\nThe point is that"),
        std::string::npos)
        << read(content);
}

TEST(PdfParagraphs, TheRowsOfATableWhoseCellsAreFramedEachKeepTheirBreaks) {
    // A table under a paragraph, each of its cells framed on its own, as word processors draw
    // the borders of a table: the texts of a row stand close enough to be one segment, the
    // frame of its middle cell lies within it, and the rows fill the measure of the paragraph.
    // The rules of a cell run on into those of the cells beside it, as a frame drawn around a
    // word of a line does not, and the rows, set further apart than the lines of the text,
    // stay apart.
    constexpr double kMeasure = 240;
    constexpr double kRowStep = 18;
    std::string content = justified(
        "The rows below are set in a table whose cells are drawn each in a frame of their own, "
        "as word processors draw the borders of a table, and the rows fill the measure.",
        20, 180, kMeasure);
    const std::vector<std::vector<std::string>> rows = {
        {"Lines of a paragraph", "are set at one step", "and run on"},
        {"Rows of a table keep", "their breaks where", "they end there"},
        {"Every cell of it has", "a frame of its own", "as it is drawn"},
    };
    double y = 135;
    for (const std::vector<std::string>& row : rows) {
        double letters = 0;
        for (const std::string& cell : row)
            letters += helvetica_width(cell);
        const double gap = (kMeasure - letters) / 2;
        double x = 20;
        for (const std::string& cell : row) {
            const double width = helvetica_width(cell);
            content += show(x, y, cell);
            content +=
                fmt::format("0.4 w {} {} {} {} re S\n", x - gap / 2, y - 6, width + gap, kRowStep);
            x += width + gap;
        }
        y -= kRowStep;
    }
    content += justified(
        "The point is that the rows stay apart from one another as they are printed on the page.",
        20, y - 6, kMeasure);
    const std::string text = read(content);
    EXPECT_NE(text.find("they end there\nEvery cell"), std::string::npos) << text;
}

TEST(PdfParagraphs, UnderlinedHeadingsOneUnderAnotherFrameNoWordBetweenThem) {
    // Paragraphs of one full line each, set a paragraph's space apart, each led in by an
    // underlined heading of one width, with change bars in the margin: the underline of a line
    // and that of the line under it stand over and under the second heading as the rules of a
    // box drawn around it would, but nothing draws the box's sides, and the paragraphs stay
    // apart.
    constexpr double kMeasure = 250;
    std::string content = justified(
        "The steps below are each a paragraph of their own, led in by the number of the step, "
        "which is underlined, and set apart from the next by a space. The paragraphs of the "
        "text around them are set at a step of their own, the step of the page, and run on "
        "from line to line as long as they go.",
        20, 280, kMeasure);
    const std::vector<std::string> steps = {
        "Step 1. Mix the flour and the salt in a bowl and make it",
        "Step 2. Pour in the water a little at a time and stir it in",
        "Step 3. Knead the dough on a board until it is smooth",
    };
    double y = 200;
    for (const std::string& step : steps) {
        content += justified(step, 20, y, kMeasure, 10, /*ends=*/false);
        content += fmt::format("0.5 w 20 {0} m {1} {0} l S 14 {2} m 14 {3} l S\n", y - 1.5,
                               20 + helvetica_width("Step 1."), y - 3, y + 9);
        y -= 18;
    }
    content += justified(
        "The dough is then ready to be rolled out and cut, and the pieces are laid on a tray to "
        "rise for an hour in a warm place before they go into the oven.",
        20, y - 4, kMeasure);
    const std::string text = read_courier_pages({content}, "/MediaBox [0 0 300 300]");
    EXPECT_NE(text.find("make it\nStep 2."), std::string::npos) << text;
    EXPECT_NE(text.find("stir it in\nStep 3."), std::string::npos) << text;
}

TEST(PdfParagraphs, ADisplayedLineEndingInASmallerFigureKeepsToTheStepOfItsText) {
    // Three formulas one under another at a step wider than the text's, each ending in a figure
    // set smaller and a little lower, too little to be read as a script: no line of the page ends
    // in that size but these, and the formulas are read at the step of the text they are set in.
    std::string content =
        lines_at(20, 280,
                 {"At this stage, everything is fully expanded and back in the input",
                  "order. We carry out three phases, and in the first we need all of",
                  "the input co-ordinates of the curve:"});
    for (const char* name : {"x", "y", "z"}) {
        const double y = 238 - 15 * (*name - 'x');
        content += fmt::format(
            "BT /F 10 Tf 150 {} Td ({}1 = \\(1 - p\\)x1 - px) Tj /F 7 Tf -1.5 Ts (2) Tj ET\n", y,
            name);
    }
    content += lines_at(20, 190,
                        {"In the second stage, we can drop the final point of the curve and",
                         "work with the points that are left over from the first stage."});
    EXPECT_EQ(read_courier_pages({content}, "/MediaBox [0 0 500 300]"),
              "At this stage, everything is fully expanded and back in the input order. We carry "
              "out three phases, and in the first we need all of the input co-ordinates of the "
              "curve:\nx1 = (1 - p)x1 - px2\ny1 = (1 - p)x1 - px2\nz1 = (1 - p)x1 - px2\nIn the "
              "second stage, we can drop the final point of the curve and work with the points "
              "that are left over from the first stage.");
}

TEST(PdfParagraphs, PiecesOfOneLineOnOneBaselineShowNoStepOfTheText) {
    // A list at a step of 12, one line of which is parted at a gap, over a paragraph at a step
    // of 15: the step of next to nothing between the two pieces of the parted line is none
    // between lines, and the paragraph's lines follow one another at its own step.
    std::string content;
    double y = 280;
    for (const char* line :
         {"Take the cover off the pump and lay it down", "Clean the filter in warm water",
          "Dry the parts of the pump on a soft cloth", "Put the cover back on the pump again"}) {
        content += show(20, y, line);
        if (std::string_view(line).starts_with("Clean"))
            content += show(250, y - 0.01, "and let it dry");
        y -= 12;
    }
    const std::vector<std::string> paragraph = {
        "The parts of the machine are listed in the table that follows",
        "this paragraph, each with the page that tells how to take it",
        "apart and how to put it together again after cleaning it well,",
        "and the table after it lists the tools that each part needs."};
    y -= 13;
    for (const std::string& line : paragraph) {
        content += show(20, y, line);
        y -= 15;
    }
    const std::string text = read_courier_pages({content}, "/MediaBox [0 0 500 300]");
    EXPECT_TRUE(text.ends_with("\n" + fmt::format("{}", fmt::join(paragraph, " ")))) << text;
}

TEST(PdfParagraphs, APieceOfAFormulaOffTheLineStaysWithTheTextItStandsBy) {
    // The third line of the paragraph up to an operator, a limit under it, and the line's text
    // after the operator. A limit that starts under the operator's second letter is no script
    // of it.
    const std::string before = "at another width lim";
    const double operator_start = 20 + helvetica_width("at another width ");
    const std::string after = "x can wrap them anew where it needs";
    const std::string last = "to, and then it ends.";
    const ReadCase cases[] = {
        // The lowered "E" of the LaTeX logo, kerned under its "T" further than letters are,
        // further off the line's baseline than the raised "A" that starts it lets it share.
        {"a letter set lower, kerned far under the one before it",
         with_third_line("[(at another width L) 360] TJ /F 7 Tf 2 Ts (A) Tj /F 10 Tf 0 Ts "
                         "[150 (T)] TJ -2.2 Ts [220 (E)] TJ 0 Ts "
                         "[70 (X can wrap them anew where it needs)] TJ",
                         last),
         after_two_lines("at another width LATEX can wrap them anew where it needs to, and then "
                         "it ends.")},
        // The limit goes after its operator, not among its letters.
        {"a limit under an operator",
         lines_at(20, 180, {kParagraph[0], kParagraph[1]}) + show(20, 156, before) +
             show(operator_start + 2.3, 150, "n=1", 6) +
             show(20 + helvetica_width(before + " "), 156, after) + show(20, 144, last),
         after_two_lines("at another width limn=1 x can wrap them anew where it needs to, and "
                         "then it ends.")},
        // A line of smaller type under a heading, and a displayed formula with a limit under it
        // between two paragraphs, are lines of their own.
        {"a line in smaller type under a heading",
         lines_at(20, 180, {"A paragraph before the heading."}) +
             show(20, 150, "Fonts in Sizes", 28) + show(20, 130.8, "12", 12) +
             lines_at(20, 110, kParagraph),
         "A paragraph before the heading.\nFonts in Sizes\n12\n" + kJoined},
        {"a displayed formula between paragraphs",
         lines_at(20, 180, {kParagraph[0], "ends here:"}) + show(120, 144, "y = lim x") +
             show(120 + helvetica_width("y ") + 5.84 + helvetica_width(" ") + 2.3, 138, "n=1", 6) +
             lines_at(20, 120, kParagraph),
         kParagraph[0] + " ends here:\ny = limn=1 x\n" + kJoined},
    };
    for (const auto& [name, content, expected] : cases)
        EXPECT_EQ(read(content), expected) << name;
}

TEST(PdfParagraphs, AnAccentOrASignSetAboveTheLineStaysAtItsPlaceInIt) {
    // The third line of the paragraph holds a capital or a gap that a piece of a formula stands
    // over or in, higher than the line's other glyphs, as TeX sets the hat over a capital and the
    // root sign before its radicand. /Y is Symbol, whose "\326" is the root sign.
    const std::string start = "at another width ";
    const std::string rest = " can wrap them anew where it needs";
    const std::string last = "to, and then it ends.";
    const double capital = 20 + helvetica_width(start);
    const double radicand = capital + 5.49;
    const auto third = [&](const std::string& text) {
        return lines_at(20, 180, {kParagraph[0], kParagraph[1]}) + show(20, 156, text);
    };
    const ReadCase cases[] = {
        // The hat, a third of an em wide, over the middle of the "A", higher than a small
        // letter's accent by the capital's height over the small letters: on the line, it makes
        // the accented letter.
        {"an accent over a capital",
         third(start + "A" + rest) + show(capital + 1.67, 159.3, "\\303") + show(20, 144, last),
         after_two_lines("at another width Â can wrap them anew where it needs to, and then it "
                         "ends.")},
        // The root sign hangs from the bar over its radicand, so its baseline lies most of a line
        // higher; the line parts for it, and the figure under the bar follows it at once.
        {"a root sign in a gap of the line",
         show(20, 156, start) + "BT /Y 10 Tf " + fmt::format("{} 164.3", capital) +
             " Td (\\326) Tj ET\n" + show(radicand, 156, "2" + rest) +
             lines_at(20, 180, {kParagraph[0], kParagraph[1]}) + show(20, 144, last),
         after_two_lines("at another width √2 can wrap them anew where it needs to, and then it "
                         "ends.")},
        // Set after a word space, with its radicand a hair after it, no glyph of the line lies
        // under the sign or within a word's gap of it: the glyph after it stands for the line.
        {"a root sign a hair before its radicand",
         show(20, 156, start) + "BT /Y 10 Tf " + fmt::format("{} 164.3", capital) +
             " Td (\\326) Tj ET\n" + show(radicand + 0.01, 156, "2" + rest) +
             lines_at(20, 180, {kParagraph[0], kParagraph[1]}) + show(20, 144, last),
         after_two_lines("at another width √2 can wrap them anew where it needs to, and then it "
                         "ends.")},
        // A figure in the text's size raised into a gap of the line, as the number of a line of a
        // listing above, is no sign of a formula there.
        {"a figure in a gap of the line",
         show(20, 156, start) + show(capital, 163, "4") +
             show(capital + 5.57, 156, "can wrap them anew where it needs") +
             lines_at(20, 180, {kParagraph[0], kParagraph[1]}) + show(20, 144, last),
         after_two_lines("at another width can wrap them anew where it needs to, and then it "
                         "ends.\n\n4")},
        // A quotation mark hung before a line of verse, over its first letter, is no accent of it.
        {"a quotation mark over a line's first letter",
         show(20, 192, "And every sentence sawst with sobernesse:") + show(20, 175.7, "\\272") +
             show(20, 168, "Wherefore unbend thine angry brows, dear child,"),
         "And every sentence sawst with sobernesse:\n”\nWherefore unbend thine angry brows, dear "
         "child,"},
    };
    for (const auto& [name, content, expected] : cases) {
        EXPECT_EQ(read(content, "/Y << /Type /Font /Subtype /Type1 /BaseFont /Symbol >>"), expected)
            << name;
    }
}

// TeX sets baselines a fixed step apart unless the ink of two lines would come closer than a small
// gap, and then sets that gap between them: the step grows while the blank between the lines
// stays small. Space between paragraphs adds blank paper between the ink instead.
TEST(PdfParagraphs, ALinePushedDownByWhatItHoldsRunsOnWhileBlankPaperStillPartsIt) {
    // The paragraph's first line, a second that holds `second`, set by the text operators at its
    // start, a third `down` under it that holds `third`, and a last line a step under the third.
    // /Y is Symbol, whose "\326" is the root sign.
    const auto paragraph = [](const std::string& second, double down, const std::string& third,
                              const std::string& extra = {}) {
        const double baseline = 168 - down;
        return show(20, 180, kParagraph[0]) + "BT /F 10 Tf 20 168 Td " + second + " ET\n" +
               "BT /F 10 Tf 20 " + fmt::format("{}", baseline) + " Td " + third + " ET\n" + extra +
               show(20, baseline - kLineStep, "to, and then it ends.");
    };
    const std::string plain = "(" + kParagraph[1] + ") Tj";
    // A subscript 2 units under the line, whose foot lies 3.4 units under it.
    const std::string subscript =
        "(run on into one another, so that a hand x) Tj /F 7 Tf -2 Ts "
        "(j) Tj /F 10 Tf 0 Ts ( writes them) Tj";
    // One lowered further, which stands as a script of its letter: its foot lies 4.4 units
    // under the line, where the line's box reaches 2.
    const std::string script =
        "(run on into one another, so that a hand x) Tj /F 7 Tf -3 Ts "
        "(j) Tj /F 10 Tf 0 Ts ( writes them) Tj";
    // A script of that script, lowered 2 units more in 5 points: its foot lies 6 units under.
    const std::string deeper =
        "(run on into one another, so that a hand x) Tj /F 7 Tf -3 Ts "
        "(j) Tj /F 5 Tf -5 Ts (k) Tj /F 10 Tf 0 Ts ( writes them) Tj";
    const std::string start = "at another width ";
    const double capital = 20 + helvetica_width(start);
    // The root sign hangs from the bar over its radicand, 9.9 units over its line, which TeX
    // sets a unit under the foot of the subscript above.
    const auto root = [&](double down) {
        return fmt::format("BT /Y 10 Tf {} {} Td (\\326) Tj ET\n", capital, 168 - down + 9.9);
    };
    const std::string radicand = fmt::format(
        "({}) Tj {} 0 Td (2 can wrap them anew where it needs) Tj", start, capital + 5.49 - 20);
    // The "E" of a logo, lowered and a hair larger than the text, as in a face of its own, on
    // whose baseline the line then stands: the step to it looks wider, the ink keeps its place.
    const std::string lowered =
        "(at another width T) Tj /F 10.05 Tf -2.5 Ts (E) Tj /F 10 Tf 0 Ts "
        "(X can wrap them anew where it needs) Tj";
    // A mark raised in the line before, a hair larger than its text, on which that line stands.
    const std::string raised =
        "(run on into one) Tj /F 10.05 Tf 2.5 Ts (*) Tj /F 10 Tf 0 Ts "
        "( another, so that a hand that writes them) Tj";
    const std::string wrap = "(at another width can wrap them anew where it needs) Tj";
    // The "E" of a logo lowered in its own size, which the line does not stand on: its box
    // reaches 4.2 units under the line.
    const std::string logo_above =
        "(run on into one another, so that a hand T) Tj -2.2 Ts (E) Tj 0 Ts (X writes them) Tj";
    const std::string with_subscript =
        kParagraph[0] + " run on into one another, so that a hand xj writes them";
    const std::string with_script =
        kParagraph[0] + " run on into one another, so that a hand x_{j} writes them";
    const std::string rooted =
        "at another width √2 can wrap them anew where it needs to, and then it ends.";
    const std::string logo =
        "at another width TEX can wrap them anew where it needs to, and then it ends.";
    const std::string with_mark =
        kParagraph[0] + " run on into one* another, so that a hand that writes them";
    const std::string after_mark =
        "at another width can wrap them anew where it needs to, and then it ends.";
    const std::string after_two = kParagraph[0] + " " + kParagraph[1];
    // The numerator of a fraction in the text's size, raised 6.8 units into a gap of the next
    // line before its closing bracket, the line's ink a unit under the foot of the line above
    // where TeX sets it 17 units under that line.
    const std::string before_fraction = "at another width [x = ";
    const std::string fraction =
        "[(" + before_fraction + ") -700 (] can wrap them anew where it needs)] TJ";
    const auto numerator = [&](double down) {
        return show(20 + helvetica_width(before_fraction), 168 - down + 6.8, "A");
    };
    const std::string with_fraction =
        "at another width [x = A] can wrap them anew where it needs to, and then it ends.";
    const std::string with_logo =
        kParagraph[0] + " run on into one another, so that a hand TEX writes them";
    const ReadCase cases[] = {
        {"a root sign in the next line", paragraph(subscript, 14.3, radicand, root(14.3)),
         with_subscript + " " + rooted},
        // TeX's gap lies between the lines' boxes, and the box of a root holds a kern as thick
        // as its bar over it: the blank over the sign is 1.4 units.
        {"a root sign and its kern in the next line",
         paragraph(subscript, 14.7, radicand, root(14.7)), with_subscript + " " + rooted},
        {"a root sign under a script", paragraph(script, 15.3, radicand, root(15.3)),
         with_script + " " + rooted},
        {"a root sign under a script of a script", paragraph(deeper, 16.9, radicand, root(16.9)),
         kParagraph[0] + " run on into one another, so that a hand x_{j_{k}} writes them " +
             rooted},
        {"a lowered letter", paragraph(plain, kLineStep, lowered), after_two + " " + logo},
        {"a raised piece in the line before", paragraph(raised, kLineStep, wrap),
         with_mark + " " + after_mark},
        {"a raised numerator in the next line", paragraph(plain, 17, fraction, numerator(17)),
         after_two + " " + with_fraction},
        // Six units of space between paragraphs, over the steps that the same lines take.
        {"blank paper over a root sign", paragraph(subscript, 20.3, radicand, root(20.3)),
         with_subscript + "\n" + rooted},
        {"blank paper over a lowered letter", paragraph(plain, 18, lowered),
         after_two + "\n" + logo},
        {"blank paper under a raised piece", paragraph(raised, 18, wrap),
         with_mark + "\n" + after_mark},
        {"blank paper over a raised numerator", paragraph(plain, 23, fraction, numerator(23)),
         after_two + "\n" + with_fraction},
        // A fifth of the size between paragraphs, under the lowered letter of a logo, which
        // leaves 1.85 units of blank between the lines' boxes.
        {"a little blank paper under a lowered letter", paragraph(logo_above, 14.05, wrap),
         with_logo + "\n" + after_mark},
    };
    for (const auto& [name, content, expected] : cases) {
        EXPECT_EQ(read(content, "/Y << /Type /Font /Subtype /Type1 /BaseFont /Symbol >>"), expected)
            << name;
    }
    // The same lines twice as large, in 20-point type: TeX's gap over the root stays 1.4 points,
    // and 2 points of space between paragraphs over it are blank paper, though in 10-point type
    // the blank they leave, 0.17 of the size, would be about the gap.
    const ReadCase larger[] = {
        {"a root sign in larger type", paragraph(subscript, 14, radicand, root(14)),
         with_subscript + " " + rooted},
        {"a little blank paper over a root sign in larger type",
         paragraph(subscript, 15, radicand, root(15)), with_subscript + "\n" + rooted},
    };
    for (const auto& [name, content, expected] : larger) {
        EXPECT_EQ(summary(document::import_text(
                      "test.pdf",
                      TestPdf{.pages = {"q 2 0 0 2 0 0 cm\n" + content + "Q\n"},
                              .fonts = "/Y << /Type /Font /Subtype /Type1 /BaseFont /Symbol >>",
                              .page_entries = "/MediaBox [0 0 600 400]"}
                          .bytes(),
                      kDocumentLimits)),
                  expected)
            << name;
    }
}

// A sentence runs over the page turn into the first line of the next page, under its running
// head, and on into a line that a root sign over a subscript pushes down, as TeX sets lines whose
// ink would come closer than its usual gap: the first line is no line of the head, and the
// sentence runs on through the lines that follow it, wherever the head is written.
TEST(PdfParagraphs, ASentenceRunsOnPastThePageTurnIntoALinePushedDownByARootSign) {
    // /Y is Symbol, whose "\326" is the root sign. The sign hangs from the bar over its radicand,
    // `rise` over its line, which stands `down` under the first line of the page, a unit under
    // the foot of that line's subscript.
    const auto second_page = [](double rise, double down) {
        const double baseline = 170 - down;
        const std::string start = "at another width ";
        const double sign = 20 + helvetica_width(start);
        return facing_head("A Running Head", "2") +
               "BT /F 10 Tf 20 170 Td (run on into one another, so that a hand x) Tj /F 7 Tf -2 "
               "Ts (j) Tj /F 10 Tf 0 Ts ( writes them) Tj ET\n" +
               fmt::format(
                   "BT /F 10 Tf 20 {} Td ({}) Tj {} 0 Td (2) Tj /F 7 Tf -2 Ts (jj) Tj "
                   "/F 10 Tf 0 Ts ( can wrap them anew where it) Tj ET\n",
                   baseline, start, sign + 5.49 - 20) +
               fmt::format("BT /Y 10 Tf {} {} Td (\\326) Tj ET\n", sign, baseline + rise) +
               lines_at(20, baseline - kLineStep,
                        {"needs to, and then the paragraph of the page ends at", "last."});
    };
    const std::string first_page = show(20, 190, "A Running Head", 8) +
                                   lines_at(20, 170, {kParagraph[0], kParagraph[1]}) +
                                   show(140, 10, "- 1 -", 8);
    const std::string expected = "A Running Head\n" + kParagraph[0] + " " + kParagraph[1] +
                                 " run on into one another, so that a hand xj writes them at "
                                 "another width √2jj can wrap them anew where it needs to, "
                                 "and then the paragraph of the page ends at last.";
    const struct {
        const char* name;
        double rise;
    } cases[] = {
        // A root as tall as the text's capitals, and one over a taller radicand, which pushes
        // the line further down than a line and a half.
        {"a root over a capital", 9.9},
        {"a root over a hat on a capital", 12.6},
        {"a root over a tall radicand", 15},
    };
    for (const auto& [name, rise] : cases) {
        const double down = 3.4 + 1 + rise;
        const std::string text = summary(document::import_text(
            "test.pdf",
            TestPdf{.pages = {first_page, second_page(rise, down)},
                    .fonts = "/Y << /Type /Font /Subtype /Type1 /BaseFont /Symbol >>"}
                .bytes(),
            kDocumentLimits));
        EXPECT_TRUE(text.starts_with(expected)) << name << "\n" << text;
    }
}

// A sentence cut at the page's foot ends in the short first line of the next page, over a tree
// drawn under it whose top node stands in step beside the line's end: the lone glyph is a part of
// the figure, not a listing that the line opens, and the sentence goes on into the line.
TEST(PdfParagraphs, ASentenceGoesOnIntoAShortLineOverAFigureThatHeadsTheNextPage) {
    const std::string paragraph =
        "The hidden feature of the package, already introduced, which injects code into the "
        "macro expansion, allows to redefine these commands within the scope of a single";
    const std::string last = "node, as in the root of";
    const std::string after = "This effect is obtained by the code shown here.";
    const std::string second_page = facing_head("Drawing Trees", "16") + show(20, 170, last) +
                                    show(150, 158, "q") + show(140, 146, "Kim") +
                                    show(170, 134, "The box") + show(20, 110, after);
    const std::string text = summary(document::import_text(
        "test.pdf",
        TestPdf{.pages = {page_cut_at_foot("Drawing Trees", paragraph, "15"), second_page}}.bytes(),
        kDocumentLimits));
    EXPECT_EQ(text, "Drawing Trees\n" + paragraph + " " + last +
                        "\n\n15\n\nDrawing Trees\n16\n\nq\nKim\nThe box\n" + after);
}

// A page of code under headings set larger than the text ends in the first lines of a paragraph,
// in the text's size and smaller than most of the page's words, which go on over the page
// number and the next page's running head: they are no notes at the foot, and the sentence runs
// on into the next page where that goes on in small letters where its lines start, but not where
// it opens an item or a heading.
TEST(PdfParagraphs, AParagraphAtThePageFootUnderAHeadingGoesOnOverTheTurn) {
    const std::string paragraph =
        "Switching to another style of the letters of a formula was done with commands that "
        "change the font to reach the";
    const std::vector<std::string> lines = wrapped(paragraph, 260);
    ASSERT_EQ(lines.size(), 2U);
    double y = 140;
    const std::vector<std::string> code = {"keys_define:nn { mathface }", "{",
                                           "version .tl_set:N = l_version_tl", "}"};
    const std::string title = "Commands for the Text of Formulas\nSetting the Face of the Formulas";
    const std::string first_page =
        show(20, 180, "Commands for the Text of Formulas", 14) +
        show(20, 160, "Setting the Face of the Formulas", 12) + courier_lines(code, y) +
        show(20, 76, "Hooks into the Commands of the Format", 12) +
        justified(paragraph, 20, 50, 260, 10, /*ends=*/false) + show(150, 10, "45", 8);
    const std::string head = facing_head("Commands for the Text of Formulas", "46");
    const std::string rest =
        "This is not as simple with the fonts of today, which hold all of "
        "their letters in one face.";
    const std::string start = fmt::format("{}\n{}\n", title, fmt::join(code, "\n")) +
                              "Hooks into the Commands of the Format\n" + paragraph;
    const std::string furniture = "45\n\nCommands for the Text of Formulas\n46";
    const ReadCase cases[] = {
        {"the sentence goes on",
         head + justified("letters of the other face. " + rest, 20, 170, 260),
         start + " letters of the other face. " + rest + "\n\n" + furniture},
        {"an item opens the page", head + justified("- an item of a list. " + rest, 20, 170, 260),
         start + "\n" + furniture + "\n- an item of a list. " + rest},
        {"a heading opens the page",
         head + show(20, 170, "Another Heading of the Guide", 12) + justified(rest, 20, 150, 260),
         start + "\n" + furniture + "\nAnother Heading of the Guide\n" + rest},
    };
    for (const auto& [name, second, expected] : cases) {
        const std::string text = read_courier_pages({first_page, second});
        EXPECT_EQ(text, expected) << name;
    }
}

// A figure heads the next page with its caption under it in the text's size, from where the
// text starts, and the sentence cut at the turn goes on under the caption: the caption stands
// a figure's height below where the page before starts its text and blank paper parts it from
// the text under it. The same lines at the head of the page, with no figure over them, are the
// page's own paragraph, and the sentence keeps its break before them.
TEST(PdfParagraphs, ASentenceGoesOnUnderAFigureThatHeadsTheNextPage) {
    const std::string paragraph =
        "The joined box is the smallest rectangle that holds the boxes of both of its parts, "
        "and so as a result it will in-";
    const std::string rest =
        "clude white space unless one of the two boxes covers the other one all the way, "
        "which it seldom does.";
    const std::string caption = "Figure 5: The joined box turned by a quarter of a circle.";
    const std::string first_page = page_cut_at_foot("Joining Boxes", paragraph, "5");
    const std::string open =
        "Figure 5: The joined box turned by a quarter of a circle over the "
        "two boxes that it holds and the rest of the";
    const std::string two_lines = open + " page.";
    const auto second_page = [&](double top, const std::string& lines, bool ends = true) {
        const double last =
            top - kLineStep * static_cast<double>(wrapped(lines, 260, 10).size() - 1);
        return facing_head("Joining Boxes", "6") + justified(lines, 20, top, 260, 10, ends) +
               justified(rest, 20, last - 30, 260);
    };
    const std::string furniture = "5\n\nJoining Boxes\n6";
    const std::string cut = paragraph.substr(0, paragraph.size() - 1);
    const ReadCase cases[] = {
        {"a caption under a figure", second_page(110, caption),
         "Joining Boxes\n" + cut + rest + "\n\n" + furniture + "\n" + caption},
        {"a caption of two lines", second_page(110, two_lines),
         "Joining Boxes\n" + cut + rest + "\n\n" + furniture + "\n" + two_lines},
        {"a paragraph at the head of the page", second_page(170, caption),
         "Joining Boxes\n" + paragraph + "\n" + furniture + "\n" + caption + "\n" + rest},
        {"lines under a figure that go on", second_page(110, open, false),
         "Joining Boxes\n" + paragraph + "\n" + furniture + "\n" + open + "\n" + rest},
    };
    for (const auto& [name, second, expected] : cases)
        EXPECT_EQ(read_courier_pages({first_page, second}), expected) << name;
}

// A figure of two panels side by side heads the next page, each panel a few lines of a worked
// formula in the text's size with its label centred under it, and the figure's caption centred
// under both in a smaller size: the sentence cut at the turn goes on under the caption, where
// the lines of the page start, and the figure is written after it. A paragraph of the page's own
// over the figure keeps the break before it, and so do labels with no figure's height over them
// and a caption that the text follows in step.
TEST(PdfParagraphs, ASentenceGoesOnUnderAFigureOfPanelsThatHeadsTheNextPage) {
    const std::string paragraph =
        "The widths and the heights of the boxes that are joined are set out in the figure, and "
        "they are measured in points, up from the baseline to the top of the ink and down to its";
    const std::string rest =
        "foot, from the baseline of the line that holds them, and so a box that stands on it has "
        "no depth under it at all.";
    const std::string caption = "Figure 15: The step grown by parts.";
    const std::string first_page = page_cut_at_foot("Setting Lines", paragraph, "66");
    const std::vector<std::string> panel = {"By (1), a = b + c.", "So b = a - c.",
                                            "Put it into (2)."};
    const auto figure_over = [&](double top, const std::string& under) {
        return lines_at(30, top, panel) + lines_at(170, top, panel) +
               centred_at(70, top - 40, {"(a): off"}) + centred_at(210, top - 40, {"(b): on"}) +
               centred_at(150, top - 60, {under}, 9);
    };
    const auto figure = [&](double top) { return figure_over(top, caption); };
    const auto second_page = [&](const std::string& opening, double rest_top,
                                 std::string_view under = {}) {
        return facing_head("Setting Lines", "67") + opening +
               justified(under.empty() ? rest : under, 20, rest_top, 260);
    };
    // The page's own paragraph, its first line indented, as a new paragraph's is.
    const std::string own =
        "Boxes that are set side by side are joined into a box as wide as both of them and as "
        "high as the higher of the two, and the depth of the deeper.";
    const std::vector<std::string> own_lines = wrapped(own, 245);
    const std::string own_rest = own.substr(own_lines[0].size() + 1);
    const std::string furniture = "66\n\nSetting Lines\n67\n";
    const std::string joined =
        "Setting Lines\n" + paragraph + " " + rest + "\n\n" + furniture + panel[0] + "\n";
    const std::string kept = "Setting Lines\n" + paragraph + "\n" + furniture;
    const ReadCase cases[] = {
        {"a figure of panels", second_page(figure(170), 90), joined},
        // A caption may name what its panels show with their signs.
        {"a caption with signs",
         second_page(figure_over(170, "Figure 15: The step grown by parts, at skip = 2."), 90),
         joined},
        // The sentence goes on where the line before the turn starts, under the hanging indent
        // of a description whose terms stand further out.
        {"a description's text",
         second_page(figure(170) + show(4, 50, "Depth: how far the ink of a box reaches down."),
                     90),
         joined},
        {"a paragraph over the figure",
         second_page(show(35, 170, own_lines[0]) + justified(own_rest, 20, 158, 260) + figure(130),
                     40),
         kept + own},
        // Labels side by side at the head of the page stand no figure's height over the text,
        // and a caption in step with the line under it is no figure's.
        {"labels over the text",
         second_page(show(30, 170, "(a): off") + show(170, 170, "(b): on"), 150), kept},
        {"a caption in step with the text", second_page(figure(170), 98), kept},
        // A heading in larger type under the figure starts a section of the page's own.
        {"a heading under the figure",
         second_page(figure(170) + show(20, 88, "Glue", 12), 66,
                     "glue between two boxes stretches as far as the line asks of it."),
         kept},
    };
    for (const auto& [name, second, expected] : cases) {
        const std::string text = read_courier_pages({first_page, second});
        EXPECT_TRUE(text.starts_with(expected)) << name << "\n" << text;
    }
    // On a taller page, panels of more lines than a float between two parts of a paragraph holds.
    std::string panels;
    double top = 370;
    for (std::size_t row = 0; row < 22; ++row, top -= kLineStep) {
        panels +=
            show(30, top, panel[row % panel.size()]) + show(170, top, panel[row % panel.size()]);
    }
    const std::string text = read_courier_pages(
        {show(20, 390, "Setting Lines", 8) + justified(paragraph, 20, 370, 260, 10, false) +
             show(150, 10, "66", 8),
         show(20, 390, "Setting Lines", 8) + show(270, 390, "67", 8) + panels +
             centred_at(150, top - 6, {caption}, 9) + justified(rest, 20, top - 26, 260)},
        "/MediaBox [0 0 300 400]");
    EXPECT_TRUE(text.starts_with("Setting Lines\n" + paragraph + " " + rest + "\n")) << text;
}

// Pages of two columns, the sentence cut at the foot of the right one, and a figure of two
// panels across both columns heading the next page. The left column's text under the figure is
// the page's own: the sentence does not go on into a line in small letters further down it,
// under a line displayed in the text, past the paragraphs over that line.
TEST(PdfParagraphs, ASentenceDoesNotGoOnPastTheTextOfAColumnUnderAFigureAcrossThePage) {
    const std::string own =
        "The left column holds a paragraph of its own that fills the column down to the foot of "
        "the page, where it ends with a line or two, and the right column goes on from the head "
        "of the page as well.";
    const std::string paragraph =
        "The letters of a formula are set in the faces that the class names, and a document may "
        "name others for the same letters and for similar ones, as in the letters a, b, c and d "
        "and the capitals";
    const std::string first_page =
        show(20, 290, "Setting Lines", 8) + justified(own, 20, 270, 180) +
        justified(paragraph, 230, 270, 180, 10, /*ends=*/false) + show(210, 10, "7", 8);
    const std::vector<std::string> panel = {"By (1), a = b + c.", "So b = a - c.",
                                            "Put it into (2)."};
    const std::string figure = lines_at(40, 270, panel) + lines_at(260, 270, panel) +
                               centred_at(100, 230, {"(a): off"}) +
                               centred_at(320, 230, {"(b): on"}) +
                               centred_at(215, 210, {"Figure 3: The faces of the letters."}, 9);
    const std::string under =
        ". . . a, b, c, d . . . and so on, in case they are needed, and the class takes them from "
        "there as it does its own.";
    const std::string next =
        "A document may also choose the face of the capitals in script, with an option of the "
        "class:";
    const std::string code = "\\\\documentclass[cal=euler]{book}";
    const std::string after =
        "which selects the face for the capitals and leaves the others as they were.";
    const std::string right =
        "The right column goes on with text of its own, which is read after the left column, "
        "line by line down to the foot of the column, and which ends there with a stop as the "
        "page does.";
    // The line over the one in small letters is code in a typewriter face, or a line set as
    // text is, as a formula displayed in the sentence.
    const std::pair<std::string, std::string> displays[] = {
        {courier(30, 86, code), "[cal=euler]{book}\nwhich selects"},
        {show(60, 86, "the capitals A, B and C"), "the capitals A, B and C\nwhich selects"},
    };
    for (const auto& [display, read_as] : displays) {
        const std::string second_page =
            show(20, 290, "Setting Lines", 8) + show(400, 290, "8", 8) + figure +
            justified(under, 20, 180, 180) + show(20, 140, "3.2 Script capitals") +
            justified(next, 20, 122, 180) + display + justified(after, 20, 62, 180) +
            justified(right, 230, 180, 180);
        const std::string text =
            read_courier_pages({first_page, second_page}, "/MediaBox [0 0 430 300]");
        EXPECT_NE(text.find(paragraph + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find(read_as), std::string::npos) << text;
    }
}

// The last line of a page starts and ends in the text's size, though most of its glyphs are
// names in a smaller typewriter face, and its sentence goes on on the next page under a figure
// of panels in the text's size: they are set no larger than the line, as a heading would be.
TEST(PdfParagraphs, ALineMostlyInASmallerFaceGoesOnUnderAFigureInTheTextsSize) {
    const std::string paragraph =
        "The step between two lines is the sum of the depth of the line above, the height of "
        "the line under it and the skip that is set between the two of them: where the";
    const std::string names = "lineskiplimit baselineskip lineskip";
    const std::string rest =
        "skip would fall short of the least that the settings allow, the lines are set apart "
        "by whole parts of the usual step.";
    const std::string first_page = page_cut_at_foot(
        "Setting Lines", paragraph, "66",
        fmt::format(
            "BT /F 10 Tf 0 Tw 20 {} Td (rule uses) Tj /C 8.9 Tf ( {}) Tj /F 10 Tf ( and) Tj ET\n",
            170 - kLineStep * static_cast<double>(wrapped(paragraph, 260).size()), names));
    const std::vector<std::string> panel = {"By (1), a = b + c.", "So b = a - c.",
                                            "Put it into (2)."};
    const std::string second_page =
        facing_head("Setting Lines", "67") + lines_at(30, 170, panel) + lines_at(170, 170, panel) +
        centred_at(150, 120, {"Figure 15: The step grown by parts."}, 9) +
        justified(rest, 20, 90, 260);
    const std::string text = read_courier_pages({first_page, second_page});
    EXPECT_TRUE(text.starts_with("Setting Lines\n" + paragraph + " rule uses " + names + " and " +
                                 rest + "\n\n66\n"))
        << text;
}

// A paragraph about a table that a page's foot cuts in its sentence, and the rest of that sentence,
// which goes on past the table.
constexpr std::string_view kBoxesCut =
    "The widths and the heights of the boxes that are joined are set out in the table, and they "
    "are measured in points, up from the baseline to the top of the ink and down to its";
constexpr std::string_view kBoxesRest =
    "foot, from the baseline of the line that holds them, and so a box that stands on it has no "
    "depth under it at all.";

// A table heads the next page, ruled under its column heads and under its last row, with its
// caption under it: the sentence cut at the turn goes on past them, a row of small words among
// them too, and they are written after it. The same rows without their rules may be the page's own,
// as the terms of a description that opens it, and the break is kept.
TEST(PdfParagraphs, ASentenceGoesOnPastARuledTableThatHeadsTheNextPage) {
    const std::string paragraph(kBoxesCut);
    const std::string rest(kBoxesRest);
    const std::string caption = "Table 1: The sizes of the boxes that are joined.";
    const std::string first_page = page_cut_at_foot("Joining Boxes", paragraph, "5");
    const auto row = [](double y, const std::vector<std::string>& cells, bool typewriter) {
        std::string drawn;
        for (std::size_t cell = 0; cell < cells.size(); ++cell) {
            const double x = 20 + 50 * static_cast<double>(cell);
            drawn += typewriter ? courier(x, y, cells[cell]) : show(x, y, cells[cell]);
        }
        return drawn;
    };
    const auto second_page = [&](const std::string& rules) {
        return facing_head("Joining Boxes", "6") + row(170, {"Boxes", "Widths", "Heights"}, false) +
               row(156, {"inner", "12.50", "30.00"}, true) +
               show(20, 146, "and the outer box of the two") +
               row(136, {"joint", "30.75", "30.00"}, true) + rules + show(20, 118, caption) +
               justified(rest, 20, 88, 260);
    };
    const std::string furniture = "5\n\nJoining Boxes\n6";
    const std::string table =
        "Boxes Widths Heights\ninner 12.50 30.00\nand the outer box of the two\njoint 30.75 30.00";
    // Ruled under the column heads and under the last row, or above the first row and under
    // the last.
    for (const std::string rules : {"0 g 20 166 260 0.4 re f\n20 131 260 0.4 re f\n",
                                    "0 g 20 180 260 0.4 re f\n20 131 260 0.4 re f\n"}) {
        EXPECT_EQ(read_courier_pages({first_page, second_page(rules)}),
                  "Joining Boxes\n" + paragraph + " " + rest + "\n\n" + furniture + "\n" + table +
                      "\n" + caption)
            << rules;
    }
    EXPECT_EQ(read_courier_pages({first_page, second_page("")}),
              "Joining Boxes\n" + paragraph + "\n" + furniture + "\n" + table + "\n" + caption +
                  "\n" + rest);
    // A listing framed by the same rules is code, every line of it in a typewriter face, set
    // where its writer set it in the text: the break before it is kept, and the text goes on
    // after it in the page's order. A frame around a single line of code is no table either.
    const auto listing = [&](const std::string& code, double bottom) {
        return facing_head("Joining Boxes", "6") + "0 g 20 180 260 0.4 re f\n" +
               courier(20, 170, "w = width(inner)") + courier(136, 170, "# points") + code +
               fmt::format("0 g 20 {} 260 0.4 re f\n", bottom) + justified(rest, 20, 120, 260);
    };
    EXPECT_EQ(read_courier_pages({first_page, listing(courier(20, 160, "h = height(inner)") +
                                                          courier(20, 150, "join(w, h)"),
                                                      141)}),
              "Joining Boxes\n" + paragraph + "\n" + furniture +
                  "\nw = width(inner) # points\nh = height(inner)\njoin(w, h)\n" + rest);
    EXPECT_EQ(
        read_courier_pages({first_page, listing("", 161)}),
        "Joining Boxes\n" + paragraph + "\n" + furniture + "\nw = width(inner) # points\n" + rest);
    // A second table of the same width lower on the page is a table of its own: the text
    // between the two is the page's, and where it does not go on the break is kept, nor does
    // the sentence take the text under the second table.
    const std::string other =
        "Knuth and Plass set out how the boxes are measured, and the glue between them is "
        "stretched where a line is short of its measure.";
    const std::string after =
        "and so the glue that is set between the boxes is measured in the same points as they "
        "are, from the baseline of the line.";
    const std::string lower =
        facing_head("Joining Boxes", "6") + row(170, {"Boxes", "Widths", "Heights"}, false) +
        row(156, {"inner", "12.50", "30.00"}, true) +
        "0 g 20 166 260 0.4 re f\n20 151 260 0.4 re f\n" + justified(other, 20, 130, 260) +
        "0 g 20 104 260 0.4 re f\n" + row(92, {"glue", "3.33", "1.67"}, false) +
        row(82, {"kern", "0.50", "0.00"}, false) + "0 g 20 76 260 0.4 re f\n" +
        justified(after, 20, 60, 260);
    // The lower table's rows and what follows them are not what this shows.
    const std::string apart = "Joining Boxes\n" + paragraph + "\n" + furniture +
                              "\nBoxes Widths Heights\ninner 12.50 30.00\n" + other + "\n";
    EXPECT_EQ(read_courier_pages({first_page, lower}).substr(0, apart.size()), apart);
}

// A figure or a table set on a page of its own, with its caption, stands between the two parts
// of a paragraph: the sentence cut at the foot of the page before goes on in the first line of
// the page after it, and the float's page is written after the paragraph. A page of the text's
// own between them, or one that opens with a heading, is no float, and the sentence does not
// leap over it; nor does it over a page of text set narrower than the line, in verse, in two
// columns or in a quotation set in from both edges, whose lines start under one another in step.
TEST(PdfParagraphs, ASentenceGoesOnPastAPageThatHoldsOnlyAFigureOrATable) {
    const std::string paragraph(kBoxesCut);
    const std::string rest(kBoxesRest);
    const std::string first_page = page_cut_at_foot("Joining Boxes", paragraph, "5");
    const std::string last_page =
        show(20, 190, "Joining Boxes", 8) + justified(rest, 20, 170, 260) + show(150, 10, "7", 8);
    std::string rows;
    std::string table;
    for (int row = 0; row < 10; ++row) {
        const double y = 170 - kLineStep * row;
        const std::string name = fmt::format("Box {}", row);
        rows += show(20, y, name) + show(60, y, "12.50") + show(100, y, "30.00");
        table += name + " 12.50 30.00\n";
    }
    const std::string table_caption = "Table 1: The sizes of the boxes.";
    const std::string figure_caption = "Figure 1: The boxes joined side by side.";
    // A table too wide for the page is set across its length, its rows and caption turned.
    std::string sideways;
    std::string sideways_text;
    for (int row = 0; row < 4; ++row) {
        const double x = 60 + kLineStep * row;
        const std::string name = fmt::format("Box {}", row);
        for (const auto& [y, cell] : {std::pair{30, name}, {70, "12.50"}, {110, "30.00"}})
            sideways += fmt::format("BT /F 10 Tf 0 1 -1 0 {} {} Tm ({}) Tj ET\n", x, y, cell);
        sideways_text += name + " 12.50 30.00\n";
    }
    sideways += fmt::format("BT /F 10 Tf 0 1 -1 0 120 30 Tm ({}) Tj ET\n", table_caption);
    sideways_text += table_caption;
    const std::string joined = "Joining Boxes\n" + paragraph + " " + rest + "\n\n5\n\n";
    const ReadCase floats[] = {
        {"a table",
         facing_head("Joining Boxes", "6") + "0 g 20 180 260 0.4 re f\n" + rows +
             "0 g 20 50 260 0.4 re f\n" + show(20, 36, table_caption),
         joined + "Joining Boxes\n6\n" + table + table_caption + "\n\nJoining Boxes\n7"},
        {"a figure", facing_head("Joining Boxes", "6") + show(20, 36, figure_caption),
         joined + "Joining Boxes\n6\n" + figure_caption + "\n\nJoining Boxes\n7"},
        {"a table turned on its side", facing_head("Joining Boxes", "6") + sideways,
         joined + sideways_text + "\nJoining Boxes\n6\n\nJoining Boxes\n7"},
    };
    const auto read_pages = [&](const std::string& between) {
        return read_courier_pages({first_page, between, last_page});
    };
    for (const auto& [name, between, expected] : floats)
        EXPECT_EQ(read_pages(between), expected) << name;
    // Where the sentence ends under the figure on the page between, it goes on there.
    const std::string short_rest = "foot, as the table shows.";
    EXPECT_EQ(read_pages(facing_head("Joining Boxes", "6") + show(20, 110, figure_caption) +
                         show(20, 80, short_rest)),
              "Joining Boxes\n" + paragraph + " " + short_rest + "\n\n5\n\nJoining Boxes\n6\n" +
                  figure_caption + "\n\nJoining Boxes\n\n" + rest + "\n7");
    const std::string own_text =
        "Knuth and Plass set out how the boxes are measured, and the glue between them is "
        "stretched where a line is short of its measure, and shrunk where it is too long.";
    std::string turned;
    const std::vector<std::string> turned_lines = wrapped(own_text + " " + own_text, 150);
    for (std::size_t line = 0; line < turned_lines.size(); ++line) {
        turned += fmt::format("BT /F 10 Tf 0 1 -1 0 {} 30 Tm ({}) Tj ET\n",
                              60 + kLineStep * static_cast<double>(line), turned_lines[line]);
    }
    const struct {
        const char* name;
        std::string between;
    } pages_of_text[] = {
        {"the text's own page",
         facing_head("Joining Boxes", "6") + justified(own_text, 20, 170, 260)},
        {"a heading", facing_head("Joining Boxes", "6") + show(20, 170, "Measuring the Boxes", 14) +
                          show(20, 36, figure_caption)},
        {"verse",
         facing_head("Joining Boxes", "6") +
             lines_at(50, 170,
                      {"Whose woods these are I think I know", "His house is in the village",
                       "He will not see me stopping here", "To watch his woods fill up"})},
        {"two columns", facing_head("Joining Boxes", "6") + justified(own_text, 20, 170, 120) +
                            justified(own_text, 160, 170, 120)},
        {"a quotation", facing_head("Joining Boxes", "6") + justified(own_text, 50, 170, 200)},
        {"text turned on its side", facing_head("Joining Boxes", "6") + turned},
        {"a line of the text's own under a figure",
         facing_head("Joining Boxes", "6") + show(20, 60, figure_caption) +
             justified(wrapped(own_text, 260).front(), 20, 36, 260, 10, /*ends=*/false)},
        {"a listing", facing_head("Joining Boxes", "6") + courier(40, 170, "w = width(inner)") +
                          courier(40, 158, "h = height(inner)") + courier(40, 146, "join(w, h)")},
    };
    for (const auto& [name, between] : pages_of_text) {
        const std::string text = read_pages(between);
        EXPECT_EQ(text.find(paragraph + " " + rest), std::string::npos) << name << "\n" << text;
        const std::size_t rest_at = text.find(rest);
        EXPECT_TRUE(rest_at != std::string::npos && rest_at > text.find("\n6\n")) << name << "\n"
                                                                                  << text;
    }
}

// The last line of a page fills the measure under entries of a line each, and its sentence goes
// on over the page number and the next page's running head, or straight into the next page
// where the pages have none: the short lines above it each end a sentence, as speeches or items
// do, and show no ragged block. Lines of verse above it, which end none, do, and an item or a
// heading that opens the next page keeps apart.
TEST(PdfParagraphs, AFullLineUnderEntriesOfALineGoesOnOverTheTurn) {
    const std::string last = "Third: and the last of the entries goes on past the end of";
    const std::string rest =
        "the page into the next one, where it ends its sentence in the lines of a paragraph.";
    const auto pages = [&](const std::vector<std::string>& entries, bool numbered,
                           const std::string& opening) {
        const std::string first =
            lines_at(20, 170, entries) +
            justified(last, 20, 170 - kLineStep * static_cast<double>(entries.size()),
                      helvetica_width(last), 10, /*ends=*/false);
        const std::string second =
            opening + justified(rest, 20, opening.empty() ? 170 : 150, helvetica_width(last));
        if (!numbered) return std::vector<std::string>{first, second};
        return std::vector<std::string>{
            show(20, 190, "The Running Head", 8) + first + show(150, 10, "7", 8),
            facing_head("The Running Head", "8") + second};
    };
    const std::string furniture = "7\n\nThe Running Head\n8";
    const std::vector<std::string> entries = {"First: The one entry of a line ends here.",
                                              "Second: So does the next one!"};
    const std::vector<std::string> verse = {"Over the hills and far away,",
                                            "under the stars of the night"};
    const std::string item = "- and another entry of a line.";
    const std::string heading = "Another Heading of the Guide";
    const struct {
        const char* name;
        std::vector<std::string> entries;
        bool numbered;
        std::string opening;
        std::string expected;
    } cases[] = {
        {"entries", entries, true, "",
         "The Running Head\n" + fmt::format("{}", fmt::join(entries, "\n")) + "\n" + last + " " +
             rest + "\n\n" + furniture},
        {"entries on pages without a head or a number", entries, false, "",
         fmt::format("{}", fmt::join(entries, "\n")) + "\n" + last + " " + rest},
        {"verse", verse, true, "",
         "The Running Head\n" + fmt::format("{}", fmt::join(verse, "\n")) + "\n" + last + "\n" +
             furniture + "\n" + rest},
        {"an item opens the next page", entries, true, show(20, 170, item),
         "The Running Head\n" + fmt::format("{}", fmt::join(entries, "\n")) + "\n" + last + "\n" +
             furniture + "\n" + item + "\n" + rest},
        {"a heading opens the next page", entries, true, show(20, 170, heading, 12),
         "The Running Head\n" + fmt::format("{}", fmt::join(entries, "\n")) + "\n" + last + "\n" +
             furniture + "\n" + heading + "\n" + rest},
    };
    for (const auto& [name, lines, numbered, opening, expected] : cases) {
        EXPECT_EQ(read_courier_pages(pages(lines, numbered, opening)), expected) << name;
    }
}

// A page ends in the middle of a sentence that goes on under a display opening the next page:
// the display is part of the paragraph, so the page number and the running head between them
// wait for the paragraph to end. Where the text under the display starts a sentence of its own,
// the display ends nothing that waits, and they stay at the turn.
TEST(PdfParagraphs, APageNumberBeforeADisplayWaitsForTheParagraphAroundIt) {
    const std::string before =
        "Several expressions of a series are set apart from the text that runs on around them as "
        "a special feature, and the text";
    const std::string display = "<math> A, B and C </math>";
    const std::string after =
        "around each of the expressions, which is then spaced as the others are.";
    const std::string other = "The next paragraph is not a part of the one before it.";
    // Pages with a running head, or with their numbers alone at the foot, where the display
    // stands at the head of the page as a running head would, set apart by blank paper.
    const auto pages = [&](const std::string& resumed, bool headed = true, double under = 140) {
        const std::string head = headed ? show(20, 190, "The Running Head", 8) : "";
        return std::vector<std::string>{
            head + justified(before, 20, 170, 260, 10, /*ends=*/false) + show(150, 10, "7", 8),
            (headed ? facing_head("The Running Head", "8") : "") + courier(40, 170, display) +
                justified(resumed, 20, under, 260) + justified(other, 30, under - 24, 250) +
                show(150, 10, "8", 8)};
    };
    const std::string head =
        "The Running Head\n" + fmt::format("{}", fmt::join(wrapped(before, 260), " "));
    const std::string own =
        "Around each of the expressions, which is then spaced as the others are.";
    const struct {
        const char* name;
        std::string resumed;
        std::string expected;
    } cases[] = {
        {"the sentence goes on", after,
         head + "\n" + display + "\n" + after + "\n\n7\n\nThe Running Head\n8\n\n" + other + "\n8"},
        {"a sentence starts under the display", own,
         head + "\n7\n\nThe Running Head\n8\n" + display + "\n" + own + "\n" + other + "\n8"},
    };
    for (const auto& [name, resumed, expected] : cases)
        EXPECT_EQ(read_courier_pages(pages(resumed)), expected) << name;
    // The display stands alone, blank paper around it.
    for (const double under : {140.0, 110.0}) {
        EXPECT_EQ(read_courier_pages(pages(after, /*headed=*/false, under)),
                  fmt::format("{}", fmt::join(wrapped(before, 260), " ")) + "\n" + display + "\n" +
                      after + "\n\n7\n\n" + other + "\n8")
            << under;
    }
    // A running head centred over the text in its size stands higher than the text of the page
    // before starts: it is no display, and the sentence runs on over the turn under it.
    const std::string centred = show(90, 190, "Series of Expressions", 10);
    EXPECT_EQ(read_courier_pages({centred + justified(before, 20, 170, 260, 10, /*ends=*/false) +
                                      show(150, 10, "7", 8),
                                  centred + justified(after, 20, 170, 260) +
                                      justified(other, 30, 110, 250) + show(150, 10, "8", 8)}),
              "Series of Expressions\n" + fmt::format("{}", fmt::join(wrapped(before, 260), " ")) +
                  " " + after + "\n\n7\n\nSeries of Expressions\n\n" + other + "\n8");
}

/// `plain` encrypted as a Type 1 font encrypts its private part and its glyphs' programs, with
/// the starting key `key`, after four bytes of zeros.
std::string type1_encrypted(std::string_view plain, std::uint16_t key) {
    constexpr std::uint16_t kC1 = 52845;
    constexpr std::uint16_t kC2 = 22719;
    std::string cipher;
    for (const char plain_byte : std::string(4, '\0') + std::string(plain)) {
        const auto byte =
            static_cast<std::uint8_t>(static_cast<std::uint8_t>(plain_byte) ^ (key >> 8));
        key = static_cast<std::uint16_t>((byte + key) * kC1 + kC2);
        cipher += static_cast<char>(byte);
    }
    return cipher;
}

/// A number of a Type 1 glyph program.
std::string type1_number(int value) {
    constexpr int kSmall = 107;
    constexpr int kTwoBytes = 1131;
    if (std::abs(value) <= kSmall) return {static_cast<char>(value + 139)};
    EXPECT_LE(std::abs(value), kTwoBytes);
    const int rest = std::abs(value) - (kSmall + 1);
    return {static_cast<char>((rest >> 8) + (value > 0 ? 247 : 251)),
            static_cast<char>(rest & 0xFF)};
}

/// An embedded Type 1 font, as objects `number` to `number` + 2, whose one glyph, at code 1, is a
/// root sign as the extension fonts of TeX draw it: its ink hangs from its origin, `depth`
/// thousandths of an em down (1.16 em; at most 2.2), and it advances 600 units. The font's map
/// gives that code no text, or `text`, in UTF-16 hexadecimal digits.
std::vector<std::string> root_sign_font(std::string_view text = {}, int depth = 1160,
                                        int number = 4) {
    // hsbw, rmoveto, rlineto, closepath, endchar: a wedge from its top at the origin.
    const auto op = [](std::initializer_list<int> numbers, char command) {
        std::string program;
        for (const int number : numbers)
            program += type1_number(number);
        return program + command;
    };
    const std::string root = op({0, 600}, 13) + op({0, -depth / 2 - 120}, 21) +
                             op({200, -depth / 2 + 120}, 5) + op({200, depth / 2}, 5) +
                             op({200, depth / 2}, 5) + op({}, 9) + op({}, 14);
    const std::string notdef = op({0, 0}, 13) + op({}, 14);
    constexpr std::uint16_t kGlyphKey = 4330;
    constexpr std::uint16_t kPrivateKey = 55665;
    const auto glyph = [&](std::string_view name, const std::string& program) {
        const std::string encrypted = type1_encrypted(program, kGlyphKey);
        return fmt::format("/{} {} RD {} ND\n", name, encrypted.size(), encrypted);
    };
    const std::string clear =
        "%!FontType1-1.0: TestRoot\n12 dict begin\n/FontName /TestRoot def\n/FontType 1 def\n"
        "/PaintType 0 def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n/FontBBox {0 -" +
        std::to_string(depth) +
        " 600 0} readonly def\n/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\ndup 1 "
        "/root put\nreadonly def\ncurrentdict end\ncurrentfile eexec\n";
    const std::string hidden = type1_encrypted(
        "dup /Private 8 dict dup begin\n/RD {string currentfile exch readstring pop} executeonly "
        "def\n/ND {noaccess def} executeonly def\n/NP {noaccess put} executeonly def\n/lenIV 4 "
        "def\n/BlueValues [] def\n/MinFeature {16 16} def\n/password 5839 def\n2 index "
        "/CharStrings 2 dict dup begin\n" +
            glyph(".notdef", notdef) + glyph("root", root) +
            "end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\nmark "
            "currentfile closefile\n",
        kPrivateKey);
    const std::string trailer = repeated(std::string(64, '0') + "\n", 8) + "cleartomark\n";
    return {
        fmt::format("<< /Type /Font /Subtype /Type1 /BaseFont /TestRoot /FirstChar 1 "
                    "/LastChar 1 /Widths [600] /FontDescriptor << /Type /FontDescriptor "
                    "/FontName /TestRoot /Flags 4 /FontBBox [0 -{0} 600 0] /ItalicAngle 0 "
                    "/Ascent 0 /Descent -{0} /CapHeight 0 /StemV 50 /FontFile {1} 0 R >> "
                    "/ToUnicode {2} 0 R >>",
                    depth, number + 1, number + 2),
        pdf_stream(fmt::format("/Length1 {} /Length2 {} /Length3 {}", clear.size(), hidden.size(),
                               trailer.size()),
                   clear + hidden + trailer),
        pdf_stream("", fmt::format("begincmap 1 begincodespacerange <00> <FF> endcodespacerange 1 "
                                   "beginbfchar <01> <{}> endbfchar endcmap",
                                   text))};
}

/// The text of a page whose content sets the sign of `root_sign_font`, whose objects are
/// `objects`, as /R.
std::string read_with_sign(const std::string& content, const std::vector<std::string>& objects) {
    return summary(document::import_text(
        "test.pdf", TestPdf{.pages = {content}, .objects = objects, .fonts = "/R 4 0 R"}.bytes(),
        kDocumentLimits));
}

// A root sign whose font maps it to no text leaves no character, but its ink still pushes its
// line down from the line above as one that reads as "√" does.
TEST(PdfParagraphs, ARootSignThatReadsAsNothingStillPushesItsLineDown) {
    // A paragraph's first line, a second with a subscript whose foot lies 3.4 units under it, a
    // third `down` under the second that holds a root sign, and a last line. The sign, /R, is set
    // in `size` with its top `rise` over the third line's baseline.
    const auto paragraph = [](double down, double size, double rise) {
        const double baseline = 168 - down;
        const std::string start = "at another width ";
        const double sign = 20 + helvetica_width(start);
        return show(20, 180, kParagraph[0]) +
               "BT /F 10 Tf 20 168 Td (run on into one another, so that a hand x) Tj /F 7 Tf -2 "
               "Ts (j) Tj /F 10 Tf 0 Ts ( writes them) Tj ET\n" +
               fmt::format(
                   "BT /F 10 Tf 20 {} Td ({}) Tj {} 0 Td (2 can wrap them anew where it "
                   "needs) Tj ET\n",
                   baseline, start, sign + 6 - 20) +
               fmt::format("BT /R {} Tf {} {} Td <01> Tj ET\n", size, sign, baseline + rise) +
               show(20, baseline - kLineStep, "to, and then it ends.");
    };
    const std::string first =
        kParagraph[0] + " run on into one another, so that a hand xj writes them";
    const std::string second =
        "at another width 2 can wrap them anew where it needs to, and then it ends.";
    const std::vector<std::string> objects = root_sign_font();
    const ReadCase cases[] = {
        // The sign's top a unit under the subscript's foot, as TeX sets lines whose ink would
        // come closer.
        {"a root sign in the next line", paragraph(14.3, 10, 9.9), first + " " + second},
        // Six units of blank paper more.
        {"blank paper over a root sign", paragraph(20.3, 10, 9.9), first + "\n" + second},
        // The same blank paper, with a sign three lines tall reaching up into the line above.
        {"blank paper beside a sign across lines", paragraph(20.3, 30, 22), first + "\n" + second},
    };
    for (const auto& [name, content, expected] : cases)
        EXPECT_EQ(read_with_sign(content, objects), expected) << name;
}

TEST(PdfParagraphs, ASumHungFromItsTopReadsInItsLineWithItsLimitsAsScripts) {
    // A paragraph of three lines set a line and a half apart, its middle line holding a sum as
    // TeX's fonts draw it: its ink hangs from its origin, set 7 units over the line's baseline, 6
    // wide and 11.6 down. Its limits stand over and under its ink, centred on it, or beside it as
    // scripts; "n" is 3.89 wide and "i=1" 9.53 at 7 points. The lower limit pushes the last line
    // down, a point clear of its foot.
    constexpr double kStep = 18;
    constexpr double kMiddle = 180 - kStep;
    constexpr double kBelow = 21;
    const std::string last = "anew where it needs to, and then it ends.";
    const std::string before_sum = "as in (n-k) ";
    const double sum = 20 + helvetica_width(before_sum);
    const std::string after_sum = "u by which a hand that writes them down";
    const auto paragraph = [&](const std::string& limits, double after, double below) {
        return show(20, 180, kParagraph[0]) + show(20, kMiddle, before_sum) +
               fmt::format("BT /R 10 Tf {} {} Td <01> Tj ET\n", sum, kMiddle + 7) + limits +
               show(after, kMiddle, after_sum) + show(20, kMiddle - below, last);
    };
    const std::string read_as =
        kParagraph[0] + " as in (n-k) ∑^{n}_{i=1} " + after_sum + " " + last;
    const ReadCase cases[] = {
        {"limits over and under the sign",
         paragraph(show(sum + (6 - 3.89) / 2, kMiddle + 9, "n", 7) +
                       show(sum + (6 - 9.53) / 2, kMiddle - 10.6, "i=1", 7),
                   sum + (6 + 9.53) / 2 + 1.67, kBelow),
         read_as},
        {"scripts beside the sign",
         paragraph(show(sum + 6, kMiddle + 4, "n", 7) + show(sum + 6, kMiddle - 2.5, "i=1", 7),
                   sum + 6 + 9.53 + 1.67, kStep),
         read_as},
        // Further off the line than a script of a letter may stand, within the sign's reach.
        {"scripts at the corners of the sign",
         paragraph(show(sum + 6, kMiddle + 8.6, "n", 7) + show(sum + 6, kMiddle - 4, "i=1", 7),
                   sum + 6 + 9.53 + 1.67, kStep),
         read_as},
    };
    const std::vector<std::string> objects = root_sign_font("2211");
    for (const auto& [name, content, expected] : cases)
        EXPECT_EQ(read_with_sign(content, objects), expected) << name;
}

TEST(PdfParagraphs, ASumHungFromItsTopHoldsItsLimitsAsFarOffAsTeXSetsThem) {
    // The sum of the paragraph above centred on the formula's axis, as a display sets it, its
    // origin 9.5 units over the baseline and its ink 11.6 down from there. The extension font
    // keeps the clearances of its own design size under a smaller text: the upper limit's room
    // stands 1.6 units over the ink, the lower one's 1.75 under it. The last line stands apart
    // under the display.
    constexpr double kMiddle = 162;
    const std::string before_sum = "as in (n-k) ";
    const double sum = 20 + helvetica_width(before_sum);
    const std::string after_sum = "u by which a hand that writes them down";
    const std::string last = "anew where it needs to, and then it ends.";
    const auto display = [&](const std::string& under, double below, double under_width = 9.53) {
        return show(20, 180, kParagraph[0]) + show(20, kMiddle, before_sum) +
               fmt::format("BT /R 10 Tf {} {} Td <01> Tj ET\n", sum, kMiddle + 9.5) +
               show(sum + (6 - 3.89) / 2, kMiddle + 12.5, "n", 7) + under +
               show(sum + (6 + under_width) / 2 + 1.67, kMiddle, after_sum) +
               show(20, kMiddle - below, last);
    };
    const std::string read_as = kParagraph[0] + " as in (n-k) ∑^{n}";
    // A lower limit wider than the sign, centred under it, its index in a smaller size than the
    // rest, as "n=-99" is set; the text after the sign starts over its end.
    const double wide = helvetica_width("n", 6) + helvetica_width("=-99", 7);
    const double wide_from = sum + (6 - wide) / 2;
    const ReadCase cases[] = {
        {"limits as far off as TeX sets them",
         display(show(sum + (6 - 9.53) / 2, kMiddle - 9.45, "i=1", 7), 30),
         read_as + "_{i=1} " + after_sum + "\n" + last},
        {"a lower limit wider than the sign",
         display(show(wide_from, kMiddle - 9.45, "n", 6) +
                     show(wide_from + helvetica_width("n", 6), kMiddle - 9.45, "=-99", 7),
                 30, wide),
         read_as + "_{n=-99} " + after_sum + "\n" + last},
    };
    const std::vector<std::string> objects = root_sign_font("2211");
    for (const auto& [name, content, expected] : cases)
        EXPECT_EQ(read_with_sign(content, objects), expected) << name;
    // Two sums a gap apart, each with its own index under it: the second's lies beyond the
    // first sign, within its reach, yet is centred on the second.
    const auto sum_at = [&](double x, std::string_view index) {
        return fmt::format("BT /R 10 Tf {} {} Td <01> Tj ET\n", x, kMiddle + 9.5) +
               show(x + (6 - helvetica_width(index, 7)) / 2, kMiddle - 9.45, index, 7);
    };
    const std::string twice =
        show(20, 180, kParagraph[0]) + show(20, kMiddle, before_sum) + sum_at(sum, "i") +
        show(sum + 8, kMiddle, "x") + sum_at(sum + 24, "j") +
        show(sum + 32, kMiddle, "a hand that writes") + show(20, kMiddle - 30, last);
    EXPECT_EQ(read_with_sign(twice, objects),
              kParagraph[0] + " as in (n-k) ∑_{i} x ∑_{j} a hand that writes\n" + last);
    // Two sums side by side, closer than a column's gap, each with its index under it, and a
    // fraction after the second, its numerator on the sums' baseline but 2.6 units under their
    // origin: both hang in the line, though only the first has text near it there, and the
    // first reads with its index.
    const double fraction = sum + 18 + 6 + 9;
    const std::string side_by_side =
        show(20, 180, kParagraph[0]) + show(20, kMiddle, before_sum) + sum_at(sum, "i") +
        sum_at(sum + 18, "j") + show(fraction, kMiddle + 9.5 - 2.6, "1") +
        show(fraction, kMiddle - 5.5, "k") + show(20, kMiddle - 30, last);
    const std::string read = read_with_sign(side_by_side, objects);
    EXPECT_NE(read.find("\nas in (n-k) ∑_{i} ∑\n"), std::string::npos) << read;
}

TEST(PdfParagraphs,
     OnlyOneSignTwiceAFormulasSpaceApartHangsSideBySideAndABracketGivesWayToTheLine) {
    // The display of the test above: "as in (n-k)", then a sum hung from 9.5 units over the
    // baseline with its index under it. /S is a second sign of the same size, its map giving
    // `text`, its ink hanging `depth` thousandths of an em.
    constexpr double kMiddle = 162;
    const std::string before_sum = "as in (n-k) ";
    const double sum = 20 + helvetica_width(before_sum);
    const std::string last = "anew where it needs to, and then it ends.";
    const auto sign_at = [](std::string_view font, double x, double y) {
        return fmt::format("BT /{} 10 Tf {} {} Td <01> Tj ET\n", font, x, y);
    };
    const auto index_at = [&](double x, std::string_view index) {
        return show(x + (6 - helvetica_width(index, 7)) / 2, kMiddle - 9.45, index, 7);
    };
    const auto read = [&](const std::string& display, std::string_view text, int depth,
                          int sum_depth = 1160) {
        std::vector<std::string> objects = root_sign_font("2211", sum_depth);
        const std::vector<std::string> other = root_sign_font(text, depth, 7);
        objects.insert(objects.end(), other.begin(), other.end());
        const TestPdf pdf{
            .pages = {show(20, 180, kParagraph[0]) + display + show(20, kMiddle - 30, last)},
            .objects = objects,
            .fonts = "/R 4 0 R /S 7 0 R"};
        return summary(document::import_text("test.pdf", pdf.bytes(), kDocumentLimits));
    };
    // A sum and a shallower integral 12 units clear of it, as a formula in the text sets them,
    // each with its index, and a numerator on their baseline after them: they stand together.
    const double fraction = sum + 18 + 6 + 9;
    const std::string pair = show(20, kMiddle, before_sum) + sign_at("R", sum, kMiddle + 9.5) +
                             index_at(sum, "i") + sign_at("S", sum + 18, kMiddle + 9.5) +
                             index_at(sum + 18, "j") + show(fraction, kMiddle + 9.5 - 2.6, "1") +
                             show(fraction, kMiddle - 5.5, "k");
    const std::string apart = read(pair, "222B", 900);
    EXPECT_NE(apart.find("\n∑ ∫ 1\n"), std::string::npos) << apart;
    // Two sums a thin space apart, as a sum over two indices is written, after a square whose
    // script stands nearer their middle than the line: they stand together over their indices.
    const std::string base = "as in (n-k) y";
    const double script = 20 + helvetica_width(base);
    const double close = script + helvetica_width("2", 7);
    const std::string twice = show(20, kMiddle, base) + show(script, kMiddle + 4, "2", 7) +
                              sign_at("R", close, kMiddle + 9.5) + index_at(close, "i") +
                              sign_at("S", close + 7.7, kMiddle + 9.5) +
                              index_at(close + 7.7, "j") +
                              show(close + 16, kMiddle, "a hand that writes");
    const std::string close_by = read(twice, "2211", 1160);
    EXPECT_NE(close_by.find(" ∑ ∑\n"), std::string::npos) << close_by;
    EXPECT_NE(close_by.find("\ni j\n"), std::string::npos) << close_by;
    // The pieces of a tall bracket around a deeper sum, on a baseline of their own nearer the
    // middle of the sum's ink than the line: the sum hangs in the line.
    const double opening = 21 + helvetica_width("as in (n-k)");
    const std::string bracket =
        show(20, kMiddle, "as in (n-k)") + sign_at("S", opening, kMiddle + 3.5) +
        sign_at("R", opening + 8, kMiddle + 9.5) + index_at(opening + 8, "i") +
        sign_at("S", opening + 16, kMiddle + 3.5) +
        show(opening + 24, kMiddle, "a hand that writes");
    const std::string hung = read(bracket, "F8EB", 600, 1400);
    EXPECT_NE(hung.find("\nas in (n-k) ∑_{i} a hand that writes\n"), std::string::npos) << hung;
    // A text line off the middle of the sum's ink, as "a =" before a brace, and the brace's row
    // that the sum starts, a piece of the brace before it, nearer the middle: the sum hangs in
    // the row.
    const std::string row = show(20, kMiddle - 2, "as in (n-k)") +
                            sign_at("S", opening, kMiddle + 5.5) +
                            sign_at("R", opening + 8, kMiddle + 9.5) +
                            show(opening + 16, kMiddle + 2.5, "a hand that writes");
    const std::string in_row = read(row, "F8EB", 600, 1400);
    EXPECT_NE(in_row.find("∑ a hand that writes\nas in (n-k)\n"), std::string::npos) << in_row;
    // A tall bracket before a sum, set higher than the sum's top by more than a script's shift:
    // the sum still stands apart and hangs in the line with its index.
    const std::string braket =
        show(20, kMiddle, "as in (n-k)") + sign_at("S", opening, kMiddle + 9.5 + 2.2) +
        sign_at("R", opening + 8, kMiddle + 9.5) + index_at(opening + 8, "i") +
        show(opening + 16, kMiddle, "a hand that writes");
    const std::string within = read(braket, "27E8", 1200);
    EXPECT_NE(within.find("as in (n-k) ∑_{i} a hand that writes\n"), std::string::npos) << within;
    // Two sums 6 units clear that open a display, the second's index under it and the text
    // after it: the first, with nothing before it, hangs where the second does.
    const std::string opened = sign_at("R", sum, kMiddle + 9.5) +
                               sign_at("R", sum + 12, kMiddle + 9.5) + index_at(sum + 12, "j") +
                               show(sum + 20, kMiddle, "a hand that writes");
    const std::string both = read(opened, "2211", 1160);
    EXPECT_NE(both.find("∑ ∑_{j} a hand that writes\n"), std::string::npos) << both;
}

TEST(PdfParagraphs, ALimitLongerThanAPieceWithinItsSumsWidthReadsWithIt) {
    // A display line "as in (n-k)" and a sum hung from 9.5 units over its baseline, set three
    // times as wide, 18 units, with "perm" centred under it, 16 units wide; then a lowered "S"
    // under the sum's ink with its index, and the text of the line.
    constexpr double kMiddle = 162;
    const std::string before_sum = "as in (n-k) ";
    const double sum = 20 + helvetica_width(before_sum);
    const double limit = sum + (18 - helvetica_width("perm", 7)) / 2;
    const std::string last = "anew where it needs to, and then it ends.";
    const auto display = [&](double under, const std::string& between) {
        return show(20, 180, kParagraph[0]) + show(20, kMiddle, before_sum) +
               fmt::format("BT /R 10 Tf 300 Tz {} {} Td <01> Tj 100 Tz ET\n", sum, kMiddle + 9.5) +
               show(limit, kMiddle - under, "perm", 7) + between +
               show(sum + 40, kMiddle, "a hand that writes") + show(20, kMiddle - 30, last);
    };
    // Right under the sign's ink, its room 1.75 units under it.
    const std::string right_under = read_with_sign(display(9.45, ""), root_sign_font("2211"));
    EXPECT_NE(right_under.find("as in (n-k) ∑_{perm} a hand that writes"), std::string::npos)
        << right_under;
    // Past the baselines of the lowered letter and its index, under a deeper sign.
    const std::string past = read_with_sign(
        display(11.9, show(sum + 22, kMiddle - 5, "S") + show(sum + 29, kMiddle - 7.5, "12", 7)),
        root_sign_font("2211", 1400));
    EXPECT_NE(past.find("as in (n-k) ∑_{perm}"), std::string::npos) << past;
}

TEST(PdfParagraphs, AnIntegralBesideAFractionHangsInItsDisplayLineWithItsSideScripts) {
    // A display between two paragraphs, "c = 1/2p ∫ f(x)e^jnx dx" as TeX sets it: the fraction's
    // numerator 7.4 units over the baseline and its denominator 7.5 under it, wider than a
    // column's gap between the relation and the sign, then an integral
    // hung from its top 12 units over the baseline, its ink 20 down, and its scripts at its side,
    // the upper 2 units after it and 10.6 up, the lower just after it and 8.8 down. The text
    // after the sign starts 2.3 units after the lower script, 8.5 after the sign, with a raised
    // script of its own between the numerator and the baseline.
    constexpr double kDisplay = 150;
    const std::string before = "c = ";
    const double numerator = 20 + helvetica_width(before) + 1;
    const double sign = numerator + helvetica_width("2p") + 2;
    const double text = sign + 6 + helvetica_width("-p", 7) + 2.3;
    const double raised = text + helvetica_width("f(x)e");
    const std::string content =
        show(20, 200, kParagraph[0]) + show(20, kDisplay, before) +
        show(numerator + helvetica_width("p") / 2, kDisplay + 7.4, "1") +
        show(numerator, kDisplay - 7.5, "2p") +
        fmt::format("BT /R 10 Tf {} {} Td <01> Tj ET\n", sign, kDisplay + 12) +
        show(sign + 6 + 2, kDisplay + 10.6, "p", 7) + show(sign + 6, kDisplay - 8.8, "-p", 7) +
        show(text, kDisplay, "f(x)e") + show(raised, kDisplay + 4.5, "jnx", 6) +
        show(raised + helvetica_width("jnx", 6) + 1.5, kDisplay, "dx") +
        show(20, 120, kParagraph[2]);
    const std::string read = read_with_sign(content, root_sign_font("222B", 2000));
    EXPECT_NE(read.find("c = ∫^{p}_{-p} f(x)e^{jnx} dx"), std::string::npos) << read;
}

TEST(PdfParagraphs, ASumStaysOffALineWithinItsInkFarFromItsMiddle) {
    // A sum in text style beside a line of a listing, as "lim_n=0 sum^n 1/..." set in a box
    // beside its source: the sum's ink 10 units deep from its top, its upper script and a
    // fraction's numerator 2.5 and 3.5 under that top, the listing's line 6.5, and the limit
    // under a "lim" 9 under it, ending just before the sign. That limit's line lies within the
    // ink, further down than the nearest two, but 4 units off the middle of the ink, where the
    // line the sign is centred on would lie: the sign is not hung in it.
    constexpr double kTop = 160;
    constexpr double kSign = 200;
    const std::string content = show(20, 190, kParagraph[0]) + show(20, kTop - 6.5, "x = y + z") +
                                fmt::format("BT /R 10 Tf {} {} Td <01> Tj ET\n", kSign, kTop) +
                                show(kSign + 6, kTop - 2.5, "n", 7) +
                                show(kSign + 22, kTop - 3.5, "1", 7) +
                                show(kSign - 2.3 - helvetica_width("n=0", 7), kTop - 9, "n=0", 7) +
                                show(20, 120, kParagraph[2]);
    const std::string read = read_with_sign(content, root_sign_font("2211", 1000));
    EXPECT_NE(read.find("\n∑^{n}\n"), std::string::npos) << read;
    EXPECT_NE(read.find("\nn=0\n"), std::string::npos) << read;
}

TEST(PdfParagraphs, AFractionsNumeratorIsNoScriptOfALineBelowItsDenominator) {
    // "+ 2 1/2 + 2" with a fraction in a script's size, its numerator 6.8 units over the line and
    // its denominator 1.7, and a raised glyph of the text's size further left on a baseline of
    // its own between them. Past the nearest baselines that may hold the numerator's base, the
    // line only holds a sign hung into it where a large operator is, and there is none here.
    constexpr double kLine = 150;
    constexpr double kFraction = 120;
    const std::string content =
        show(20, 200, kParagraph[0]) + show(kFraction - 26.2, kLine + 4.94, "1") +
        show(kFraction - 16.1, kLine, "+ 2") + show(kFraction, kLine + 6.79, "1", 5) +
        show(kFraction, kLine + 1.71, "2", 5) + show(kFraction + 7.3, kLine, "+ 2") +
        show(20, 120, kParagraph[2]);
    const std::string read = read_with_sign(content, root_sign_font("2211"));
    EXPECT_EQ(read.find("2^{1}"), std::string::npos) << read;
}

TEST(PdfParagraphs, TheScriptsAtTheCornersOfASumSetApartReadOverAndUnderIt) {
    // A sum set apart between two paragraphs, its ink hanging 11.6 units from its origin, with
    // its scripts at its corners: both stand under the origin, the upper 2.5 units, the lower
    // 10.5, on either side of the middle of its ink.
    const std::string content = show(20, 200, kParagraph[0]) +
                                "BT /R 10 Tf 100 170 Td <01> Tj ET\n" + show(106, 167.5, "n", 7) +
                                show(106, 159.5, "k=1", 7) + show(20, 130, kParagraph[2]);
    EXPECT_EQ(read_with_sign(content, root_sign_font("2211")),
              kParagraph[0] + "\n∑^{n}_{k=1}\n" + kParagraph[2]);
}

TEST(PdfParagraphs, AListingBesideTheDisplayItSetsWithASumAndItsLimitsIsReadSideBySide) {
    // Examples between paragraphs across the page, each its input in a typewriter face on the
    // left and the display it sets on the right, to a step of its own: a line whose sum hangs
    // from its top with its limits over and under it, and a line under the lower limit; under
    // the text, a footer at the right. The sum and its limits read as one line, which stands as
    // tall as the lines they take.
    const std::vector<std::string> paragraphs[3] = {
        {"A paragraph across the whole page shows how a", "sum is set with its limits:"},
        {"Then the text goes on across the whole of the", "page, to a sum of other terms:"},
        {"And the text goes on across the whole of the", "page, line by line, to its end."}};
    const std::vector<std::string> inputs[2] = {
        {"begin the display here", "take the sum from 1 to n", "of the terms a times x",
         "then a new line of it", "for every x there is", "end the display here"},
        {"begin the display here", "take the sum from 1 to n", "of the terms b times y",
         "then a new line of it", "for every y there is", "end the display here"}};
    const std::vector<std::string> displays[2] = {{"a x", "for every x in the set"},
                                                  {"b y", "for every y in the set"}};
    std::string content;
    std::string expected = join(paragraphs[0], "\n");
    double y = 290;
    content += courier_lines(paragraphs[0], y);
    const double sum = 196 + helvetica_width("take ");
    for (int example = 0; example < 2; ++example) {
        y -= 12;
        // The display's first baseline halfway between the listing's third and fourth.
        const double formula = y - 2.5 * 12;
        content += show(196, formula, "take ") +
                   fmt::format("BT /R 10 Tf {} {} Td <01> Tj ET\n", sum, formula + 7) +
                   show(sum + (6 - 3.89) / 2, formula + 9, "n", 7) +
                   show(sum + (6 - 9.53) / 2, formula - 10.6, "i=1", 7) +
                   show(sum + (6 + 9.53) / 2 + 1.67, formula, displays[example][0]) +
                   show(196, formula - 24, displays[example][1]);
        content += courier_lines(inputs[example], y);
        y -= 12;
        content += courier_lines(paragraphs[example + 1], y);
        expected += "\n\n" + join(inputs[example], "\n") + "\n\ntake ∑^{n}_{i=1} " +
                    join(displays[example], "\n") + "\n\n" + join(paragraphs[example + 1], "\n");
    }
    content += show(196, 20, "Notes on sums, page 12");
    expected += "\nNotes on sums, page 12";
    const std::string text = summary(document::import_text(
        "test.pdf",
        TestPdf{.pages = {content},
                .objects = root_sign_font("2211"),
                .fonts = "/R 4 0 R /C << /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
                .page_entries = "/MediaBox [0 0 340 320]"}
            .bytes(),
        kDocumentLimits));
    EXPECT_EQ(text, expected);
}

TEST(PdfParagraphs, AMarkUnderASignThatTakesNoLimitsStaysOnItsOwnRow) {
    // Rows of a table of signs, 12 points apart, each sign followed by its name. The third row
    // opens with a raised mark in a script's size that starts just before the sign over it, as
    // a prime shown by itself; a relation takes no limits, so the mark stays on its own row.
    const std::string content = show(20, 150, "=") + show(34, 150, "equals") + show(20, 138, "+") +
                                show(34, 138, "plus") + show(19.8, 129, "'", 7) +
                                show(34, 126, "prime, raised");
    const std::string text = read(content);
    EXPECT_NE(text.find("+ plus\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("_{"), std::string::npos) << text;
}

TEST(PdfParagraphs, ThousandsOfHungSumsOnOneBaselineReadInTime) {
    // 40,000 sums hung from their tops, an eighth of a unit apart along a wide page, over a line
    // that runs up to them: each is weighed against the glyphs around it, not against all of its
    // baseline, which held the reader past its time.
    constexpr std::size_t kSigns = 40'000;
    const TestPdf pdf{.pages = {"BT /R 10 Tf 2 Tz 20 400 Td <" + repeated("01", kSigns) +
                                "> Tj ET\n" + show(20, 390, "text after it")},
                      .objects = root_sign_font("2211"),
                      .fonts = "/R 4 0 R",
                      .page_entries = "/MediaBox [0 0 14400 792]"};
    std::string signs;
    for (std::size_t count = 0; count < kSigns; ++count)
        signs += "∑";
    ResourceLimits limits = kDocumentLimits;
    limits.max_text_chars = 2 * kSigns;
    EXPECT_EQ(summary(document::import_text("test.pdf", pdf.bytes(), limits)),
              signs + "\ntext after it");
}

TEST(PdfParagraphs, TheAccentScriptsAndLimitsOfAFormulaInAMiddleLineStayInIt) {
    // A paragraph of three lines set a line and a half apart, its middle line holding a formula
    // whose pieces stand off the line: the hat over a capital, raised with its top above the
    // line's ascenders, before a subscript that shares the line's baseline a little lower; or a
    // sum in the line with its limits over and under it, the lower written before the sign as it
    // was, the upper as the sign's script, not run into the word after the sign. /Y is Symbol,
    // whose "Y" is a capital psi, "b" a beta and "\345" the sum sign.
    constexpr double kStep = 18;
    constexpr double kMiddle = 180 - kStep;
    const std::string last = "anew where it needs to, and then it ends.";
    const auto paragraph = [&](const std::string& middle) {
        return show(20, 180, kParagraph[0]) + middle + show(20, kMiddle - kStep, last);
    };
    const auto symbol = [](double x, double y, std::string_view text) {
        return fmt::format("BT /Y 10 Tf {} {} Td ({}) Tj ET\n", x, y, text);
    };
    const std::string before_psi = "as HAC estimators do: ";
    const double psi = 20 + helvetica_width(before_psi);
    constexpr double kPsiWidth = 7.95;
    const double hac = psi + kPsiWidth;
    constexpr double kBetaWidth = 5.49;
    const std::string before_sum = "as in (n-k) ";
    const double sum = 20 + helvetica_width(before_sum);
    constexpr double kSumWidth = 7.13;
    // The limits are centred on the sign: "n" 3.89 wide, "i=1" 9.53 wide at 7 points.
    const std::string limits = show(sum + (kSumWidth - 3.89) / 2, kMiddle + 9.5, "n", 7) +
                               show(sum + (kSumWidth - 9.53) / 2, kMiddle - 8, "i=1", 7);
    const std::string after_sum = "u by which a hand that writes them down";
    const ReadCase cases[] = {
        {"a hat over a capital before its subscript",
         paragraph(show(20, kMiddle, before_psi) + symbol(psi, kMiddle, "Y") +
                   show(psi + (kPsiWidth - 3.33) / 2, kMiddle + 3.3, "\\303") +
                   show(hac, kMiddle - 1.5, "HAC", 7) +
                   show(hac + helvetica_width("HAC", 7), kMiddle, " is computed, so that a hand")),
         kParagraph[0] + " as HAC estimators do: Ψ̂HAC is computed, so that a hand " + last},
        // The hat over a small letter, raised by the letter's height over the small ones and set
        // further right by its slant, ends where the superscript after the letter starts; the two
        // share a baseline.
        {"a hat over a letter before its superscript",
         paragraph(show(20, kMiddle, before_psi) + symbol(psi, kMiddle, "b") +
                   show(psi + kBetaWidth + 0.5 - 3.33, kMiddle + 2.6, "\\303") +
                   show(psi + kBetaWidth + 0.5, kMiddle + 4.13, "(i,j)", 7) +
                   show(psi + kBetaWidth + 0.5 + helvetica_width("(i,j)", 7), kMiddle,
                        " is computed, so that a hand")),
         kParagraph[0] + " as HAC estimators do: β̂^{(i,j)} is computed, so that a hand " + last},
        // A subscript of a subscript that shares its baseline goes with it to its base's line.
        {"a subscript's own subscript",
         paragraph(show(20, kMiddle, "as HAC estimators do: g") +
                   fmt::format("BT /Y 7 Tf {} {} Td (s) Tj ET\n", psi + 5.56, kMiddle - 3.5) +
                   show(psi + 5.56 + 4.22, kMiddle - 4.5, "2", 5) +
                   show(psi + 5.56 + 4.22 + 2.78, kMiddle, " is computed, so that the hand")),
         kParagraph[0] + " as HAC estimators do: g_{σ}_{2} is computed, so that the hand " + last},
        {"a sum with its limits over and under it",
         paragraph(show(20, kMiddle, before_sum) + symbol(sum, kMiddle, "\\345") + limits +
                   show(sum + kSumWidth + 1.67, kMiddle, after_sum)),
         kParagraph[0] + " as in (n-k) _{i=1}∑^{n}" + after_sum + " " + last},
    };
    for (const auto& [name, content, expected] : cases) {
        EXPECT_EQ(read(content, "/Y << /Type /Font /Subtype /Type1 /BaseFont /Symbol >>"), expected)
            << name;
    }
}

TEST(PdfParagraphs, OnlyTheMarkOfANoteJoinsALineOfChineseFromOffIt) {
    // Chinese from x = 20 under a line of Helvetica.
    const auto chinese = [](double y, std::u32string_view text) {
        return show_chinese(20, y, text);
    };
    const std::string above = show(20, 200, "a fraction of three over four:");
    const ReadCase cases[] = {
        // The denominator of a fraction in the line above hangs over the start of a character
        // of the line under it: it is none of that line's text.
        {"a figure over a character",
         above + show(20 + 3 * 12 + 2, 191.5, "4", 8) + chinese(182, U"行列用的表格"),
         "a fraction of three over four:\n4\n行列用的表格"},
        // The mark of a note raised over the blank half of a full-width stop belongs after it.
        {"the mark of a note after a full-width stop",
         above + show(20 + 8 * 12 + 8.5, 186.2, "11", 8) +
             chinese(182, U"这是选项的默认值。使用宏包"),
         "a fraction of three over four:\n这是选项的默认值。^{11}使用宏包"},
        // A citation raised after a character in a size only a little under the characters'
        // stands within their height: it is the line's, between the character and the stop
        // after it, and no line of its own.
        {"a citation raised in nearly the characters' size",
         above + chinese(182, U"样式由宏包提供") + show(20 + 7 * 12 + 1, 186, "[13,19]", 10.5) +
             show_chinese(20 + 7 * 12 + 2 + helvetica_width("[13,19]", 10.5), 182, U"。"),
         "a fraction of three over four:\n样式由宏包提供^{[13,19]}。"},
        // The same past the end of the line, further off than a word's letters, is a note in
        // the margin.
        {"a note in the margin past the line's end",
         above + chinese(182, U"样式由宏包提供") + show(20 + 7 * 12 + 6.5, 186, "v0.4", 10.5),
         "a fraction of three over four:\nv0.4\n样式由宏包提供"},
    };
    for (const auto& [name, content, expected] : cases) {
        EXPECT_EQ(read(content, kChinese), expected) << name;
    }
}

TEST(PdfParagraphs, AMarkAfterTheStopThatEndsALineIsWrittenAfterIt) {
    // A note's mark or a script raised after the mark that ends a line, in the text's place on the
    // page, stays after that mark. Set into the blank half of a full-width stop, as Chinese and
    // Japanese pages set their notes' marks, it belongs to that stop too.
    const auto chinese = show_chinese;
    std::vector<std::pair<std::string, std::string>> cases;
    for (const std::string_view stop : {":", ";", "!", "?", "]", "."}) {
        const std::string line = fmt::format("a fraction of three over four{}", stop);
        const std::string marked =
            show(20, 150, line) + show(20 + helvetica_width(line) + 0.5, 154, "3", 7);
        cases.emplace_back(marked, line + "^{3}");
        cases.emplace_back(marked + show(20, 138, "and the next line of it"),
                           line + "^{3} and the next line of it");
    }
    for (const std::u32string_view stop : {U"。", U"：", U"，", U"）"}) {
        const std::u32string line = std::u32string(U"这是选项的默认值") + std::u32string(stop);
        const std::string marked = chinese(20, 150, line) + show(20 + 12 * 9 - 4, 154, "11", 7);
        const std::string text = to_utf8(std::u32string_view(line)) + "^{11}";
        cases.emplace_back(marked, text);
        cases.emplace_back(marked + chinese(20 + 12 * 9 + 5, 150, U"使用宏包"), text + "使用宏包");
    }
    for (const auto& [content, expected] : cases) {
        EXPECT_EQ(read(content, kChinese), expected) << content;
    }
}

TEST(PdfParagraphs, AParagraphRunsOnBesideNotesInTheMargin) {
    // The text stands 80 units in on a wider page; a word in a typewriter face ends a gutter's
    // width short of it, on the baseline of a line.
    const auto shifted = [](double top, const std::vector<std::string>& lines) {
        return lines_at(100, top, lines);
    };
    const auto note = [](double y, std::string_view word) {
        const double width = 4.8 * static_cast<double>(word.size());
        return fmt::format("BT /C 8 Tf {} {} Td ({}) Tj ET\n", 88 - width, y, word);
    };
    const std::vector<std::string> items = {
        "one The first item of a list, with a label of its own.",
        "two The second item of the list, with its label.",
        "three The third item of the list, which ends it too.",
        "four The fourth and last item of the list here.",
    };
    std::string labelled;
    std::vector<std::string> item_lines;
    for (std::size_t item = 0; item < items.size(); ++item) {
        const std::size_t space = items[item].find(' ');
        const double y = 180 - kLineStep * static_cast<double>(item);
        labelled +=
            note(y, items[item].substr(0, space)) + show(100, y, items[item].substr(space + 1));
        item_lines.push_back(items[item]);
    }
    const ReadCase cases[] = {
        // The note is read before the text, whose sentence goes on beside it.
        {"a note beside a line of a paragraph",
         shifted(180, kParagraph) + note(168, "frontmatter") + shifted(132, kParagraph),
         "frontmatter\n\n" + kJoined + "\n" + kJoined},
        // The label of an item starts a line after the item before ends.
        {"labels of items", labelled, join(item_lines, "\n")},
    };
    const auto read_pages = [](std::vector<std::string> pages) {
        return read_courier_pages(std::move(pages), "/MediaBox [0 0 400 200]");
    };
    for (const auto& [name, content, expected] : cases)
        EXPECT_EQ(read_pages({content}), expected) << name;
    // A paragraph runs on from the foot of a page past the notes beside the text of the next,
    // which are read after it.
    EXPECT_EQ(read_pages({shifted(180, {kParagraph[0], kParagraph[1]}),
                          shifted(180, {kParagraph[2]}) + note(144, "frontmatter") +
                              shifted(156, kParagraph)}),
              kJoined + "\n\nfrontmatter\n\n" + kJoined);
}

TEST(PdfParagraphs, AParagraphRunsOnBesideNotesInEitherMargin) {
    // Two paragraphs from x 100, with notes in smaller type set a little more than a word space
    // from the text, left or right of it.
    const std::vector<std::string> lines = {
        kParagraph[0],
        kParagraph[1],
        "at another width can wrap them anew where it needs to,",
        "and so the lines of a paragraph that is printed across",
        "the page run on.",
    };
    const auto paragraph = [&](double top) { return lines_at(100, top, lines); };
    const auto note_at = [](double x, double y, std::string_view text) {
        return fmt::format("BT /C 8 Tf {} {} Td ({}) Tj ET\n", x, y, text);
    };
    // Left of the text, ending 6 units short of it; right of it, 6 units after its end.
    const auto left = [&](double y, std::string_view text) {
        return note_at(94 - 4.8 * static_cast<double>(text.size()), y, text);
    };
    const auto right = [&](double y, std::string_view text) { return note_at(406, y, text); };
    const struct {
        const char* name;
        std::string notes;
        std::string read_first;
    } cases[] = {
        {"a note right of a line inside a paragraph", right(168, "see also"), "see also"},
        {"a note right of the first line of a paragraph", right(180, "see also"), "see also"},
        {"a note of two lines left of the text, its second inside a paragraph",
         left(180, "options") + left(168, "further"), "options\nfurther"},
        {"notes right of both paragraphs", right(168, "first") + right(104, "second"),
         "first\nsecond"},
        // A smaller note set level with the top of its line, each of its lines on a baseline
        // of its own halfway down to the next line of text.
        {"a note of two lines left of the text, between the lines of a paragraph",
         left(174, "options") + left(166, "further"), "options\nfurther"},
        {"notes left of the text, each between two lines of a paragraph",
         left(162, "first") + left(98, "second"), "first\nsecond"},
    };
    const std::string text = paragraph(180) + paragraph(116);
    const std::string joined = join(lines, " ");
    for (const auto& [name, notes, read_first] : cases) {
        EXPECT_EQ(read_courier_pages({text + notes}, "/MediaBox [0 0 500 200]"),
                  read_first + "\n\n" + joined + "\n" + joined)
            << name;
    }
}

TEST(PdfParagraphs, NotesSetCloseBesideTheRightEdgeArePartedFromTheirLines) {
    // A block from x 100 to 388 of Chinese lines, 24 characters of 12 points each, and of
    // Helvetica lines justified to the same measure, with notes set 10 points, a little more than
    // 0.8 em, after its right edge. On one line the last mark's advance hangs over the edge and
    // nearly reaches the note; on another two spaces fill the gap.
    constexpr double kLeft = 100;
    constexpr double kEdge = 388;
    constexpr double kNote = 398;
    constexpr double kSize = 12;
    constexpr double kStep = 18;
    // Code c reads as U+4E00 + c, and codes from B010 as U+FE50 on, the full-width marks.
    const std::string meanings =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Counting def "
        "1 begincodespacerange <0000> <FFFF> endcodespacerange 2 beginbfrange <0000> <B00F> "
        "<4E00> <B010> <FFFF> <FE50> endbfrange endcmap CMapName currentdict /CMap "
        "defineresource pop end end";
    const auto code = [](char32_t c) { return c >= 0xFE50 ? 0xB010 + (c - 0xFE50) : c - 0x4E00; };
    // Glyphs of one em each, the first at `x` and the rest `step` apart.
    const auto chinese = [&](double x, double y, std::u32string_view text, double step) {
        std::string content;
        for (const char32_t c : text) {
            content += fmt::format("BT /C {} Tf {} {} Td <{:04X}> Tj ET\n", kSize, x, y, code(c));
            x += step;
        }
        return content;
    };
    const std::u32string hanzi =
        U"手写的页面读起来比打印的更亲切因为每一个字都带着写字的人留下的痕迹所以我们把输入的文字"
        U"变成看上去像是亲手写出来的页面让读者在屏幕上也能感受到纸和笔的温度这段文字只是为了测试"
        U"而写的它的每一行都排满了整个版心只有最后一行比较短我们在每一页上都用同样的方法把文字排"
        U"得整整齐齐让每一行的长度都和版心一样宽这样读的人就不会在一句话的中间停下来";
    std::string content;
    std::string chinese_text;
    double y = 700;
    for (std::size_t start = 0; start < hanzi.size(); start += 24, y -= kStep) {
        std::u32string line = hanzi.substr(start, 24);
        if (start == 24) {
            content += chinese(kNote, y, U"定义", kSize);
        } else if (start == 48) {
            // A full-width comma ends the line, set a little looser, past the edge.
            line.back() = U'，';
            content += chinese(kNote, y, U"衍生", kSize);
        }
        content += chinese(kLeft, y, line, start == 48 ? (kNote - 2 - kSize - kLeft) / 23 : kSize);
        chinese_text += to_utf8(line);
    }
    const std::vector<std::string_view> words = split(
        "the lines that are set in this column run on into one another so that a hand that "
        "writes them can set them anew at its own width and the notes that stand in the margin "
        "are read on their own ahead the whole thing so that none is lost in the middle and this "
        "one long sentence goes on and on with all its words in their order right to its end "
        "while the reader sees the lines as they were set and each line starts where the others "
        "start and ends where the others end within the same column until the last line is "
        "short",
        " ");
    std::string latin_text;
    y -= kStep;
    for (std::size_t first = 0, line = 0; first < words.size(); ++line, y -= kStep) {
        // As many words as fit with a space between them, justified but for the last line.
        const double space = helvetica_width(" ", kSize);
        std::size_t last = first + 1;
        double letters = helvetica_width(words[first], kSize);
        while (last < words.size() && letters + space * static_cast<double>(last - first) +
                                              helvetica_width(words[last], kSize) <=
                                          kEdge - kLeft) {
            letters += helvetica_width(words[last++], kSize);
        }
        const double spread =
            last < words.size() ? (kEdge - kLeft - letters) / static_cast<double>(last - first - 1)
                                : space;
        double x = kLeft;
        for (std::size_t word = first; word < last; ++word) {
            content += show(x, y, words[word], kSize);
            x += helvetica_width(words[word], kSize) + spread;
        }
        if (line == 1) content += show(kNote, y, "see also", kSize);
        if (line == 2) content += show(kEdge, y, "  ", kSize) + show(kNote, y, "notes", kSize);
        latin_text += (latin_text.empty() ? "" : " ") +
                      join(std::span(words).subspan(first, last - first), " ");
        first = last;
    }
    const TestPdf pdf{
        .pages = {content},
        .objects = {pdf_stream("", meanings)},
        .fonts =
            "/C << /Type /Font /Subtype /Type0 /BaseFont /Counting /Encoding /Identity-H "
            "/ToUnicode 4 0 R /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 "
            "/BaseFont /Counting /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
            "/Supplement 0 >> >>] >>",
        .page_entries = "/MediaBox [0 0 500 800]"};
    EXPECT_EQ(summary(document::import_text("test.pdf", pdf.bytes(), kDocumentLimits)),
              "定义\n衍生\nsee also\nnotes\n\n" + chinese_text + "\n" + latin_text);
}

/// A line of Helvetica at 10 points from `left` to `edge`, its words spread apart as the words
/// of a justified line are.
std::string justified(double left, double edge, double y, std::string_view line) {
    const std::vector<std::string_view> words = split(line, " ");
    double letters = 0;
    for (const std::string_view word : words)
        letters += helvetica_width(word);
    const double spread = (edge - left - letters) / static_cast<double>(words.size() - 1);
    std::string content;
    double x = left;
    for (const std::string_view word : words) {
        content += show(x, y, word);
        x += helvetica_width(word) + spread;
    }
    return content;
}

/// The lines of a paragraph a step apart from `y` down, justified from `left` to `edge` but the
/// last, which ends where its words do; the first starts at `first`, as an indented line or the
/// description of a term set out before it does. `beside` gives what the page sets beside a line,
/// from its number and its baseline. `y` is left a step under the last line.
std::string paragraph_lines(double first, double left, double edge, double& y,
                            const std::vector<std::string>& lines,
                            const std::function<std::string(std::size_t, double)>& beside = {}) {
    std::string content;
    for (std::size_t line = 0; line < lines.size(); ++line, y -= kLineStep) {
        if (beside) content += beside(line, y);
        const double start = line == 0 ? first : left;
        content += line + 1 < lines.size() ? justified(start, edge, y, lines[line])
                                           : show(start, y, lines[line]);
    }
    return content;
}

/// The text of a page 420 units square that shows `content`, with /C for a typewriter face.
std::string read_square_page(const std::string& content) {
    return read_courier_pages({content}, "/MediaBox [0 0 420 420]");
}

// A paragraph set to a shape that narrows by 3 units a side on each line shares one middle, as
// a centred title does, but each line fills its own measure and steps in as far as the one
// before it: a sentence that ends inside it is no title's line.
TEST(PdfParagraphs, AParagraphNarrowingLineByLineStaysWhole) {
    const std::vector<std::string> lines = {"The wines of France and California may be the",
                                            "best known, but they are not the only fine",
                                            "wines. Spanish wines are often underrated,",
                                            "and old ones may be had at fair prices.",
                                            "For Spanish wines the vintage is not so",
                                            "critical, but the climate varies."};
    std::string content;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const double in = 3 * static_cast<double>(line);
        const double y = 300 - kLineStep * static_cast<double>(line);
        content += line + 1 < lines.size() ? justified(40 + in, 260 - in, y, lines[line])
                                           : show(40 + in, y, lines[line]);
    }
    EXPECT_EQ(read_square_page(content), join(lines, " "));
}

TEST(PdfParagraphs, NotesLeaveTheirLinesWhereFewLinesOrAListingSetTheMeasure) {
    const auto note = [](double x, double y, std::string_view text) {
        return fmt::format("BT /C 8 Tf {} {} Td ({}) Tj ET\n", x, y, text);
    };
    // Ends 8 units short of the text at x 100, as a margin's notes set flush right do.
    const auto left_note = [&](double y, std::string_view text) {
        return note(92 - 4.8 * static_cast<double>(text.size()), y, text);
    };
    // A numbered line of a listing: its number 4 units left of the text's start, and the code
    // after it, or 28 units in where the code is indented, as the lines of a block are.
    const auto code = [](double y, std::string_view line) {
        const std::size_t space = line.find(' ');
        const std::string_view text = line.substr(space + 1);
        if (!text.starts_with("def") && !text.starts_with("ifx") && !text.starts_with("next"))
            return fmt::format("BT /C 7 Tf 96 {} Td ({}) Tj ET\n", y, line);
        return fmt::format("BT /C 7 Tf 96 {} Td ({}) Tj ET\nBT /C 9 Tf 124 {} Td ({}) Tj ET\n", y,
                           line.substr(0, space), y, text);
    };
    // Under a figure's caption, a short paragraph of two full lines from x 20 to 300 and a
    // note of three lines 10 units past their end: too few lines to give a block its measure.
    const std::string caption = show(70, 260, "Figure 2: answers of the readers asked");
    const std::string paragraph =
        justified(20, 300, 200, "Nearly all readers said that a page written by hand reads as a") +
        justified(20, 300, 188, "letter from a friend, while a printed page reads as a form") +
        show(20, 176, "to be filled in.");
    const std::string joined =
        "Nearly all readers said that a page written by hand reads as a letter from a friend, "
        "while a printed page reads as a form to be filled in.";
    // Paragraphs from x 100 to 380 with names in the margin left of them, and the numbered lines
    // of a listing in a typewriter face, whose numbers stand a little left of the text.
    const std::vector<std::string> listing = {
        "184 newcommand{prekey}{conf}",
        "185 newcommand{precmd}{}",
        "186 newcommand{dobefore}[2]{%",
        "187 def prekey{the first key #1}%",
        "188 def precmd{the second one #2}%",
        "189 }",
        "190 let olditem=item",
        "191 renewcommand{item}[2][]{%",
        "192 def itemlabel{the label #1}%",
        "193 def itemkey{the key of it #2}%",
        "194 ifx itemkey prekey precmd fi",
        "195 def next{olditem[#1]{#2}}%",
        "196 next",
    };
    std::string documented =
        left_note(380, "prekey") +
        justified(100, 380, 380, "The commands that the user defines in the hook are run just") +
        left_note(368, "precmd") +
        justified(100, 380, 368, "before the class sets an entry of the list with its key, as") +
        show(100, 356, "it asks for.");
    double y = 344;
    for (std::size_t line = 0; line < 4; ++line, y -= 10)
        documented += code(y, listing[line]);
    documented += show(100, y - 4, "Store a command to run before a given key of the list.");
    y -= 18;
    for (std::size_t line = 4; line < 6; ++line, y -= 10)
        documented += code(y, listing[line]);
    y -= 6;
    documented +=
        left_note(y, "olditem") +
        justified(100, 380, y, "Redefine the item to put the hook before a label or a refer-") +
        justified(100, 380, y - 12, "ence that the user has set, so that each entry of the list") +
        show(100, y - 24, "gets the key that it asks for.");
    y -= 38;
    for (std::size_t line = 6; line < listing.size(); ++line, y -= 10)
        documented += code(y, listing[line]);
    // An option of a manual set out into the margin, its description from x 89 under it, and
    // in smaller type far out in the margin the version that brought it in.
    const std::string option =
        note(78, 380, "format = {code}") + show(330, 380, "(initially empty)") +
        justified(89, 380, 366, "This adds the code before each formula, so that the formulas") +
        show(89, 354, "take a format of their own, apart from the rest of the equation.") +
        note(8, 366, "Introduced in") + note(8, 354, "version 4.13") + note(8, 342, "(2015/01/01)");
    // Terms of a list of symbols in the type of their meanings, which start together at x 120.
    const std::string symbols =
        show(20, 380, "HPC") + show(120, 380, "computing done on a cluster of many machines") +
        show(20, 366, "SMP") + show(120, 366, "a machine with many processors that share one") +
        show(120, 354, "memory, all of them alike") + show(20, 340, "API") +
        show(120, 340, "the calls with which a program uses a library");
    const ReadCase cases[] = {
        {"the version beside the description of an option", option,
         "Introduced in\nversion 4.13\n(2015/01/01)\n\nformat = {code}\n(initially empty)\n"
         "This adds the code before each formula, so that the formulas take a format of their "
         "own, apart from the rest of the equation."},
        {"terms beside their meanings", symbols,
         "HPC\ncomputing done on a cluster of many machines\nSMP\na machine with many "
         "processors that share one memory, all of them alike\nAPI\nthe calls with which a "
         "program uses a library"},
        {"a note beside a short paragraph under a figure",
         caption + paragraph + note(310, 200, "a survey") + note(310, 188, "of all") +
             note(310, 176, "readers"),
         "a survey\nof all\nreaders\n\nFigure 2: answers of the readers asked\n" + joined},
        // The rows of a table, as wide, with a cell beside each, keep their cells.
        {"cells of a table's last column beside its rows",
         caption + justified(20, 300, 200, "Nearly all readers said that a page written by hand") +
             note(310, 200, "yes") +
             justified(20, 300, 188, "letter from a friend, while a printed page reads as a") +
             note(310, 188, "no") +
             justified(20, 300, 176, "the readers who were asked said so in their answers") +
             note(310, 176, "yes"),
         "Figure 2: answers of the readers asked\n"
         "Nearly all readers said that a page written by hand yes\n"
         "letter from a friend, while a printed page reads as a no\n"
         "the readers who were asked said so in their answers yes"},
        {"names beside paragraphs between the numbered lines of a listing", documented,
         "prekey\nprecmd\nolditem\n\n"
         "The commands that the user defines in the hook are run just before the class sets an "
         "entry of the list with its key, as it asks for.\n" +
             join(std::span(listing).first(4), "\n") +
             "\nStore a command to run before a given key of the list.\n" +
             join(std::span(listing).subspan(4, 2), "\n") +
             "\nRedefine the item to put the hook before a label or a reference that the user "
             "has set, so that each entry of the list gets the key that it asks for.\n" +
             join(std::span(listing).subspan(6), "\n")},
    };
    for (const auto& [name, content, expected] : cases) {
        EXPECT_EQ(read_square_page(content), expected) << name;
    }
}

/// A name in a typewriter face of `size` points, set flush right at x `right` in the margin, by
/// default at x 116 before text that starts at x 127, its baseline at `y`.
std::string margin_name(double y, std::string_view text, double right = 116, double size = 9) {
    // A backslash is written twice in the string and shown once.
    const auto shown = text.size() - static_cast<std::size_t>(std::ranges::count(text, '\\')) / 2;
    return fmt::format("BT /C {} Tf {} {} Td ({}) Tj ET\n", size,
                       right - 0.6 * size * static_cast<double>(shown), y, text);
}

TEST(PdfParagraphs, AWordSetCloseBeforeItsLineIsReadWithTheNamesOfTheMargin) {
    // Text from x 127 to 480.5, the first lines of paragraphs indented to x 142, and names in a
    // smaller typewriter face set flush right at x 116 beside the two lines of a paragraph: the
    // first name stands apart from its indented line, the second only 11 units from its own, so
    // close that it starts that line's text.
    const std::vector<std::string> before = {
        "Where the lines of a text are to be counted from its start to its end, the whole",
        "of it is set between one pair of the commands that start and end the count. Most",
        "texts are parted into chapters or other divisions, which are counted on their own,",
        "and each of those parts is set between a pair of its own, so that the count starts",
        "anew with each of them and less has to be kept in memory while it is set.",
    };
    double y = 400;
    std::string names = paragraph_lines(142, 127, 480.5, y, before);
    names +=
        margin_name(y, "pstart") +
        justified(142, 480.5, y,
                  "Within such a part, each paragraph of the text that is counted is marked with") +
        margin_name(y - kLineStep, "pend") +
        show(127, y - kLineStep, "the two commands set beside it:") +
        show(142, y - 2 * kLineStep, "Text within a part that is not marked so is not counted.");
    // A name beside the indented first line of a paragraph alone, a word broken at its end,
    // set 9 units before the edge and so less than a gap between cells from the line's text.
    const auto name_before = [](double y, std::string_view text) {
        return fmt::format("BT /C 9 Tf {} {} Td ({}) Tj ET\n",
                           118 - 5.4 * static_cast<double>(text.size()), y, text);
    };
    y = 400;
    std::string first_name = paragraph_lines(142, 127, 480.5, y, before);
    first_name +=
        name_before(y, "paren") +
        justified(142, 480.5, y,
                  "You can put all the references of a text into brackets, as in this one: [sec-") +
        show(127, y - kLineStep, "tion 3]. This is achieved by the option.") +
        name_before(y - 2 * kLineStep, "fref") +
        justified(142, 480.5, y - 2 * kLineStep,
                  "The first of the two commands is used within a sentence and gives text like") +
        show(127, y - 3 * kLineStep, "figure 1 in small letters.");
    // A note of two words wholly in the margin, 8 units short of the text at x 100, beside a
    // line within a paragraph.
    const std::vector<std::string> paragraph = {
        "The opacity of what is drawn after this command is set",
        "from the value of the expression, which should lie between",
        "none and all of it, and holds for both the filling and the",
        "stroking of the shapes that follow it on the page, until",
        "another command of the same kind sets another value, or",
        "the group ends in which it was set.",
    };
    y = 380;
    const std::string note = "BT /C 8 Tf 20 356 Td (New: 2021-07-01) Tj ET\n" +
                             paragraph_lines(100, 100, 380, y, paragraph);
    // An index whose letters head their groups 12 units left of the entries, whose leaders
    // run out to their pages at x 317.
    const std::vector<std::pair<std::string, std::vector<std::string>>> groups = {
        {"A",
         {"activate (option)", "ae (package)", "amsmath (package)", "array (package)",
          "article (class)"}},
        {"B", {"babel (option)", "babel (package)", "beamer (class)", "bidi (package)"}},
        {"C", {"chmath (package)", "cm-super (package)", "config (option)", "csquotes (package)"}},
    };
    std::string index;
    std::string index_read;
    y = 700;
    for (const auto& [letter, entries] : groups) {
        index += show(127, y, letter);
        index_read += letter + " ";
        for (std::size_t entry = 0; entry < entries.size(); ++entry, y -= kLineStep) {
            const std::string line =
                fmt::format("{} . . . . . . . . . . . . . . {}", entries[entry], 5 + 7 * entry);
            index += justified(145, 317, y, line);
            index_read += line + "\n";
        }
        y -= 4;
    }
    index_read.pop_back();
    const ReadCase cases[] = {
        {"names beside a paragraph, the second so close that it starts its line", names,
         "pstart\npend\n\n" + join(before, " ") +
             "\nWithin such a part, each paragraph of the text that is counted is marked with "
             "the two commands set beside it:\nText within a part that is not marked so is not "
             "counted."},
        {"a name beside the first line of a paragraph alone", first_name,
         join(before, " ") +
             "\nparen\nYou can put all the references of a text into brackets, as in this one: "
             "[section "
             "3]. This is achieved by the option.\nfref\nThe first of the two commands is used "
             "within a sentence and gives text like figure 1 in small letters."},
        {"a note of words wholly in the margin", note,
         "New: 2021-07-01\n\n" + join(paragraph, " ")},
        {"letters heading the groups of an index", index, index_read},
    };
    for (const auto& [case_name, content, expected] : cases) {
        EXPECT_EQ(read_courier_pages({content}, "/MediaBox [0 0 612 792]"), expected) << case_name;
    }
}

TEST(PdfParagraphs, ANameInTheMarginBesideTheRestOfABrokenWordIsReadApartFromIt) {
    // Justified text from x 127 to 480.5 under a running head that starts out in the left
    // margin, and names in a smaller typewriter face set flush right at x 116, each so close
    // before its line that it starts the line's text: the first beside a heading, the second
    // beside the line that takes the rest of a word broken at the end of the line above.
    const std::vector<std::string> lines = {
        "Colour wheels Arguments: an angle or an angle with a full circle, the for-",
        "mer being a short form of the angle with the range of the hue. These functions",
        "give colours that stand in a harmony with the given colour on such a wheel, the",
        "second argument giving how many parts make the full circle, the first how many of",
        "those parts the given colour has to be turned round the wheel to give the new one.",
        "Where the full circle is not given, the range of the hue in the model of the colour",
        "is taken for it, so that a wheel of a third of that range gives the colours that",
        "stand a third of the way round from the given one, as painters mix them.",
    };
    double y = 700;
    const std::string page =
        show(60, 740, "A manual of colours, its second version (2022)") +
        paragraph_lines(127, 127, 480.5, y, lines, [](std::size_t line, double at) {
            return line < 2 ? margin_name(at, line == 0 ? "wheel" : "twheel") : std::string();
        });
    std::string paragraph = join(lines, " ");
    paragraph.replace(paragraph.find("for- mer"), 8, "former");
    EXPECT_EQ(read_courier_pages({page}, "/MediaBox [0 0 612 792]"),
              "wheel\ntwheel\n\nA manual of colours, its second version (2022)\n" + paragraph);
}

TEST(PdfParagraphs, ANameOfTwoWordsSetCloseBeforeItsLineIsReadApartFromIt) {
    // Justified text from x 127 to 480.5, and names in a smaller typewriter face set flush right
    // at x 116, so close before their lines that each starts its line's text: a command with
    // its argument beside the line that takes the rest of a word broken above, and a command
    // alone further down.
    const std::vector<std::string> lines = {
        "An abbreviation that is defined can be used anywhere in the text, even before",
        "the place where the list of abbreviations stands, and the package gives a com-",
        "mand with several marks for it. The command with the key gives the short form",
        "of the abbreviation, so that the key of a code gives its short form in the text.",
        "The package works with links, so that a click on the short form of a code leads",
        "to its long form in the list of abbreviations, where the reader finds it again.",
        "The command with a star gives the short form, or the long form inside a list,",
        "and the command with a plus always gives the long form of the abbreviation.",
    };
    double y = 700;
    const std::string page =
        paragraph_lines(127, 127, 480.5, y, lines, [](std::size_t line, double at) {
            if (line == 2) return margin_name(at, "abb key");
            return line == 5 ? margin_name(at, "abbrev") : std::string();
        });
    std::string paragraph = join(lines, " ");
    paragraph.replace(paragraph.find("com- mand"), 9, "command");
    EXPECT_EQ(read_courier_pages({page}, "/MediaBox [0 0 612 792]"),
              "abb key\nabbrev\n\n" + paragraph);
}

TEST(PdfParagraphs, ATermSetOverTwoLinesIsReadBeforeTheDescriptionBesideIt) {
    // A table of options: each option's name at x 60, its description justified from x 160 to
    // 480, the last line of each short; the last option's name takes a second line, beside the
    // description's second, which the first runs into.
    const auto row = [](double& y, std::string_view term, std::vector<std::string> lines,
                        std::string_view second_term = {}) {
        std::string content = margin_name(y, term, 60 + 0.6 * 9 * static_cast<double>(term.size()));
        if (!second_term.empty()) content += show(60, y - kLineStep, second_term);
        for (std::size_t line = 0; line < lines.size(); ++line, y -= kLineStep) {
            content += line + 1 < lines.size() ? justified(160, 480, y, lines[line])
                                               : show(160, y, lines[line]);
        }
        y -= 8;
        return content;
    };
    const std::vector<std::string> list = {
        "The comma is used as a list separator. Behind each comma, a number",
        "giving a chapter or a verse is expected."};
    const std::vector<std::string> like = {
        "This takes the setup of the other package into account. If its separator",
        "holds a comma, this behaves like the one above, and otherwise it acts", "like a list."};
    const std::string rows_read = "list\n" + join(list, " ") + "\nlike\n" + join(like, " ");
    const auto table = [&](std::vector<std::string> last) {
        double y = 700;
        // One row a statement: each goes on under the one before.
        std::string content = row(y, "list", list);
        content += row(y, "like", like);
        return content + row(y, "preferlike", std::move(last), "(the default)");
    };
    // The same set ragged, where the description's second line stops short in no mark and the
    // description goes on under the term.
    double ragged_y = 700;
    std::string ragged = row(ragged_y, "list", list);
    ragged += row(ragged_y, "like", like);
    ragged += margin_name(ragged_y, "preferlike", 60 + 0.6 * 9 * 10) +
              show(60, ragged_y - kLineStep, "(the default)") +
              lines_at(160, ragged_y,
                       {"If the separator holds a comma, this behaves like the one above. Other-",
                        "wise it behaves like a list, unless the given passage of the text",
                        "contains a colon."});
    // Names in a typewriter face set flush right at x 116 so close before the two lines of a
    // paragraph that each starts its line's text, on a page of code whose lines end together.
    std::vector<std::string> code;
    for (std::size_t line = 0; line < 6; ++line)
        code.push_back(fmt::format("\\\\xright@appenditem{{\\\\vl@dnote{{#{}}}}}%", line));
    double y = 700;
    std::string names_page = margin_name(y, "lsnote") +
                             justified(127, 480.5, y,
                                       "The notes for the left, right, and moving sidenotes. "
                                       "The whole scheme is rem-") +
                             margin_name(y - kLineStep, "rightsnote") +
                             show(127, y - kLineStep, "iniscent of the scheme of the notes.");
    std::string code_read;
    for (std::size_t line = 0; line < code.size(); ++line) {
        names_page += courier(127, y - kLineStep * static_cast<double>(line + 2), code[line]);
        code_read += "\n" + fmt::format("\\xright@appenditem{{\\vl@dnote{{#{}}}}}%", line);
    }
    // Three names beside a paragraph of running text, over a listing set out into the margin:
    // the paragraph's second line runs on beside the second name out to the edge that the
    // paragraph above ends its lines at, into a sentence that starts beside the third name, which
    // stays where it stands.
    const std::vector<std::string> named = {
        "This class is for documents prepared in the English language. To prepare a",
        "version for another language, the English words must be replaced. All the",
        "English words that need it are defined below."};
    y = 700;
    std::string three_names = paragraph_lines(
        127, 127, 480.5, y,
        {"The words of the class are set in the language of its documents, and each may",
         "be given anew."});
    y -= 6;
    three_names += margin_name(y, "contentsname") + margin_name(y - kLineStep, "listfigurename") +
                   margin_name(y - 2 * kLineStep, "listtablename");
    three_names += paragraph_lines(127, 127, 480.5, y, named);
    for (std::size_t line = 0; line < code.size(); ++line)
        three_names += courier(60, y - kLineStep * static_cast<double>(line), code[line]);
    // Two names beside a paragraph under a listing set out into the margin, where only a line
    // without a name, over the listing, shows the edge that the paragraph's first line fills.
    y = 700;
    const std::string corners =
        "The corners of a frame are drawn by the two macros below, in the circle font.";
    std::string corner_names = justified(127, 480.5, y, corners);
    std::string corners_read = corners;
    for (std::size_t line = 0; line < 2; ++line) {
        corner_names += courier(60, y - kLineStep * static_cast<double>(line + 1), code[line]);
        corners_read += "\n" + fmt::format("\\xright@appenditem{{\\vl@dnote{{#{}}}}}%", line);
    }
    y -= 3 * kLineStep + 6;
    const std::vector<std::string> helpers = {
        "are helper macros to typeset round corners. We set their height and depth to",
        "the visible parts of the circle font."};
    corner_names += margin_name(y, "frameRoundT") + margin_name(y - kLineStep, "frameRoundB");
    corner_names += paragraph_lines(127, 127, 480.5, y, helpers);
    // Two names beside a paragraph under a listing set out into the margin, where the edge that
    // the paragraph's first line fills is shown only by the first line of another paragraph: one
    // that goes on under its name, or one that breaks a word beside the first of its own two.
    const auto under_entry = [&](std::vector<std::string> entry, std::string_view second,
                                 std::string_view entry_read) {
        double at = 700;
        std::string content;
        std::string read;
        for (std::size_t line = 0; line < 2; ++line) {
            content += courier(60, at - kLineStep * static_cast<double>(line), code[line]);
            read += fmt::format("\\xright@appenditem{{\\vl@dnote{{#{}}}}}%", line) + "\n";
        }
        at -= 2 * kLineStep + 6;
        content += margin_name(at, "dolinehook");
        if (!second.empty()) content += margin_name(at - kLineStep, second);
        read += std::string(entry_read) + "\n";
        content += paragraph_lines(127, 127, 480.5, at, entry);
        at -= 6;
        content += margin_name(at, "ledlsnote") + margin_name(at - kLineStep, "ledrsnote");
        content += paragraph_lines(127, 127, 480.5, at, helpers);
        return std::pair{content, read + "ledlsnote\nledrsnote\n" + join(helpers, " ")};
    };
    const auto [going_on, going_on_read] = under_entry(
        {"A hook into the lines of the text, which is called at the start of each of them",
         "and does nothing at first."},
        {},
        "dolinehook A hook into the lines of the text, which is called at the start of each of "
        "them and does nothing at first.");
    const auto [broken, broken_read] = under_entry(
        {"A hook into the lines of the text, which is called at the start of every num-",
         "bered line."},
        "doinsidehook",
        "dolinehook\ndoinsidehook\nA hook into the lines of the text, which is called at the "
        "start of every numbered line.");
    // Beside a glossary's descriptions of one line each, ragged, a term on every line.
    y = 700;
    std::string glossary;
    const std::vector<std::pair<std::string, std::string>> terms = {
        {"alpha", "the first letter of the alphabet, before"},
        {"beta", "the second letter, after the first and"},
        {"gamma", "the third letter, before the fourth"}};
    std::string glossary_read;
    for (const auto& [term, text] : terms) {
        glossary += margin_name(y, term, 60 + 0.6 * 9 * static_cast<double>(term.size())) +
                    show(160, y, text);
        glossary_read += term + "\n" + text + "\n";
        y -= kLineStep;
    }
    glossary_read.pop_back();
    // Options whose descriptions take a line each and end together, as their words do.
    y = 700;
    std::string options;
    std::string options_read;
    for (const std::string_view term : {"type1", "type2", "type3", "type4"}) {
        const std::string text = fmt::format("produce the {} variants of the classes", term.back());
        options += margin_name(y, term, 60 + 0.6 * 9 * static_cast<double>(term.size())) +
                   show(160, y, text);
        options_read += std::string(term) + "\n" + text + "\n";
        y -= kLineStep;
    }
    options_read.pop_back();
    // A table of options whose descriptions take a line each but one, which runs on under its
    // option to the column's edge; the first ends there too, as a long one may. Each option
    // keeps its own line where the first ends a sentence, where the next starts one, and where
    // the next, going on in a small letter, ends in no mark before an option of its own.
    const auto options_table = [](const char* name, const std::string& official,
                                  const std::string& draft) {
        double y = 700;
        const double edge = 160 + helvetica_width(official);
        std::string content;
        std::string read;
        for (const std::string_view term : {"=official", "=draft"}) {
            const std::string& text = term == "=draft" ? draft : official;
            content += margin_name(y, term, 60 + 0.6 * 9 * static_cast<double>(term.size())) +
                       show(160, y, text);
            read += std::string(term) + "\n" + text + "\n";
            y -= kLineStep;
        }
        const std::string review = "keeps the notes of the readers in the margins of its pages and";
        content += margin_name(y, "=review", 60 + 0.6 * 9 * 7) + justified(160, edge, y, review) +
                   show(160, y - kLineStep, "lists them at the end.");
        return ReadCase{name, content, read + "=review\n" + review + " lists them at the end."};
    };
    const std::string official =
        "the version sent out to the printer, without any of the marks of review";
    // Values in figures beside their descriptions, as a table's column of defaults: the first
    // description ends where the second's first line does, which goes on under its value.
    double value_y = 700;
    const std::string vector = "length of the base vector for drawing the symbols above the";
    std::string values =
        margin_name(value_y, "0.4em", 60 + 0.6 * 9 * 5) + show(160, value_y, official) +
        margin_name(value_y - kLineStep, "0.9em", 60 + 0.6 * 9 * 5) +
        justified(160, 160 + helvetica_width(official), value_y - kLineStep, vector) +
        show(160, value_y - 2 * kLineStep, "syllables.");
    const std::string values_read = "0.4em\n" + official + "\n0.9em\n" + vector + " syllables.";
    const std::string draft = "marks each page with the date of the draft";
    // A paragraph of a narrow column set loosely, its first word space wide, with no term.
    const std::vector<std::string> loose = {"The trusted party holds the whole data set, which",
                                            "should be enough. This limits the data controls",
                                            "ability to adjust the level of protection to the",
                                            "data that it holds, and the whole of its use."};
    y = 700;
    const std::string loose_column = paragraph_lines(60, 60, 280, y, loose);
    // The same, its first words of unlike widths, so that the text after them starts apart.
    const std::vector<std::string> apart = {
        "Running heads name abbrevi-", "ated forms and the pages", "the English abbreviation."};
    y = 700;
    const std::string apart_column = paragraph_lines(60, 60, 220, y, apart);
    const ReadCase cases[] = {
        {"a word broken over the description's lines",
         table({"If the separator holds a comma, this behaves like the one above. Other-",
                "wise it behaves like a list."}),
         rows_read + "\npreferlike\n(the default)\nIf the separator holds a comma, this "
                     "behaves like the one above. Otherwise it behaves like a list."},
        {"a line of the description that fills its column",
         table({"If the separator holds a comma, this option behaves much like the one",
                "above, and otherwise like a list."}),
         rows_read + "\npreferlike\n(the default)\nIf the separator holds a comma, this "
                     "option behaves much like the one above, and otherwise like a list."},
        {"a ragged description that goes on under the term", ragged,
         rows_read + "\npreferlike\n(the default)\nIf the separator holds a comma, this "
                     "behaves like the one above. Otherwise it behaves like a list, unless the "
                     "given passage of the text contains a colon."},
        {"names beside a paragraph among code", names_page,
         "lsnote\nrightsnote\nThe notes for the left, right, and moving sidenotes. The whole "
         "scheme is reminiscent of the scheme of the notes." +
             code_read},
        {"three names beside a paragraph", three_names,
         "The words of the class are set in the language of its documents, and each may be "
         "given anew.\ncontentsname\nlistfigurename\n" +
             join(std::span(named).first(2), " ") + "\nlisttablename " + named[2] + code_read},
        {"names under a line that fills the edge", corner_names,
         corners_read + "\nframeRoundT\nframeRoundB\n" + join(helpers, " ")},
        {"names under an entry that goes on under its name", going_on, going_on_read},
        {"names under an entry that breaks a word beside its names", broken, broken_read},
        {"a term beside each line", glossary, glossary_read},
        {"a term beside each line, the lines ending together", options, options_read},
        {"a loose paragraph", loose_column, join(loose, " ")},
        {"a loose paragraph whose text starts apart", apart_column,
         "Running heads name abbreviated forms and the pages the English abbreviation."},
    };
    const ReadCase option_rows[] = {
        options_table("the next option's in no mark", official, draft),
        options_table("the first option's ending a sentence", official + ".", draft + "."),
        options_table("the next option's starting one", official,
                      "Marks each page with the date of the draft."),
    };
    EXPECT_EQ(read_courier_pages({values}, "/MediaBox [0 0 612 792]"), values_read);
    for (const auto& [name, content, expected] : option_rows) {
        EXPECT_EQ(read_courier_pages({content}, "/MediaBox [0 0 612 792]"), expected) << name;
    }
    for (const auto& [name, content, expected] : cases) {
        EXPECT_EQ(read_courier_pages({content}, "/MediaBox [0 0 612 792]"), expected) << name;
    }
}

TEST(PdfParagraphs, NotesBesideAManualsEntriesAreReadApartFromTheirParagraphs) {
    // Entries of a manual: a package's name in a typewriter face, set apart above its
    // paragraph, justified from x 127 to 480.5, and notes in smaller type set flush right at
    // x 100 beside the paragraph's second line, or a word broken over its second and third.
    const std::vector<std::string> lines = {
        "When this package is loaded, some of its features that clash with the way the",
        "class sets its frames are turned off, and the lists of a frame are still set in",
        "the way that the theme of the presentation dictates, not in the way that the",
        "package would set them in a document of its own, with its own marks and skips.",
        "Nothing else has to be done for it.",
    };
    const auto note = [](double y, std::string_view text) { return margin_name(y, text, 100, 8); };
    const std::vector<std::string> names = {"usepackage{amsthm}", "usepackage{babel}",
                                            "usepackage{color}", "usepackage{colortbl}"};
    const struct {
        const char* name;
        double heading_at;
        std::vector<std::string> note;
        std::string read;
    } cases[] = {
        // The names start out in the margin, where the notes stand, and run into the measure.
        {"notes of a line", 80, {"new"}, "new\n"},
        // Each note a word broken over two lines: more lines of notes than a quarter of the
        // text's lines. The word is read whole, as in a paragraph.
        {"notes of two lines", 80, {"presen-", "tation"}, "presentation\n"},
        // A name broken before a capital keeps its hyphen, as a paragraph's lines do, and so
        // does a command in small letters before a word; a command's name whose words start
        // with capitals holds none.
        {"names of two lines",
         80,
         {"DeclareBiCaption-", "Separator"},
         "DeclareBiCaption-Separator\n"},
        {"a command's name on two lines",
         80,
         {"\\\\DeclareCaption-", "Format"},
         "\\DeclareCaptionFormat\n"},
        {"a command before a word", 80, {"\\\\decision-", "Kommando"}, "\\decision-Kommando\n"},
        // A name that ends in a capital, as the name of a logo does, is a whole name before a word.
        {"a logo before a word", 80, {"\\\\LaTeX-", "Kurs"}, "\\LaTeX-Kurs\n"},
    };
    for (const auto& [case_name, heading_at, note_lines, read] : cases) {
        std::string page;
        std::string expected_notes;
        std::string expected_text;
        double y = 740;
        for (const std::string& name : names) {
            page += fmt::format("BT /C 9 Tf {} {} Td ({}) Tj ET\n", heading_at, y, name);
            expected_notes += read;
            expected_text += "\n" + name + "\n" + join(lines, " ");
            y -= 20;
            for (std::size_t line = 0; line < lines.size(); ++line, y -= kLineStep) {
                if (line >= 1 && line - 1 < note_lines.size())
                    page += note(y, note_lines[line - 1]);
                page += line + 1 < lines.size() ? justified(127, 480.5, y, lines[line])
                                                : show(127, y, lines[line]);
            }
            y -= 20 - kLineStep;
        }
        EXPECT_EQ(read_courier_pages({page}, "/MediaBox [0 0 612 792]"),
                  expected_notes + expected_text)
            << case_name;
    }
}

TEST(PdfParagraphs, NotesBesideAPageOfDescriptionsSetInAreReadApartFromTheText) {
    // A manual's page: text justified from x 100 to 480.5 between descriptions of commands set
    // in, from x 120, whose full lines are the most. Notes stand flush right at x 93, each so
    // close before its line that it starts the line's text: a word broken over two lines
    // beside a paragraph of the text, and a word beside the first line of another; a third
    // stands flush right at x 113, as close before the first line of a description.
    const std::vector<std::string> description = {
        "Behaves like the environment for theorems, except that the style of",
        "its definitions is used for it. In this style, the body of the text",
        "is set in an upright face, and the head of it in a bold one, so that",
        "the reader can tell such a definition from a theorem set around it,",
        "as the other environments of the class are told apart.",
    };
    const std::vector<std::string> text = {
        "The default template for the theorems suppresses their numbers, even if the",
        "number is available for setting, which it is by default for all the environ-",
        "ments that the class defines; but if you define one of your own without its",
        "number, none will be there. The number is shown where the environment is",
        "defined with one, in the head of the theorem after its name, and a reference",
        "to it gives the same number.",
    };
    const std::vector<std::string> other = {
        "In the other mode of the class, the theorems are numbered as in any article,",
        "and by an option of the class they are numbered within each section, which is",
        "good idea, except for very short articles.",
    };
    const auto note = [](double y, std::string_view word, double right = 93) {
        return margin_name(y, word, right);
    };
    double y = 720;
    std::string page = paragraph_lines(120, 120, 480.5, y, description);
    y -= 10;
    page += paragraph_lines(100, 100, 480.5, y, text, [&](std::size_t line, double at) {
        return line < 2 ? note(at, line == 0 ? "presen-" : "tation") : std::string();
    });
    y -= 10;
    page += paragraph_lines(120, 120, 480.5, y, description);
    y -= 10;
    page += paragraph_lines(100, 100, 480.5, y, other, [&](std::size_t line, double at) {
        return line == 0 ? note(at, "article") : std::string();
    });
    y -= 10;
    page += paragraph_lines(120, 120, 480.5, y, description, [&](std::size_t line, double at) {
        return line == 0 ? note(at, "article", 113) : std::string();
    });
    std::string paragraph = join(text, " ");
    paragraph.replace(paragraph.find("environ- ments"), 14, "environments");
    const std::string described = join(description, " ");
    EXPECT_EQ(read_courier_pages({page}, "/MediaBox [0 0 612 792]"),
              "presentation\narticle\n\n" + described + "\n" + paragraph + "\n" + described + "\n" +
                  join(other, " ") + "\narticle " + described);
}

TEST(PdfParagraphs, NotesBesideParagraphsAmongFiguresAreReadApartFromTheirLines) {
    // A page mostly of figures and displays: paragraphs justified from x 127 to 480.5, captions
    // and code set in from x 147, and the names of options in the margin, set flush right at
    // x 116 beside the lines of the paragraphs, one under another: the first so close before
    // its line that it starts the line's text, the second on a baseline of its own under the
    // last line of its paragraph. Few of the page's lines fill the measure.
    const std::vector<std::string> first = {
        "For all the captions you can give either a margin or a width, and the margin",
        "holds on both sides of the caption where it is given once, as in",
    };
    const std::vector<std::string> second = {
        "If you give only one amount for the margin, it is used for both the left and",
        "the right margin, so that a margin of ten points is the same as ten on each",
        "side. In a document set for both sides the left and right margins are swap-",
        "ped on the even pages, and to prevent this you can give the option for one side",
        "as well as the margin.",
    };
    const std::vector<std::string> caption = {
        "Figure 18: White sand beaches and the smoothness of the shell, a sea full",
        "of what may be, and shops filled with the finest gifts of the whole world,",
        "where you can play your game of golf on one of the many courses.",
    };
    const std::vector<std::string> names = {"margin=", "width=",  "New feature",
                                            "v3.1",    "oneside", "twoside"};
    double y = 700;
    std::string page = show(127, y, "Margins and further options", 12);
    y -= 20;
    page += paragraph_lines(127, 127, 480.5, y, first, [&](std::size_t line, double at) {
        return line == 0 ? margin_name(at, names[0], 120) : margin_name(at - 6, names[1]);
    });
    // A line of code in a typewriter face set in, as the text reads it: its command's
    // backslash is escaped on the page.
    const auto display = [&](std::string_view option) {
        page += fmt::format("BT /C 10 Tf 147 {} Td (\\\\setup{{{}}}) Tj ET\n", y, option);
        y -= kLineStep;
        return fmt::format("\\setup{{{}}}", option);
    };
    std::string code = display("margin=10pt");
    code += "\n" + display("width=5cm");
    y -= 4;
    page += paragraph_lines(127, 127, 480.5, y, second, [&](std::size_t line, double at) {
        return line < 4 ? margin_name(at, names[2 + line]) : std::string();
    });
    std::string swapped = join(second, " ");
    swapped.replace(swapped.find("swap- ped"), 9, "swapped");
    std::string figures;
    for (int figure = 0; figure < 2; ++figure) {
        y -= 40;
        figures += "\n" + display("margin={1cm,0cm}") + "\n" + join(caption, " ");
        page += paragraph_lines(147, 147, 470, y, caption);
    }
    EXPECT_EQ(read_courier_pages({page}, "/MediaBox [0 0 612 792]"),
              join(names, "\n") + "\n\nMargins and further options\n" + join(first, " ") + "\n" +
                  code + "\n" + swapped + figures);
}

TEST(PdfParagraphs, LinesOfAListOfKeysNamedInTheMarginKeepTheirBreaks) {
    // A manual's keys: text justified from x 150 to 500, then the forms of six keys, one a
    // line from x 150 and ragged, each beside its name set flush left in the margin at x 40, and
    // the paragraph that describes them; further down, a stack of two names beside a paragraph
    // that runs on across them. The first word of the line after each form may not fit
    // after it within the longest of the forms, but fits in the column. Under the forms, a
    // paragraph set ragged beside four names, each of whose lines is too full for the next
    // word but ends near the measure, and a line that runs over the measure, past which that
    // next word would have fitted: the ragged lines still run on.
    const std::vector<std::string> before = {
        "The keys below set the appearances of the button, which are",
        "drawn from forms that the document has stored before under",
        "their names, and the viewer chooses one of them by what the",
        "mouse does over the button, as long as it shows them at all.",
    };
    const std::vector<std::string> keys = {
        "normal", "appearance", "over", "rollover-appearance", "down", "down-appearance",
    };
    const std::vector<std::string> after = {
        "These keys set the normal appearance of the button, the one",
        "that is shown while the mouse hovers over it, and the one shown",
        "while it is pressed. Each of them takes the name of a form that",
        "must have been stored before, or the viewer shows nothing.",
    };
    const auto name = [](double y, std::string_view text) {
        return fmt::format("BT /C 9 Tf 40 {} Td ({}) Tj ET\n", y, text);
    };
    const std::vector<std::string> stack = {"code_tl", "width_dim"};
    double y = 770;
    std::string page = paragraph_lines(150, 150, 500, y, before);
    y -= 10;
    std::vector<std::string> forms;
    for (const std::string& key : keys) {
        forms.push_back(key + " = <appearance name>");
        page += name(y, key) + show(150, y, forms.back());
        y -= kLineStep;
    }
    const std::vector<std::string> ragged = {
        "Each of the commands below sets one part of the appearance of the button,",
        "and each of them takes the name of a form that the document has stored",
        "before under that very name, as a form of its own that presentation",
        "programs draw while the mouse hovers over the button or while it is",
        "pressed, and nothing at all where the name is unknown to them.",
    };
    const std::vector<std::string> named = {"normal_tl", "over_tl", "down_tl", "width_dim"};
    y -= 10;
    for (std::size_t line = 0; line < ragged.size(); ++line, y -= kLineStep) {
        if (line < named.size()) page += name(y, named[line]);
        page += show(150, y, ragged[line]);
    }
    const std::string overfull =
        "A form stored under a name that holds no space is shown under its appearancename";
    y -= 10;
    page += justified(150, 560, y, overfull);
    y -= kLineStep;
    // The paragraphs under them, the second beside the stack.
    std::string text = "\n" + join(ragged, " ") + "\n" + overfull;
    const std::vector<const std::vector<std::string>*> paragraphs = {
        &after, &before, &after, &before, &after, &before, &after, &before};
    for (std::size_t at = 0; at < paragraphs.size(); ++at) {
        y -= 10;
        page +=
            paragraph_lines(150, 150, 500, y, *paragraphs[at], [&](std::size_t line, double base) {
                return at == 1 && line < stack.size() ? name(base, stack[line]) : std::string();
            });
        text += "\n" + join(*paragraphs[at], " ");
    }
    EXPECT_EQ(read_courier_pages({page}, "/MediaBox [0 0 612 792]"),
              join(keys, "\n") + "\n" + join(named, "\n") + "\n" + join(stack, "\n") + "\n\n" +
                  join(before, " ") + "\n" + join(forms, "\n") + text);
}

TEST(PdfParagraphs, KeyNamesInANarrowMarginAreReadWithTheirDescriptions) {
    // A manual's keys: each name in a narrow left margin, in a small typewriter face on the
    // baseline of its forms, its dates in smaller type flush right against the descriptions, and
    // a description of one or two lines; a table of rows under them.
    struct Key {
        std::string name;
        std::vector<std::string> notes;
        std::vector<std::string> description;
    };
    const Key keys[] = {
        {"square-width",
         {"New: 2022-07-04", "Updated: 2022-07-23"},
         {"The width of the rule round each square, 0.4pt by default."}},
        {"square-xshift",
         {"New: 2022-07-04", "Updated: 2022-07-23"},
         {"How far each square stands from the one before it, when there",
          "are several; the width of the line by default, rarely changed."}},
        {"font", {"Updated: 2022-08-15"}, {"Sets the fonts of the text, as table 2 shows."}},
        {"math-font", {"Updated: 2022-08-15"}, {"Sets the fonts of formulas, as table 3 shows."}},
    };
    // Every text of the keys: its baseline, where it starts, its size in the typewriter face
    // (none for the descriptions, in Helvetica at 10 points) and its text.
    std::vector<std::tuple<double, double, double, std::string>> texts;
    const double margin_end = 88.4;
    const double text_start = 93;
    double y = 310;
    for (const Key& key : keys) {
        texts.emplace_back(y, 20, 7, key.name);
        texts.emplace_back(y, text_start, 7, key.name + " = <value>");
        for (std::size_t note = 0; note < key.notes.size(); ++note) {
            const std::string& text = key.notes[note];
            texts.emplace_back(y - 7 - 6.5 * static_cast<double>(note),
                               margin_end - 3.6 * static_cast<double>(text.size()), 6, text);
        }
        double line = y - 11;
        for (const std::string& text : key.description) {
            texts.emplace_back(line, text_start, 0, text);
            line -= kLineStep;
        }
        y = line - 10;
    }
    std::ranges::stable_sort(texts, std::ranges::greater{},
                             [](const auto& text) { return std::get<0>(text); });
    std::string page;
    for (const auto& [baseline, x, size, text] : texts) {
        page += size > 0 ? fmt::format("BT /C {} Tf {} {} Td ({}) Tj ET\n", size, x, baseline, text)
                         : show(x, baseline, text);
    }
    const std::vector<std::vector<std::string>> table = {
        {"font", "roman", "sans", "mono"},
        {"newcm", "NewCM10", "NewCMSans10", "NewCMMono10"},
        {"lm", "lmroman10", "lmsans10", "lmmonolt10"},
        {"times", "Times New Roman", "Arial", "Courier New"},
        {"termes", "texgyretermes", "texgyreheros", "texgyrecursor"},
        {"stix", "STIXTwoText", "texgyreheros", "texgyrecursor"},
        {"xits", "XITS", "texgyreheros", "texgyrecursor"},
        {"libertinus", "LibertinusSerif", "LibertinusSans", "lmmonolt10"},
        {"garamond", "EB Garamond", "Biolinum", "tgcursor"},
    };
    // Its cells centred in their columns.
    for (const std::vector<std::string>& row : table) {
        const double middles[] = {140, 230, 330, 430};
        for (std::size_t cell = 0; cell < row.size(); ++cell)
            page += show(middles[cell] - helvetica_width(row[cell]) / 2, y, row[cell]);
        y -= kLineStep;
    }
    page += show(20, y - 6, "Other settings follow the table.");
    const std::string text = read_courier_pages({page}, "/MediaBox [0 0 480 330]");
    // Each name with its forms, dates and description, in the page's order.
    std::size_t at = 0;
    for (const auto& [baseline, x, size, words] : texts) {
        at = text.find(words, at);
        ASSERT_NE(at, std::string::npos) << words << " out of order:\n" << text;
    }
}

TEST(PdfParagraphs, ANumberedListingIsReadALineAtATimeAcrossTheGapBeforeItsNames) {
    // A listing in a 9-point typewriter face, its lines numbered in 6-point figures set flush
    // right just before them, so that each line opens with its number. Every line declares a
    // name with one command, so that the names line up a narrow gap after the commands.
    const std::vector<std::string> names = {"l_nobf_bool",     "l_noit_bool",  "l_nosc_bool",
                                            "l_check_bool",    "l_tfm_bool",   "l_atsui_bool",
                                            "l_ot_bool",       "l_mm_bool",    "l_shaper_bool",
                                            "l_graphite_bool", "l_config_bool"};
    std::string page = show(20, 290, "The conditionals used while fonts are set up are these.");
    std::string expected = "The conditionals used while fonts are set up are these.";
    double y = 270;
    for (std::size_t line = 0; line < names.size(); ++line, y -= 11) {
        const std::string figures = std::to_string(line + 2);
        page +=
            show(36 - helvetica_width(figures, 6), y, figures, 6) +
            fmt::format("BT /C 9 Tf 40 {} Td (\\\\bool_new:N) Tj ET\n", y) +
            fmt::format("BT /C 9 Tf {} {} Td (\\\\{}) Tj ET\n", 40 + 11 * 5.4 + 6, y, names[line]);
        expected += "\n" + figures + " \\bool_new:N \\" + names[line];
    }
    EXPECT_EQ(read_courier_pages({page}, "/MediaBox [0 0 400 300]"), expected);
}

TEST(PdfParagraphs, NotesFurtherOutThanATermSetInTheMarginAreReadApartFromItsLines) {
    // Options described in a justified measure from x 220 to 498, each named by a term set out
    // in the margin at x 150: the first term on a line of its own, the second so close before
    // its description that the two are one text. Versions are noted in smaller type, set flush
    // right at x 134, further out than the terms: one beside a line inside the first
    // description, two beside the first lines of the second, which breaks a word there.
    const auto note = [](double y, std::string_view text) { return margin_name(y, text, 134, 8); };
    const std::vector<std::string> first = {
        "switches the check of a single line on or off, so that",
        "when it is switched on one check is done for both of the",
        "captions, and its result holds for both of them after it.",
        "So if only one of the two captions is longer than a line,",
        "both captions are set as if they were longer than a line,",
        "even where the second one is not, as the first one is set.",
        "The default is that the check is switched on for both.",
    };
    const std::vector<std::string> second = {
        "second: The distance between the first and the second cap-",
        "tion is mostly set by the skips of the size that is given",
        "right before both of the captions are set on their page.",
        "This is the way that the original code of the captions",
        "works, which gives the size right before the caption too.",
        "So it is set as the first one is.",
    };
    double y = 688;
    std::string page = show(150, 700, "first:") +
                       paragraph_lines(220, 220, 498, y, first, [&](std::size_t line, double at) {
                           return line == 2 ? note(at, "v1.2") : std::string();
                       });
    y -= kLineStep;
    page += paragraph_lines(150, 220, 498, y, second, [&](std::size_t line, double at) {
        return line < 2 ? note(at, line == 0 ? "New feature" : "v1.3") : std::string();
    });
    std::string described = join(second, " ");
    described.replace(described.find("cap- tion"), 9, "caption");
    EXPECT_EQ(read_courier_pages({page}, "/MediaBox [0 0 612 792]"),
              "v1.2\nNew feature\nv1.3\n\nfirst:\n" + join(first, " ") + "\n" + described);
}

TEST(PdfParagraphs, ANameSetUnderAnotherInTheMarginIsNoScriptOfTheLineBesideIt) {
    // A paragraph of two lines from x 127, between lines that start there too, beside which the
    // margin holds two names in a smaller typewriter face, flush right 5 units short of the text:
    // the first on the paragraph's first baseline, the second under it on the margin's own line
    // step, and so a little higher than the paragraph's second line. It stands before that line
    // as the raised mark of a note would, but out in the margin, beyond where the page's lines
    // start.
    const auto name = [](double y, std::string_view text, double size) {
        return fmt::format("BT /C {} Tf {} {} Td ({}) Tj ET\n", size,
                           122 - 0.6 * size * static_cast<double>(text.size()), y, text);
    };
    const auto chinese = [](double y, std::u32string_view text) {
        return show_chinese(127, y, text);
    };
    const std::string chinese_page =
        chinese(400, U"这是上一段的文字，它在这一行结束。") + name(372, "tablenotes", 8) +
        chinese(372, U"重新定义表格注释的环境，此处设定为悬挂") + name(362.5, "hang", 8) +
        chinese(358, U"缩进。") + chinese(330, U"下一段从这里开始，也从同一处起排。");
    const std::string latin_page =
        show(127, 400, "The paragraph before this one ends on this line.") +
        name(376, "tablenotes", 7) +
        show(127, 376, "The environment for the notes under a table is set with a hanging") +
        name(367.5, "hang", 7) + show(127, 364, "indent.") +
        show(127, 340, "The next paragraph starts at the same place.");
    const auto read_page = [](const std::string& content, std::string_view text_font) {
        return summary(document::import_text(
            "test.pdf",
            TestPdf{.pages = {content},
                    .fonts = std::string(text_font) +
                             " /C << /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
                    .page_entries = "/MediaBox [0 0 612 792]"}
                .bytes(),
            kDocumentLimits));
    };
    for (const auto& [text, font] : {std::pair{read_page(chinese_page, kChinese), "Chinese"},
                                     std::pair{read_page(latin_page, ""), "Latin"}}) {
        EXPECT_EQ(text.find("^{"), std::string::npos) << font << ": " << text;
        EXPECT_NE(text.find("\nhang\n"), std::string::npos) << font << ": " << text;
    }
    // The raised mark of a note, hung out in the margin as far from its note, still leads it.
    const std::string note = chinese(400, U"这是上一段的文字，它在这一行结束。") +
                             name(374.5, "*1", 6) + chinese(372, U"注释从这里开始，") +
                             chinese(358, U"到这里结束。");
    const std::string noted = read_page(note, kChinese);
    EXPECT_NE(noted.find("\n^{*1} 注释从这里开始，"), std::string::npos) << noted;
    // So does one hung under a name in the margin: the mark is set in its own smaller size, not
    // in the name's face as the name's second line would be.
    const std::string under_name =
        chinese(400, U"这是上一段的文字，它在这一行结束。") + name(386, "tablenotes", 8) +
        chinese(386, U"重新定义表格注释的环境，这一行结束。") + name(374.5, "*1", 6) +
        chinese(372, U"注释从这里开始，") + chinese(358, U"到这里结束。");
    const std::string noted_under = read_page(under_name, kChinese);
    EXPECT_NE(noted_under.find("\n^{*1} 注释从这里开始，"), std::string::npos) << noted_under;
}

TEST(PdfParagraphs, AStackOfNamesBesideAChineseParagraphLetsItRunOn) {
    // Chinese paragraphs of 20 characters a line from x 127, 16 units apart, and beside the
    // second paragraph a stack of four names in a smaller typewriter face, flush right 5 units
    // short of the text and on the margin's own line step, closer than the text's: the first on
    // the paragraph's first baseline, the next two between its lines. The paragraph's second
    // line ends in a full stop whose advance hangs past the measure, as justified Chinese sets
    // it, and is still a line of the block that the names stand beside.
    const auto chinese = [](double y, std::u32string_view text) {
        return show_chinese(127, y, text);
    };
    const std::vector<std::u32string_view> before = {
        U"上一段的文字排满了这一行而且在下一行接着",
        U"写下去，直到这一段在第三行的末尾才算写完",
        U"这是上一段最后的一行文字，它在这里结束。",
    };
    std::string page;
    double y = 600;
    for (const std::u32string_view line : before) {
        page += chinese(y, line);
        y -= 16;
    }
    y -= 12;
    const std::vector<std::u32string_view> lines = {
        U"新的宏包中定义的大小写转化命令被定义为对",
        U"应的函数。它会先将参数展开，这与旧包不同，",
        U"可以有多种方法解决这个冲突。",
    };
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const double at = y - 16 * static_cast<double>(line);
        page += line == 1 ? fmt::format("BT /S 12 Tf -0.25 Tc 127 {} Td <{}> Tj ET\n", at,
                                        ucs2_hex(lines[line]))
                          : chinese(at, lines[line]);
    }
    for (std::size_t name = 0; name < 4; ++name) {
        page += margin_name(y - 10.8 * static_cast<double>(name),
                            "\\\\CJK@" + std::string("abcd").substr(0, name + 1), 122);
    }
    y -= 16 * static_cast<double>(lines.size()) + 12;
    page += chinese(y, U"下一段从这里开始，也从同一处起排。");
    const std::string text = summary(document::import_text(
        "test.pdf",
        TestPdf{.pages = {page},
                .fonts = std::string(kChinese) +
                         " /C << /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
                .page_entries = "/MediaBox [0 0 612 792]"}
            .bytes(),
        kDocumentLimits));
    std::u32string paragraph;
    for (const std::u32string_view line : lines)
        paragraph += line;
    EXPECT_NE(text.find("\\CJK@a\n\\CJK@ab\n\\CJK@abc\n\\CJK@abcd\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n" + to_utf8(paragraph) + "\n"), std::string::npos) << text;
}

TEST(PdfParagraphs, ThousandsOfRunsInTheMarginUnderALongMarginLineReadInTime) {
    // 3,000 raised letters set apart in the margin of a wide page, each before the text of the
    // line under them, below a baseline that holds 206,000 small letters in the margin, beyond
    // the runs, before its text: whether margin text stands over a run is asked of the few letters
    // above it, not of the whole baseline again for each run, which held the reader past its time.
    constexpr std::size_t kRuns = 3'000;
    std::string content = "BT /C 2 Tf 50000 480 Td (" + repeated("a", 206'000) + ") Tj ET\n";
    for (std::size_t run = 0; run < kRuns; ++run)
        content += fmt::format("BT /C 7 Tf {} 470.5 Td (b) Tj ET\n", 16 * run);
    for (const auto& [y, text] : {std::pair{500, "The first line of the text starts here."},
                                  {480, "This line reaches the text."},
                                  {468, "The next line of the text."},
                                  {456, "Another line of the text."},
                                  {444, "And one more line of it."}}) {
        content += fmt::format("BT /C 10 Tf 300000 {} Td ({}) Tj ET\n", y, text);
    }
    const TestPdf pdf{.pages = {content},
                      .fonts = "/C << /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
                      .page_entries = "/MediaBox [0 0 400000 1000]"};
    ResourceLimits limits = kDocumentLimits;
    limits.max_text_chars = 1'000'000;
    const std::string text = summary(document::import_text("test.pdf", pdf.bytes(), limits));
    EXPECT_NE(text.find("The next line of the text."), std::string::npos) << text.substr(0, 300);
}

TEST(PdfParagraphs, ANameInTheMarginThatReachesOverALineNumberIsReadWhole) {
    // Documented code: lines in a typewriter face of 8 points from x 100, numbered in 7 points
    // set flush right to x 97.2, and the names that a line defines set flush right to x 95, a
    // little higher than the line beside them. A long name reaches over its line's number, so
    // that the letters of the two alternate along the line. Each is read whole, the name before
    // the number and the line, on that line as a name beside its line's baseline is.
    const auto number = [](double y, std::string_view figures) {
        return fmt::format("BT /C 7 Tf {} {} Td ({}) Tj ET\n",
                           97.2 - 4.2 * static_cast<double>(figures.size()), y, figures);
    };
    const auto name = [](double y, std::string_view text) {
        return fmt::format("BT /C 8 Tf {} {} Td ({}) Tj ET\n",
                           95 - 4.8 * static_cast<double>(text.size()), y + 1.1, text);
    };
    const std::vector<std::pair<std::string, std::string>> lines = {
        {"MT@warning@nl", "def MT@warning{PackageWarning MT@MT}"},
        {"", "def MT@warning@nl#1{MT@warning{#1 gobble}}"},
        {"", "def MT@info{PackageInfo MT@MT}"},
        {"MT@vinfo", "def MT@info@nl#1{MT@info{#1 gobble}}"},
        {"ifShowMissingGlyphs", "newif ifShowGlyphIndex"},
    };
    std::string page;
    std::string read_as;
    double y = 180;
    for (std::size_t line = 0; line < lines.size(); ++line, y -= 9.5) {
        const auto& [defined, code] = lines[line];
        const std::string figures = std::to_string(80 + line);
        if (!defined.empty()) page += name(y, defined);
        page += number(y, figures) + fmt::format("BT /C 8 Tf 100 {} Td ({}) Tj ET\n", y, code);
        read_as += (defined.empty() ? "" : defined + " ") + figures + " " + code + "\n";
    }
    read_as.pop_back();
    EXPECT_EQ(read_courier_pages({page}), read_as);
}

TEST(PdfParagraphs, NamesBesideParagraphsEndingInShortLinesAreReadBeforeThem) {
    // Four paragraphs from x 127 to 480.5, each of three full lines and a short last one, and a
    // name in the margin beside the second line of each: one name for every four lines of text,
    // counting the last lines.
    const std::vector<std::string> full = {
        "Where the lines of a text are to be counted from its start to its end, the whole",
        "of it is set between one pair of the commands that start and end the count. Most",
        "texts are parted into chapters or other divisions, which are counted on their own,",
    };
    const std::string last = "at its end.";
    const std::vector<std::string> names = {"edlabel", "edpageref", "edlineref", "pstartref"};
    std::string content;
    std::vector<std::string> paragraphs;
    double y = 700;
    for (const std::string& name : names) {
        for (const std::string& line : full) {
            content += justified(127, 480.5, y, line);
            y -= kLineStep;
        }
        content += margin_name(y + 2 * kLineStep, name);
        content += show(127, y, last);
        y -= kLineStep;
        paragraphs.push_back(join(full, " ") + " " + last);
    }
    EXPECT_EQ(read_courier_pages({content}, "/MediaBox [0 0 612 792]"),
              join(names, "\n") + "\n\n" + join(paragraphs, "\n"));
}

TEST(PdfParagraphs, AStackOfNamesBesideAParagraphIsReadApartFromItsSentences) {
    // Two paragraphs from x 127 to 480.5, their first lines indented to x 142, and beside the
    // first a stack of names set flush right at x 116, one on each of its lines: more names than
    // a quarter of the text's lines, as a manual sets the names of a group of commands beside
    // the one description they share.
    const std::vector<std::string> first = {
        "These commands move the count of the examples that the text refers to,",
        "so that a reference can name the next example, the one after it, the last one or",
        "the one before it without a label of its own, which would have to be set in the",
        "example and kept up to date with the order of the examples each time a new one",
        "is added in front of it. Each of them prints the number that the count holds",
        "after the change.",
    };
    const std::vector<std::string> second = {
        "The count itself is not changed by any of them, so that two of them in",
        "the same sentence refer to the examples around the place where they are set, and",
        "a text that refers to the last example twice gives the same number both times,",
        "however far apart the two are in the sentence, as long as no example is set",
        "between them and the count is not moved by hand, which the package allows for",
        "where the text needs it.",
    };
    const std::vector<std::string> names = {"Next", "NNext", "Last", "LLast", "LLLast"};
    const std::string paragraphs = join(first, " ") + "\n" + join(second, " ");
    // The first column of a table in the margin beside its rows, each a cell in a typewriter
    // face that fills the measure as the lines of prose do: the cells keep their rows.
    std::vector<std::string> rows;
    for (const std::string_view host : {"alpha", "bravo", "delta", "gamma", "omega"})
        rows.push_back(
            fmt::format("https://mirror.{}.example.org/ctan/systems/texlive/tlnet", host));
    double y = 700;
    std::string stack =
        paragraph_lines(142, 127, 480.5, y, first, [&](std::size_t line, double at) {
            return line < names.size() ? margin_name(at, names[line]) : std::string();
        });
    stack += paragraph_lines(142, 127, 480.5, y, second);
    EXPECT_EQ(read_courier_pages({stack}, "/MediaBox [0 0 612 792]"),
              join(names, "\n") + "\n\n" + paragraphs);
    y = 700;
    std::string table = paragraph_lines(142, 127, 480.5, y, first);
    table += paragraph_lines(142, 127, 480.5, y, second);
    std::string expected_rows;
    for (std::size_t row = 0; row < rows.size(); ++row, y -= kLineStep) {
        table += margin_name(y, names[row]) +
                 fmt::format("BT /C 10 Tf 127 {} Td ({}) Tj ET\n", y, rows[row]);
        expected_rows += "\n" + names[row] + " " + rows[row];
    }
    EXPECT_EQ(read_courier_pages({table}, "/MediaBox [0 0 612 792]"), paragraphs + expected_rows);
    // A page that ends inside the paragraph, with the stack going on below its last line: its
    // last names are taken with it, and the sentence runs on into the next page.
    y = 700;
    std::string turn = paragraph_lines(142, 127, 480.5, y, second);
    const std::vector<std::string> longer = {"Next",   "NNext", "Last", "LLast",
                                             "LLLast", "Prev",  "PPrev"};
    for (std::size_t line = 0; line < longer.size(); ++line, y -= kLineStep) {
        turn += margin_name(y, longer[line]);
        if (line + 1 < first.size())
            turn += justified(line == 0 ? 142 : 127, 480.5, y, first[line]);
    }
    EXPECT_EQ(read_courier_pages({turn, show(127, 700, first.back())}, "/MediaBox [0 0 612 792]"),
              join(longer, "\n") + "\n\n" + join(second, " ") + "\n" + join(first, " "));
}

TEST(PdfParagraphs, NamesSetOneUnderAnotherKeepTheirLinesBesideALongerOne) {
    // The variants of a command one under another in the margin, each with its star set at one
    // place, the first with its arguments reaching into the column of the text, and its
    // description beside the last: the next variant would not have fitted after the first
    // before the end that the first sets alone.
    const std::string text =
        "The dictionaries of a document are kept apart from one another, so that a value set in "
        "one of them is never found by a look-up in another, however alike their names are.";
    const auto page = [&](const std::string& names) {
        return read_courier_pages({justified(text, 150, 700, 400) + names +
                                   show(150, 648, "This tests if the dictionary exists.") +
                                   justified(text, 150, 620, 400)},
                                  "/MediaBox [0 0 612 792]");
    };
    EXPECT_EQ(page(show(30, 660, "\\\\pdfdict_if_exist_p:n", 9) + show(113.5, 660, "*", 9) +
                   show(120, 660, "\\\\pdfdict_if_exist:n {dictionary}", 9) +
                   show(30, 650, "\\\\pdfdict_if_exist:nTF", 9) + show(113.5, 650, "*", 9)),
              text +
                  "\n\\pdfdict_if_exist_p:n * \\pdfdict_if_exist:n {dictionary}\n"
                  "\\pdfdict_if_exist:nTF *\nThis tests if the dictionary exists.\n" +
                  text);
    // A heading on two lines whose second word starts near a word above, but not under it, goes
    // on.
    EXPECT_EQ(
        page(show(30, 660, "Gifts to U.S. Charities", 9) + show(30, 650, "Lines Through", 9)),
        text + "\nGifts to U.S. Charities Lines Through\nThis tests if the dictionary exists.\n" +
            text);
    // A heading in a narrow column whose lines open with one word, so that the second word of
    // one stands under that of another, goes on: its lines are the running text of its block.
    const std::string heading = read_courier_pages(
        {show(50, 740, "Special Rules for Former", 12) +
         show(50, 726, "U.S. Citizens and Former", 12) + show(50, 712, "U.S. Long-Term", 12) +
         show(50, 698, "Residents", 12) + justified(text, 50, 680, 150)},
        "/MediaBox [0 0 612 792]");
    EXPECT_NE(heading.find("U.S. Citizens and Former U.S. Long-Term"), std::string::npos)
        << heading;
}

TEST(PdfParagraphs, NotesInTwoColumnsOverNotesInThreeKeepTheirFirstLine) {
    // Four series of notes at the foot of a page, in eight points: one across the page, one in
    // two columns, one in three and one across again, each note opening with a raised number.
    // The left column of two crosses the left gutter of three, and its first line stands beside
    // the first line of the right column.
    struct Row {
        double left;
        double right;
        double y;
        bool mark;
        bool full;
        std::string_view text;
    };
    const Row rows[] = {
        {133.7, 553.2, 342.9, true, true,
         "AFusce mauris. Vestibulum luctus nibh at lectus. Sed bibendum, nulla a faucibus semper, "
         "leo velit ultricies tellus, ac"},
        {133.5, 553.2, 333.5, false, true,
         "wisi vel nisl. Vestibulum diam. Aliquam pellentesque, augue quis sagittis posuere, "
         "turpis lacus congue quam, in"},
        {133.8, 554.4, 324.0, false, true,
         "eget felis. Maecenas eget erat in sapien mattis porttitor. Vestibulum porttitor. Nulla "
         "facilisi. Sed a turpis eu lacus"},
        {133.8, 554.4, 314.5, false, true,
         "Morbi fringilla, wisi in dignissim interdum, justo lectus sagittis dui, et vehicula "
         "libero dui cursus dui. Mauris tempor ligula"},
        {133.8, 553.2, 305.1, false, true,
         "Duis cursus enim ut augue. Cras ac magna. Cras nulla. Nulla egestas. Curabitur a leo. "
         "Ouisque egestas wisi eget"},
        {133.8, 253.4, 295.6, false, false, "lacus vel est."},
        {133.7, 323.9, 279.3, true, true, "BSuspendisse vel felis. Ut lorem lorem, interdum eu,"},
        {133.8, 322.5, 269.9, false, true, "dunt sit amet, laoreet vitae, arcu. Aenean faucibus"},
        {133.8, 322.7, 260.4, false, true, "ante. Praesent enim elit, rutrum at, molestie non,"},
        {133.6, 323.4, 250.9, false, true, "vel, nisl. Ut lectus eros, malesuada sit amet,"},
        {133.8, 323.4, 241.5, false, true, "sodales cursus, magna. Donec eu purus. Ouisque"},
        {133.7, 259.6, 222.4, true, true, "CSed commodo posuere pede."},
        {133.8, 259.6, 213.0, false, true, "ut est. Ut quis purus. Sed ac odio."},
        {133.6, 260.8, 203.5, false, true, "vehicula hendrerit sem. Duis non"},
        {133.8, 259.6, 194.1, false, true, "Morbi ut dui. Sed accumsan risus"},
        {133.8, 260.8, 184.6, false, true, "odio. In hac habitasse platea"},
        {133.8, 259.6, 175.1, false, true, "Pellentesque non elit. Fusce sed"},
        {364.5, 554.5, 279.3, false, true, "urna sed ultricies auctor, pede lorem egestas dui, et"},
        {364.3, 554.4, 269.9, false, true,
         "vallis elit erat sed nulla. Donec luctus. Curabitur et"},
        {364.2, 554.5, 260.4, false, true, "Aliquam dolor odio, commodo pretium, ultricies non,"},
        {364.5, 553.2, 250.9, false, true, "retra in, velit. Integer arcu est, nonummy in,"},
        {364.5, 450.1, 241.5, false, false, "faucibus, egestas vel, odio."},
        {280.6, 407.3, 222.4, false, true, "urna porta tincidunt. Mauris felis"},
        {280.6, 407.3, 213.0, false, true, "sollicitudin sed, volutpat a, ornare"},
        {280.6, 407.7, 203.5, false, true, "erat. Morbi quis dolor. Donec pellen"},
        {280.6, 406.4, 194.1, false, true, "tesque, erat ac sagittis semper,"},
        {280.6, 407.7, 184.6, false, true, "lobortis purus, quis congue purus"},
        {280.6, 406.4, 175.1, false, true, "tus ultricies tellus. Proin et quam."},
        {427.4, 553.2, 222.4, false, true, "aptent taciti sociosqu ad litora"},
        {427.4, 554.5, 213.0, false, true, "per conubia nostra, per inceptos"},
        {427.4, 554.5, 203.5, false, true, "naeos. Praesent sapien turpis,"},
        {427.4, 554.1, 194.1, false, true, "tum vel, eleifend faucibus, vehicula"},
        {427.4, 445.6, 184.6, false, false, "lacus."},
        {133.8, 553.2, 157.1, true, true,
         "DPellentesque habitant morbi tristique senectus et netus et malesuada fames ac turpis "
         "egestas. Donec odio elit,"},
        {133.8, 553.2, 147.6, false, true,
         "sit amet, egestas sed, leo. Praesent feugiat sapien aliquet odio. Integer vitae justo. "
         "Aliquam vestibulum fringilla lorem."},
        {133.8, 554.4, 138.1, false, true,
         "lectus, consectetuer at, consectetuer sed, eleifend ac, lectus. Nulla facilisi. "
         "Pellentesque eget lectus. Proin eu metus."},
        {133.8, 554.1, 128.7, false, true,
         "In hac habitasse platea dictumst. Suspendisse eu lectus. Ut mi mi, lacinia sit amet, "
         "placerat et, mollis vitae, dui. Sed"},
        {133.8, 465.0, 119.2, false, false,
         "tristique ut, iaculis eu, malesuada ac, dui. Mauris nibh leo, facilisis non, adipiscing "
         "quis, ultrices a, dui."},
    };
    std::string page;
    for (const Row& row : rows) {
        const double x = row.left + (row.mark ? 2 : 0);
        const std::string text(row.text);
        const auto spaces = std::ranges::count(text, ' ');
        const double stretch = row.full && spaces > 0 ? (row.right - x - helvetica_width(text, 8)) /
                                                            static_cast<double>(spaces)
                                                      : 0;
        if (row.mark) page += fmt::format("BT /F 5 Tf {} {} Td (1) Tj ET\n", row.left, row.y + 3);
        page += fmt::format("BT /F 8 Tf {} Tw {} {} Td ({}) Tj ET\n", stretch, x, row.y, text);
    }
    // The text of the rows from `first` up to `last`, and on from `more` up to `end`, as one.
    const auto text_of = [&](std::size_t first, std::size_t last, std::size_t more = 0,
                             std::size_t end = 0) {
        std::vector<std::string> words;
        for (std::size_t row = first; row < last; ++row)
            words.emplace_back(rows[row].text);
        for (std::size_t row = more; row < end; ++row)
            words.emplace_back(rows[row].text);
        return "^{1}" + join(words, " ");
    };
    std::string third_column = text_of(28, 33).substr(4);
    EXPECT_EQ(read_courier_pages({page}, "/MediaBox [0 0 612 792]"),
              join(std::vector<std::string>{text_of(0, 6), text_of(6, 11, 17, 22),
                                            text_of(11, 17, 22, 28), third_column, text_of(33, 38)},
                   "\n\n"));
}

TEST(PdfParagraphs, ANumberBesideTheFirstLineOfAListingOpensNoColumns) {
    // A line across the page over a numbered listing, whose narrow number stands over the gutter
    // between names in the margin and the text beside them, with a wide line of code beside it on
    // its baseline: the two are no first lines of columns, and no blank line parts the number
    // from the line over it.
    const PlacedLine lines[] = {
        {90.9, 534.3, 148.7, 8.97,
         "\\indentcount codes. To keep the current values we use \\first and \\second from the "
         "\\loop macro."},
        {172.6, 188.5, 162.1, 6.97, "1270"},
        {200.6, 318.3, 162.5, 8.97, "\\chardef\\save=\\catcode`\\@"},
        {95.6, 170.9, 336.8, 8.97, "\\setindentvalues"},
        {180.6, 534.3, 337.0, 9.96,
         "called the indent unit. To make it easier for the user to set these num-"},
        {180.6, 534.3, 349.0, 9.96,
         "bers, some list macros are defined. These take numerical values in a list parted"},
        {180.6, 534.3, 360.9, 9.96,
         "by commas and give the values to special control sequences one after another."},
        {172.7, 188.5, 496.8, 6.97, "1288"},
        {90.9, 170.9, 518.1, 8.97, "\\setversesindents"},
        {180.6, 534.3, 518.3, 9.96,
         "In the original the values had to be set for each kind on its own, the indents"},
        {81.5, 170.9, 530.1, 8.97, "\\setversespenalties"},
        {180.6, 534.3, 530.3, 9.96,
         "and the penalties alike, with one more argument. These two macros are here"},
        {76.8, 170.9, 542.0, 8.97, "\\manageverses@modulo"},
        {180.6, 534.3, 542.2, 9.96,
         "to spare the user a thing to worry about: spelling the first argument right."},
    };
    const std::string read = read_courier_pages({placed_lines(lines)}, std::string(kA4Page));
    EXPECT_NE(read.find("\\loop macro.\n1270\n"), std::string::npos) << read;
}

TEST(PdfParagraphs, ADateUnderANoteInTheMarginIsReadWithTheNote) {
    // Notes set flush left in the margin, one line under another, beside paragraphs from x 127
    // to 480.5: where each was posted, by whom, and under that the date, on the baseline of a
    // line of text.
    const std::vector<std::string> first = {
        "The command sets a short text between the lines of a display without the space",
        "that the longer form leaves above and below it, so that a word or two can stand",
        "between the parts of a calculation and still keep them close together.",
    };
    const std::vector<std::string> second = {
        "It turns out that both forms have a slight problem where the lines of a display",
        "are spread apart by the user, since the space that opens up the lines is added",
        "to the space above and below the text as well, which is not what the user wants",
        "there, and a second version of the command leaves that space out again, which",
        "is what the example below shows with the two of them set side by side.",
    };
    // Lines that each end a sentence, beside which a note stands line by line, as a table's
    // first column would.
    const std::vector<std::string> rules = {
        "Each of the lines of a display is set in the same size as the text around it.",
        "The space between two lines of it is the space between two lines of the text.",
        "The space above and below it is set by the document class and may be changed.",
        "A line of text between its lines is set in the same size as the lines of prose.",
        "The alignment of the display is kept on both sides of the text between them.",
    };
    const auto note_at = [](double y, std::string_view text) {
        return fmt::format("BT /C 8 Tf 20 {} Td ({}) Tj ET\n", y, text);
    };
    const auto beside = [&](const std::vector<std::string>& note, std::size_t from) {
        return [&note, from, note_at](std::size_t line, double at) {
            return line >= from && line < from + note.size() ? note_at(at, note[line - from])
                                                             : std::string();
        };
    };
    const std::vector<std::string> one = {"Posted on", "comp.text.example.net", "2011/05/29"};
    double y = 700;
    std::string page = paragraph_lines(142, 127, 480.5, y, first);
    page += paragraph_lines(142, 127, 480.5, y, second, beside(one, 1));
    EXPECT_EQ(read_courier_pages({page}, "/MediaBox [0 0 612 792]"),
              join(one, "\n") + "\n\n" + join(first, " ") + "\n" + join(second, " "))
        << "a note beside a paragraph";
    // A page under a running head that holds another note beside lines that each end a
    // sentence, where it counts line by line, as the first column of a table would: the date
    // that ends it makes no note of its own, and the margin still holds notes, not cells.
    const std::vector<std::string> two = {"Posted on", "comp.text.example.net", "by two of its",
                                          "readers", "2000/05/12"};
    y = 700;
    const std::string head = "A running head set across the page from the margin over the text";
    page = show(20, 760, head);
    for (std::size_t line = 0; line < rules.size(); ++line, y -= kLineStep)
        page += note_at(y, two[line]) + justified(127, 480.5, y, rules[line]);
    page += paragraph_lines(142, 127, 480.5, y, first);
    page += paragraph_lines(142, 127, 480.5, y, second, beside(one, 1));
    page += paragraph_lines(142, 127, 480.5, y, second);
    page += paragraph_lines(142, 127, 480.5, y, first);
    EXPECT_EQ(read_courier_pages({page}, "/MediaBox [0 0 612 792]"),
              join(two, "\n") + "\n" + join(one, "\n") + "\n\n" + head + "\n" + join(rules, " ") +
                  "\n" + join(first, " ") + "\n" + join(second, " ") + "\n" + join(second, " ") +
                  "\n" + join(first, " "))
        << "a note beside lines that end their sentences";
    // A note in a face of its own whose words end in a name, with the date on the line under
    // them; a parenthesis is written with its backslash.
    const std::vector<std::string> three = {"Posted on", "news.example.net",
                                            "\\(referring to a hint", "by Annabel Longreader\\)",
                                            "2011/05/29"};
    y = 700;
    page = paragraph_lines(142, 127, 480.5, y, first);
    page += paragraph_lines(142, 127, 480.5, y, second, [&](std::size_t line, double at) {
        return line < three.size()
                   ? fmt::format("BT /F 8 Tf 20 {} Td ({}) Tj ET\n", at, three[line])
                   : std::string();
    });
    EXPECT_EQ(read_courier_pages({page}, "/MediaBox [0 0 612 792]"),
              "Posted on\nnews.example.net\n(referring to a hint\nby Annabel "
              "Longreader)\n2011/05/29\n\n" +
                  join(first, " ") + "\n" + join(second, " "))
        << "a date under a note that ends in a name";
    // The same note whose last line ends in a small word or a comma goes on into the date, and
    // so does one whose date ends in a mark.
    struct Ending {
        std::string_view last;
        std::string_view date;
    };
    for (const auto& [last, date] : {Ending{"by Annabel Longreader on", "2011/05/29"},
                                     Ending{"by Annabel Longreader,", "2011/05/29"},
                                     Ending{"by Annabel Longreader", "2011/05/29;"}}) {
        const std::vector<std::string> note = {"Posted on", "news.example.net", std::string(last),
                                               std::string(date)};
        y = 700;
        page = paragraph_lines(142, 127, 480.5, y, first);
        page += paragraph_lines(142, 127, 480.5, y, second, [&](std::size_t line, double at) {
            return line < note.size()
                       ? fmt::format("BT /F 8 Tf 20 {} Td ({}) Tj ET\n", at, note[line])
                       : std::string();
        });
        EXPECT_EQ(read_courier_pages({page}, "/MediaBox [0 0 612 792]"),
                  fmt::format("Posted on\nnews.example.net\n{} {}\n\n", last, date) +
                      join(first, " ") + "\n" + join(second, " "))
            << last;
    }
}

TEST(PdfParagraphs, WhatStandsInTheMarginBesideItemsWhoseMarksHangOutIsReadApartFromThem) {
    // Items whose marks hang out before the text's edge at x 127, the text after each mark at
    // that edge and the lines under it justified to x 480.5.
    const double mark = 127 - helvetica_width("- ");
    const auto note = [](double y, std::string_view text) { return margin_name(y, text, 60, 8); };
    // Versions in smaller type far out in the margin: one beside each item, set 4 units under
    // its line's baseline, level with the top of the line after it, and one beside a line
    // within a paragraph.
    const std::vector<std::pair<std::string, std::vector<std::string>>> options = {
        {"- hyphens = true or false",
         {"Where a word that holds a hard hyphen is broken at that hyphen, the",
          "hyphen is set again at the start of the next line, as the printers of",
          "the language have long done, so that a reader sees at once that the",
          "word was written with a hyphen and not merely broken at the end of a",
          "line. Set this option to false to turn the feature off for the whole", "document."}},
        {"- spaces = true or false",
         {"Words of a single letter must not stand at the end of a line, where",
          "they would be parted from the word that they belong to; the package",
          "ties them to the next word by default, as the rules of the language",
          "ask, and loads the package that does so where the engine allows it.",
          "Set this option to false to leave the breaks of the lines as they", "fall."}},
        {"- marks = true or false",
         {"When this option is set, the marks of the running heads are written in",
          "the language of the text around them, so that a chapter that is set in",
          "another language keeps its own name in the head of each of its pages,",
          "and the numbers of the pages follow the way of that language as well.",
          "It is turned off by default, since it breaks where a class redefines", "the marks."}},
    };
    const std::vector<std::string> versions = {"v1.45", "v1.45", "v1.20"};
    const std::vector<std::string> within = {"", "v1.46", ""};
    std::string versioned;
    std::string versioned_text;
    double y = 700;
    for (std::size_t at = 0; at < options.size(); ++at) {
        const auto& [item, lines] = options[at];
        versioned += show(mark, y, item) + note(y - 4, versions[at]);
        versioned_text += "\n" + item + "\n" + join(lines, " ");
        y -= kLineStep;
        versioned += paragraph_lines(127, 127, 480.5, y, lines, [&](std::size_t line, double at_y) {
            return line == 3 && !within[at].empty() ? note(at_y, within[at]) : std::string();
        });
        y -= 6;
    }
    // Names set flush right close before the marks of the items of commands, on a page whose
    // deeper list of keys, its descriptions at x 175, has more full lines than the items have.
    const std::vector<std::pair<std::string, std::vector<std::string>>> commands = {
        {"upper",
         {"- upper: gives the letters of the alphabet in capitals, for the counters of",
          "lists, so that it can only count up to the number of its letters. It takes",
          "a counter as its argument."}},
        {"lower", {"- lower: the same as upper, but in small letters."}},
        {"upperold",
         {"- upperold: the same as upper but with the old system of letters for num-",
          "bers, which counts up to a million."}},
    };
    const std::vector<std::pair<std::string, std::vector<std::string>>> keys = {
        {"first",
         {"for a hyphen that is set again at the start of the next line",
          "where the word is broken at it, as the printers of the language", "have long done it."}},
        {"second",
         {"for a hyphen that allows no break of the line at it, where the",
          "word would be broken in a place that the reader would not look", "for it."}},
        {"third",
         {"for a dash between two names of one person, which takes no",
          "space before it or after it, as the spelling of the names asks", "for."}},
    };
    std::string named;
    y = 700;
    for (const auto& [name, lines] : commands) {
        named += paragraph_lines(mark, 127, 480.5, y, lines, [&](std::size_t line, double at_y) {
            return line == 0 ? margin_name(at_y, name, 110) : std::string();
        });
    }
    y -= 6;
    named += show(127, y, "The keys of the language are these:");
    y -= kLineStep;
    for (const auto& [term, lines] : keys) {
        named += fmt::format("BT /C 9 Tf 140 {} Td ({}) Tj ET\n", y, term);
        named += paragraph_lines(175, 175, 480.5, y, lines);
    }
    std::string named_text = "upper\n" + join(commands[0].second, " ") + "\nlower " +
                             commands[1].second[0] + "\nupperold\n" + join(commands[2].second, " ");
    named_text.replace(named_text.find("num- bers"), 9, "numbers");
    named_text += "\nThe keys of the language are these:";
    for (const auto& [term, lines] : keys)
        named_text += "\n" + term + " " + join(lines, " ");
    const ReadCase cases[] = {
        {"versions beside the items and within their paragraphs", versioned,
         "v1.45\nv1.45\nv1.46\nv1.20\n" + versioned_text},
        {"names before the items of a page with a deeper list", named, named_text},
    };
    for (const auto& [case_name, content, expected] : cases) {
        EXPECT_EQ(read_courier_pages({content}, "/MediaBox [0 0 612 792]"), expected) << case_name;
    }
}

TEST(PdfParagraphs, ASlideLabelBetweenTwoLinesOfAParagraphIsReadApart) {
    // A slide with a centred heading, a paragraph of two lines from x 67 and a line under it,
    // and its label in the text's size at the page's edge, centred between the paragraph's two
    // lines. The next slide's label stands beside its heading, far from any line at the edge.
    const std::vector<std::string> lines = {
        "One thing this example shows is how the style option is good for printing slides, for",
        "handing out to a seminar audience or class, or just for reading the proofs.",
    };
    const std::string definition = "A definition set on a line of its own under the paragraph.";
    const std::string page = show(266, 600, "A heading") + justified(67, 522, 560, lines[0]) +
                             show(4, 551.5, "Slide 1") + show(67, 543, lines[1]) +
                             show(67, 520, definition) +
                             show(169, 300, "Problems with the slides") + show(4, 290, "Slide 2") +
                             show(240, 280, "z p(z)");
    EXPECT_EQ(read_courier_pages({page}, "/MediaBox [0 0 612 792]"),
              "Slide 1\n\nA heading\n" + join(lines, " ") + "\n" + definition +
                  "\nProblems with the slides\nSlide 2\nz p(z)");
}

TEST(PdfParagraphs, NamesInTheMarginBesideParagraphsAreReadApartWhereFewLinesShowTheirMeasure) {
    // Paragraphs from x 127 to 480.5 with the names of the commands they document in a
    // typewriter face in the margin, flush right at x 116 or further out.
    const std::vector<std::string> opening = {
        "The options of the language are read once, when the package is loaded, and",
        "the commands of the language are defined at the start of the document, so",
        "that a class that redefines the commands of its headings keeps them all as",
        "it defined them, unless an option below asks the package to set them again.",
        "None of these options is needed where the document sets no headings."};
    const std::vector<std::string> item = {
        "ontoday, as ondate: special form of today which produces a",
        "slightly different date format as used in phrases such as on the tenth of",
        "February in this language."};
    const std::vector<std::string> closing = {
        "The date is written in the numbers of the language, and the names of the",
        "months are those that its calendar has given them for a very long time.",
        "Both commands can be used anywhere in the text of the document, and in the",
        "headings as well, where they take the style of the heading around them."};
    // An item whose mark hangs out before the measure, with names further out beside its first
    // two lines, between paragraphs.
    std::string hanging;
    double y = 700;
    hanging += paragraph_lines(142, 127, 480.5, y, opening);
    y -= 8;
    hanging += show(127 - helvetica_width("- "), y, "-") + margin_name(y, "\\\\ontoday", 100, 7);
    hanging += paragraph_lines(127, 127, 480.5, y, item, [](std::size_t line, double at) {
        return line == 1 ? margin_name(at, "\\\\ondate", 100, 7) : std::string();
    });
    y -= 8;
    hanging += paragraph_lines(142, 127, 480.5, y, closing);
    const std::string hanging_text =
        join(opening, " ") + "\n- " + join(item, " ") + "\n" + join(closing, " ");
    // Names too long for the margin: set from its edge, they run on over the start of their
    // lines, and the page prints the text over them. A word or two of a line may lie wholly
    // under a name, after a hyphen too, and the name may end in the space after one: the words
    // go on with the rest of their line.
    const std::vector<std::string> referring = {
        "If you use one of the commands that print a reference without its argu-",
        "ment, the setting is used for every reference that the document prints, and",
        "the references of the endnotes take it as well, so that the lines of a",
        "note are given as the lines of the text are given, in the same style.",
        "It is possible to disable this setting for a single reference."};
    // Each name beside its paragraph and line; one set from the page's edge runs on over the
    // start of its line, over a word of it or into the space after one.
    struct Name {
        int paragraph;
        std::size_t line;
        std::string_view text;
        bool over;
    };
    const Name names[] = {
        {0, 0, "\\\\apprefonly", false},
        {0, 1, "\\\\apprefwithpagesonlyinmorethantwolines", true},
        {0, 2, "\\\\apprefwithlinesbutnotmorethantwolines", true},
        {0, 3, "\\\\apprefmore", false},
        {1, 2, "\\\\apprefwithlinesbutnotmorethanonce", true},
    };
    std::string over;
    y = 700;
    for (int paragraph = 0; paragraph < 4; ++paragraph) {
        over += paragraph_lines(142, 127, 480.5, y, referring, [&](std::size_t line, double at) {
            const auto name = std::ranges::find_if(names, [&](const Name& other) {
                return other.paragraph == paragraph && other.line == line;
            });
            if (name == std::end(names)) return std::string();
            return name->over ? fmt::format("BT /C 7 Tf 2 {} Td ({}) Tj ET\n", at, name->text)
                              : margin_name(at, name->text);
        });
        y -= 8;
    }
    std::string over_text;
    for (const Name& name : names)
        over_text += std::string(name.text.substr(1)) + "\n";
    std::string referring_text = join(referring, " ");
    referring_text.replace(referring_text.find("argu- ment"), 10, "argument");
    for (int paragraph = 0; paragraph < 4; ++paragraph)
        over_text += "\n" + referring_text;
    // A page of a listing, its lines numbered at x 119 in smaller type, with paragraphs set
    // between its pieces: each names its commands close before its lines. A name set as close
    // before a numbered line of code stays with that line.
    const auto numbered = [](double y, int number, std::string_view code) {
        return fmt::format("BT /F 7 Tf 119 {} Td ({}) Tj ET\nBT /C 9 Tf 147 {} Td ({}) Tj ET\n", y,
                           number, y, code);
    };
    const std::vector<std::string> first = {
        "To be able to set the left and right texts side by side we need to know the",
        "greatest number of lines there are in each pair of chunks, and this counts",
        "them, and the commands that set up the chunks use these."};
    const std::vector<std::string> second = {
        "The numbers of left and right chunks are kept in these counters, which the",
        "commands that start and end each chunk step and the output reads."};
    const std::vector<std::string> third = {
        "A couple of scratch counts for use in the left and right texts, which only",
        "the commands that measure the chunks use, and never keep."};
    // Lines of code that end together outnumber the lines of prose that do.
    const std::vector<std::string> code = {
        "\\\\newcount\\\\l@dmaxlinesinpar",      "\\\\advance\\\\l@dmaxlinesinpar",
        "\\\\global\\\\l@dmaxlinesinpar=\\\\z@", "\\\\loop\\\\ifnum\\\\l@dmaxlinesin",
        "\\\\advance\\\\l@dmaxlinesinpar",       "\\\\repeat"};
    std::string listing;
    std::string listing_text;
    y = 750;
    int number = 1660;
    const auto piece = [&](const std::vector<std::string>& lines,
                           const std::vector<std::string_view>& names) {
        listing += paragraph_lines(127, 127, 480.5, y, lines, [&](std::size_t line, double at) {
            return line < names.size() ? margin_name(at, names[line], 117) : std::string();
        });
        listing_text += "\n" + join(lines, " ");
        for (const std::string& line : code) {
            listing += numbered(y, number, line);
            listing_text += fmt::format("\n{} {}", number++, line);
            y -= 11;
        }
        listing += fmt::format("BT /F 7 Tf 119 {} Td ({}) Tj ET\n", y, number);
        listing_text += fmt::format("\n{}", number++);
        y -= 14;
    };
    piece(first, {"\\\\l@dsetupmaxlines", "\\\\l@dzeromaxlines"});
    piece(second, {"\\\\l@dnumpstartsL"});
    listing += margin_name(y, "\\\\l@dnumpstartsR", 117) + numbered(y, number, code[0]);
    listing_text += fmt::format("\n\\\\l@dnumpstartsR {} {}", number++, code[0]);
    y -= 14;
    piece(third, {"\\\\l@dpscL"});
    // The page shows each backslash that the content writes twice once.
    std::string listing_expected =
        "\\\\l@dsetupmaxlines\n\\\\l@dzeromaxlines\n\\\\l@dnumpstartsL\n\\\\l@dpscL\n" +
        listing_text;
    for (std::size_t at = listing_expected.find("\\\\"); at != std::string::npos;
         at = listing_expected.find("\\\\", at + 1)) {
        listing_expected.erase(at, 1);
    }
    const ReadCase cases[] = {
        {"names beside an item whose mark hangs out", hanging,
         "\\ontoday\n\\ondate\n\n" + hanging_text},
        {"long names that the text is printed over", over, over_text},
        {"names beside paragraphs between the pieces of a listing", listing, listing_expected},
    };
    for (const auto& [case_name, content, expected] : cases) {
        EXPECT_EQ(read_courier_pages({content}, "/MediaBox [0 0 612 792]"), expected) << case_name;
    }
}

TEST(PdfParagraphs, ALongNameBeforeItsLineLeavesTheMarginItsNotes) {
    // Paragraphs from x 174 to 503, a note and its date in the margin at x 44 beside one of
    // them, and further down a long command's name set from x 22 to 5 units short of the
    // paragraph that documents it, on the baseline of its first line.
    const std::vector<std::string> boxes = {
        "All boxes, minipages and the columns of tables and arrays",
        "are set ragged on the right with this option, so that their",
        "lines keep the spaces between their words as they are and",
        "end where their words do, as the text around them does.",
    };
    const std::vector<std::string> notes = {
        "The footnotes are set ragged on the right in the same way,",
        "by the package that sets them, with its own option, and the",
        "lines of each note end where their last words do instead of",
        "being spread out to the full width of the text of the page.",
    };
    const std::vector<std::string> flag = {
        "is used to flag the use of the original commands or the new",
        "commands, which the options of the package set at the start",
        "of the document, before any of its paragraphs are set there.",
    };
    const std::vector<std::string> note = {"New feature", "2003/01/18"};
    double y = 700;
    std::string page = paragraph_lines(189, 174, 503, y, boxes, [&](std::size_t line, double at) {
        return line < note.size() ? fmt::format("BT /C 8 Tf 44 {} Td ({}) Tj ET\n", at, note[line])
                                  : std::string();
    });
    page += paragraph_lines(189, 174, 503, y, notes);
    const std::string name = "\\\\if@example@originalcommandsforall";
    page += paragraph_lines(174, 174, 503, y, flag, [&](std::size_t line, double at) {
        return line == 0 ? margin_name(at, name, 169, 7) : std::string();
    });
    page += paragraph_lines(189, 174, 503, y, boxes);
    EXPECT_EQ(read_courier_pages({page}, "/MediaBox [0 0 612 792]"),
              join(note, "\n") + "\n\n" + join(boxes, " ") + "\n" + join(notes, " ") +
                  "\n\\if@example@originalcommandsforall " + join(flag, " ") + "\n" +
                  join(boxes, " "));
}

TEST(PdfParagraphs, ANameBesideADescriptionThatHangsOutIsReadBeforeIt) {
    // Paragraphs from x 153.7 to 507.4, and a command described under a hanging indent: its
    // first line starts at the paragraphs' edge, the lines under it at x 178.6, and its name
    // stands in the margin beside that first line, in smaller type.
    const std::vector<std::string> text = {
        "These two commands are useful to set parameters that depend on the",
        "current font where the logo is set, so that the kerns of its letters can",
        "follow the slant of the font and its weight without a change by hand.",
    };
    const std::vector<std::string> described = {
        "seteverylogo takes tokens for the hook that is called whenever a logo is",
        "typeset, before its letters are set, so that a size or a colour",
        "that the hook sets holds for all of the letters of the logo.",
    };
    double y = 700;
    std::string page = paragraph_lines(168.7, 153.7, 507.4, y, text);
    page += paragraph_lines(153.7, 178.6, 507.4, y, described, [](std::size_t line, double at) {
        return line == 0 ? margin_name(at, "seteverylogo", 142.8, 8) : std::string();
    });
    page += paragraph_lines(168.7, 153.7, 507.4, y, text);
    EXPECT_EQ(read_courier_pages({page}, "/MediaBox [0 0 612 792]"),
              join(text, " ") + "\nseteverylogo\n" + join(described, " ") + "\n" + join(text, " "))
        << "a name apart from its line";
    // The description opening with the command's form in a typewriter face near the name's
    // size, so that the name and its line are one text.
    const std::string form = "\\\\setlogodrop{dimen}";
    const std::vector<std::string> drop = {
        "sets the drop for letters that sit below the",
        "baseline, as the E of the logo does, so that a size or a colour",
        "that the hook sets holds for all of the letters of the logo.",
    };
    const double text_start = 153.7 + 0.6 * 9 * 19 + 3;
    // The paragraphs around it set in the measure of the lines under the description's first.
    y = 700;
    page = paragraph_lines(193.6, 178.6, 507.4, y, text);
    page += margin_name(y, "setlogodrop", 142.8, 8) +
            fmt::format("BT /C 9 Tf 153.7 {} Td ({}) Tj ET\n", y, form);
    page += paragraph_lines(text_start, 178.6, 507.4, y, drop);
    page += paragraph_lines(193.6, 178.6, 507.4, y, text);
    EXPECT_EQ(read_courier_pages({page}, "/MediaBox [0 0 612 792]"),
              join(text, " ") + "\nsetlogodrop\n\\setlogodrop{dimen} " + join(drop, " ") + "\n" +
                  join(text, " "))
        << "a name and its line in one text";
}

TEST(PdfParagraphs, ANameInTheMarginIsReadBeforeTheEntryBesideIt) {
    // Paragraphs from x 100 to 380; the name of each entry in a typewriter face ends 5 units
    // short of them, on the baseline of the entry's first line, whose mark stands 12 units in
    // and whose lines hang under the text after the mark.
    const auto name = [](double y, std::string_view text) {
        return fmt::format("BT /C 10 Tf {} {} Td ({}) Tj ET\n",
                           95 - 6 * static_cast<double>(text.size()), y, text);
    };
    const double hang = 112 + helvetica_width("- ");
    const std::string lead = show(100, 380, "There are two places where the model is changed:");
    const std::string entries =
        lead + name(368, "convertD") + show(112, 368, "-") +
        justified(hang, 380, 368, "when a colour is defined, so that all the") +
        justified(hang, 380, 356, "colours are kept in the target model from then on, and") +
        show(hang, 344, "this is set by the first switch.") + name(332, "convertU") +
        show(112, 332, "- when a colour is used, which also covers the colours") +
        justified(hang, 380, 320, "that were defined in other models before, and this is set") +
        show(hang, 308, "by the second switch.");
    // A table whose first column stands left of the prose, its rows of one line each, and the
    // prose after it.
    const std::string table =
        show(100, 380, "The warnings are shown in these colours.") + name(368, "red") +
        show(100, 368, "- the colour of the first warnings") + name(356, "amber") +
        show(100, 356, "- the colour of the later warnings") + name(344, "green") +
        show(100, 344, "- the colour of the answers") +
        justified(100, 380, 332, "The colours of the table are those that the page takes when") +
        show(100, 320, "it is written by hand.");
    // Terms that stand inside the column, their descriptions set further in with a mark.
    const std::string terms =
        justified(100, 380, 380, "The two switches below are set in the preamble, where the") +
        show(100, 368, "class reads them once.") +
        fmt::format("BT /C 10 Tf 100 356 Td (first) Tj ET\n") +
        show(150, 356, "- when a colour is defined, so that all the") +
        justified(150 + helvetica_width("- "), 380, 344, "colours are kept in the target model") +
        show(150 + helvetica_width("- "), 332, "from then on.");
    // An item's heading that ends in a long command run over the edge, before the sentences of
    // its text; and two short forms of a command's syntax, one under the other, set apart above
    // their description.
    const std::string heading =
        justified(100, 380, 380, "The list of works is made and cited in three steps, each of") +
        show(100, 368, "them in its own place.") + name(356, "cite") + show(112, 356, "-") +
        justified(hang, 404, 356, "Cite the works in the text with the command citepagekey") +
        justified(hang, 380, 344, "Depending on the kind of work the optional arguments are") +
        show(hang, 332, "used in these ways.");
    const std::string forms =
        name(356, "name") + show(112, 356, "- name = first part, last part") +
        show(hang, 344, "name = first part") +
        justified(100, 380, 326, "Sets the name of the part, before and after its number, where") +
        justified(100, 380, 314, "the two words are parted by a comma, and with one word the") +
        show(100, 302, "name stands before the number.");
    // Names stacked beside the first lines of a paragraph whose lines start where the column's
    // do, one a line, and a name alone beside a paragraph of two lines, which starts it as a
    // label starts an entry of a list of references: each ends 10 units short of the text, or
    // 6, close enough to be read with its line's text where the number of a listing's line
    // stands between them.
    const auto stacked = [](double gap) {
        const auto set_out = [&](double y, std::string_view text) {
            return fmt::format("BT /C 10 Tf {} {} Td ({}) Tj ET\n",
                               100 - gap - 6 * static_cast<double>(text.size()), y, text);
        };
        return justified(100, 380, 392,
                         "Each reference of the index may point to a note rather than") +
               justified(100, 380, 380,
                         "to a page of the text, where the note is set in its own list") +
               show(100, 368, "at the foot of the page.") + set_out(350, "ledinnote") +
               justified(100, 380, 350,
                         "These macros are used to say that an index reference points to") +
               set_out(338, "ledinnotepage") +
               justified(100, 380, 338,
                         "a note. The arguments of the first are the label for the link,") +
               set_out(326, "ledinnotemark") +
               show(100, 326, "the command applied to the number and the number itself.") +
               show(84, 314, "4563", 7) +
               "BT /C 10 Tf 104 314 Td (newcommandx{ledinnote}) Tj ET\n" + set_out(302, "edindex") +
               justified(100, 380, 302,
                         "The command that the index is made with is set where the") +
               show(100, 290, "class is read.");
    };
    const std::string stacked_read =
        "Each reference of the index may point to a note rather than to a page of the text, "
        "where the note is set in its own list at the foot of the page.\n"
        "ledinnote\nledinnotepage\nledinnotemark\nThese macros are used to say that an index "
        "reference points to a note. The arguments of the first are the label for the link, the "
        "command applied to the number and the number itself.\n4563 newcommandx{ledinnote}\n"
        "edindex The command that the "
        "index is made with is set where the class is read.";
    // A name beside the first line of a paragraph after a full line that ends a sentence: that
    // line runs on into no other, and the name stays with its line.
    const auto beside = [](double y, std::string_view text) {
        return fmt::format("BT /C 10 Tf {} {} Td ({}) Tj ET\n",
                           90 - 6 * static_cast<double>(text.size()), y, text);
    };
    const std::string after_stop =
        show(100, 404, "The index is read in the order of its entries.") +
        justified(100, 380, 392, "Each reference of the index may point to a note rather than") +
        justified(100, 380, 380, "to a page of the text, where the note is set in its own list.") +
        beside(368, "ledinnote") +
        justified(100, 380, 368, "These macros are used to say that an index reference points to") +
        show(100, 356, "a note of the list.");
    const ReadCase cases[] = {
        {"names stacked beside the lines of a paragraph", stacked(10), stacked_read},
        {"a name beside a paragraph after a full line that ends a sentence", after_stop,
         "The index is read in the order of its entries.\nEach reference of the index may point "
         "to a note rather than to a page of the text, where the note is set in its own list.\n"
         "ledinnote These macros are used to say that an index reference points to a note of the "
         "list."},
        {"names stacked close to the lines' text", stacked(6), stacked_read},
        {"names beside the first lines of entries", entries,
         "There are two places where the model is changed:\nconvertD\n- when a colour is "
         "defined, so that all the colours are kept in the target model from then on, and this is "
         "set by the first switch.\nconvertU\n- when a colour is used, which also covers the "
         "colours "
         "that were defined in other models before, and this is set by the second switch."},
        {"a table whose first column stands left of the prose", table,
         "The warnings are shown in these colours.\nred - the colour of the first warnings\n"
         "amber - the colour of the later warnings\ngreen - the colour of the answers\nThe "
         "colours of the table are those that the page takes when it is written by hand."},
        {"terms inside the column", terms,
         "The two switches below are set in the preamble, where the class reads them once.\n"
         "first - when a colour is defined, so that all the\ncolours are kept in the target "
         "model from then on."},
        {"an item's heading run over the edge", heading,
         "The list of works is made and cited in three steps, each of them in its own place.\n"
         "cite - Cite the works in the text with the command citepagekey\nDepending on the kind of "
         "work the optional arguments are used in these ways."},
        {"forms of a syntax short of the edge", forms,
         "name - name = first part, last part\nname = first part\nSets the name of the part, "
         "before and after its number, where the two words are parted by a comma, and with one "
         "word the name stands before the number."},
    };
    for (const auto& [case_name, content, expected] : cases) {
        EXPECT_EQ(read_square_page(content), expected) << case_name;
    }
    // A paragraph that goes on from the page before, with names stacked beside its later lines:
    // it runs on over the turn, which names read before its first line there would part.
    const std::string before_turn =
        justified(100, 380, 392, "Each entry of the index is written by a command of its own and") +
        justified(100, 380, 380, "the class reads the commands before it sets the first page of") +
        justified(100, 380, 368, "the text, so that the index can point to it, and a package") +
        justified(100, 380, 356, "of the class is loaded where the index is made, which provides");
    const std::string after_turn =
        justified(100, 380, 392,
                  "the same functionality for the notes at the foot of the page, and") +
        beside(380, "pagenote") +
        justified(100, 380, 380, "the command that sets a note takes the number of the page") +
        beside(368, "pagemark") +
        justified(100, 380, 368, "as its first argument, where the other commands take the line") +
        show(100, 356, "of the note.");
    const std::string turned =
        read_courier_pages({before_turn, after_turn}, "/MediaBox [0 0 420 420]");
    EXPECT_NE(turned.find("which provides the same functionality for the notes"), std::string::npos)
        << turned;
}

TEST(PdfParagraphs, NamesInTheMarginAreReadBeforeTheChineseEntryBesideThem) {
    // A Chinese entry set full from x 100 to 352, 21 characters a line, with the names of its
    // commands in a typewriter face before the baselines of its first two lines, close enough to
    // be read with their lines' text where the number of a listing's line stands between them.
    // Of the lines that end at the edge, only one starts where the entry's text does.
    constexpr std::u32string_view entry =
        U"汉字与汉字之间的间距由这个参数给出，它的默认值为零，可以伸缩，使一行的字排满版心；"
        U"汉字与西文字母之间的间距则由后一个参数给出，其默认值是四分之一个汉字的宽度。";
    // The names end at `name_end`; the first line is indented by `indent` characters.
    const auto page = [&](double name_size, double name_end, std::size_t indent) {
        const auto name = [&](double y, std::string_view text) {
            return fmt::format("BT /C {} Tf {} {} Td ({}) Tj ET\n", name_size,
                               name_end - 0.6 * name_size * static_cast<double>(text.size()), y,
                               text);
        };
        std::string content = name(360, "kanjiskip") + name(344, "xkanjiskip");
        for (std::size_t line = 0, from = 0; from < entry.size(); ++line) {
            const std::size_t room = line == 0 ? 21 - indent : 21;
            content += show_chinese(100 + 12 * static_cast<double>(line == 0 ? indent : 0),
                                    360 - 16 * static_cast<double>(line), entry.substr(from, room));
            from += room;
        }
        return content + show(84, 296, "4563", 7) +
               "BT /C 10 Tf 104 296 Td (ltjsetparameter{kanjiskip=0pt}) Tj ET\n";
    };
    const std::pair<const char*, std::string> cases[] = {
        {"names 6 units short of the edge", page(10, 94, 0)},
        // A name in the text's size before a first line indented by a character stands closer
        // to it than a column's gap.
        {"a name before an indented first line", page(12, 94.25, 1)},
    };
    for (const auto& [case_name, content] : cases) {
        EXPECT_EQ(
            read_typed_chinese(content),
            "kanjiskip\nxkanjiskip\n"
            "汉字与汉字之间的间距由这个参数给出，它的默认值为零，可以伸缩，使一行的字排满版心；"
            "汉字与西文字母之间的间距则由后一个参数给出，其默认值是四分之一个汉字的宽度。\n"
            "4563 ltjsetparameter{kanjiskip=0pt}")
            << case_name;
    }
}

TEST(PdfParagraphs, LinesOfAListingWithChineseCommentsAtATabStopKeepTheirBreaks) {
    // A listing whose comments in Chinese stand at a tab stop a cell past its longest line, under
    // a comment of a line of its own: the characters read as running text, yet each line of
    // the listing ends where its writer ended it, the one before a comment at the stop too.
    constexpr double kCell = 6;
    // The glue set between a sign and a Chinese character, no whole cell of the code's face.
    constexpr double kGlue = 2.5;
    const auto comment = [&](double x, double y, std::u32string_view text) {
        return courier(x, y, "#") + show_ucs2("S", 10, x + kCell + kGlue, y, text);
    };
    const std::vector<std::pair<std::string, std::u32string>> rows = {
        {"use_package(index)", U"调用宏包，用来处理索引"},
        {"make_index()", U"开启索引的收集"},
        {"set_bibliography(plain)", U"指定参考文献样式"},
    };
    double y = 180;
    std::string content = comment(20, y, U"导言区，加载宏包和各项设置");
    std::string expected = "# 导言区，加载宏包和各项设置";
    const double tab = 20 + kCell * (rows.back().first.size() + 1);
    for (const auto& [code, note] : rows) {
        y -= 12;
        content += courier(20, y, code) + comment(tab, y, note);
        expected += "\n" + code + " # " + to_utf8(note);
    }
    EXPECT_EQ(read(content, kCourierAndChinese), expected);
}

TEST(PdfParagraphs, AParagraphSetApartRunsOnFromAFullFirstLineThatEndsASentence) {
    // The break after the line that ends in `end`, as "joined" or "kept" and its rule, and the
    // text of the page, after a page `before` where one is given; a text that ends in a line
    // feed is the start of the document's.
    const auto read_break = [](const std::string& content, std::string_view end,
                               const std::string& before) {
        std::vector<std::string> pages = {content};
        if (!before.empty()) pages.insert(pages.begin(), before);
        const Bytes pdf = TestPdf{.pages = pages, .fonts = std::string(kChinese)}.bytes();
        std::vector<pdf::layout::LoggedBreak> breaks;
        EXPECT_TRUE(pdf::read_text(pdf, kDocumentLimits, &breaks));
        std::string decision = "(not logged)";
        for (const pdf::layout::LoggedBreak& logged : breaks) {
            if (logged.line.ends_with(end)) {
                decision = fmt::format("{} {}", logged.decision.joined ? "joined" : "kept",
                                       logged.decision.rule);
            }
        }
        return std::pair(decision,
                         summary(document::import_text("test.pdf", pdf, kDocumentLimits)));
    };
    // Justified to x = 280, its first line ending a sentence where the measure ends.
    const std::string paragraph =
        "A hand writes the lines of a page anew to fit its own paper. So a line that ends a "
        "sentence where the measure ends runs on into the next line as any other line of its "
        "paragraph does, and only a heading keeps its own line.";
    const std::string two_lines =
        "A hand writes the lines of a page anew to fit its own paper. "
        "Then each line that ends where its measure ends runs on.";
    // A first line set further in, as paragraphs after a display often start.
    const std::string indented = "A hand writes a page anew to fit its own paper.";
    const std::string rest =
        "So a line that ends a sentence where the measure ends runs on into the next line as any "
        "other line of its paragraph does, and only a heading keeps its own line.";
    // A paragraph of two lines whose short last line leads into a display, and a line above a
    // label and the lines of its entry.
    const std::string before_display =
        "A hand writes the lines of a page anew to fit its own paper. Take this example:";
    const std::string first_line = "A hand writes the lines of a page anew to fit its own paper.";
    const std::string entry =
        "The value that a hand takes where the page gives none, as the lines of a label do.";
    const std::string described = "Then the hand fits it to its own lines.";
    const std::string second_item =
        "The hand fits each line to its own paper, and goes on under it in the next line.";
    // A square stroked as one short thick line, its middle at the height of letters on the
    // baseline `y`, before text set in from x = 20 to 30.
    const auto drawn_square = [](double y) {
        return fmt::format("q 2.5 w 22 {} m 22 {} l S Q\n", y + 2, y + 4.5);
    };
    const std::string next_first = "The next paragraph starts further in, as its first line is";
    const std::string next_second =
        "indented, and the lines that follow it start at the edge of the";
    // A heading of a narrow ragged column that reaches as far as the column's lines, and ends
    // where the next line does: the first word of the next line would not have fitted after it
    // either.
    const std::vector<std::string> ragged = {"Line 8-Wages, salaries, tips etc.",
                                             "Enter the total of your effectively",
                                             "connected wages, salaries, tips and",
                                             "the like. For most people, the",
                                             "amount to enter on this line should",
                                             "be shown in box 1 of their Forms",
                                             "W-2."};
    // Entries of a line each, numbered, that fill the measure and end their sentences: the
    // first keeps its line, whatever the rules for lines not set apart do with the others.
    const std::vector<std::string> entries = {
        "1 The first entry of the list is set to the width of the page.",
        "2 The second entry of the list is as wide as the first one is.",
        "3 The third entry of the list fills the line as the others do."};
    // Verse whose lines are all of one width, each its sentence.
    const std::u32string_view verse[] = {U"万里赴戎机，关山度若飞。", U"朔气传金柝，寒光照铁衣。",
                                         U"将军百战死，壮士十年归。"};
    std::string stanza;
    for (std::size_t line = 0; line < std::size(verse); ++line)
        stanza += show_chinese(20, 180 - 16 * static_cast<double>(line), verse[line]);
    // Notes, each after its raised number, the first a line that fills the measure.
    const std::string notes = show(16, 136, "1", 7) +
                              justified(entries[0].substr(2), 20, 132, 260, 10, false) +
                              show(16, 124, "2", 7) + justified(paragraph, 20, 120, 260);
    std::string numbered;
    for (std::size_t entry = 0; entry < entries.size(); ++entry) {
        numbered += justified(entries[entry], 20, 132 - kLineStep * static_cast<double>(entry), 260,
                              10, /*ends=*/false);
    }
    const struct {
        const char* name;
        std::string content;
        std::string end;
        std::string decision;
        std::string text;
        std::string before;
    } cases[] = {
        {"a paragraph under blank paper",
         lines_at(20, 180, kParagraph) + justified(paragraph, 20, 132, 260), "own paper.",
         "joined paragraph goes on", kJoined + "\n" + paragraph},
        {"a paragraph of two full lines before an indented one",
         lines_at(20, 180, kParagraph) + justified(two_lines, 20, 132, 260, 10, false) +
             justified(next_first, 32, 108, 248, 10, false) +
             justified(next_second, 20, 96, 260, 10, false) + show(20, 84, "text again."),
         "own paper.", "joined paragraph goes on",
         kJoined + "\n" + two_lines + "\n" + next_first + " " + next_second + " text again."},
        {"an indented first line under blank paper",
         lines_at(20, 180, kParagraph) + justified(indented, 32, 132, 248, 10, false) +
             justified(rest, 20, 120, 260),
         "own paper.", "joined paragraph goes on", kJoined + "\n" + indented + " " + rest},
        {"a paragraph that goes on into a display",
         justified(rest, 20, 180, 260) + justified(before_display, 20, 132, 260) +
             show(40, 96, "x = y + z") + justified(rest, 20, 72, 260),
         "own paper.", "joined paragraph goes on",
         rest + "\n" + rest + "\n\n" + rest + "\n" + before_display + "\nx = y + z\n" + rest,
         // The page before sets the measure of the document's running text.
         justified(rest, 20, 180, 260) + justified(rest, 20, 132, 260)},
        {"a label under a full line",
         justified(rest, 20, 180, 260) + justified(first_line, 20, 132, 260, 10, false) +
             show(20, 120, "Default value: none") + justified(entry, 20, 108, 260),
         "own paper.", "kept heading with a full stop",
         rest + "\n" + rest + "\n\n" + rest + "\n" + first_line + "\n",
         justified(rest, 20, 180, 260) + justified(rest, 20, 132, 260)},
        // The description under a term, set in from the column of the page's running text and
        // apart from the term: two lines too few to show a measure of their own, the first
        // ending its sentence at the column's edge.
        {"a description set in under its term",
         justified(rest, 20, 180, 270) + show(20, 150, "Template block begin") +
             justified(first_line + " " + described, 30, 132, 260),
         "own paper.", "joined paragraph goes on",
         rest + "\n" + rest + "\n\n" + rest + "\nTemplate block begin\n" + first_line + " " +
             described,
         justified(rest, 20, 180, 270) + justified(rest, 20, 132, 270)},
        // Two items set in as that description is, each after a square that the page draws
        // where no font gives it, the first of a line that ends its sentence at the edge.
        {"an item after a mark that the page draws",
         justified(rest, 20, 180, 270) + drawn_square(132) +
             justified(first_line, 30, 132, 260, 10, false) + drawn_square(120) +
             justified(second_item, 30, 120, 260),
         "own paper.", "kept heading with a full stop",
         rest + "\n" + rest + "\n\n" + rest + "\n" + first_line + "\n" + second_item,
         justified(rest, 20, 180, 270) + justified(rest, 20, 132, 270)},
        {"a heading of a ragged column", lines_at(20, 180, ragged), "etc.",
         "kept heading with a full stop",
         ragged[0] + "\n" + join(std::span(ragged).subspan(1), " ")},
        {"a short heading over a paragraph",
         lines_at(20, 180, kParagraph) +
             lines_at(20, 138, {"Wages, salaries, tips and the like."}) +
             justified(paragraph, 20, 126, 260),
         "like.", "kept room for the next word",
         kJoined + "\nWages, salaries, tips and the like.\n" + paragraph},
        {"numbered entries",
         lines_at(20, 180, kParagraph) + numbered +
             lines_at(20, 132 - 3 * kLineStep, {"4 The last entry is short."}),
         "page.", "kept heading with a full stop", kJoined + "\n" + entries[0] + "\n"},
        {"verse", stanza, "关山度若飞。", "kept heading with a full stop",
         to_utf8(verse[0]) + "\n"},
        {"notes", lines_at(20, 180, kParagraph) + notes, "page.", "kept next note",
         kJoined + "\n^{1}" + entries[0].substr(2) + "\n^{2}" + paragraph},
    };
    for (const auto& [name, content, end, decision, text, before] : cases) {
        const auto [decided, read] = read_break(content, end, before);
        EXPECT_EQ(decided, decision) << name;
        if (text.ends_with('\n'))
            EXPECT_TRUE(read.starts_with(text)) << name << ": " << read;
        else
            EXPECT_EQ(read, text) << name;
    }
}

TEST(PdfParagraphs, ChineseEntriesOfALineEachKeepTheirLinesShortOfTheMeasure) {
    // Chinese at 12 points from x = 20, its lines 16 apart from `top`, each wrapped at 20
    // characters, as a paragraph justified to x = 260 sets them; with `tight`, the first line
    // gives up half the width of the mark at its end, as a stop set in half its width does.
    const auto paragraph = [](double top, std::u32string_view text, bool tight = false) {
        std::string content;
        for (std::size_t line = 0; line * 20 < text.size(); ++line) {
            std::string shown =
                show_chinese(20, top - 16 * static_cast<double>(line), text.substr(line * 20, 20));
            if (tight && line == 0)
                shown = "q " + shown.replace(shown.find("Tf "), 3, "Tf -0.3 Tc ") + "Q\n";
            content += shown;
        }
        return content;
    };
    const std::u32string_view before =
        U"手写的页面把每一行重新排到自己的纸上，所以一段文字的各行要连成一段。";
    // Its first line ends a sentence where the measure ends, and the paragraph goes on under it
    // in full lines.
    const std::u32string_view after =
        U"一行写满版心的时候，句子正好在这里结束。下一行接着写，段落还没有结束，所以这几行要连"
        U"成一段。手写的时候每一行都要重新排过，行末的句号也不例外，所以段落里面的每一行都要"
        U"接着前一行写下去。";
    // Entries of a line each, a name in Helvetica before its meaning, each ending its sentence
    // well short of the measure, where the long name that starts the next would not have fitted.
    const std::pair<std::string, std::u32string_view> entries[] = {
        {"arabicnumbers", U"写成阿拉伯数字。"},
        {"lowercaseroman", U"写成小写罗马数字。"},
        {"lowercaseletters", U"写成小写字母。"},
    };
    std::string listed = paragraph(180, before);
    std::string expected = to_utf8(before);
    double y = 180 - 16 * static_cast<double>((before.size() + 19) / 20);
    for (const auto& [name, meaning] : entries) {
        listed +=
            show(20, y, name, 12) + show_chinese(20 + helvetica_width(name, 12) + 3, y, meaning);
        expected += "\n" + name + " " + to_utf8(meaning);
        y -= 16;
    }
    expected += "\n" + to_utf8(after);
    EXPECT_EQ(read(listed + paragraph(y, after), kChinese), expected);
    EXPECT_EQ(read(listed + paragraph(y, after, /*tight=*/true), kChinese), expected);
    // The last line of a paragraph with an indented first line, set apart from the text above
    // and longer than the label and the line under it, which start where it does: they show no
    // measure of their own, and the running text above shows that the line stops short of it.
    const std::u32string_view full =
        U"手写的页面把每一行重新排到自己的纸上，所以一段文字的各行要连成一段，写满两行。";
    const std::u32string_view first = U"下一段的第一行缩进两个字，排满了版心";
    const std::u32string_view last = U"这是最后一行，比较短。";
    const std::string labelled = paragraph(180, before) + paragraph(148, full) +
                                 show_chinese(44, 104, first) + show_chinese(20, 88, last) +
                                 show_chinese(20, 72, U"例子一：") +
                                 show_chinese(20, 56, U"大家来看。");
    EXPECT_EQ(read(labelled, kChinese), to_utf8(before) + "\n" + to_utf8(full) + "\n" +
                                            to_utf8(first) + to_utf8(last) +
                                            "\n例子一：\n大家来看。");
}

TEST(PdfParagraphs, ShortChineseLinesOverANoteWithARaisedMarkKeepTheirBreaks) {
    // Sentences of a line each, the longest two as wide as the block, over a note in smaller
    // type that starts with its raised mark: the mark is the note's first word, and the last
    // line leaves room for it, so most lines fall short and each keeps its break.
    const std::u32string_view lines[] = {
        U"文本里小写字母的值是它在表里的代码。", U"文本里大写字母的值是它在表里的小写形式的代码。",
        U"文本里大写字母的值是它在表里的代码。", U"文本里小写字母的值是它在表里的大写形式的代码。",
        U"文本里非字母字符的大写和小写两个值都是零。"};
    std::string content;
    std::string expected;
    double y = 180;
    for (const std::u32string_view line : lines) {
        content += show_chinese(20, y, line);
        expected += (expected.empty() ? "" : "\n") + to_utf8(line);
        y -= 16;
    }
    const std::u32string_view note = U"译注：注意区分字样和字体，字样指一整套统一设计的字体。";
    const std::string codes = ucs2_hex(note);
    content += show(20, y - 3, "3", 7.5) +
               fmt::format("BT /S 9 Tf {} {} Td <{}> Tj ET\n", 27, y - 6, codes);
    EXPECT_EQ(read(content, kChinese), expected + "\n^{3} " + to_utf8(note));
}

TEST(PdfParagraphs, ANoteRunsOnUnderShortNotesOverIt) {
    // Notes in smaller type under the text, each opening indented with its raised mark, those
    // marked `full` set out to the measure, and `rest` the line under the last one. A short note
    // ends a paragraph, it does not make the block ragged; each note keeps its own line.
    const auto notes = [](const std::vector<std::pair<std::string, bool>>& texts,
                          const std::string& rest) {
        std::string content = lines_at(20, 180, kParagraph);
        double y = 136;
        for (std::size_t note = 0; note < texts.size(); ++note) {
            const auto& [text, full] = texts[note];
            const double spaces = static_cast<double>(std::ranges::count(text, ' '));
            const double stretch = full ? (248.9 - helvetica_width(text, 8)) / spaces : 0;
            content += show(28, y + 3, std::to_string(note + 1), 5.6) +
                       fmt::format("BT /F 8 Tf {} Tw 31.1 {} Td ({}) Tj ET\n", stretch, y, text);
            y -= 10;
        }
        if (!rest.empty()) content += show(20, y, rest, 8);
        return read(content);
    };
    const std::string first = "See the letters of the first volume, printed in 1923.";
    const std::string second = "The second volume is being printed, as the first was.";
    const std::string edited =
        "The collected writings and letters, series one, edited by Dr. H. Breger,";
    const std::string rest = "Dr. N. Gaedeke and others, at the archive in Hannover.";
    const std::string full =
        "See the letters of the first volume, printed in Leipzig in the year 1923.";
    // Two short notes over one whose first line fills the measure and goes on under it.
    EXPECT_EQ(notes({{first, false}, {second, false}, {edited, true}}, rest),
              kJoined + "\n^{1}" + first + "\n^{2}" + second + "\n^{3}" + edited + " " + rest);
    // A note of a full line that ends its sentence, between two short ones.
    EXPECT_EQ(notes({{second, false}, {full, true}, {first, false}}, ""),
              kJoined + "\n^{1}" + second + "\n^{2}" + full + "\n^{3}" + first);
}

TEST(PdfParagraphs, ASentenceRunsOnAmongParagraphsWithShortLastLines) {
    // Paragraphs of two lines and one of a line, each but the first indented, so that more of
    // their lines are short than full: a short last line before an indented first line ends a
    // paragraph and shows no ragged block, and the second paragraph's sentence runs on where
    // its next line starts with a capital.
    const std::string lines[] = {"The first paragraph is set out to the measure of the page,",
                                 "and it ends here.",
                                 "The next opens further in, as edited by Dr. H. Breger,",
                                 "Dr. N. Gaedeke and others, and it ends here.",
                                 "The third opens further in too, and it runs on to the",
                                 "next line and ends there.",
                                 "The last one is short."};
    const std::string content =
        justified(lines[0], 20, 180, 260, 10, false) + show(20, 168, lines[1]) +
        justified(lines[2], 32, 156, 248, 10, false) + show(20, 144, lines[3]) +
        justified(lines[4], 32, 132, 248, 10, false) + show(20, 120, lines[5]) +
        show(32, 108, lines[6]);
    EXPECT_EQ(read(content), lines[0] + " " + lines[1] + "\n" + lines[2] + " " + lines[3] + "\n" +
                                 lines[4] + " " + lines[5] + "\n" + lines[6]);
}

TEST(PdfParagraphs, AFullLineThatEndsASentenceInsideGuillemetsEndsItsParagraph) {
    // A paragraph's last line fills the measure with a sentence that closes a quotation in
    // guillemets, set after a space as French sets them, the other way round as German does,
    // or close to the words; the next paragraph opens further in. Each guillemet, written as its
    // code in the standard encoding, is as wide as a figure, each single one as a bracket.
    struct Case {
        const char* name;
        std::string quotation;
        std::string stand_in;
        std::string text;
        bool ends;
    };
    const Case cases[] = {
        {"French", "\\253 Stop here. \\273", "0 Stop here. 0", "« Stop here. »", true},
        {"French, after an exclamation", "\\253 Stop here ! \\273", "0 Stop here ! 0",
         "« Stop here ! »", true},
        {"single French", "\\254 Stop here. \\255", "( Stop here. )", "‹ Stop here. ›", true},
        {"German", "\\273Stop here.\\253", "0Stop here.0", "»Stop here.«", true},
        {"close to the words", "\\253Stop here.\\273", "0Stop here.0", "«Stop here.»", true},
        // A space before the guillemet is no stop of its own.
        {"inside its sentence", "\\253 stop here \\273", "0 stop here 0", "« stop here »", false},
    };
    const std::string first = "The lines of a paragraph that is printed across the page";
    const std::string opening = "run on into one another, as a hand writes:";
    const std::string next_first = "The next paragraph starts further in, as its first line";
    const std::string next_last = "is indented while the lines that follow it are not.";
    for (const Case& c : cases) {
        const std::string stand_in = opening + " " + c.stand_in;
        const double stretch = (260 - helvetica_width(stand_in)) /
                               static_cast<double>(std::ranges::count(stand_in, ' '));
        const std::string content = justified(first, 20, 180, 260, 10, false) +
                                    fmt::format("BT /F 10 Tf {} Tw 20 168 Td ({} {}) Tj ET\n",
                                                stretch, opening, c.quotation) +
                                    justified(next_first, 32, 156, 248, 10, false) +
                                    show(20, 144, next_last);
        const std::string paragraph = first + " " + opening + " " + c.text;
        EXPECT_EQ(read(content), paragraph + (c.ends ? "\n" : " ") + next_first + " " + next_last)
            << c.name;
    }
}

TEST(PdfParagraphs, AChineseQuotationRunsOnPastALineThatRunsOverItsMeasure) {
    // Running Chinese at 12 points from x = 20 to 260, its paragraphs' first lines indented to
    // 32, around a quotation of two paragraphs set from 48 to 240, whose lines are the most
    // that start together on the page. Its second line, which ends a sentence, runs 8 units
    // past the measure, as a line that could not be broken in time does, so that too few of
    // the lines around it end together to show the measure that it runs over.
    const auto at = [](double x, std::size_t line, std::u32string_view text, double spacing = 0) {
        std::string shown = show_chinese(x, 240 - 14 * static_cast<double>(line), text);
        if (spacing == 0) return shown;
        return "q " + shown.replace(shown.find("Tf "), 3, fmt::format("Tf {} Tc ", spacing)) +
               "Q\n";
    };
    const std::u32string_view before[] = {U"帖子的时间跨度从二零零六年至今可以看出",
                                          U"至少在十年以来我校师生中一直存在着用户们",
                                          U"笔者节录了一些观点以飨读者："};
    const std::u32string_view quoted[] = {U"这个建议官方做不是太靠谱一般学校",
                                          U"都是爱好者自己做的它们就可以了。",
                                          U"用这个写论文还是比较方便的不熟悉", U"的人照样能做到。"};
    const std::u32string_view second = U"入手较慢而且整齐划一。";
    const std::u32string_view after[] = {U"在参与投票的二百多名学子中有一百多名希",
                                         U"望使用这样的排版其余的没有表态票数之间的",
                                         U"大小关系如图所示。"};
    const std::string content = at(32, 0, before[0]) + at(20, 1, before[1]) + at(20, 2, before[2]) +
                                at(48, 3, quoted[0]) + at(48, 4, quoted[1], 0.5) +
                                at(48, 5, quoted[2]) + at(48, 6, quoted[3]) + at(48, 7, second) +
                                at(32, 8, after[0]) + at(20, 9, after[1]) + at(20, 10, after[2]);
    const auto joined = [](std::span<const std::u32string_view> lines) {
        std::string text;
        for (const std::u32string_view line : lines)
            text += to_utf8(line);
        return text;
    };
    EXPECT_EQ(
        summary(document::import_text("test.pdf",
                                      TestPdf{.pages = {content},
                                              .fonts = std::string(kChinese),
                                              .page_entries = "/MediaBox [0 0 300 260]"}
                                          .bytes(),
                                      kDocumentLimits)),
        joined(before) + "\n" + joined(quoted) + "\n" + to_utf8(second) + "\n" + joined(after));
}

TEST(PdfParagraphs, ABlockSetNarrowerThanThePageKeepsToItsOwnMeasure) {
    // An abstract at 9 points from x 40 to 264, its paragraphs' first lines indented to 52,
    // over the page's text at 10 points from 20 to 280. Its lines that end at 264 are
    // justified there; others run past it by a word that could not be broken, one by five ems,
    // so that the lines around each show no edge they share, or end their paragraphs short. A
    // paragraph of one line that fills the measure ends before the next indented line.
    const auto at = [](double x, std::size_t line, std::string_view text, double edge = 0) {
        const double y = 270 - 11 * static_cast<double>(line);
        const auto spaces = static_cast<double>(std::ranges::count(text, ' '));
        const double stretch = edge == 0 ? 0 : (edge - x - helvetica_width(text, 9)) / spaces;
        return fmt::format("BT /F 9 Tf {} Tw {} {} Td ({}) Tj ET\n", stretch, x, y, text);
    };
    // `last_edges` are where the two lines before its last end, `indent` where the first line
    // of its paragraph before them starts; with `long_word`, a word too long to fit at the end
    // of its fifth line opens its sixth.
    const auto abstract = [&](std::pair<double, double> last_edges = {264, 264}, double indent = 52,
                              bool long_word = false) {
        return at(52, 0, "This note shows the notes of each paragraph set in seriesofnotes.") +
               at(52, 1, "We suppose that a page holds five.") +
               at(52, 2, "We see to it that none of them is shorter than a line.", 264) +
               at(52, 3, "Instead of the usual commands we set our notes, which") +
               at(40, 4, "we set to the first series at the first paragraph, the", 264) +
               (long_word
                    ? at(40, 5, "second at the second, the third at the third, the") +
                          at(40, 6, "fourthseriesatthefourth, and we start again at the sixth.")
                    : at(40, 5, "second at the second, the third at the third, the fourthseries") +
                          at(40, 6, "at the fourth, and we start again at the sixth.")) +
               at(indent, 7, "To do this we count the paragraphs as they are set", 264) +
               at(40, 8, "and reset the count to one when it reaches six.") +
               at(52, 9, "We see to it that a series that goes over two pages is",
                  last_edges.first) +
               at(40, 10, "printed on the first page at the end of the series and on",
                  last_edges.second) +
               at(40, 11, "the second page at its beginning.");
    };
    const auto read_page = [](const std::string& block) {
        return summary(
            document::import_text("test.pdf",
                                  TestPdf{.pages = {block + justified(kJoined, 20, 130, 260)},
                                          .page_entries = "/MediaBox [0 0 400 300]"}
                                      .bytes(),
                                  kDocumentLimits));
    };
    const std::string read =
        "This note shows the notes of each paragraph set in seriesofnotes.\n"
        "We suppose that a page holds five.\n"
        "We see to it that none of them is shorter than a line.\n"
        "Instead of the usual commands we set our notes, which we set to the first series "
        "at the first paragraph, the second at the second, the third at the third, the "
        "fourthseries at the fourth, and we start again at the sixth.\n"
        "To do this we count the paragraphs as they are set and reset the count to one "
        "when it reaches six.\n"
        "We see to it that a series that goes over two pages is printed on the first page "
        "at the end of the series and on the second page at its beginning.\n" +
        kJoined;
    EXPECT_EQ(read_page(abstract()), read);
    // Lines that end together may spread a little wider than the edge is sharp, as where a
    // stop or a comma hangs into the margin: the edge is the end that they all end near.
    EXPECT_EQ(read_page(abstract({265, 265.4})), read);
    // Nor need every paragraph be indented alike, as where a space follows a command that
    // opens one: each of its first lines follows a line that ends a sentence.
    EXPECT_EQ(read_page(abstract({264, 264}, 58)), read);
    // A line may end short of the measure before a word too long to fit after it.
    std::string long_word_read = read;
    const std::string_view fourth = "fourthseries at the fourth";
    long_word_read.replace(long_word_read.find(fourth), fourth.size(), "fourthseriesatthefourth");
    EXPECT_EQ(read_page(abstract({264, 264}, 52, true)), long_word_read);
    // Entries of a list set ragged in the same place, three of them ending together and one
    // further out by a long last word, end where their writer ended them: the others end short
    // of that edge in no sentence, as no line of a justified block does.
    const std::vector<std::string> entries = {"draft leaves the pictures out",
                                              "pages of the notes set in the margin",
                                              "final puts them in their places",
                                              "notes of the pages set in the margin",
                                              "inner sets the margins of the odd paragraphs",
                                              "margin of the notes set in the pages",
                                              "outer sets it outside"};
    std::string list;
    for (std::size_t entry = 0; entry < entries.size(); ++entry)
        list += at(40, entry, entries[entry]);
    EXPECT_EQ(read_page(list), join(entries, "\n") + "\n" + kJoined);
    // An item justified there whose lines hang under its label: they go on from lines that end
    // no sentence, as the indented first lines of paragraphs do not.
    const std::string item =
        at(40, 0, "(a) Accompany it with the complete source code, which", 264) +
        at(52, 1, "must be distributed under the terms of Section 1 and", 264) +
        at(52, 2, "2 above on a medium used for software interchange;", 264) +
        at(52, 3, "or kept at hand.");
    EXPECT_EQ(read_page(item),
              "(a) Accompany it with the complete source code, which must be distributed under "
              "the terms of Section 1 and 2 above on a medium used for software interchange; or "
              "kept at hand.\n" +
                  kJoined);
}

TEST(PdfParagraphs, AParagraphOverTheIndentedFirstLineOfTheNextIsNoHangingEntry) {
    // Under a heading, two full lines at the edge, then the indented first line of the next
    // paragraph and names at the edge under it, a line each: one line under an indent alone
    // shows no hanging list, and the sentence of the first two lines runs on.
    const std::string content =
        show(20, 230, "6.7 Differences", 12) +
        justified("As stated in the last section, the two programs are not", 20, 210, 260, 10,
                  false) +
        justified("compatible with the mode of the other. Some differences:", 20, 198, 260, 10,
                  false) +
        justified("First, some names are absent. Examples:", 32, 186, 260) +
        lines_at(20, 174, {"strcmp", "escapename", "filesize", "mdfivesum"});
    const std::string text = read_courier_pages({content}, "/MediaBox [0 0 300 300]");
    EXPECT_NE(text.find("the two programs are not compatible with"), std::string::npos) << text;
}

TEST(PdfParagraphs, EntriesUnderAHangingIndentPartedBySpaceGoOnUnderIt) {
    // A list of references from x 20, each entry a justified line at the edge that fills the
    // measure and goes on under an indent of 30, the entries 18 apart where their lines are 12:
    // an entry's first line that ends in a colon or a full stop goes on under the indent as one
    // that ends in a word does. The paragraph under the list, whose lines are 12 apart too, is
    // none of it.
    struct Entry {
        std::string first;
        std::string rest;
    };
    const Entry entries[] = {
        {"Barton, G. Edward; Berwick, Robert C.; and Ristad, Eric Sven. 1987. Computational",
         "complexity and natural language. Cambridge, Massachusetts: MIT Press."},
        {"Chomsky, Noam. 1965. Aspects of the theory of syntax. Cambridge, Massachusetts:",
         "MIT Press."},
        {"Covington, Michael A. 1993. Natural language processing for Prolog programmers.",
         "Englewood Cliffs, New Jersey: Prentice-Hall."},
    };
    double y = 250;
    std::string content = show(20, y, "The list prints as:");
    std::string expected = "The list prints as:";
    y -= 18;
    double edge = 0;
    for (const auto& entry : entries)
        edge = std::max(edge, 20 + helvetica_width(entry.first) + 4);
    for (const auto& [first, rest] : entries) {
        content += justified(20, edge, y, first) + show(50, y - kLineStep, rest);
        expected += "\n" + first + " " + rest;
        y -= kLineStep + 18;
    }
    const std::string after =
        "By default, the references have a hanging indentation of three ems. This can be "
        "changed by altering a length, and another length sets the space between the entries "
        "of the list, which the lines of one entry do not show.";
    content += justified(after, 20, y, edge - 20);
    expected += "\n" + after;
    EXPECT_EQ(read_courier_pages({content}, "/MediaBox [0 0 500 300]"), expected);
}

/// Lines set at `x` from `y` down, each a string of Helvetica with the x it starts at.
struct PlacedLine {
    double x;
    std::string text;
};

/// The lines of an entry of a list whose words wrap at `measure` under a hanging indent: its first
/// line at `first`, the others at `hang`, and where it has a `page`, dots that lead to it and the
/// page ending at `leader_end`, its last word going under the indent where it would leave no room
/// for them. Gives the lines and adds the entry as it reads to `expected`.
std::vector<PlacedLine> wrapped_entry(std::string_view entry, double first, double hang,
                                      double measure, std::string_view page, double leader_end,
                                      std::string& expected) {
    constexpr double kLeaderRoom = 20;
    const std::vector<std::string_view> words = split(entry, " ");
    std::vector<PlacedLine> lines{{first, std::string(words.front())}};
    for (std::size_t at = 1; at < words.size(); ++at) {
        const std::string longer = lines.back().text + " " + std::string(words[at]);
        const double room = at + 1 == words.size() && !page.empty() ? kLeaderRoom : 0;
        if (lines.back().x + helvetica_width(longer) + room <= measure) {
            lines.back().text = longer;
        } else {
            lines.push_back({hang, std::string(words[at])});
        }
    }
    expected += (expected.empty() ? "" : "\n") + std::string(entry);
    if (page.empty()) return lines;
    std::string dots;
    while (lines.back().x + helvetica_width(lines.back().text + dots + " . " + std::string(page)) <=
           leader_end) {
        dots += " .";
    }
    lines.back().text += dots;
    expected += dots + " " + std::string(page);
    return lines;
}

/// Shows `lines` 12 apart from `y` down, and a page after each line that `pages` gives, set to end
/// at `leader_end`.
std::string show_placed(const std::vector<PlacedLine>& lines, double y,
                        const std::vector<std::pair<std::size_t, std::string>>& pages = {},
                        double leader_end = 0) {
    std::string content;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const double at = y - kLineStep * static_cast<double>(line);
        content += show(lines[line].x, at, lines[line].text);
        for (const auto& [of, page] : pages) {
            if (of == line) content += show(leader_end - helvetica_width(page), at, page);
        }
    }
    return content;
}

TEST(PdfParagraphs, EntriesThatWrapUnderAHangingIndentGoOnUnderIt) {
    // Lists of entries whose first lines stand out to the left of the lines they wrap into, 12
    // apart, their words wrapped at x 180 and the dots of their leaders running on to their pages
    // at x 195: a change log with its versions at x 20, the entries under them at 32 and their
    // wrapped lines at 44; each line before a wrapped one leaves no room for its first word,
    // though its words are names of commands rather than running text. The next entry starts
    // further out again.
    std::vector<PlacedLine> log;
    std::vector<std::pair<std::size_t, std::string>> log_pages;
    std::string log_text;
    const struct {
        std::string_view version;
        std::vector<std::pair<std::string_view, std::string_view>> entries;
    } versions[] = {
        {"v1.1",
         {{"setkeys: Change to XKV@setkeys@nobrace: replace XKV@resa with XKV@tempa", "15"},
          {"General: Remove XKV@cmidrulewidth", "10"}}},
        {"v1.2",
         {{"presetkeys: Add colortbl XKV@arc command for color support", "12"},
          {"savekeys: Refine the tests of the options that the command reads", "14"}}},
    };
    for (const auto& [version, entries] : versions) {
        log.push_back({20, std::string(version)});
        log_text += (log_text.empty() ? "" : "\n") + std::string(version);
        for (const auto& [entry, page] : entries) {
            for (PlacedLine& line : wrapped_entry(entry, 32, 44, 180, page, 195, log_text))
                log.push_back(std::move(line));
            log_pages.emplace_back(log.size() - 1, std::string(page));
        }
    }
    ASSERT_GE(std::ranges::count(log, 44.0, &PlacedLine::x), 3);
    // An index in a narrow column, its entries at x 20 wrapped under an indent of 12 and its
    // subentries set under that indent too: a heading that ends in a colon over a subentry that
    // leads to its page keeps its line, though the subentry's first word would not have fitted.
    std::vector<PlacedLine> index;
    std::vector<std::pair<std::size_t, std::string>> index_pages;
    std::string index_text;
    const auto add_entry = [&](std::string_view entry, std::string_view page, double at = 20) {
        for (PlacedLine& line : wrapped_entry(entry, at, 32, 130, page, 145, index_text))
            index.push_back(std::move(line));
        index_pages.emplace_back(index.size() - 1, std::string(page));
    };
    add_entry("Golden parachute payments", "23");
    index.push_back({20, "Health insurance deduction:"});
    index_text += "\nHealth insurance deduction:";
    add_entry("Self-employed", "16", 32);
    add_entry("Household employment taxes", "22");
    add_entry("Records, how long to keep", "31");
    // The sketch of a program, each line ended by its writer, in no column of running text: the
    // longest line stands over a line further in, and the other lines that do so fall short of
    // it, not far enough to leave room for the next line's first word.
    const std::vector<PlacedLine> sketch = {
        {20, "x1 = f(a0, b0, c0, d0, e0, k0);"},
        {32, "total1 = g(x1);"},
        {20, "x2 = f(a1, b1, c1, d1);"},
        {32, "total2 = g(x2);"},
        {20, "end;"},
    };
    std::string sketch_text;
    for (const PlacedLine& line : sketch)
        sketch_text += (sketch_text.empty() ? "" : "\n") + line.text;
    // A listing that numbers its lines, two of them long enough to wrap under their text at
    // x 180, where they are set out to the edge: the listing shows its lines as they are.
    const std::string listing = show(20, 250, "1 t = 0") +
                                justified(20, 180, 238, "2 t = 12 - 34 / 56 - 78 / 90 - 12") +
                                show(32, 226, "- 34 / 56") + show(20, 214, "3 u = 1") +
                                justified(20, 180, 202, "4 u = 21 - 43 / 65 - 87 / 9 - 21 / 4") +
                                show(32, 190, "- 43 / 65") + show(20, 178, "5 v = 2");
    const std::string listing_text =
        "1 t = 0\n2 t = 12 - 34 / 56 - 78 / 90 - 12\n- 34 / 56\n3 u = 1\n"
        "4 u = 21 - 43 / 65 - 87 / 9 - 21 / 4\n- 43 / 65\n5 v = 2";
    // A change log whose entries each take one line under their versions: the versions end
    // together far short of the leaders, and are labels over the entries.
    std::vector<PlacedLine> short_log;
    std::vector<std::pair<std::size_t, std::string>> short_log_pages;
    std::string short_log_text;
    for (const std::string_view version : {"v1.00", "v1.01", "v1.02", "v1.03"}) {
        short_log.push_back({20, std::string(version)});
        short_log_text += (short_log_text.empty() ? "" : "\n") + std::string(version);
        for (PlacedLine& line :
             wrapped_entry("General: New", 32, 44, 180, "1", 195, short_log_text))
            short_log.push_back(std::move(line));
        short_log_pages.emplace_back(short_log.size() - 1, "1");
    }
    // A change log whose versions, each a date, a file and a version, reach close to the
    // measure over their entries: where an entry under a version wraps under an indent of its
    // own, the entries are the versions' lines, and the versions keep theirs.
    std::vector<PlacedLine> dated_log;
    std::vector<std::pair<std::size_t, std::string>> dated_log_pages;
    std::string dated_log_text;
    const std::pair<std::string_view, std::string_view> dated[] = {
        {"1995/08/30 classes.dtx v1.0a", "General: Set the running heads in their own face"},
        {"1995/09/12 classes.dtx v1.1c", "General: Set the default"},
        {"1995/09/26 classes.dtx v1.1d", "General: Change the width and the height of the paper"},
    };
    for (const auto& [version, entry] : dated) {
        dated_log.push_back({20, std::string(version)});
        dated_log_text += (dated_log_text.empty() ? "" : "\n") + std::string(version);
        for (PlacedLine& line : wrapped_entry(entry, 32, 44, 180, "9", 195, dated_log_text))
            dated_log.push_back(std::move(line));
        dated_log_pages.emplace_back(dated_log.size() - 1, "9");
    }
    ASSERT_GE(std::ranges::count(dated_log, 44.0, &PlacedLine::x), 2);
    // Paragraphs justified from x 20 to 290, each first line indented to 32 and each last line
    // full: the indent is a paragraph's, and no paragraph runs on into the next.
    const std::string paragraphs =
        justified(32, 290, 250, "Here is the first paragraph of the text, which runs on at") +
        justified(20, 290, 238, "length over its lines to the edge of the column where it ends.") +
        justified(32, 290, 226, "Here is the second paragraph of the text, set as the first") +
        justified(20, 290, 214, "one is with its words spread out to the edge of the column.") +
        justified(32, 290, 202, "Here is the third paragraph that the reader has before him") +
        justified(20, 290, 190, "its words spread out to the edge on each of its lines as well.");
    const std::string paragraphs_text =
        "Here is the first paragraph of the text, which runs on at length over its lines to the "
        "edge of the column where it ends.\nHere is the second paragraph of the text, set as the "
        "first one is with its words spread out to the edge of the column.\nHere is the third "
        "paragraph that the reader has before him its words spread out to the edge on each of its "
        "lines as well.";
    // Items justified to x 290 under their marks, each ending a sentence at the edge before the
    // next mark: a sentence under the indent is the item's still.
    const std::string items =
        justified(20, 290, 250, "(a) The first item tells what the reader will find in it.") +
        justified(35, 290, 238, "It goes on to say why the chapter matters to the rest.") +
        justified(20, 290, 226, "(b) The second item holds a short list of figures and notes.") +
        justified(35, 290, 214, "Each of them is taken up again under its own heading.") +
        show(20, 202, "(c) The last item.");
    const std::string items_text =
        "(a) The first item tells what the reader will find in it. It goes on to say why the "
        "chapter matters to the rest.\n(b) The second item holds a short list of figures and "
        "notes. Each of them is taken up again under its own heading.\n(c) The last item.";
    const ReadCase cases[] = {
        {"a change log", show_placed(log, 250, log_pages, 195), log_text},
        {"a change log of one-line entries", show_placed(short_log, 250, short_log_pages, 195),
         short_log_text},
        {"a change log of dated versions", show_placed(dated_log, 250, dated_log_pages, 195),
         dated_log_text},
        {"paragraphs with an indented first line", paragraphs, paragraphs_text},
        {"items that end in a sentence", items, items_text},
        {"an index with subentries", show_placed(index, 250, index_pages, 145), index_text},
        {"the sketch of a program", show_placed(sketch, 250), sketch_text},
        {"a numbered listing", listing, listing_text},
    };
    for (const auto& [name, content, expected] : cases)
        EXPECT_EQ(read_courier_pages({content}, "/MediaBox [0 0 300 300]"), expected) << name;
}

TEST(PdfParagraphs, BlocksFarApartThatEachHangLikeAnEntryAreNoList) {
    // Examples set one under another with more than a line's space between them, as pictures
    // stand there, each a question at the edge and its reading set in under it: each ends a
    // sentence before its reading, and the space between them parts no entries of a list.
    std::string content;
    std::string expected;
    double y = 270;
    for (int block = 0; block < 3; ++block) {
        content += show(20, y, "How long will the full moon appear over the hills?") +
                   show(50, y - kLineStep, "ming yue ji shi you");
        expected += std::string(expected.empty() ? "" : "\n") +
                    "How long will the full moon appear over the hills?\nming yue ji shi you";
        y -= kLineStep + 40;
    }
    EXPECT_EQ(read_courier_pages({content}, "/MediaBox [0 0 500 300]"), expected);
}

TEST(PdfParagraphs, AChineseEntryGoesOnUnderItsHangingIndentAndTheNextStartsAtTheEdge) {
    // A list of commands in Chinese at 12 points from x = 20, its lines 16 apart: each a name in
    // Helvetica before its meaning and its page, most well short of x = 260; a star set out
    // before the name by more than half a size marks most. A meaning that fills its line goes
    // on under an indent of two characters, or ends a character short where the next character
    // is followed by a mark that starts no line, and its page goes under the indent whole where
    // it would not have fitted; the next entry starts at the edge again, though its long name
    // would not have fitted after the entry above, or though the entry above fills its line
    // with its page. A large operator set below its entry's line stands on a baseline of its own;
    // one raised after the colon that ends an entry's line ends that line, and the page under
    // the indent is carried from it whole, though it would have fitted after the colon.
    const struct {
        bool starred;
        std::string_view name;
        std::u32string_view meaning;
        std::u32string_view rest;
        bool fills = false;
        std::u32string_view after = {};
    } entries[] = {
        {true, "above", U"输出分式（第二一一页）", U""},
        {true, "abovedisplayskip", U"当前一行不能放在陈列公式", U"插入的粘连（第二二九页）"},
        {false, "aleph", U"希伯来字母（第一九七页）", U""},
        {true, "allowbreak", U"执行惩罚值零即在不能断行或分", U"页，允许断行（第一二一页）"},
        {true, "sp", U"将记号写入文件以便解释（第二六六页）", U"", true},
        {true, "splitbotmark", U"来自于盒子中的最后一个标记项", U"目（第一四七页）"},
        {false, "alpha", U"数学希腊字母（第一九六页）", U""},
        {true, "amalg", U"合并运算符∩（第一九八页）", U""},
        {false, "angle", U"角度符号在数学中的用法和大小写一致", U"（第一九七页）"},
        {true, "approx", U"近似关系运算符号之一用在数学中", U"（第二页）"},
        {false, "bigcap", U"大的求交运算符号不是大写字母：", U"（二页）", false, U"∩"},
        {false, "bigcirc", U"大的圆圈运算符（第一九八页）", U""},
        {false, "bigcup", U"大的求并运算符不是大写：", U"（二页）", false, U"∪"},
    };
    std::string content;
    std::string expected;
    double y = 320;
    for (const auto& [starred, name, meaning, rest, fills, after] : entries) {
        if (starred) content += show(13.8, y, "*", 12);
        // A line that goes on is set out to the measure, or a character short of it, but for
        // one that leaves its page to the next line.
        const double early = rest.size() > 1 && rest[1] == U'，' ? 12 : 0;
        const double meaning_at = !fills && (rest.empty() || rest[0] == U'（')
                                      ? 20 + helvetica_width(name, 12) + 3
                                      : 260 - early - 12 * static_cast<double>(meaning.size());
        std::u32string_view shown = meaning;
        if (const std::size_t mark = meaning.find(U'∩'); mark != std::u32string_view::npos) {
            content += show_chinese(meaning_at + 12 * static_cast<double>(mark), y - 5, U"∩");
            content += show_chinese(meaning_at, y, meaning.substr(0, mark)) +
                       show_chinese(meaning_at + 12 * static_cast<double>(mark + 1), y,
                                    meaning.substr(mark + 1));
            shown = {};
        }
        content +=
            show(20, y, name, 12) + (shown.empty() ? "" : show_chinese(meaning_at, y, shown));
        if (!after.empty()) {
            content +=
                show_chinese(meaning_at + 12 * static_cast<double>(meaning.size()), y + 6, after);
            expected += "\n" + to_utf8(after);
        }
        expected += (expected.empty() ? "" : "\n") + std::string(starred ? "*" : "") +
                    std::string(name) + " " + to_utf8(meaning) + to_utf8(rest);
        y -= 16;
        if (!rest.empty()) {
            content += show_chinese(44, y, rest);
            y -= 16;
        }
    }
    EXPECT_EQ(summary(document::import_text("test.pdf",
                                            TestPdf{.pages = {content},
                                                    .fonts = std::string(kChinese),
                                                    .page_entries = "/MediaBox [0 0 300 340]"}
                                                .bytes(),
                                            kDocumentLimits)),
              expected);
}

TEST(PdfParagraphs, EachBreakIsDecidedByTheRuleForItsCase) {
    const auto decided = [](const std::string& content) {
        std::vector<pdf::layout::LoggedBreak> breaks;
        EXPECT_TRUE(pdf::read_text(TestPdf{.pages = {content}}.bytes(), kDocumentLimits, &breaks));
        std::vector<std::string> rules;
        for (const pdf::layout::LoggedBreak& logged : breaks) {
            rules.push_back(fmt::format("{} {}", logged.decision.joined ? "joined" : "kept",
                                        logged.decision.rule));
        }
        return rules;
    };
    const struct {
        const char* name;
        std::string content;
        std::vector<std::string> rules;
    } cases[] = {
        {"a running paragraph",
         lines_at(20, 180, kParagraph),
         {"joined sentence goes on", "joined sentence goes on"}},
        {"a heading over it",
         show(20, 196, "A Heading in Larger Type", 14) + lines_at(20, 180, kParagraph),
         {"kept another size", "joined sentence goes on", "joined sentence goes on"}},
        {"verse",
         lines_at(20, 180,
                  {"The woods are lovely, dark and deep,", "But I have promises to keep,",
                   "And miles to go before I sleep,", "And miles to go before I sleep."}),
         {"kept among short lines", "kept room for the next word", "kept room for the next word"}},
        {"rows of a table",
         show(20, 180, "Total of the income from all the sources") + show(240, 180, "1,234") +
             show(20, 168, "Total of the deductions that may be taken") + show(240, 168, "567"),
         {"kept out of step", "kept no running text", "kept running head or footer"}},
        {"a wider space before the next paragraph",
         lines_at(20, 180, kParagraph) + lines_at(20, 136, {kParagraph[0]}),
         {"joined sentence goes on", "joined sentence goes on", "kept out of step"}},
        {"items",
         lines_at(20, 180,
                  {"- The first item of a list, which is long enough to fill",
                   "its line and run on into the next one.", "- The second item."}),
         {"joined sentence goes on", "kept next line an item"}},
    };
    for (const auto& [name, content, rules] : cases)
        EXPECT_EQ(decided(content), rules) << name;
}

TEST(PdfParagraphs, TheLogHoldsEachBreakWhereTheTextWritesIt) {
    // Each break as "joined" or "kept", its rule, and its two lines as the text writes them.
    const auto logged = [](std::vector<std::string> pages) {
        std::vector<pdf::layout::LoggedBreak> breaks;
        EXPECT_TRUE(
            pdf::read_text(TestPdf{.pages = std::move(pages)}.bytes(), kDocumentLimits, &breaks));
        std::vector<std::string> entries;
        for (const pdf::layout::LoggedBreak& logged : breaks) {
            entries.push_back(fmt::format("{} {}: {} / {}",
                                          logged.decision.joined ? "joined" : "kept",
                                          logged.decision.rule, logged.line, logged.next));
        }
        return entries;
    };
    const auto page = [](std::string_view number, const std::vector<std::string>& lines) {
        return show(20, 190, "A Running Head", 8) + lines_at(20, 170, lines) +
               show(140, 10, number, 8);
    };
    const std::string heading = show(20, 196, "A Heading in Larger Type", 14);
    const std::string exam = "The lines of a paragraph that is printed across the exam";
    const std::vector<std::string> broken = {
        exam + "-", "ple runs on into one another, so that a hand writes them."};
    const std::string open_line = "at another width can wrap them where it needs,";
    const struct {
        const char* name;
        std::vector<std::string> pages;
        std::vector<std::string> entries;
    } cases[] = {
        // The page's number and the next page's head wait for the sentence that runs on past
        // them: they follow its last line.
        {"a sentence over a page turn",
         {page("- 1 -", {kParagraph[0], kParagraph[1]}), page("2", {kParagraph[2]})},
         {"kept end of a column: A Running Head / " + kParagraph[0],
          "joined sentence goes on: " + kParagraph[0] + " / " + kParagraph[1],
          "joined into the next column: " + kParagraph[1] + " / " + kParagraph[2],
          "kept running head or footer: " + kParagraph[2] + " / - 1 -",
          "kept running head or footer: - 1 - / A Running Head",
          "kept running head or footer: A Running Head / 2"}},
        // The text takes the printer's hyphen out of the word that runs on into the next line.
        {"a word broken at a line's end",
         {heading + lines_at(20, 180,
                             {"The lines of a paragraph that is printed across the exam-",
                              "ple runs on into one another, so that a hand writes them."})},
         {"kept another size: A Heading in Larger Type / The lines of a paragraph that is "
          "printed across the exam",
          "joined word broken at a hyphen: The lines of a paragraph that is printed across the "
          "exam / ple runs on into one another, so that a hand writes them."}},
        // And out of a word broken in a note at the foot, in a smaller size under blank paper,
        // which waits for the sentence above it to end.
        {"a word broken in a note at the foot",
         {page("1", {kParagraph[0], kParagraph[1], open_line}) + lines_at(20, 100, broken, 8)},
         {"kept another size: A Running Head / " + kParagraph[0],
          "joined sentence goes on: " + kParagraph[0] + " / " + kParagraph[1],
          "joined sentence goes on: " + kParagraph[1] + " / " + open_line,
          "kept notes at the foot: " + open_line + " / " + exam,
          "joined word broken at a hyphen: " + exam + " / " + broken[1],
          "kept running head or footer: " + broken[1] + " / 1"}},
    };
    for (const auto& [name, pages, entries] : cases)
        EXPECT_EQ(logged(pages), entries) << name;
}

// The justified lines of a page end at x = 280 but for three that could not be broken within
// the measure and run over it by two points. In a short paragraph under them, a line of a
// command's arguments, too few words to show running text, fills the measure where most lines
// end, and its sentence goes on; so does a mail address broken after its "@".
TEST(PdfParagraphs, ALineOfLongWordsFillsTheMeasureThatAFewLinesRunOver) {
    const auto set_to = [](double y, const std::string& text, double edge) {
        const auto spaces = std::ranges::count(text, ' ');
        const double stretch = (edge - 20 - helvetica_width(text)) / static_cast<double>(spaces);
        std::string escaped;
        for (const char c : text)
            escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        return fmt::format("BT /F 10 Tf {} Tw 20 {} Td ({}) Tj ET\n", stretch, y, escaped);
    };
    const std::string prose = kJoined + " " + kJoined + " " + kJoined;
    const std::vector<std::string> lines = wrapped(prose, 250);
    const std::string first = "The helper that parses the names of books is called as";
    const auto page = [&](const std::string& long_line, const std::string& last) {
        std::string content;
        double y = 190;
        for (std::size_t line = 0; line + 1 < lines.size(); ++line, y -= kLineStep)
            content += set_to(y, lines[line], line == 1 || line == 3 || line == 5 ? 282 : 280);
        content += show(20, y, lines.back());
        y -= 3 * kLineStep;
        return content + set_to(y, first, 280) + set_to(y - kLineStep, long_line, 280) +
               show(20, y - 2 * kLineStep, last);
    };
    const std::string before = prose + "\n" + first + " ";
    EXPECT_EQ(read(page("[remainingtext][accumulatedtext][successhandler][list]. The",
                        "unwind handler is called with no arguments if the parsing fails.")),
              before +
                  "[remainingtext][accumulatedtext][successhandler][list]. The unwind handler is "
                  "called with no arguments if the parsing fails.");
    EXPECT_EQ(read(page("Send it by mail to: 9-SACO-Inquiry-Desk-Office-Seattle@", "faa.gov.")),
              before + "Send it by mail to: 9-SACO-Inquiry-Desk-Office-Seattle@faa.gov.");
    // A command's name that ends in "@" is no mail box, wherever its backslash stands.
    EXPECT_EQ(read(page("The names are parsed by the helper macro [\\bk@", "names.sty].")),
              before + "The names are parsed by the helper macro [\\bk@ names.sty].");
}

TEST(PdfParagraphs, ALineWhollyInAFontScaledByItsMatrixRunsOnInItsParagraph) {
    // Greek capitals in a font drawn by its own procedures, shown at a size of 0.12 and made
    // as large as the text by the font's matrix, M 80 units wide, O 70, P 60, S 50 and U 65: its
    // words filling a line of their own in a paragraph whose other lines Helvetica fills from x 20
    // to 260, 12 units apart.
    const std::string greek =
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 -1] /FontMatrix [1 0 0 -1 0 0] "
        "/FirstChar 77 /LastChar 85 /Widths [80 60 70 60 60 60 50 60 65] /Encoding << /Type "
        "/Encoding /Differences [77 /M 79 /O /P 83 /S 85 /U] >> /CharProcs << /M 5 0 R /O 5 0 R "
        "/P 5 0 R /S 5 0 R /U 5 0 R >> /Resources << >> >>";
    const auto filled = [](double y, std::string_view text) {
        const double spaces = static_cast<double>(std::ranges::count(text, ' '));
        return fmt::format("BT /F 10 Tf {} Tw 20 {} Td ({}) Tj ET\n",
                           (240 - helvetica_width(text, 10)) / spaces, y, text);
    };
    const auto width = [](std::string_view word) {
        double units = 0;
        for (const char letter : word)
            units += letter == 'M'   ? 80
                     : letter == 'O' ? 70
                     : letter == 'P' ? 60
                     : letter == 'S' ? 50
                                     : 65;
        return 0.12 * units;
    };
    std::string greek_line;
    double x = 20;
    for (const std::string_view word : {"MOUSOS", "PUS", "SUMMOS", "OPUS", "MUS", "SUMOS"}) {
        greek_line += fmt::format("BT /G 0.12 Tf {} 76 Td ({}) Tj ET\n", x, word);
        x += width(word) + 5;
    }
    const TestPdf pdf{.pages = {filled(100, "The lines of this paragraph are set in a face") +
                                filled(88, "of its own, and one of them holds only the words") +
                                greek_line + show(20, 64, "that the other face prints.")},
                      .objects = {greek, pdf_stream("", "60 0 d0")},
                      .fonts = "/G 4 0 R"};
    EXPECT_EQ(summary(document::import_text("test.pdf", pdf.bytes(), kDocumentLimits)),
              "The lines of this paragraph are set in a face of its own, and one of them holds "
              "only the words MOUSOS PUS SUMMOS OPUS MUS SUMOS that the other face prints.");
}

TEST(PdfParagraphs, APrintersHyphenIsTakenOutAndAWordsOwnKept) {
    const auto ending = [](std::string_view end, std::string_view start) {
        return lines_at(
            20, 180,
            {fmt::format("The lines of a paragraph that is printed across {}", end),
             fmt::format("{} on into one another, so that a hand writes them.", start)});
    };
    const auto across = [](std::string_view words) {
        return fmt::format(
            "The lines of a paragraph that is printed across {} on into one another, so that a "
            "hand writes them.",
            words);
    };
    const struct {
        std::string content;
        std::string expected;
    } cases[] = {
        {ending("the exam-", "ple runs"), across("the example runs")},
        // The document writes the word with its hyphen elsewhere.
        {ending("the exam-", "ple runs") + show(20, 100, "Another exam-ple."),
         across("the exam-ple runs") + "\nAnother exam-ple."},
        {ending("the non-", "European"), across("the non-European")},
        // A word in capitals broken at the end of a line is one word where the document writes
        // it whole elsewhere, and a compound where it does not.
        {ending("the UPER-", "OUSIOS runs") + show(20, 100, "Another UPEROUSIOS."),
         across("the UPEROUSIOS runs") + "\nAnother UPEROUSIOS."},
        {ending("the ANGLO-", "SAXON runs") + show(20, 100, "Another ANGLO."),
         across("the ANGLO-SAXON runs") + "\nAnother ANGLO."},
        // A word in capitals is the same word written in small letters; a name with a capital
        // inside is written whole with that capital, and a compound broken before the capital of
        // its second noun is another word than the one written solid in small letters.
        {ending("the PUR-", "POSE runs") + show(20, 100, "Another purpose."),
         across("the PURPOSE runs") + "\nAnother purpose."},
        {ending("the Open-", "Type runs") + show(20, 100, "Another OpenType."),
         across("the OpenType runs") + "\nAnother OpenType."},
        {ending("the 3-", "Type runs"), across("the 3-Type runs")},
        {ending("the Seiten-", "Stilen runs") + show(20, 100, "Andere Seitenstilen."),
         across("the Seiten-Stilen runs") + "\nAndere Seitenstilen."},
        // A command's name or its arguments, cut where no space let the line break.
        {ending("the \\\\cs{a}-", "{b} runs"), across("the \\cs{a}{b} runs")},
        {ending("the \\\\cs-", "{b} runs"), across("the \\cs{b} runs")},
        // A name cut after one of its underscores, with or without its backslash.
        {ending("the \\\\l__hyp_-", "dest_tl runs"), across("the \\l__hyp_dest_tl runs")},
        {ending("the g_-", "_box_tl runs"), across("the g__box_tl runs")},
        // A compound whose second part waits for the word after a conjunction keeps the space
        // after its hyphen; one broken at a hyphen of its own keeps that hyphen.
        {lines_at(20, 180,
                  {"The lines of a paragraph that is printed across the pre-",
                   "and post-war pages run on."}),
         "The lines of a paragraph that is printed across the pre- and post-war pages run on."},
        {lines_at(20, 180, {"Die Zeilen eines Absatzes behandeln die Film-", "und Fernsehfonds."}),
         "Die Zeilen eines Absatzes behandeln die Film- und Fernsehfonds."},
        {ending("the black-", "and-white"), across("the black-and-white")},
        // A word whose last syllable is spelt as a conjunction is a word broken all the same.
        {ending("the mi-", "nor keys"), across("the minor keys")},
        {lines_at(20, 180,
                  {"Die Zeilen eines Absatzes, die im Ju-", "ni erschienen sind, laufen weiter."}),
         "Die Zeilen eines Absatzes, die im Juni erschienen sind, laufen weiter."},
        {lines_at(20, 180,
                  {"Die Zeilen eines Absatzes sammeln die Studi-", "en aller Autoren hier."}),
         "Die Zeilen eines Absatzes sammeln die Studien aller Autoren hier."},
        // An en dash, in the standard encoding.
        {ending("the page \261", "and runs"), across("the page – and runs")},
    };
    for (const auto& [content, expected] : cases)
        EXPECT_EQ(read(content), expected) << expected;
}

TEST(PdfParagraphs, AWordBrokenAtALinesEndIsReadWholeWhereverItsBlockGoesOn) {
    // A word broken over a line's end, its rest in small letters starting the next line of its
    // block in its size and face, is one word, however few words its lines hold: in an entry of
    // contents carried on under its title, in an entry of an index carried on under its hanging
    // indent, in a caption and in a paragraph of a narrow column.
    const double hang = 20 + helvetica_width("1.6.2 ");
    const auto read_courier = [](const std::string& content) {
        return read_courier_pages({content});
    };
    const struct {
        const char* name;
        std::string content;
        std::string expected;
        bool typewriter = false;
    } cases[] = {
        {"an entry of contents",
         show(20, 180, "1.6 Syntax diagrams . . . . . . 6") +
             show(20, 168, "1.6.1 Line breaking in") + show(hang, 156, "syntax diagrams . . . 8") +
             show(20, 144, "1.6.2 Customising syn-") + show(hang, 132, "tax diagrams . . . . 9") +
             show(20, 120, "1.7 Changing styles . . . . . 10"),
         "1.6 Syntax diagrams . . . . . . 6\n1.6.1 Line breaking in syntax diagrams . . . 8\n"
         "1.6.2 Customising syntax diagrams . . . . 9\n1.7 Changing styles . . . . . 10"},
        {"an entry of an index",
         show(20, 180, "\\\\altindenttrue . . . . 126") + show(20, 168, "altverse \\(environ-") +
             show(30, 156, "ment\\) . . . . 5, 125") + show(20, 144, "\\\\arraytostring . . . .") +
             show(30, 132, ". . 7, 212, 242, 249"),
         "\\altindenttrue . . . . 126\naltverse (environment) . . . . 5, 125\n"
         "\\arraytostring . . . . . . 7, 212, 242, 249"},
        {"a caption", show(20, 180, "(b) Second fig-") + show(20, 168, "ure."),
         "(b) Second figure."},
        {"a narrow column",
         show(35, 180, "Outside para-") + show(20, 168, "graph. Outside") +
             show(20, 156, "paragraph."),
         "Outside paragraph. Outside\nparagraph."},
        // What is no word broken over the line's end keeps its break: a dash set after a space,
        // lines in another size or face, the rows of a table and code in a typewriter face.
        {"a dash after a space", show(20, 180, "From the start -") + show(20, 168, "to the end"),
         "From the start -\nto the end"},
        {"another size", show(20, 180, "Heading Para-", 14) + show(20, 164, "graph text"),
         "Heading Para-\ngraph text"},
        // Nor is the meaning of an affix set under it, further in than the affix ends.
        {"an affix over its meaning", show(20, 180, "anti-") + show(50, 168, "against; opposed to"),
         "anti-\nagainst; opposed to"},
        {"the rows of a table",
         show(20, 180, "one") + show(55, 180, "a com-") + show(20, 168, "two") +
             show(55, 168, "pound"),
         "one a com-\ntwo pound"},
        {"another face", show(20, 180, "Sparse para-") + courier(20, 168, "graph"),
         "Sparse para-\ngraph", true},
        {"code", courier(20, 180, "make --with-") + courier(20, 168, "docs install"),
         "make --with-\ndocs install", true},
    };
    for (const auto& [name, content, expected, typewriter] : cases)
        EXPECT_EQ(typewriter ? read_courier(content) : read(content), expected) << name;
}

/// Lines of Chinese in /S at 12 points from x = 20, each character 12 units wide and the first
/// line's `first_spacing` further apart. An empty line leaves its space blank; ideographic
/// spaces before a line indent it by a character each, unprinted.
std::string chinese_lines(const std::vector<std::u32string_view>& lines, double first_spacing = 0) {
    std::string content;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        if (lines[line].empty()) continue;
        const std::size_t indent = lines[line].find_first_not_of(U'\u3000');
        const std::string codes = ucs2_hex(lines[line].substr(indent));
        content += fmt::format("BT /S 12 Tf {} Tc {} {} Td <{}> Tj ET\n",
                               line == 0 ? first_spacing : 0, 20 + 12 * static_cast<double>(indent),
                               180 - 15 * static_cast<double>(line), codes);
    }
    return content;
}

/// The text of `pages` with the Chinese face as /S.
std::string read_chinese_pages(std::vector<std::string> pages) {
    return summary(document::import_text(
        "test.pdf", TestPdf{.pages = std::move(pages), .fonts = std::string(kChinese)}.bytes(),
        kDocumentLimits));
}

TEST(PdfParagraphs, ChineseLinesJoinWithoutASpace) {
    const auto chinese = [](const std::vector<std::u32string_view>& lines,
                            double first_spacing = 0) {
        return read(chinese_lines(lines, first_spacing), kChinese);
    };
    // Four paragraphs after a first, of which the second and third take a line each, and what
    // they read as.
    const std::vector<std::u32string_view> short_ones = {
        U"第二段的文字也排满了一行而且在下一行接着",
        U"写到这里。",
        U"第三段只有短短的一行。",
        U"第四段也只有一行。",
        U"第五段的文字排满一行但是句子还在下一行里",
        U"继续下去。"};
    const std::string short_ones_read =
        "第二段的文字也排满了一行而且在下一行接着写到这里。\n第三段只"
        "有短短的一行。\n第四段也只有一行。\n第五段的文字排满一行但"
        "是句子还在下一行里继续下去。";
    const auto before_short_ones = [&](std::vector<std::u32string_view> first) {
        first.insert(first.end(), short_ones.begin(), short_ones.end());
        return first;
    };
    const struct {
        std::vector<std::u32string_view> lines;
        std::string expected;
        double first_spacing = 0;
    } cases[] = {
        {{U"一段文字印在纸上时每一行都排到页边为止这样", U"手写的时候可以按照新的宽度重新排列。"},
         "一段文字印在纸上时每一行都排到页边为止这样手写的时候可以按照新的宽度重新排列。"},
        // Where no more than half of the lines end together, as where paragraphs are short, the
        // full lines still set the measure, which a comma hanging into the margin runs over.
        {{U"第一段的文字排满了一行并且在下一行接着写", U"满了第二行以后还要在第三行里再写上几个字",
          U"才结束。", U"第二段的文字也排满了一行而且行末标点挂在，", U"边外。",
          U"第三段的文字排满一行但是句子还在下一行里", U"继续下去并且一直写到这一行的末尾才停下来",
          U"为止。"},
         "第一段的文字排满了一行并且在下一行接着写满了第二行以后还要在第三行里再写上几个字才结束。"
         "\n第二段的文字也排满了一行而且行末标点挂在，边外。\n第三段的文字排满一行但是句子还在下一"
         "行里继续下去并且一直写到这一行的末尾才停下来为止。"},
        // Short paragraphs among short lines: the full lines reach the edge at which the column's
        // lines end together, and each paragraph's short last line ends its sentence, with a
        // full-width stop too.
        {before_short_ones({U"第一段的文字排满了一行并且在下一行接着写", U"到这里结束．"}),
         "第一段的文字排满了一行并且在下一行接着写到这里结束．\n" + short_ones_read},
        // A full line may end in a word of Latin letters before the Chinese that ends its sentence.
        {before_short_ones({U"第一段的文字排满了一行并且用LuaTeX", U"排到这里结束。"}),
         "第一段的文字排满了一行并且用LuaTeX 排到这里结束。\n" + short_ones_read},
        // The same with the first line of each paragraph indented by two characters, to the edge
        // at which the lines under it end.
        {{U"\u3000\u3000第一段的文字排满了一行并且在下一行接", U"着写到这里结束。",
          U"\u3000\u3000第二段的文字也排满了一行而且在下一行", U"接着写到这里。",
          U"\u3000\u3000第三段只有短短的一行。",
          U"\u3000\u3000第四段的文字排满一行但是句子还在下一",
          U"行里继续下去并且一直写到这一行的末尾才停", U"下来。",
          U"\u3000\u3000第五段也只有一行。"},
         "第一段的文字排满了一行并且在下一行接着写到这里结束。\n第二段的文字也排满了一行而且在下一"
         "行接着写到这里。\n第三段只有短短的一行。\n第四段的文字排满一行但是句子还在下一行里继续下"
         "去并且一直写到这一行的末尾才停下来。\n第五段也只有一行。"},
        // Verse whose longest lines end together keeps its lines: the short ones after them end no
        // sentence.
        {{U"我轻轻的招手", U"轻轻的我走了正如我轻轻的来作别西天的云彩", U"那河畔的金柳",
          U"是夕阳中的新娘波光里的艳影在我的心头荡漾", U"软泥上的青荇",
          U"油油的在水底招摇在康河的柔波里我甘心做", U"一条水草", U"那榆荫下的一潭"},
         "我轻轻的招手\n轻轻的我走了正如我轻轻的来作别西天的云彩\n那河畔的金柳\n是夕阳中的新娘波光"
         "里的艳影在我的心头荡漾\n软泥上的青荇\n油油的在水底招摇在康河的柔波里我甘心做\n一条水草\n"
         "那榆荫下的一潭"},
        // Nor do rows of figures under it that end where its longest line does set a measure for
        // it.
        {{U"我轻轻的招手", U"轻轻的我走了正如我轻轻的来作别西天的云彩", U"那河畔的金柳。", U"", U"",
          U"2023-01-01 12:00:00", U"2023-01-02 18:30:00", U"2023-01-03 07:45:00"},
         "我轻轻的招手\n轻轻的我走了正如我轻轻的来作别西天的云彩\n那河畔的金柳。\n2023-01-01 "
         "12:00:00\n2023-01-02 18:30:00\n2023-01-03 07:45:00"},
        // A full line ends short of one set looser by less than a character.
        {{U"第一段的文字排满了一行并且在下一行接着写", U"到这里结束。",
          U"第二段的文字也排满了一行而且在下一行接着", U"写到这里。",
          U"第三段的文字排满一行但是句子还在下一行里", U"继续下去。"},
         "第一段的文字排满了一行并且在下一行接着写到这里结束。\n第二段的文字也排满了一行而且在下一"
         "行接着写到这里。\n第三段的文字排满一行但是句子还在下一行里继续下去。",
         0.4},
    };
    for (const auto& [lines, expected, first_spacing] : cases)
        EXPECT_EQ(chinese(lines, first_spacing), expected) << expected;
}

TEST(PdfParagraphs, AChineseLineThatOpensBeforeLatinAndANoteMarkLeavesTheLineAboveItFull) {
    // A paragraph of Chinese at 12 points from x = 20, its lines ending between 260 and 268 as
    // the spaces around Latin names stretch them. Each line after the first opens with a
    // character before a Latin name and holds the raised mark of a note: that character takes
    // its full 12 points, as in the first line, so the first line leaves no room for it and its
    // sentence runs on.
    const auto codes = [](std::u32string_view text) { return ucs2_hex(text); };
    const auto set_to = [&](double x, double end, double y, std::u32string_view text) {
        const double spacing = (end - x) / static_cast<double>(text.size()) - 12;
        return fmt::format("BT /S 12 Tf {} Tc {} {} Td <{}> Tj 0 Tc ET\n", spacing, x, y,
                           codes(text));
    };
    const auto mixed = [&](double y, double end, std::u32string_view run,
                           std::u32string_view rest) {
        const double after_name = 35 + helvetica_width("CTEX", 12) + 3;
        const double mark = after_name + 12 * static_cast<double>(run.size());
        return show_chinese(20, y, U"行") + show(35, y, "CTEX", 12) +
               show_chinese(after_name, y, run) + show(mark, y + 3, "12", 9) +
               set_to(mark + helvetica_width("12", 9), end, y, rest);
    };
    std::string content = set_to(20, 260, 196, U"中文字体方面目前交由宏集按系统自动选择默认");
    content += mixed(180, 260, U"字体若您希望变更", U"请先为文类传入。");
    content += mixed(164, 266, U"宏集提供了几种预", U"定义字体设置以。");
    content += mixed(148, 268, U"宏集将把模板的中", U"文字体设置为空。");
    content += mixed(132, 263, U"宏集的接口来选择", U"其他中文字体等。");
    content += mixed(116, 160, U"宏包", U"提供命令。");
    const std::string expected =
        "中文字体方面目前交由宏集按系统自动选择默认"
        "行 CTEX 字体若您希望变更^{12}请先为文类传入。"
        "行 CTEX 宏集提供了几种预^{12}定义字体设置以。"
        "行 CTEX 宏集将把模板的中^{12}文字体设置为空。"
        "行 CTEX 宏集的接口来选择^{12}其他中文字体等。"
        "行 CTEX 宏包^{12}提供命令。";
    EXPECT_EQ(read(content, kChinese), expected);
}

TEST(PdfParagraphs, AGapPlainlyWiderThanItsLinesSpacingPartsChineseWords) {
    // Chinese in /S at 12 points, each run at its x on one line, its characters `spacing` apart.
    struct Run {
        double x;
        std::u32string_view text;
        double spacing = 0;
    };
    const auto line = [](std::initializer_list<Run> runs, double y = 150) {
        std::string content;
        for (const Run& run : runs) {
            const std::string codes = ucs2_hex(run.text);
            content += fmt::format("BT /S 12 Tf {} Tc {} {} Td <{}> Tj ET\n", run.spacing, run.x, y,
                                   codes);
        }
        return content;
    };
    const ReadCase cases[] = {
        // A heading's label a quad from its title, with a figure in Helvetica or without.
        {"label and title", line({{20, U"第一章"}, {68, U"绪论"}}), "第一章 绪论"},
        {"numbered label",
         line({{20, U"第"}, {45, U"章"}, {69, U"图表示例"}}) + show(35, 150, "2", 12),
         "第 2 章 图表示例"},
        // Cells of a table row set a quad apart, each of two characters or more, or further.
        {"cells", line({{20, U"寄存器类型"}, {92, U"存储内容"}}), "寄存器类型 存储内容"},
        {"cells a column's gap apart", line({{20, U"作者"}, {68, U"作品"}}), "作者 作品"},
        // A word of two letters spread over its cell, as to the width of a longer entry of its
        // column or a label to the width of a longer one, keeps its letters together; the letters
        // of a date to be filled in stand apart, as do columns of single letters.
        {"a word spread over its cell",
         line({{20, U"美"}, {56, U"元"}, {92, U"美国"}}) +
             line({{20, U"新谢克尔"}, {92, U"以色列"}}, 130),
         "美元 美国\n新谢克尔 以色列"},
        {"a box spread evenly",
         line({{20, U"あ「い」"}, {76, U"う，"}, {120, U"え"}, {152, U"お"}}), "あ「い」う，えお"},
        {"columns of single letters",
         line({{20, U"國"}, {56, U"国"}}) + line({{20, U"體"}, {56, U"体"}}, 130), "國 国\n體 体"},
        {"a label spread over its cell", line({{20, U"专"}, {56, U"业：材料"}}), "专业：材料"},
        {"a date to be filled in", line({{20, U"年"}, {56, U"月"}, {92, U"日"}}), "年 月 日"},
        // A justified line spreads all its characters alike, however far.
        {"spread evenly", line({{20, U"这是一个均匀分布的句子", 4}}), "这是一个均匀分布的句子"},
        {"spread, its title a quad further", line({{20, U"第一章", 4}, {80, U"绪论", 4}}),
         "第一章 绪论"},
        // A title spread over its width has no spacing of its own to be measured by.
        {"one gap", line({{20, U"目"}, {44, U"录"}}), "目录"},
        // A word spread to the width of its ruby, in half the size against its em box.
        {"under ruby",
         line({{20, U"我在东"}, {65, U"京工作"}}) +
             "BT /S 6 Tf 45.5 160.8 Td <30683046304D30873046> Tj ET\n",
         "とうきょう\n我在东京工作"},
        // The blank beside a full-width mark is the mark's.
        {"after a mark", line({{20, U"注意："}, {68, U"下面"}}), "注意：下面"},
    };
    for (const auto& [name, content, expected] : cases)
        EXPECT_EQ(read(content, kChinese), expected) << name;
}

TEST(PdfParagraphs, AShortChineseParagraphAmongShortLinesFillsTheMeasureOfTheDocumentsText) {
    // Pages whose running Chinese is set full from x = 20 to 248, nineteen characters a line.
    const std::string text = chinese_lines(
        {U"一段文字印在纸上时每一行都排到页边为止", U"手写的时候可以按照新的宽度重新排列而不",
         U"必照着印刷的样子一行一行地抄下来这样写", U"出来的文字才好看。"});
    const std::string text_read =
        "一段文字印在纸上时每一行都排到页边为止手写的时候可以按照新的宽度重新排列而不必照着印刷的样"
        "子一行一行地抄下来这样写出来的文字才好看。";
    const auto read_pages = [&](const std::vector<std::u32string_view>& last) {
        return read_chinese_pages({text, text, chinese_lines(last)});
    };
    const std::string before = text_read + "\n\n" + text_read + "\n\n";
    // Between short paragraphs, one of two lines whose indented first line fills the measure of
    // the other pages and whose second ends its sentence: too few lines on its page end together
    // to show that measure.
    EXPECT_EQ(read_pages({U"\u3000\u3000按照上一节的方式编译。",
                          U"\u3000\u3000本模板不支持这个引擎仅支持另一个为",
                          U"了正确的目录您至少需要连续编译两次。",
                          U"\u3000\u3000以下代码中假设源文件名为例子。"}),
              before +
                  "按照上一节的方式编译。\n本模板不支持这个引擎仅支持另一个为了正确的目录您至少需"
                  "要连续编译两次。\n以下代码中假设源文件名为例子。");
    // A full line there that ends its sentence may end its paragraph too, before a line of its
    // own.
    EXPECT_EQ(read_pages({U"\u3000\u3000按照上一节的方式编译。",
                          U"命令字符串放在头文字前的参数不被识别。", U"默认值为空。",
                          U"\u3000\u3000以下代码中假设源文件名为例子。"}),
              before +
                  "按照上一节的方式编译。\n命令字符串放在头文字前的参数不被识别。\n默认值为"
                  "空。\n以下代码中假设源文件名为例子。");
    // Verse whose longest line fills that measure keeps its lines: the short one after it ends
    // no sentence.
    EXPECT_EQ(
        read_pages({U"我轻轻的招手", U"轻轻的我走了正如我轻轻的来作别西天云彩", U"那河畔的金柳",
                    U"是夕阳中的新娘"}),
        before +
            "我轻轻的招手\n轻轻的我走了正如我轻轻的来作别西天云彩\n那河畔的金柳\n是夕阳中的新娘");
}

TEST(PdfParagraphs, AChineseLineThatFillsTheMeasureRunsOnWhateverTheShortLinesAroundIt) {
    // Pages whose running Chinese is set full from x = 20 to 248, nineteen characters a line, and
    // a last page of short paragraphs around the case's lines.
    const std::string text = chinese_lines(
        {U"一段文字印在纸上时每一行都排到页边为止", U"手写的时候可以按照新的宽度重新排列而不",
         U"必照着印刷的样子一行一行地抄下来这样写", U"出来的文字才好看。"});
    const auto read_last = [&](std::vector<std::u32string_view> lines) {
        lines.insert(lines.begin(), U"\u3000\u3000第一段只有短短的一行。");
        lines.push_back(U"\u3000\u3000最后一段也只有一行。");
        const std::string read = read_chinese_pages({text, text, chinese_lines(lines)});
        return read.substr(read.rfind("\n\n") + 2);
    };
    const struct {
        const char* name;
        std::vector<std::u32string_view> lines;
        std::string expected;
    } cases[] = {
        {"a paragraph whose short last line ends no sentence",
         {U"\u3000\u3000这些选项控制着对于可执行文件和手册", U"页面链接的生成详细信息见路径操作"},
         "这些选项控制着对于可执行文件和手册页面链接的生成详细信息见路径操作"},
        {"a paragraph that leads into lines of figures under it",
         {U"缺省状态下这个命令将零映射为圆圈如果需", U"要映射为零可以使用带星号的形式。例如",
          U"二〇一二〇二〇一二〇", U"二零一二零二零一二零"},
         "缺省状态下这个命令将零映射为圆圈如果需要映射为零可以使用带星号的形式。例如\n"
         "二〇一二〇二〇一二〇\n二零一二零二零一二零"},
        {"a full line that ends its sentence",
         {U"\u3000\u3000这些选项控制着对于可执行文件链接。", U"详细信息见路径操作"},
         "这些选项控制着对于可执行文件链接。\n详细信息见路径操作"},
        {"names of a table's last column, two of them as long as its measure",
         {U"\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000勤劳感谢日",
          U"\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000明仁亲王结婚之仪",
          U"\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000徳仁亲王结婚之仪",
          U"\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000\u3000即位之日"},
         "勤劳感谢日\n明仁亲王结婚之仪\n徳仁亲王结婚之仪\n即位之日"},
        {"a paragraph of two full lines whose last ends in a comma",
         {U"\u3000\u3000多数情况下这个值保存的是欧文字符但",
          U"也可能是由合字生成的字形结点前者的情况", U"下两个值相同，而后者则不同，"},
         "多数情况下这个值保存的是欧文字符但也可能是由合字生成的字形结点前者的情况下两个值相同，"
         "而后者则不同，"},
        {"two paragraphs set in from the text, their first lines ending together short of its edge",
         {U"\u3000\u3000给定一条直线和直线外一点时过这", U"\u3000\u3000一点只能作一条平行线。",
          U"\u3000\u3000在闭区间上连续的函数若两端的函", U"\u3000\u3000数值不等则中间值都能取到。"},
         "给定一条直线和直线外一点时过这一点只能作一条平行线。\n"
         "在闭区间上连续的函数若两端的函数值不等则中间值都能取到。"},
        {"a paragraph set in by a character, its first line a character short of the edge",
         {U"\u3000素甲鱼深深地叹息着用一只手背抹眼泪", U"\u3000他想说话可是好一阵子泣不成声。"},
         "素甲鱼深深地叹息着用一只手背抹眼泪他想说话可是好一阵子泣不成声。"},
        {"two paragraphs of a full line and a short one that ends its sentence",
         {U"检查通常项目的参数判断是否应该加圈点并", U"把结果返回给开关。",
          U"设置项目前后的禁则罚点这些值在排版时使", U"用到。"},
         "检查通常项目的参数判断是否应该加圈点并把结果返回给开关。\n"
         "设置项目前后的禁则罚点这些值在排版时使用到。"},
        {"entries of a line each, two of them as long as the measure",
         {U"普通字符比如一个字母让程序生成排好盒子", U"字体设置命令比如开始粗体形式",
          U"盒子命令比如开始一个水平盒子", U"数学命令比如在公式里给出分式分子和分母",
          U"间距命令比如插入空白", U"断行命令比如结束一行"},
         "普通字符比如一个字母让程序生成排好盒子\n字体设置命令比如开始粗体形式\n"
         "盒子命令比如开始一个水平盒子\n数学命令比如在公式里给出分式分子和分母\n"
         "间距命令比如插入空白\n断行命令比如结束一行"},
        {"a full first line over a line set in further, as an example displayed",
         {U"\u3000\u3000设置两个盒子寄存器的内容并排输出例",
          U"\u3000\u3000\u3000\u3000祝你拥有美好的一天"},
         "设置两个盒子寄存器的内容并排输出例\n祝你拥有美好的一天"},
        {"a heading over the heading of its first part, wider than the lines around but short of "
         "the measure",
         {U"载入宏包后的用户命令与选项说明", U"调整数学公式的行距"},
         "载入宏包后的用户命令与选项说明\n调整数学公式的行距"},
    };
    for (const auto& [name, lines, expected] : cases)
        EXPECT_EQ(read_last(lines),
                  "第一段只有短短的一行。\n" + expected + "\n最后一段也只有一行。")
            << name;
}

TEST(PdfParagraphs, ALineOfWordsThatFillsTheColumnRunsOnWhateverTheShortLinesAroundIt) {
    // Pages of running text justified from x = 20 to 280, and a last page of a heading, a
    // one-line paragraph and a note around the case's lines, whose own block shows no measure:
    // a full line may end a little short of the column's edge, as one with a wide space does.
    const std::string running = justified(
        "The lines of a paragraph that is printed across the page run on into one another, so "
        "that a hand that writes them at another width can wrap them anew where it needs to, "
        "and a reader who copies them out need not keep to the breaks that the printer chose "
        "for the width of the column that the page was set in when it was made.",
        20, 170, 260);
    const auto read_last = [&](const std::string& lines) {
        const std::string last = show(20, 170, "3.9 Style", 12) + lines +
                                 show(40, 124, "A last paragraph of one line.") +
                                 show(28, 100, "11 A note in a smaller size.", 8);
        const std::string read = read_courier_pages({running, running, running, last});
        return read.substr(read.rfind("3.9 Style"));
    };
    const struct {
        const char* name;
        std::string lines;
        std::string expected;
    } cases[] = {
        {"a paragraph whose first line fills the column",
         justified("The options of the Style feature are one of these: Display,", 20, 150, 256, 10,
                   /*ends=*/false) +
             show(20, 138, "Engraved, Italic, Ruby,") + show(120.6, 142, "11", 7) +
             show(131.2, 138, "or Titling."),
         "The options of the Style feature are one of these: Display, Engraved, Italic, "
         "Ruby,^{11} or Titling."},
        {"a line short of the edge by more than the next line's first word",
         justified("The options of the Style feature are one of these: Ruby,", 20, 150, 252, 10,
                   /*ends=*/false) +
             show(20, 138, "I am a line of its own, as a name is."),
         "The options of the Style feature are one of these: Ruby,\n"
         "I am a line of its own, as a name is."},
    };
    for (const auto& [name, lines, expected] : cases) {
        EXPECT_EQ(read_last(lines),
                  "3.9 Style\n" + expected +
                      "\nA last paragraph of one line.\n11 A note in a smaller size.")
            << name;
    }
}

TEST(PdfParagraphs, AShortChineseParagraphRunsOnAfterANameBesideItAndIntoADisplay) {
    // Pages of running Chinese set full from x = 20 to 248, nineteen characters a line, and a
    // last page of what the cases show.
    const std::string text = chinese_lines(
        {U"一段文字印在纸上时每一行都排到页边为止", U"手写的时候可以按照新的宽度重新排列而不",
         U"必照着印刷的样子一行一行地抄下来这样写", U"出来的文字才好看。"});
    const auto read_last = [&](const std::string& last) {
        const std::string read = read_chinese_pages({text, text, last});
        return read.substr(read.rfind("\n\n") + 2);
    };
    // Under that text, a name set in the margin before a description whose first line fills the
    // measure from x = 80, its second line under the description's text.
    EXPECT_EQ(read_last(text + show(20, 100, "papersize") +
                        show_chinese(80, 100, U"输出纸张大小的特殊命令默认有") +
                        show_chinese(80, 85, U"效但是可以用选项关闭。") +
                        show_chinese(80, 70, U"这个命令不再使用。")),
              "一段文字印在纸上时每一行都排到页边为止手写的时候可以按照新的宽度重新排列而不必照着"
              "印刷的样子一行一行地抄下来这样写出来的文字才好看。\npapersize "
              "输出纸张大小的特殊命令默认有效但是可以用选项关闭。\n这个命令不再使用。");
    // Under a heading, two full lines and a short one that leads into a formula displayed under
    // them in the text's size, where the sentence goes on.
    EXPECT_EQ(read_last(show_chinese(20, 185, U"■反三角函数") +
                        show_chinese(20, 170, U"逆三角函数是多值的但按常识来考虑的话取") +
                        show_chinese(20, 155, U"主值比较合适这样只需要计算反正切就可以") +
                        show_chinese(20, 140, U"了它用级数展开") + show(120, 125, "x = 1 + 2", 12) +
                        show(120, 110, "y = 3 + 4", 12) + show_chinese(20, 85, U"来计算。")),
              "■反三角函数\n逆三角函数是多值的但按常识来考虑的话取主值比较合适这样只需要计算反正"
              "切就可以了它用级数展开\nx = 1 + 2\ny = 3 + 4\n来计算。");
    // So does a line that leads into a formula of names, which reads as words do.
    EXPECT_EQ(read_last(show_chinese(20, 185, U"■反三角函数") +
                        show_chinese(20, 170, U"逆三角函数是多值的但按常识来考虑的话取") +
                        show_chinese(20, 155, U"主值对于最后一行的深度") +
                        show(100, 140, "h = t + max of d and s", 12) +
                        show_chinese(20, 115, U"来计算。")),
              "■反三角函数\n逆三角函数是多值的但按常识来考虑的话取主值对于最后一行的深度\nh = t + "
              "max of d and s\n来计算。");
}

// The notes at the foot of a page of Chinese are set in a smaller size and to the step of the
// text, scaled to their size: the lines of one note come that far apart, wider than the strut
// that sets each note under the one before.
TEST(PdfParagraphs, TheLinesOfANoteRunOnAtTheTextsStepInTheNotesSize) {
    // Running text of nineteen characters a line from x = 20 to 248, 12 points at a step of
    // 18.7, and notes in 9 points under it, 12.2 apart, each opening with a raised figure; the
    // second note's first line, set in under its figure, fills the measure to 248, and its
    // second line stands 14.2 under it at the text's edge.
    std::string content;
    const std::u32string_view text[] = {
        U"一段文字印在纸上时每一行都排到页边为止", U"手写的时候可以按照新的宽度重新排列而不",
        U"必照着印刷的样子一行一行地抄下来这样写", U"出来的文字才好看。"};
    for (std::size_t line = 0; line < std::size(text); ++line)
        content += show_chinese(20, 180 - 18.7 * static_cast<double>(line), text[line]);
    const auto note = [&](double x, double y, std::string_view mark, std::u32string_view words) {
        content += show(x, y + 3.5, mark, 5) + show_ucs2("S", 9, x + 3, y, words);
    };
    note(29, 90, "1", U"第一条注释只有一行文字而已。");
    note(29, 77.8, "2", U"第二条注释的第一行排满了整个版面的宽度所以它的下");
    content += show_ucs2("S", 9, 20, 63.6, U"一行接着写完。");
    note(29, 51.4, "3", U"第三条注释也只有一行文字而已。");
    EXPECT_EQ(read(content, kChinese),
              "一段文字印在纸上时每一行都排到页边为止手写的时候可以按照新的宽度重新排列而不必照着"
              "印刷的样子一行一行地抄下来这样写出来的文字才好看。\n^{1}第一条注释只有一行文字而已。"
              "\n^{2}第二条注释的第一行排满了整个版面的宽度所以它的下一行接着写完。\n"
              "^{3}第三条注释也只有一行文字而已。");
}

// A passage may be set to a wider step than the text around it, as a notice set with the leading
// of another language's text: its full lines come that step apart, one after the other.
TEST(PdfParagraphs, AParagraphSetToAWiderStepOfItsOwnRunsOn) {
    // Pages of running text justified from x = 20 to 280 at a step of 12; on the last, under a
    // paragraph at that step, lines `step` apart, as the step from the paragraph to them, each
    // justified to the edge but the last, the first of a paragraph indented.
    const std::string running = justified(kJoined + " " + kJoined, 20, 180, 260);
    const std::string above = kJoined + " " + kJoined + " " + kJoined;
    const auto read_last = [&](const std::vector<std::string>& lines, double step) {
        std::string content = justified(above, 20, 190, 260);
        const double top =
            190 - kLineStep * static_cast<double>(wrapped(above, 260).size() - 1) - step;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            const bool first = line == 0 || lines[line - 1].ends_with('.');
            const double x = first ? 30 : 20;
            const double measure = 280 - x;
            const auto spaces = std::ranges::count(lines[line], ' ');
            const double stretch =
                line + 1 < lines.size()
                    ? (measure - helvetica_width(lines[line])) / static_cast<double>(spaces)
                    : 0;
            content += fmt::format("BT /F 10 Tf {} Tw {} {} Td ({}) Tj ET\n", stretch, x,
                                   top - step * static_cast<double>(line), lines[line]);
        }
        const std::string read = read_courier_pages({running, running, content});
        return read.substr(read.rfind("\n\n") + 2);
    };
    // A notice of three lines.
    const std::string notice =
        "You should have received a copy of the notice along with this document; if not, write "
        "to the address that the page gives at its foot, and a copy will be sent to you.";
    EXPECT_EQ(read_last(wrapped(notice, 250), 15.5), above + "\n" + notice);
    // Paragraphs of a line each, parted by space, which come as far apart, each but the last
    // ending its sentence just at the edge.
    const std::vector<std::string> paragraphs = {
        "A first paragraph of a line ends its sentence here.",
        "A second paragraph of a line ends its sentence too.", "A third one ends here."};
    EXPECT_EQ(read_last(paragraphs, 15.5),
              above + "\n" + fmt::format("{}", fmt::join(paragraphs, "\n")));
}

// A document too short to show the measure of its running text on page after page shows it on a
// page where the first lines of its paragraphs end together at one edge, however few they are.
TEST(PdfParagraphs, ShortParagraphsOfAShortDocumentFillTheEdgeTheirFirstLinesShare) {
    // One page of paragraphs of two lines around a listing, each first line indented by a
    // character and filling the measure to x = 248, its second line short at x = 20.
    double y = 130;
    const std::string listing = courier_lines(
        std::vector<std::string>{"define{pTeX}{p TeX}%", "define{AmS}{AMS}%", "}"}, y);
    const std::string page = show_chinese(32, 180, U"以上就是标志的定义但是在读入超链接宏") +
                             show_chinese(20, 165, U"包的状态下使用就会出现警告。") + listing +
                             show_chinese(32, 80, U"读入宏包的时候如果已经定义了这个命令") +
                             show_chinese(20, 65, U"就保持原样不再出现警告。") +
                             show_chinese(32, 50, U"以上。");
    EXPECT_EQ(read(page, std::string(kChinese) +
                             " /C << /Type /Font /Subtype /Type1 /BaseFont /Courier >>"),
              "以上就是标志的定义但是在读入超链接宏包的状态下使用就会出现警告。\n"
              "define{pTeX}{p TeX}%\ndefine{AmS}{AMS}%\n}\n"
              "读入宏包的时候如果已经定义了这个命令就保持原样不再出现警告。\n以上。");
}

TEST(PdfParagraphs, AShortParagraphWhoseFirstLineReachesTheDocumentsMeasureRunsOn) {
    // Pages of running text justified from x = 20 to 280; on the last, under a heading, a
    // paragraph of two lines, the first justified to that edge, the second opening with a name,
    // and a listing under it. Its block, with the heading, is too short to show a measure.
    const std::string text = justified(kJoined + " " + kJoined, 20, 180, 260);
    const auto read_last = [&](const std::string& last) {
        std::string read = read_courier_pages({text, text, last});
        return read.substr(read.rfind("\n\n") + 2);
    };
    double y = 100;
    const std::string listing =
        courier_lines(std::vector<std::string>{"SetProtrusion[", "name = scit,", "load = it ]"}, y);
    const std::string listing_read = "\nSetProtrusion[\nname = scit,\nload = it ]";
    EXPECT_EQ(read_last(show(10, 168, "2.8 Italic small caps") +
                        justified(20, 280, 156,
                                  "Some faces have real small caps in italics, "
                                  "called scit,") +
                        show(20, 144, "Philipp Lehman suggests si.") + listing),
              "2.8 Italic small caps\nSome faces have real small caps in italics, called scit, "
              "Philipp Lehman suggests si." +
                  listing_read);
    // Verse in a larger face keeps its lines, though the first word of the next would not have
    // fitted after the longest before that edge: the line falls short of it by more than a space.
    EXPECT_EQ(read_last(show(20, 168, "No more shall he deceive", 14) +
                        show(20, 151, "Our bosom interest: go pronounce it,", 14) +
                        show(20, 134, "And greet Macbeth.", 14) + listing),
              "No more shall he deceive\nOur bosom interest: go pronounce it,\nAnd greet Macbeth." +
                  listing_read);
}

TEST(PdfParagraphs, RowsThatEndTogetherShortOfTheTextAroundThemKeepTheirBreaks) {
    // Under a paragraph justified from x = 20 to 280, rows of a list set in from x = 40, each a
    // key and a sentence, ending together at x = 230. Their block is too short to show a measure
    // of its own.
    const std::string text = justified(kJoined + " " + kJoined, 20, 180, 260);
    const std::string text_read = kJoined + " " + kJoined;
    EXPECT_EQ(read_courier_pages(
                  {text + justified(40, 230, 90, "Yes: Use a straight ladder layout for it.") +
                   justified(40, 230, 78, "No: Check the width of the left side first.") +
                   show(20, 50, "Then read on.")}),
              text_read +
                  "\nYes: Use a straight ladder layout for it.\nNo: Check the width of "
                  "the left side first.\nThen read on.");
    // A paragraph set to that narrower measure shows it by a line that runs on at its edge.
    EXPECT_EQ(read_courier_pages(
                  {text + justified(40, 230, 90, "With this you can add some space after the") +
                   justified(40, 230, 78, "number in a note, where it is printed at all.") +
                   show(40, 66, "The default is half an em.")}),
              text_read +
                  "\nWith this you can add some space after the number in a note, where "
                  "it is printed at all. The default is half an em.");
    // Under an item's question, its answers set in from it, each a sentence that ends short of
    // the text around them, apart from the other: with the question, a block too short to show
    // a measure, whose longest line fills the block's own.
    EXPECT_EQ(read_courier_pages(
                  {text + show(20, 102, "\\(4\\) Is the left side short? Most often it is.") +
                   show(40, 90, "Yes: Subdivide the right side for a ladder \\(5\\).") +
                   show(40, 78, "No: It will not work. Try a skew ladder \\(6\\).") +
                   show(20, 66, "\\(5\\) Straight ladder Set up a ladder.")}),
              text_read +
                  "\n(4) Is the left side short? Most often it is.\nYes: Subdivide the right side "
                  "for a ladder (5).\nNo: It will not work. Try a skew ladder (6).\n(5) Straight "
                  "ladder Set up a ladder.");
}

TEST(PdfParagraphs, AShortBlocksLongestLineIsFullOnlyWhereItFillsTheDocumentsMeasure) {
    // Pages of running Chinese set full from x = 20 to 248; on the last, under a paragraph, a
    // heading, a paragraph's indented line that ends with a colon well short of that measure,
    // and a translator's note in brackets at the margin. The indented line is the longest of its
    // block of three, which is too short to show a measure of its own: it ends its paragraph.
    const std::vector<std::u32string_view> text = {
        U"一段文字印在纸上时每一行都排到页边为止", U"手写的时候可以按照新的宽度重新排列而不",
        U"必照着印刷的样子一行一行地抄下来这样写", U"出来的文字才好看。"};
    const std::string text_read =
        "一段文字印在纸上时每一行都排到页边为止手写的时候可以按照新的宽度重新排列而不必照着印刷的样"
        "子一行一行地抄下来这样写出来的文字才好看。";
    std::vector<std::u32string_view> last = text;
    last.insert(last.end(), {U"", U"怎样画出函数图？", U"\u3000\u3000以下例子用两种方法标出：",
                             U"（译者注：上图方法一。）"});
    EXPECT_EQ(read_chinese_pages({chinese_lines(text), chinese_lines(text), chinese_lines(last)}),
              text_read + "\n\n" + text_read + "\n\n" + text_read +
                  "\n怎样画出函数图？\n以下例子用两种方法标出：\n（译者注：上图方法一。）");
    // A summary set narrower than the text, two lines ending together before a short last one,
    // shows its own measure: its first line runs on though it falls short of the page's.
    std::vector<std::u32string_view> narrow = text;
    narrow.insert(narrow.end(), {U"", U"摘要排得比正文窄一些每一行只排十五",
                                 U"个字所以它的每一行都比正文的行短一", U"些。"});
    EXPECT_EQ(read_chinese_pages({chinese_lines(text), chinese_lines(text), chinese_lines(narrow)}),
              text_read + "\n\n" + text_read + "\n\n" + text_read +
                  "\n摘要排得比正文窄一些每一行只排十五个字所以它的每一行都比正文的行短一些。");
}

TEST(PdfParagraphs, ItemsThatAColonLeadsInToKeepTheirLines) {
    // Paragraphs justified to x = 390, and between them a line that ends in a colon where the
    // first word of the next would not have fitted, then items set one under another where it
    // starts, each a key and its description, three of them ending together at x = 211, far
    // short of the measure. Each item is a line of its own, though it starts in a small letter
    // and none ends a sentence: against the measure of the text around them each leaves room for
    // the next one's first word.
    const std::string_view before =
        "The faces of a preset are those of a font that the system can find, one for each weight "
        "of it, and a weight that is not given keeps the face that it had before. A preset is "
        "defined once, before the document starts, and can then be applied to any document that "
        "asks for it by its name, as the presets that come with the package are.";
    const std::string lead =
        "The keys below name the faces that a preset takes for its weights, in a list of keys:";
    const std::string_view after =
        "Any other key is refused with a warning, and the preset is then left just as it was "
        "before the list was read, so that a key given wrongly does no harm to the faces.";
    constexpr double kTop = 700;
    const double first = kTop - kLineStep * static_cast<double>(wrapped(before, 370).size() + 1);
    // The page with `count` lines that `drawn` sets under the line with the colon.
    const auto read_drawn = [&](const std::string& drawn, std::size_t count) {
        const double last = first - kLineStep * static_cast<double>(count + 1);
        return read_courier_pages({justified(before, 20, kTop, 370) + show(20, first, lead) +
                                   drawn + justified(after, 20, last - kLineStep, 370)},
                                  std::string(kA4Page));
    };
    const auto read_page = [&](const std::vector<std::string>& lines) {
        return read_drawn(lines_at(20, first - kLineStep, lines), lines.size());
    };
    const std::string text_before = join(wrapped(before, 370), " ") + "\n";
    const std::string text_after = "\n" + join(wrapped(after, 370), " ");
    const std::vector<std::string> items = {"w1=font the face of weight 100 and its italic",
                                            "w4=font the face of weight 400 and its italic",
                                            "w7=font the face of weight 700 and its italic",
                                            "w9=font the same as w7=font"};
    EXPECT_EQ(read_page(items), text_before + lead + "\n" + join(items, "\n") + text_after);
    // Where the sentence goes on after its colon into lines that fill the measure, it runs on.
    const std::string_view prose =
        "for example the upright face, which is the one that most of the text is set in, and the "
        "sloped face and the face of heavy strokes, all three of them as the preset gives them.";
    const std::vector<std::string> running = wrapped(prose, 370);
    EXPECT_EQ(read_page(running), text_before + lead + " " + join(running, " ") + text_after);
    // So it does into lines justified to a narrower measure, as beside a figure: they end
    // together short of the running text's edge, and their words fall wherever the spaces that
    // fill each line put them, where the items' words stand one under another.
    const std::vector<std::string> narrow = wrapped(prose, 240);
    EXPECT_EQ(read_drawn(justified(prose, 20, first - kLineStep, 240), narrow.size()),
              text_before + lead + " " + join(narrow, " ") + text_after);
    // A label that ends in a colon over a caption set to a narrow measure a gap under it, as
    // beside a figure, leads in to no items: the caption's lines do not follow it in step.
    const std::vector<std::string> caption = wrapped(
        "Spaces between the words of a line, from a book on setting type, with the "
        "numbers that tell the order in which they shrink.",
        120);
    const double caption_top = first - 4 * kLineStep;
    const double caption_foot = caption_top - kLineStep * static_cast<double>(caption.size());
    EXPECT_EQ(read_courier_pages({justified(before, 20, kTop, 370) + show(20, first, "Figure 1:") +
                                  lines_at(20, caption_top, caption) +
                                  justified(after, 20, caption_foot - kLineStep, 370)},
                                 std::string(kA4Page)),
              text_before + "Figure 1:\n" + join(caption, " ") + text_after);
}

/// A paragraph of running text about the faces of a preset.
constexpr std::string_view kPresetProse =
    "The faces of a preset are those of a font that the system can find, one for each weight of "
    "it, and a weight that is not given keeps the face that it had before. A preset is defined "
    "once, before the document starts, and can then be applied to any document that asks for it "
    "by its name, as the presets that come with the package are.";

TEST(PdfParagraphs, AShortBlockIsHeldToTheEdgeThatThePagesRunningTextFills) {
    // Pages of a paragraph justified from x = 20 to 390, and on the last, under it and a space
    // apart, a block of two lines too few to show a measure of their own. The first line of the
    // block ends where the next one's first word would have fitted well before x = 390, so it
    // was ended there, as the lines of an item of settings are, or two keys in a typewriter face
    // each before its description, under a table of faces that parts them from the text above.
    // These run on, over the paragraph set again under them: a title wrapped in a narrow box,
    // which ends in a word; a line whose sentence goes on in small letters; a quotation set in
    // from both sides alike, which comes within a few ems of the edge; a line over one set in
    // further; a line set in under one that runs on into it, as in a paragraph of some shape; a
    // caption whose lines end together at a narrower measure; and a line before a word too long
    // for the room left.
    const std::string_view prose = kPresetProse;
    constexpr double kTop = 700;
    const std::vector<std::string> lines = wrapped(prose, 370);
    const double under = kTop - kLineStep * (static_cast<double>(lines.size()) + 1.5);
    const std::string page = justified(prose, 20, kTop, 370);
    const std::string text = join(lines, " ");
    const auto key = [&](double y, std::string_view name, std::string_view description) {
        return courier(20, y, name) +
               show(20 + 6 * static_cast<double>(name.size()) + 5, y, description);
    };
    // A table of faces in two columns, each read down before the next.
    std::string faces;
    std::string faces_text;
    for (const std::string_view column : {"KozMinPro", "KozMinPr6N"}) {
        faces_text += "\n";
        for (int row = 0; row < 4; ++row) {
            const std::string face = fmt::format("{}-Regular{} light", column, row);
            faces += show(column == "KozMinPro" ? 40 : 240, under - kLineStep * row, face);
            faces_text += face + "\n";
        }
    }
    const double keys = under - kLineStep * 5.5;
    // The quotation is set in by 35 on either side, its first line justified to x = 355.
    const std::string quote_first = "A key that is given wrongly does no harm to the faces [2]";
    const double quote_stretch = (300 - helvetica_width(quote_first)) /
                                 static_cast<double>(std::ranges::count(quote_first, ' '));
    const std::string after = justified(prose, 20, under - kLineStep * 10, 370);
    const std::string_view caption =
        "Figure 20: White sand beaches. The pink smoothness of the conch shell. A sea abundant "
        "with possibilities. Duty-free shops filled with the finest gifts and perfumes. Play "
        "your favourite game of golf amidst the tropical greens.";
    const std::vector<ReadCase> cases = {
        {"an item of settings",
         show(30, under, "1.") + show(40, under, "Paper: Letter (8.5 by 11.0)") +
             show(40, under - kLineStep, "Courier 12pt, 10 pitch"),
         "1. Paper: Letter (8.5 by 11.0)\nCourier 12pt, 10 pitch"},
        {"keys before their descriptions under a table",
         faces + key(keys, "kozuka-pro", "Kozuka Pro (Adobe-Japan1-4) fonts.") +
             key(keys - kLineStep, "kozuka-pr6n", "Kozuka Pr6N (Adobe-Japan1-6, JIS04) fonts."),
         faces_text + "\nkozuka-pro Kozuka Pro (Adobe-Japan1-4) fonts.\n"
                      "kozuka-pr6n Kozuka Pr6N (Adobe-Japan1-6, JIS04) fonts."},
        {"a title wrapped in a narrow box",
         show(200, under, "Proof of the Main Theorem of") +
             show(200, under - kLineStep, "Euclid and Archimedes") + after,
         "Proof of the Main Theorem of Euclid and Archimedes\n" + text},
        {"a sentence that goes on in small letters",
         show(20, under, "All the characters that may be used in tables [4]") +
             show(20, under - kLineStep, "and in the text.") + after,
         "All the characters that may be used in tables [4] and in the text.\n" + text},
        {"a quotation set in alike from both sides",
         fmt::format("BT /F 10 Tf {} Tw 55 {} Td ({}) Tj ET\n", quote_stretch, under, quote_first) +
             show(55, under - kLineStep, "The faces stay as they were.") + after,
         quote_first + " The faces stay as they were.\n" + text},
        {"a line over one set in further",
         show(20, under, "Replace j by h - j in these sums to get [cf. (26)]") +
             show(50, under - kLineStep, "The sums are then equal as before.") + after,
         "Replace j by h - j in these sums to get [cf. (26)] The sums are then equal as before.\n" +
             text},
        {"a paragraph of some shape",
         show(20, under, "The wines of France and California may be the best known, but they are") +
             show(50, under - kLineStep,
                  "not the only fine wines. Spanish wines are often underestimated.") +
             show(50, under - 2 * kLineStep, "For Spanish wines the vintage is not so critical.") +
             after,
         "The wines of France and California may be the best known, but they are not the only "
         "fine wines. Spanish wines are often underestimated. For Spanish wines the vintage is "
         "not so critical.\n" +
             text},
        {"a caption set to a narrower measure", justified(caption, 60, under, 260) + after,
         std::string(caption) + "\n" + text},
        {"a word too long for the room left",
         show(20, under, "All the characters that may be used in tables (of faces)") +
             show(20, under - kLineStep,
                  "Antidisestablishmentarianism-Hottentottententoonstelling and more.") +
             after,
         "All the characters that may be used in tables (of faces) "
         "Antidisestablishmentarianism-Hottentottententoonstelling and more.\n" +
             text},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_courier_pages({page, page + c.content}, std::string(kA4Page)),
                  text + "\n\n" + text + "\n" + c.expected);
    }
}

TEST(PdfParagraphs, AShortBlockIsHeldOnlyToAColumnThatItsPageFillsAndItReaches) {
    // A block too few lines to show a measure of its own, a line of it ending in a full stop or
    // a mark where the next line's first word would have fitted before the edge of a column of
    // the document's running text, but not before the block's own edge: the line runs on. On
    // pages of two columns, a block in the wider left one is not held to the narrower right
    // one, which its lines do not reach. On a title page, whose lines fill no column of the
    // running text, a paragraph set to a narrower measure is held to none.
    const std::string_view prose = kPresetProse;
    constexpr double kTop = 700;
    const std::string columns = justified(prose, 20, kTop, 200) + justified(prose, 240, kTop, 150);
    const std::string courses = "Concurrent courses of study, as marked (a)";
    const std::string names = "\\\\currIA, \\\\currIIB, \\\\currIIIC";
    const double under = kTop - kLineStep * (static_cast<double>(wrapped(prose, 200).size()) + 1.5);
    const std::string text_read = read_courier_pages(
        {columns, columns, columns + show(20, under, courses) + show(20, under - kLineStep, names)},
        std::string(kA4Page));
    EXPECT_NE(text_read.find(courses + " \\currIA, \\currIIB, \\currIIIC"), std::string::npos)
        << text_read;
    const std::string page = justified(prose, 20, kTop, 370);
    const std::string text = join(wrapped(prose, 370), " ");
    const auto stretched = [](double x, double y, std::string_view line, double measure) {
        const double stretch =
            (measure - helvetica_width(line)) / static_cast<double>(std::ranges::count(line, ' '));
        return fmt::format("BT /F 10 Tf {} Tw {} {} Td ({}) Tj ET\n", stretch, x, y, line);
    };
    const std::string thanks[] = {"Thanks to Karl Berry, Philippe Esperet, Michael Friendly, Ohad",
                                  "Kammar, Mikhail Kolodin, Will Robertson and Ulrich M.",
                                  "Siegel, Thomas Schwarz and Vladimir Volovich."};
    const std::string title =
        show(150, kTop, "The Faces of a Preset") + stretched(60, 200, thanks[0], 280) +
        stretched(60, 200 - kLineStep, thanks[1], 280) + show(60, 200 - 2 * kLineStep, thanks[2]);
    EXPECT_EQ(read_courier_pages({page, page, title}, std::string(kA4Page)),
              text + "\n\n" + text + "\n\nThe Faces of a Preset\n" + join(thanks, " "));
}

TEST(PdfParagraphs, AFullCentredLineRunsOnIntoTheShorterLineCentredUnderIt) {
    // Pages of a paragraph justified from x = 145 to 498, and on the last, under it, a block of
    // centred lines: the first of the last two fills the column but for less room on its two
    // sides together than a space and the next line's first word, and the sentence goes on in
    // small letters in the shorter line centred under it, as a notice under a licence's title
    // or a caption's last two lines. A title whose first line leaves that room keeps its break.
    const std::string_view prose = kPresetProse;
    constexpr double kLeft = 145;
    constexpr double kMeasure = 353;
    constexpr double kMiddle = kLeft + kMeasure / 2;
    constexpr double kTop = 700;
    const std::string page = justified(prose, kLeft, kTop, kMeasure);
    const std::string text = join(wrapped(prose, kMeasure), " ");
    const double under =
        kTop - kLineStep * (static_cast<double>(wrapped(prose, kMeasure).size()) + 2);
    const std::string notice[] = {
        "Everyone is permitted to copy and distribute verbatim copies of this license",
        "document, but changing it is not allowed."};
    const std::string title[] = {"Sectioning commands with critical notes in", "parallel pages"};
    const std::string heading =
        centred_at(kMiddle, under, {"The General Public License"}, 12) +
        centred_at(kMiddle, under - 16, {"Version 2, June 1991"}) +
        centred_at(kMiddle, under - 40, {"59 Temple Place - Suite 330, Boston, MA 02111, USA"});
    const std::string after = centred_at(kMiddle, under - 100, {"Preamble"}, 12);
    // The lines above the notice, each of its own.
    const std::string kept =
        "The General Public License\nVersion 2, June 1991\n59 Temple Place - Suite 330, "
        "Boston, MA 02111, USA\n";
    const ReadCase cases[] = {
        {"a notice under a title",
         heading + centred_at(kMiddle, under - 64, {notice[0], notice[1]}) + after,
         kept + notice[0] + " " + notice[1] + "\nPreamble"},
        {"a title that leaves room", centred_at(kMiddle, under, {title[0], title[1]}, 12) + after,
         title[0] + "\n" + title[1] + "\nPreamble"},
        {"a first line that ends a sentence",
         heading + centred_at(kMiddle, under - 64, {notice[0] + ".", notice[1]}) + after,
         kept + notice[0] + ".\n" + notice[1] + "\nPreamble"},
        {"a next line in capitals",
         heading + centred_at(kMiddle, under - 64, {notice[0], "Document, but changing it."}) +
             after,
         kept + notice[0] + "\nDocument, but changing it.\nPreamble"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_courier_pages({page, page + c.content}, std::string(kA4Page)),
                  text + "\n\n" + text + "\n" + c.expected);
    }
}

TEST(PdfParagraphs, ANoticeBesideAPictureRunsOnPastTheEdgeThatThePictureSetsIt) {
    // Pages of a paragraph justified from x = 20 to 390, and on the last, under it, a notice of
    // two lines set from x = 20 to 310, its first line justified there and ending in a figure,
    // beside a logo that stands from x = 320 to 390: an image, or shapes that draw it. The lines
    // of an item of settings keep their breaks beside the side of a frame drawn around them.
    const std::string_view prose = kPresetProse;
    constexpr double kTop = 700;
    const std::vector<std::string> lines = wrapped(prose, 370);
    const std::string page = justified(prose, 20, kTop, 370);
    const std::string text = join(lines, " ");
    const std::string_view notice =
        "This work is released under a Creative Commons Attribution 4.0 International Licence. "
        "For details please see the licence.";
    const double foot = 60;
    const std::string notice_lines = justified(notice, 20, foot, 290);
    const std::string item = show(30, foot, "1.") + show(40, foot, "Paper: Letter (8.5 by 11.0)") +
                             show(40, foot - kLineStep, "Courier 12pt, 10 pitch");
    const ReadCase cases[] = {
        {"an image", notice_lines + fmt::format("q 70 0 0 24 320 {} cm /Im Do Q\n", foot - 14),
         std::string(notice)},
        {"shapes",
         notice_lines + fmt::format("320 {0} m 390 {0} l 355 {1} l f\n", foot - 14, foot + 10),
         std::string(notice)},
        {"the side of a frame",
         item + fmt::format("180 {0} m 190 {0} l 190 {1} l 185 {1} l f\n", foot - 14, foot + 10),
         "1. Paper: Letter (8.5 by 11.0)\nCourier 12pt, 10 pitch"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(summary(document::import_text("test.pdf",
                                                TestPdf{.pages = {page, page + c.content},
                                                        .objects = {pdf_image(1, 1)},
                                                        .resources = "/XObject << /Im 4 0 R >>",
                                                        .page_entries = std::string(kA4Page)}
                                                    .bytes(),
                                                kDocumentLimits)),
                  text + "\n\n" + text + "\n" + c.expected);
    }
}

TEST(PdfParagraphs, AChineseSentenceRunsOnFromOnePageIntoTheNext) {
    // Pages with a running head and a number at the foot about Chinese set full from x = 20 to
    // 248, nineteen characters a line.
    const auto page = [](std::string_view number, const std::string& content) {
        return show(20, 196, "A Running Head", 8) + content + show(140, 10, number, 8);
    };
    const std::string foot = page("1", chinese_lines({U"一段文字印在纸上时每一行都排到页边为止",
                                                      U"手写的时候可以按照新的宽度重新排列而不",
                                                      U"必照着印刷的样子一行一行地抄下来这样写"}));
    const std::string foot_read =
        "A Running Head\n一段文字印在纸上时每一行都排到页边为止手写的时候可以按照新的宽度重新排列"
        "而不必照着印刷的样子一行一行地抄下来这样写";
    // The sentence goes on at the head of the next page, flush with the lines under it.
    EXPECT_EQ(read_chinese_pages(
                  {foot, page("2", chinese_lines({U"出来的文字才好看而且每一行都可以按照新",
                                                  U"的宽度重新排列而写出来的字也就跟着新的",
                                                  U"宽度一行一行地排下去而不会超出页边以外",
                                                  U"的地方。"}))}),
              foot_read +
                  "出来的文字才好看而且每一行都可以按照新的宽度重新排列而写出来的字也就跟着"
                  "新的宽度一行一行地排下去而不会超出页边以外的地方。\n\n1\n\nA Running "
                  "Head\n2");
    // A paragraph indented at the head of the next page starts anew, and a title set a tenth
    // larger, as that of the next slide of a talk, is none of the sentence.
    EXPECT_EQ(
        read_chinese_pages(
            {foot, page("2", chinese_lines({U"\u3000\u3000第二段的文字也排满了一行而且在下",
                                            U"一行接着写到这里。"}))}),
        foot_read + "\n1\n\nA Running Head\n第二段的文字也排满了一行而且在下一行接着写到这里。\n2");
    // A paragraph ended on a page before, so that two pages show the measure of the text.
    const std::string ended = page(
        "0", chinese_lines({U"一段文字印在纸上时每一行都排到页边为止",
                            U"手写的时候可以按照新的宽度重新排列而不",
                            U"必照着印刷的样子一行一行地抄下来这样写", U"出来的文字才好看。"}));
    const std::string ended_read =
        "A Running Head\n一段文字印在纸上时每一行都排到页边为止手写的时候可以按照新的宽度重新排列"
        "而不必照着印刷的样子一行一行地抄下来这样写出来的文字才好看。\n0\n\n";
    const std::string title =
        "BT /S 13.2 Tf 20 180 Td "
        "<4E3A4EC04E488981628A53705237768465875B5791CD65B051994E00904D5462> "
        "Tj ET\n";
    EXPECT_EQ(
        read_chinese_pages({ended, foot, page("2", title)}),
        ended_read + foot_read + "\n1\n\nA Running Head\n为什么要把印刷的文字重新写一遍呢\n2");
}

/// Japanese as /J, each character an em wide, and Courier as /C.
constexpr std::string_view kJapaneseAndCourier =
    "/J << /Type /Font /Subtype /Type0 /BaseFont /KozMinPr6N-Regular /Encoding /UniJIS-UCS2-H "
    "/DescendantFonts [<< /Subtype /CIDFontType0 /BaseFont /KozMinPr6N-Regular /CIDSystemInfo "
    "<< /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >> >>] >> /C << /Type /Font "
    "/Subtype /Type1 /BaseFont /Courier >>";

/// Shows a text of Japanese in /J.
std::string show_japanese(double x, double y, std::u32string_view text, double size = 10) {
    return show_ucs2("J", size, x, y, text);
}

TEST(PdfParagraphs, JapaneseProseRunsOnOverCommandsInATypewriterFace) {
    // Lines of Japanese at 10 points from x = 20, each character 10 units wide. "{}" in a line
    // stands for a command in Courier, set a third of an em from the text around it, with a mark
    // of no width at each of its ends drawn at an eighth of the text's size, as some manuals
    // draw them to tell where a run of code begins and ends.
    const auto japanese = [](const std::vector<std::u32string_view>& lines) {
        constexpr std::string_view kCommand = "\\\\documentclass";
        constexpr double kCommandWidth = 14 * 6;
        constexpr double kGap = 3.3;
        std::string content;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            const double y = 180 - 15 * static_cast<double>(line);
            double x = 20;
            const auto show_text = [&](std::u32string_view text) {
                content += show_japanese(x, y, text);
                x += 10 * static_cast<double>(text.size());
            };
            const auto show_mark = [&] {
                content += fmt::format("BT /Z 1.25 Tf {} {} Td (a) Tj ET\n", x, y);
            };
            const std::size_t at = lines[line].find(U"{}");
            if (at == std::u32string_view::npos) {
                show_text(lines[line]);
                continue;
            }
            show_text(lines[line].substr(0, at));
            if (at > 0) x += kGap;
            show_mark();
            content += fmt::format("BT /C 10 Tf {} {} Td ({}) Tj ET\n", x, y, kCommand);
            x += kCommandWidth;
            show_mark();
            x += kGap;
            show_text(lines[line].substr(at + 2));
        }
        return summary(document::import_text(
            "test.pdf",
            TestPdf{.pages = {content},
                    .objects = {pdf_stream("", "1 beginbfchar <61> <200C> endbfchar")},
                    .fonts = std::string(kJapaneseAndCourier) +
                             " /Z << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                             "/FirstChar 97 /LastChar 97 /Widths [0] /ToUnicode 4 0 R >>"}
                .bytes(),
            kDocumentLimits));
    };
    const LinesCase<std::u32string_view> cases[] = {
        {"a command inside a line",
         {U"この文書では新しい命令の使い方を順に説明していきます",
          U"読んでから{}の使い方を確かめて下さい", U"お願いします。"},
         "この文書では新しい命令の使い方を順に説明していきます読んでから \u200c\\documentclass"
         "\u200c の使い方を確かめて下さいお願いします。"},
        {"a command that starts a line",
         {U"この文書では新しい命令の使い方を順に説明していきます",
          U"{}を読み込んでから命令を使って下さい", U"お願いします。"},
         "この文書では新しい命令の使い方を順に説明していきます \u200c\\documentclass\u200c "
         "を読み込んでから命令を使って下さいお願いします。"},
    };
    for (const auto& [name, lines, expected] : cases)
        EXPECT_EQ(japanese(lines), expected) << name;
}

TEST(PdfParagraphs, JapaneseProseRunsOnOverATimestampInATypewriterFace) {
    // Japanese at 6 points around a timestamp in Courier, whose figures and marks outnumber the
    // Japanese characters of the line, over the line that ends its sentence.
    const std::string content =
        show_japanese(20, 180, U"とすると、バナーの表示内容は", 6) +
        "BT /C 6 Tf 106 180 Td (D:20220910203413+09:00:00) Tj ET\n" +
        show_japanese(198, 180, U"になります。命令の引数には", 6) +
        show_japanese(20, 172.5, U"任意のトークン列を与えることができます。", 6);
    EXPECT_EQ(summary(document::import_text(
                  "test.pdf",
                  TestPdf{.pages = {content}, .fonts = std::string(kJapaneseAndCourier)}.bytes(),
                  kDocumentLimits)),
              "とすると、バナーの表示内容は D:20220910203413+09:00:00 "
              "になります。命令の引数には任意のトークン列を与えることができます。");
}

TEST(PdfParagraphs, LinesOfCodeThatSetJapaneseFlushAgainstTheirSignsKeepTheirBreaks) {
    // A listing in Courier at 10 points, 12 units apart from y = 180 at x = 20, two of whose
    // lines hold Japanese, each character 10 units wide, `gap` from the code on either side: a
    // typewriter face sets it flush, where text sets glue between two scripts.
    const auto listing = [](double gap) {
        const std::u32string_view boxes[] = {U"吾輩は猫である，", U"名前はまだ無い。"};
        std::string content = courier(20, 180, "\\\\hbox spread 8pt{\\\\hfil\\\\vbox spread 8pt{");
        double y = 180;
        for (const std::u32string_view box : boxes) {
            y -= 12;
            const double text = 38 + 36 + gap;
            content += courier(38, y, "\\\\hbox{") + show_japanese(text, y, box) +
                       courier(text + 10 * static_cast<double>(box.size()) + gap, y, "}%");
        }
        content += courier(20, y - 12, "\\\\vfil}\\\\hfil}");
        return summary(document::import_text(
            "test.pdf",
            TestPdf{.pages = {content}, .fonts = std::string(kJapaneseAndCourier)}.bytes(),
            kDocumentLimits));
    };
    EXPECT_EQ(listing(0),
              "\\hbox spread 8pt{\\hfil\\vbox spread 8pt{\n\\hbox{吾輩は猫である，}%\n"
              "\\hbox{名前はまだ無い。}%\n\\vfil}\\hfil}");
    EXPECT_EQ(listing(1),
              "\\hbox spread 8pt{\\hfil\\vbox spread 8pt{\n\\hbox{吾輩は猫である，}% "
              "\\hbox{名前はまだ無い。}%\n\\vfil}\\hfil}");
}

TEST(PdfParagraphs, JapaneseInAListingKeepsItsBreaksUpToTheCodeThatClosesIt) {
    // A listing in Courier at 10 points, 12 units apart from y = 180 at x = 20, each "\\item"
    // followed a cell further on by Japanese, each character 10 units wide, whose line goes on
    // in a line of Japanese alone; the listing ends in a line of code alone.
    const std::string content =
        courier(20, 180, "\\\\begin{itemize}") + courier(20, 168, "\\\\item") +
        show_japanese(56, 168, U"石炭をば早や積み果てつ。中等室の卓のほとりはい") +
        show_japanese(20, 156, U"と靜にて、熾熱燈の光の晴れがましきも徒なり。") +
        courier(20, 144, "\\\\item") +
        show_japanese(56, 144, U"今宵は夜毎にこゝに集ひ來る骨牌仲間も「ホテル」") +
        show_japanese(20, 132, U"に宿りて、舟に殘れるは余一人のみなれば。") +
        courier(20, 120, "\\\\end{itemize}");
    EXPECT_EQ(read(content, kJapaneseAndCourier),
              "\\begin{itemize}\n\\item 石炭をば早や積み果てつ。中等室の卓のほとりはい\n"
              "と靜にて、熾熱燈の光の晴れがましきも徒なり。\n"
              "\\item 今宵は夜毎にこゝに集ひ來る骨牌仲間も「ホテル」\n"
              "に宿りて、舟に殘れるは余一人のみなれば。\n\\end{itemize}");
}

TEST(PdfParagraphs, JapaneseProseKeepsNoBreakOfAListingSetOffBelowIt) {
    // A paragraph of Japanese at 10 points, 15 units apart from y = 180 at x = 20 to a measure
    // ending at x = 300, each character 10 units wide, whose fourth line ends in a command in
    // Courier set a cell from the characters on either side; a listing in Courier follows at
    // the same margin, set off from the paragraph by more than a blank line.
    const std::string content =
        show_japanese(20, 180, U"これとは逆に，大文字の後のピリオドで文を終わらさせたり，") +
        show_japanese(20, 165, U"小文字で終わる省略記号などを正しく処理させるには，文書の") +
        show_japanese(20, 150, U"執筆者がそれらを指定しなければなりません．スペースの前に") +
        show_japanese(20, 135, U"改行を禁止するスペースを作ります．ピリオドの前の") +
        courier(266, 135, "\\\\@") + show_japanese(284, 135, U"コ") +
        show_japanese(20, 120, U"マンドは，文が終わることを示します．") +
        courier(20, 75, "Mr.~Smith was happy to see her\\\\\\\\") +
        courier(20, 63, "I like BASIC\\\\@. What about you?");
    EXPECT_EQ(
        read(content, kJapaneseAndCourier),
        "これとは逆に，大文字の後のピリオドで文を終わらさせたり，小文字で終わる省略記号などを正"
        "しく処理させるには，文書の執筆者がそれらを指定しなければなりません．スペースの前に改行"
        "を禁止するスペースを作ります．ピリオドの前の \\@ コマンドは，文が終わることを示します．"
        "\nMr.~Smith was happy to see her\\\\\nI like BASIC\\@. What about you?");
}

TEST(PdfParagraphs, ChineseInAListingKeepsItsBreaksPastADashAWholeCharacterWide) {
    // The source of a page in Courier at 10 points, 12 units apart from y = 180 at x = 20, its
    // text in Chinese, each character 10 units wide, wrapped near x = 280, with words in Courier
    // a cell from the characters around them. One line's characters end in a dash set a whole
    // character wide, as Chinese sets it, before a word in Courier.
    const auto chinese = [](double x, double y, std::u32string_view text) {
        return show_ucs2("S", 10, x, y, text);
    };
    const std::string content =
        courier(20, 180, "\\\\pal % Use Palatino from now on.") +
        chinese(20, 168, U"你并不局限于只能使用随") + courier(136, 168, "TeX") +
        chinese(160, 168, U"发行的系列字体。从其他很") +
        chinese(20, 156, U"多渠道你都可以得到一些你可能会更喜欢的字体。例如我们当") +
        chinese(20, 144, U"由于轮廓字体文件既可生成多种不同大小的字体，因此很多") +
        chinese(20, 132, U"字体提供商都倾向于仅提供字体的单一文件——例如") +
        courier(256, 132, "Zapf") + courier(20, 120, "Roman") +
        chinese(56, 120, U"即是如此。这也许是个经济的决定。") +
        courier(20, 108, "\\\\bye % end of the document");
    EXPECT_EQ(
        read(content,
             std::string(kChinese) + " /C << /Type /Font /Subtype /Type1 /BaseFont /Courier >>"),
        "\\pal % Use Palatino from now on.\n你并不局限于只能使用随 TeX 发行的系列字体。从其他很\n"
        "多渠道你都可以得到一些你可能会更喜欢的字体。例如我们当\n"
        "由于轮廓字体文件既可生成多种不同大小的字体，因此很多\n"
        "字体提供商都倾向于仅提供字体的单一文件——例如 Zapf\n"
        "Roman 即是如此。这也许是个经济的决定。\n\\bye % end of the document");
}

TEST(PdfParagraphs, TheLineUnderTheTextAfterAnItemsMarkGoesOnThoughTheirMiddlesMeet) {
    // Items of Japanese at 10 points, 15 units apart, each character 10 units wide: a mark in
    // Helvetica at x = 28, its text at 40, and the item's next line under that text, a
    // character shorter, so that the two lines share their middle, as centred lines do.
    const auto item = [](double y, std::u32string_view first, std::u32string_view next) {
        return fmt::format("BT /H 10 Tf 28 {} Td (-) Tj ET\n", y) + show_japanese(40, y, first) +
               show_japanese(40, y - 15, next);
    };
    // Two lines of a title in Helvetica at 12 points, centred on x = 150, the second starting
    // under the second word of the first.
    const auto title = [](const std::string& first, const std::string& second) {
        return centred_at(150, 180, {first, second}, 12);
    };
    const ReadCase cases[] = {
        {"the items' sentences go on",
         item(180, U"石炭をば早や積み果てつ。中等室の卓のほとりはい",
              U"と靜にて、熾熱燈の光の晴れがましきも徒なり。") +
             item(150, U"今宵は夜毎にこゝに集ひ來る骨牌仲間も「ホテル」",
                  U"に宿りて、舟に殘れるは余一人のみなれば。"),
         "- 石炭をば早や積み果てつ。中等室の卓のほとりはいと靜にて、熾熱燈の光の晴れがましきも"
         "徒なり。\n- 今宵は夜毎にこゝに集ひ來る骨牌仲間も「ホテル」に宿りて、舟に殘れるは余一"
         "人のみなれば。"},
        {"a note under an item's text after its sentence",
         item(180, U"石炭をば早や積み果てつ。中等室の卓のほとりはい",
              U"と靜にて、熾熱燈の光の晴れがましきも徒なり。") +
             item(150, U"今宵は夜毎にこゝに集ひ來る骨牌仲間は皆來らず。",
                  U"※舟に殘れるは余一人のみなれば、只靜かなり。") +
             item(120, U"石炭をば早や積み果てつ。中等室の卓のほとりはい",
                  U"と靜にて、熾熱燈の光の晴れがましきも徒なり。"),
         "- 石炭をば早や積み果てつ。中等室の卓のほとりはいと靜にて、熾熱燈の光の晴れがましきも"
         "徒なり。\n- 今宵は夜毎にこゝに集ひ來る骨牌仲間は皆來らず。\n※舟に殘れるは余一人のみなれば"
         "、只靜かなり。\n- 石炭をば早や積み果てつ。中等室の卓のほとりはいと靜にて、熾熱燈の光の晴"
         "れがましきも徒なり。"},
        {"a title whose first word is a word of letters",
         title("To Use LaTeX in the Typesetting of", "Graduating Work for Students"),
         "To Use LaTeX in the Typesetting of\nGraduating Work for Students"},
        {"a title whose first word is wider than a mark",
         title("2023-2024 Lectures on the Theory of", "Prime Numbers"),
         "2023-2024 Lectures on the Theory of\nPrime Numbers"},
    };
    for (const auto& [name, content, expected] : cases) {
        EXPECT_EQ(read(content, std::string(kJapaneseAndCourier) +
                                    " /H << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"),
                  expected)
            << name;
    }
}

TEST(PdfParagraphs, AJapaneseItemGoesOnUnderItsTextAfterAStopThatEndsAFullLine) {
    // Japanese at 10 points, 15 units apart, from x = 20 to a measure ending at x = 280: each
    // line is a mark of Helvetica at 20 with its text at 40, or a text at `x`.
    struct Line {
        std::string_view mark;
        double x;
        std::u32string_view text;
    };
    const auto japanese = [](const std::vector<Line>& lines) {
        std::string content;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            const double y = 180 - 15 * static_cast<double>(line);
            if (!lines[line].mark.empty())
                content += fmt::format("BT /H 10 Tf 20 {} Td ({}) Tj ET\n", y, lines[line].mark);
            content += show_japanese(lines[line].x, y, lines[line].text);
        }
        return summary(document::import_text(
            "test.pdf",
            TestPdf{.pages = {content},
                    .fonts = std::string(kJapaneseAndCourier) +
                             " /H << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}
                .bytes(),
            kDocumentLimits));
    };
    const std::vector<Line> paragraph = {
        {"", 20, U"この文書では新しい命令の使い方を順に説明していきます"},
        {"", 20, U"最後まで読んでから命令の使い方を確かめて下さい。"}};
    const std::string opening =
        "この文書では新しい命令の使い方を順に説明していきます最後まで読んでから命令の使い方を確かめ"
        "て下さい。\n";
    // The first line of an item ends at its stop just where it fills the measure; the line
    // under its text goes on with it, whether the next item or the next line of the item
    // follows.
    const Line first_item = {"[1]", 40, U"北川弘典「計算数学の作業記録」二〇〇八年の初版．"};
    const auto after_paragraph = [&](std::initializer_list<Line> more) {
        std::vector<Line> lines = paragraph;
        lines.push_back(first_item);
        lines.insert(lines.end(), more);
        return lines;
    };
    EXPECT_EQ(
        japanese(after_paragraph({{"", 40, U"同じ場所にある文書がそれにあたる．"},
                                  {"[2]", 40, U"阿部紀行「二月二日の記事」二〇一六年の版も参照．"},
                                  {"", 40, U"記事の続きで同じ内容を詳しく述べたものであるので"},
                                  {"", 40, U"合わせて読むとよい．"}})),
        opening +
            "[1] 北川弘典「計算数学の作業記録」二〇〇八年の初版．同じ場所にある文書がそれにあた"
            "る．\n[2] 阿部紀行「二月二日の記事」二〇一六年の版も参照．記事の続きで同じ内容を詳"
            "しく述べたものであるので合わせて読むとよい．");
    // A paragraph after the list starts as far in as the items' text, but its next line starts
    // where their marks do: it is no line of the last item.
    EXPECT_EQ(
        japanese(
            after_paragraph({{"", 40, U"次の段落は項目の本文と同じだけ字下げして始まるが"},
                             {"", 20, U"二行目からは項目の印の位置から書かれていくのである。"}})),
        opening +
            "[1] 北川弘典「計算数学の作業記録」二〇〇八年の初版．\n次の段落は項目の本文と同じだ"
            "け字下げして始まるが二行目からは項目の印の位置から書かれていくのである。");
}

TEST(PdfParagraphs, TheNumberedLinesOfAListingKeepTheirBreaksAndTheProseBesideThemRunsOn) {
    // A paragraph of Japanese over a listing that numbers its lines in smaller type just before
    // them, in step with the paragraph and nearly in its size. `comments` gives the lines of
    // code comments in Japanese, the first running on to the edge of the text.
    const auto listing = [](bool comments) {
        std::string content =
            show_japanese(20, 180, U"この文書では新しい命令の使い方を順に説明していきます") +
            show_japanese(20, 168, U"最後まで読んでから新しい命令を使うようにして下さいね") +
            show_japanese(20, 156, U"お願いします。");
        const char* const code[] = {"int x = 1;", "int y = 2;", "x = y + 1;", "return x;"};
        const std::u32string_view remarks[] = {U"この行の値を次の行で使うので注意する", U"値を置く",
                                               U"一つ増やしておく", U"結果を返す"};
        for (int line = 0; line < 4; ++line) {
            const double y = 144 - 12 * line;
            content += fmt::format("BT /F 7 Tf 20 {} Td ({}) Tj ET\n", y, 11 + line) +
                       fmt::format("BT /C 9 Tf 32 {} Td ({}) Tj ET\n", y, code[line]);
            if (comments) {
                content += fmt::format("BT /C 9 Tf 90 {} Td (//) Tj ET\n", y) +
                           show_japanese(104, y, remarks[line], 9.5);
            }
        }
        return read(content, kJapaneseAndCourier);
    };
    const std::string prose =
        "この文書では新しい命令の使い方を順に説明していきます最後まで読んでから新しい命令を使うよ"
        "うにして下さいねお願いします。";
    EXPECT_EQ(listing(false),
              prose + "\n11 int x = 1;\n12 int y = 2;\n13 x = y + 1;\n14 return x;");
    EXPECT_EQ(listing(true),
              prose +
                  "\n11 int x = 1; // この行の値を次の行で使うので注意する\n12 int y = "
                  "2; // 値を置く\n13 x = y + 1; // 一つ増やしておく\n14 return x; // "
                  "結果を返す");
}

TEST(PdfParagraphs, ANumberedLineSetDeeperInKeepsItsNumber) {
    // An algorithm that numbers its lines down the left, the figures set flush right at 30, and
    // indents the lines inside its loops and branches by 20 units a level, further from their
    // numbers than a gap between the cells of a table; a line left blank keeps its number alone.
    // `size` is that of the figures, `face` and `text_size` those of the text.
    const std::vector<std::pair<int, std::string>> algorithm = {
        {0, "Input: a thesis of several sections"},
        {0, "Output: what the reader understood"},
        {0, "while not at the end of the thesis do"},
        {1, "read current;"},
        {1, "if understand then"},
        {2, "go to next section;"},
        {2, "current section becomes this one;"},
        {1, "else"},
        {2, "go back to the beginning of current section"},
        {0, ""},
        {1, "end"},
        {0, "end"}};
    const auto numbered = [&](double size, std::string_view face, double text_size,
                              std::string content = {}, double top = 180, double height = 200) {
        for (std::size_t line = 0; line < algorithm.size(); ++line) {
            const double y = top - kLineStep * static_cast<double>(line);
            const std::string figures = std::to_string(line + 1);
            content +=
                fmt::format("BT /F {} Tf {} {} Td ({}) Tj ET\n", size,
                            30 - 0.556 * size * static_cast<double>(figures.size()), y, figures) +
                fmt::format("BT {} {} Tf {} {} Td ({}) Tj ET\n", face, text_size,
                            36 + 20 * algorithm[line].first, y, algorithm[line].second);
        }
        return read_courier_pages({content}, fmt::format("/MediaBox [0 0 400 {}]", height));
    };
    std::string whole;
    for (std::size_t line = 0; line < algorithm.size(); ++line)
        whole += (line == 0 ? "" : "\n") + std::to_string(line + 1) +
                 (algorithm[line].second.empty() ? "" : " ") + algorithm[line].second;
    const ReadCase cases[] = {
        {"figures smaller than the text", numbered(7, "/F", 10), whole},
        {"figures in the text's size", numbered(10, "/F", 10), whole},
        {"code in a typewriter face", numbered(6, "/C", 9), whole},
        // A full line over the listing is no sign that the paragraph above goes on: the next word
        // that it leaves no room for is the number of the listing's first line.
        {"a paragraph and a full line over the listing",
         numbered(7, "/F", 10, lines_at(36, 240, kParagraph) + show(36, 204, kParagraph[0]), 192,
                  260),
         kJoined + "\n" + kParagraph[0] + "\n" + whole},
        // The number of a line left blank under the last, the last segment of the page.
        {"a last line left blank", numbered(7, "/F", 10, show(30 - 0.556 * 7 * 2, 36, "13", 7)),
         whole + "\n13"},
        // The rows of a table that numbers them, its next column set apart from the numbers, keep
        // their cells apart however far in a row's first cell starts.
        {"rows of a table",
         [&] {
             std::string content;
             for (int row = 0; row < 4; ++row) {
                 const double y = 180 - kLineStep * row;
                 content += show(20, y, std::to_string(row + 1)) +
                            show(row == 2 ? 80 : 60, y, row == 2 ? "of which wages" : "Income") +
                            show(200, y, "1,234");
             }
             return read_courier_pages({content}, "/MediaBox [0 0 400 200]");
         }(),
         "1\nIncome\n1,234\n2\nIncome\n1,234\n3\nof which wages\n1,234\n4\nIncome\n1,234"},
    };
    for (const auto& [name, text, expected] : cases)
        EXPECT_EQ(text, expected) << name;
}

TEST(PdfParagraphs, ASentenceRunsOnFromOneColumnIntoTheNext) {
    // The sentence at the foot of the left column goes on at the head of the right one, where
    // a short line ends its paragraph; the heading across the page over them stays apart.
    const std::vector<std::string> left = {
        "The text of the left column is", "set as wide as the one beside",
        "it, and the sentence at its foot", "goes on at the head of the right"};
    const std::vector<std::string> right = {
        "one, where it comes to its end.", "Then a new sentence starts and",
        "runs on to the foot of the right", "column, where it ends with a stop."};
    const std::string columns = lines_at(20, 150, left, 8) + lines_at(150, 150, right, 8);
    const std::string text =
        join(left, " ") + " " + right[0] + "\n" + join(std::span(right).subspan(1), " ");
    EXPECT_EQ(read(columns), text);
    EXPECT_EQ(read(show(20, 180, "a heading across the page over both of the columns") + columns),
              "a heading across the page over both of the columns\n\n" + text);
    // A line alone at the foot of the column, set apart from the paragraph above it, goes on
    // with the next column as well, where it is as wide as the column's other lines; a short
    // one ends there.
    const std::vector<std::string> above = {"The text of the left column is",
                                            "set as wide as the one beside",
                                            "it, and its paragraph ends here."};
    const auto with_foot = [&](std::string_view foot) {
        return lines_at(20, 150, above, 8) + show(20, 150 - 4.5 * kLineStep, foot, 8) +
               lines_at(150, 150, right, 8);
    };
    EXPECT_EQ(read(with_foot("A new one starts at its foot and")),
              join(above, " ") + "\nA new one starts at its foot and " + right[0] + "\n" +
                  join(std::span(right).subspan(1), " "));
    EXPECT_EQ(read(with_foot("Another at its foot")),
              join(above, " ") + "\nAnother at its foot\n\n" + right[0] + "\n" +
                  join(std::span(right).subspan(1), " "));
    const CorpusPassage passages[] = {
        // Over a form's catalogue number at the foot of its first page.
        {"p05-pdfminer-i1040nr.pdf",
         "IRA deduction if you were covered by a retirement plan and your 2008"},
        // Into a column a little wider than the ragged lines at the foot of the one before.
        {"p05-pdfminer-i1040nr.pdf",
         "b. The person had gross income that was equal to or more than the exemption amount "
         "for that year ($3,400 for 2007), or"},
        {"p07-pdfminer-issue-1061.pdf",
         "Proposition 2. Any mechanism that satisfies \u03F5-DP also satisfies \u03F5-iDP for any "
         "actual data set D."},
    };
    expect_passages(passages);
}

TEST(PdfParagraphs, ALineAloneAtAPageFootWithANameSetOutRunsOnPastALineOverTheEdge) {
    // A page of a manual whose running lines end together at x 280, one of them run 40 points
    // past the edge by a long word, and whose last line, alone under a listing, starts with a
    // command's name set out in the margin before it. Its sentence goes on at the head of the
    // next page, whose first word would have fitted before the long line's end.
    const auto code = [](double y, std::string_view line) {
        return fmt::format("BT /C 10 Tf 80 {} Td ({}) Tj ET\n", y, line);
    };
    const std::string first =
        justified("The command is extended, so that it also", 80, 180, 200, 10, false) +
        justified("sets the counter of the chunks to be", 80, 168, 200, 10, false) +
        justified("processed to zero and marks that the left side", 80, 156, 240, 10, false) +
        show(80, 144, "has not started.") + code(130, "34 providecommand") +
        code(120, "35 ifnumbering") + code(110, "36 fi") + show(54, 96, "finis") +
        justified("This ends the left side as the plain command", 80, 96, 200, 10, false);
    const std::string second = show(80, 180, "to be used after the text.");
    const std::string text = read_courier_pages({first, second}, "/MediaBox [0 0 400 200]");
    EXPECT_NE(text.find("the plain command to be used after"), std::string::npos) << text;
}

TEST(PdfParagraphs, ALineAloneAtAPageFootAfterAMacrosNameInTheMarginRunsOnOverTheTurn) {
    // A page of a documented package: a justified paragraph, a listing, and at the foot the
    // first line of the next paragraph, full, after the name of the macro it documents, set out
    // in the margin in the listing's typewriter face. Its sentence goes on at the head of the
    // next page. Nothing under the line shows its text hanging after the name, but its text
    // starts and ends where the lines of the paragraph above do.
    const std::string paragraph =
        "The notes of each series are set in a font of their own, and the command that is "
        "defined here sets that font for the lemma of a note, which keeps the font of its "
        "words in the text.";
    const std::string lone = "This macro takes the font of a number, and";
    ASSERT_LT(helvetica_width(lone), 200);
    ASSERT_GT(helvetica_width(lone + " issues"), 200);
    const std::string first =
        justified(paragraph, 80, 276, 200) + courier(80, 222, "1172 \\\\newcommand") +
        courier(80, 210, "1173 \\\\selectfont") + courier(13, 192, "\\\\set@font") +
        show(80, 192, "The command sets the font of the lemma.") +
        courier(13, 180, "\\\\end@font") + justified(80, 280, 180, lone);
    const std::string second = justified(
        "issues the font command that goes with it, so that the lemma is printed in its "
        "original font, and then it goes on with the rest of the note in the font of the "
        "series, as the notes of the series are set. The macros that follow it set the notes "
        "of the other series in the same way, each with the fonts of its own series, and the "
        "last of them sets the notes that the text keeps for the end of the book.",
        80, 276, 200);
    const std::string text = read_courier_pages({first, second}, "/MediaBox [0 0 400 300]");
    EXPECT_NE(text.find("of a number, and issues the font"), std::string::npos) << text;
}

TEST(PdfParagraphs, ALineAloneAtAPageFootWithANameSetOutBeforeItsIndentRunsOnOverTheTurn) {
    // The last line of a page, the first of a paragraph, indented, opens with a command's name
    // set out in the margin, reaching nearly to the column, under a paragraph with the names of
    // commands in the margin beside it: read on its own, it starts left of every column, and
    // its text where the column's first lines do. Its word broken at a hyphen goes on at the
    // head of the next page.
    const std::string lone = "If you quote verse, or an emenda-";
    ASSERT_LT(helvetica_width(lone), 185);
    const std::string paragraph =
        "Some editions include a marginal mark in the text that shows where a note on that "
        "line can be found, and the package sets such marks for you with the commands that "
        "are named in the margin here, one for each kind of note that it keeps, and each of "
        "them sets a label in the notes and a note in the margin that refers to the label.";
    // Names flush right before the column, a gutter apart from it.
    const auto name = [](double y, std::string_view command) {
        return show(70 - helvetica_width(std::string(command).substr(1), 8), y, command, 8);
    };
    const std::string first = name(276, "\\\\margtextnote") + name(264, "\\\\margexplanatory") +
                              name(252, "\\\\margemendation") + justified(paragraph, 80, 276, 200) +
                              show(10, 180, "\\\\quotedversenote") +
                              fmt::format("BT /F 10 Tf {} Tw 95 180 Td ({}) Tj ET\n",
                                          (185 - helvetica_width(lone)) / 6, lone) +
                              show(180, 20, "33");
    const std::string second = justified(
        "tion, you may want to use the verse environment of the class for the "
        "quotation, rather than the markup of the package for its poems. You can "
        "also use an environment of the package that sets the lines that run over "
        "deeper in, and the space between stanzas wider than the text does.",
        80, 276, 200);
    const std::string text = read_courier_pages({first, second}, "/MediaBox [0 0 400 300]");
    EXPECT_NE(text.find("or an emendation, you may want"), std::string::npos) << text;
}

TEST(PdfParagraphs, AParagraphRunsOnPastALineThatALongWordRunsOverWhileRaggedLinesKeepTheirBreaks) {
    // A paragraph of three lines at x 60 whose first line ends in a long name that starts before
    // the measure, x 300, and runs 56 units past it. Justified, that line's spaces are shrunk and
    // the second line's stretched to the measure, so the second is full, though the third line's
    // first word would have fitted before the first line's end. Set ragged, with the spaces the
    // font has, the second line stops short on purpose.
    const auto line = [](double y, std::string_view text, double spacing) {
        return fmt::format("BT /F 10 Tf {} Tw 60 {} Td ({}) Tj ET\n", spacing, y, text);
    };
    const std::string first = "In this example we use the option and the widthliketwocolumnsoption";
    const std::string second = "and the other to alternate parallel typesetting in many";
    const std::string third = "columns and in a single column.";
    const double stretch = (240 - helvetica_width(second)) / 8;
    const std::vector<ReadCase> cases = {
        {"justified, the first line over the measure",
         line(180, first, -1) + line(168, second, stretch) + line(156, third, 0),
         first + " " + second + " " + third},
        {"ragged", line(180, first, 0) + line(168, second, 0) + line(156, third, 0),
         first + " " + second + "\n" + third},
        // A paragraph's last line that ends its sentence shows no measure: the next paragraph
        // starts after room for its first word.
        {"the second line a paragraph's last",
         line(180, first, -1) + line(168, second + ".", 0) + line(156, "Using it is not evil.", 0),
         first + " " + second + ".\nUsing it is not evil."},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(read_courier_pages({c.content}, "/MediaBox [0 0 400 200]"), c.expected) << c.name;
}

TEST(PdfParagraphs, AParagraphOfOneLineKeepsApartFromTheNextIndentedAlikePastALineOverTheMeasure) {
    // Lines at x 60 under first lines indented to x 80, justified to x 300. A paragraph of one
    // line stops short of the measure, or runs over it with its address, and the next paragraph
    // starts where it does, its first line's shrunk spaces letting its last word run over the
    // measure: the lines further out show where a paragraph's lines start, so each indented line
    // opens a paragraph, though the line alone reaches far enough to look full.
    const auto line = [](double x, double y, std::string_view text, double end) {
        const auto spaces = static_cast<double>(std::ranges::count(text, ' '));
        const double spacing = (end - x - helvetica_width(text)) / spaces;
        return fmt::format("BT /F 10 Tf {} Tw {} {} Td ({}) Tj ET\n", spacing, x, y, text);
    };
    const std::string opening = "They are both putting hook code into the first and";
    const std::string closing = "second of the hooks. Each kind of link has one there.";
    const std::string alone = "The colour links use one label, the others two.";
    const std::string over = "They both use the same names for links: linkcolourname,";
    const std::string under = "and runcolourname.";
    const std::string address = "Get the newest one from www.example.org/talvine/releases";
    const std::string notes = "At the same time, the notes for that version are in";
    const std::string rest = "file; if you use it, read them.";
    const std::vector<ReadCase> cases = {
        {"a sentence alone short of the measure",
         line(80, 180, opening, 300) + line(60, 168, closing, 297) + line(80, 156, alone, 289) +
             line(80, 144, over, 326) + line(60, 132, under, 60 + helvetica_width(under)),
         opening + " " + closing + "\n" + alone + "\n" + over + " " + under},
        {"an address alone over the measure",
         line(60, 180, "Where to find it", 60 + helvetica_width("Where to find it")) +
             line(80, 156, address, 340) + line(80, 144, notes, 300) +
             line(60, 132, rest, 60 + helvetica_width(rest)),
         "Where to find it\n" + address + "\n" + notes + " " + rest},
        // A full line set in as far as the next whose sentence goes on into it opens no
        // paragraph of its own.
        {"a sentence that goes on from a line set in alike",
         line(80, 180, "The names of the links that the colours use are", 300) +
             line(80, 168, "set in the options of the package, as for all the", 300) +
             line(60, 156, "kinds of links that it makes.",
                  60 + helvetica_width("kinds of links that it makes.")),
         "The names of the links that the colours use are set in the options of the package, as "
         "for all the kinds of links that it makes."},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(read_courier_pages({c.content}, "/MediaBox [0 0 400 200]"), c.expected) << c.name;
}

TEST(PdfParagraphs, TheRowsOfATableKeepTheirLinesOverAPageTurn) {
    // A table whose rows stand apart by more than lines of text do, each a name and its
    // description, breaks over a page turn: the description at the foot of the first page is a
    // cell of its row, and does not run on into that of a row at the head of the second.
    const auto rows = [](std::string_view letters, std::string_view number) {
        std::string content;
        for (std::size_t row = 0; row < letters.size(); ++row) {
            const double y = 180 - 2.5 * kLineStep * static_cast<double>(row);
            content +=
                show(20, y, fmt::format("Bbb{}", letters[row])) +
                show(80, y, fmt::format("mathematical double-struck small {}", letters[row]));
        }
        return content + show(140, 10, number, 8);
    };
    std::vector<pdf::layout::LoggedBreak> breaks;
    ASSERT_TRUE(pdf::read_text(TestPdf{.pages = {rows("abcdef", "1"), rows("ghijkl", "2")}}.bytes(),
                               kDocumentLimits, &breaks));
    for (const pdf::layout::LoggedBreak& logged : breaks) {
        EXPECT_FALSE(logged.decision.joined)
            << logged.decision.rule << ": " << logged.line << " / " << logged.next;
    }
}

TEST(PdfParagraphs, ASentenceRunsOnFromOnePageIntoTheNextOverItsHeadsAndFooters) {
    // Each page has a running head at its top and its number at its foot; the text between
    // them is a paragraph whose last line is full, as those of kParagraph are.
    const auto page = [](std::string_view number, const std::vector<std::string>& lines) {
        return show(20, 190, "A Running Head", 8) + lines_at(20, 170, lines) +
               show(140, 10, number, 8);
    };
    const std::vector<std::string> foot = {kParagraph[0], kParagraph[1]};
    const auto read_pages = [](std::vector<std::string> pages) {
        return read_courier_pages(std::move(pages));
    };
    const std::string first = "A Running Head\n" + join(foot, " ");
    // A case of a page turn: the last line of the first page, the lines that head the second,
    // and the text they read as.
    struct Turn {
        const char* name;
        std::string foot;
        std::vector<std::string> head;
        std::string expected;
    };
    const Turn cases[] = {
        {"a sentence that goes on",
         "- 1 -",
         {kParagraph[2]},
         "A Running Head\n" + kJoined + "\n\n- 1 -\n\nA Running Head\n2"},
        {"with more of the paragraph after it",
         "Page 1 of 2",
         {"at another width can wrap them anew where it", "needs to, and then the paragraph ends."},
         first + " at another width can wrap them anew where it needs to, and then the paragraph "
                 "ends.\n\nPage 1 of 2\n\nA Running Head\n2"},
        {"a heading",
         "- 1 -",
         {"At another Width"},
         first + "\n- 1 -\n\nA Running Head\nAt another Width\n2"},
        {"an item of a list",
         "- 1 -",
         {"a. at another width can wrap them anew where it needs to."},
         first + "\n- 1 -\n\nA Running Head\na. at another width can wrap them anew where it needs "
                 "to.\n2"},
    };
    for (const auto& [name, footer, head, expected] : cases) {
        EXPECT_EQ(read_pages({page(footer, foot), page("2", head)}), expected) << name;
    }
    // After a word, the sentence may go on with a name or another capitalised word, where the
    // next page goes on flush with the lines under its first one and in step with them. A full
    // heading set apart from the text under it, a paragraph that blank paper sets apart from the
    // running head, one indented, and the caption of a float page start anew.
    const std::string name_line = "Talvine Press at another width, so that it can wrap them";
    const std::string name_rest = "anew where it needs to, and then the paragraph ends.";
    const std::string heading = "How the Pages of a Paragraph Are Written Anew by Hand";
    const auto headed_page = [](const std::string& body) {
        return show(20, 190, "A Running Head", 8) + body + show(140, 10, "2", 8);
    };
    const struct {
        const char* name;
        std::string body;
        bool joined;
    } turns[] = {
        {"a name", lines_at(20, 170, {name_line, name_rest}), true},
        {"a heading", show(20, 170, heading) + lines_at(20, 146, {name_line, name_rest}), false},
        {"a paragraph set apart", lines_at(20, 158, {name_line, name_rest}), false},
        {"an indented paragraph", show(32, 170, name_line) + lines_at(20, 158, {name_rest}), false},
        {"a caption",
         lines_at(20, 170, {"Table 5: Pens at another width, so that it can wrap them", name_rest}),
         false},
    };
    for (const auto& [name, body, joined] : turns) {
        const std::string text = read_pages({page("- 1 -", foot), headed_page(body)});
        if (joined) {
            EXPECT_EQ(text,
                      first + " " + name_line + " " + name_rest + "\n\n- 1 -\n\nA Running Head\n2")
                << name;
        } else {
            EXPECT_TRUE(text.starts_with(first + "\n- 1 -\n\nA Running Head\n")) << name << "\n"
                                                                                 << text;
        }
    }
    // A stop that the mark of a note hides still ends the sentence: the name at the head of the
    // next page starts a new one.
    const std::string marked = show(20, 190, "A Running Head", 8) + show(20, 170, kParagraph[0]) +
                               "BT /F 10 Tf 20 158 Td (run on into one another, so that a hand "
                               "writes them.) Tj /F 7 Tf 3 Ts (1) Tj ET\n" +
                               show(140, 10, "- 1 -", 8);
    const std::string after_mark =
        read_pages({marked, headed_page(lines_at(20, 170, {name_line, name_rest}))});
    EXPECT_TRUE(after_mark.find("\n- 1 -\n\nA Running Head\n" + name_line) != std::string::npos)
        << after_mark;
    // A form's catalogue number under the last line of the text, in the text's size, is no text
    // of the page though nothing above it is near, as nothing is under the running head.
    const std::string catalogued = show(20, 190, "A Running Head", 8) + lines_at(20, 170, foot) +
                                   show(20, 10, "Cat. No. 11320B");
    EXPECT_EQ(read_pages({catalogued, page("2", {kParagraph[2]})}),
              "A Running Head\n" + kJoined + "\n\nCat. No. 11320B\n\nA Running Head\n2");
    // A listing framed at the head of the page beside its code, whose lines follow each of its
    // own a little lower.
    std::string beside;
    const std::string listing[] = {"for i := maxint to 0 do", "{ do nothing }", "end;"};
    const std::string code[] = {"for i:=maxint to 0 do", "{ do nothing }", "end;"};
    for (std::size_t row = 0; row < 3; ++row) {
        const double baseline = 170 - 12 * static_cast<double>(row);
        beside += show(20, baseline, listing[row]) +
                  fmt::format("BT /C 10 Tf 180 {} Td ({}) Tj ET\n", baseline - 2, code[row]);
    }
    const std::string page_two = read_pages(
        {page("- 1 -", foot), show(20, 190, "A Running Head", 8) + beside + show(140, 10, "2", 8)});
    EXPECT_TRUE(page_two.starts_with(first + "\n- 1 -")) << page_two;
    // The sentence goes on in a short line over code under it.
    const std::string over_code = read_pages(
        {page("- 1 -", foot),
         show(20, 190, "A Running Head", 8) + show(20, 170, "as the code below shows") +
             "BT /C 10 Tf 20 158 Td (for i:=maxint to 0 do) Tj ET\n" + show(140, 10, "2", 8)});
    EXPECT_TRUE(over_code.starts_with(first + " as the code below shows")) << over_code;
    // A line of code displayed at the head of the next page, under its running head, is read
    // where it is printed, between the sentence and the text after it, and the page's number and
    // running head wait for the paragraph around it to end.
    const std::string displayed =
        read_pages({page("- 1 -", foot),
                    show(20, 190, "A Running Head", 8) +
                        "BT /C 10 Tf 40 170 Td (pdftex 3.14-1.30 \\(Web2C 7.5\\)) Tj ET\n" +
                        lines_at(20, 150, {kParagraph[2]}) + show(140, 10, "2", 8)});
    EXPECT_EQ(displayed, "A Running Head\n" + join(foot, " ") + "\npdftex 3.14-1.30 (Web2C 7.5)\n" +
                             kParagraph[2] + "\n\n- 1 -\n\nA Running Head\n2");
    // An entry of a list of references broken at the foot of the page goes on at the head of the
    // next, though its figures make it no running text: after a word of small letters, or after
    // a comma where the next page goes on with the rest of the entry.
    const Turn entries[] = {
        {"after a small word",
         "[23] J. Nelson, TWI Report 666-1999 \\(Jan. 1999\\) required",
         {"institution missing.", "[24] W. K. Fields, ECE Report No. AL944 \\(2005\\)."},
         "[23] J. Nelson, TWI Report 666-1999 (Jan. 1999) required institution missing."},
        {"after a comma",
         "[2] See the explanation of time travel in R. P. Feynman,",
         {"Phys. Rev. 94, 262 \\(1954\\); the classical relativistic",
          "treatment of A. Einstein, Yu. Podolsky, and N. Rosen",
          "[3] E. Beutler, in Williams Hematology, Vol. 2, 1994."},
         "[2] See the explanation of time travel in R. P. Feynman, Phys. Rev. 94, 262 (1954); the "
         "classical relativistic treatment of A. Einstein, Yu. Podolsky, and N. Rosen"},
        // A short line with a capital after a comma, as a figure's label or a heading at the
        // head of the next page, is none of the sentence: the foot keeps its line.
        {"after a comma, before a label",
         "[2] See the explanation of time travel in R. P. Feynman,",
         {"Test Figure", "treatment of A. Einstein, Yu. Podolsky, and N. Rosen",
          "[3] E. Beutler, in Williams Hematology, Vol. 2, 1994."},
         "[2] See the explanation of time travel in R. P. Feynman,"},
    };
    for (const auto& [name, entry_foot, entry_head, entry] : entries) {
        const std::string text = read_pages(
            {page("- 1 -", {kParagraph[0], kParagraph[1], entry_foot}), page("2", entry_head)});
        EXPECT_NE(text.find("\n" + entry + "\n"), std::string::npos) << name << "\n" << text;
    }
    // Commands set in the face of the text at the head of the next page, short lines indented
    // as a block under the running head, keep their lines; a quotation set narrower, whose
    // lines end together, and a paragraph indented as a whole, whose lines fill the column,
    // run on.
    const std::vector<std::string> commands = {"cd build", "cmake --preset release",
                                               "cmake --build build --target stage",
                                               "ctest --test-dir build"};
    const std::string listed =
        read_pages({page("- 1 -", kParagraph),
                    show(20, 190, "A Running Head", 8) + lines_at(40, 170, commands) +
                        lines_at(20, 114, kParagraph) + show(140, 10, "2", 8)});
    EXPECT_NE(listed.find("A Running Head\n" + join(commands, "\n") + "\n" + kJoined),
              std::string::npos)
        << listed;
    const std::vector<std::string> quotation = {"Such a note is indented on each side,",
                                                "and its lines end together as those",
                                                "around it do, so a hand writes it as"};
    std::string quoted = lines_at(20, 170, kParagraph);
    for (std::size_t row = 0; row < quotation.size(); ++row) {
        const std::string& text = quotation[row];
        // Justified as a typesetter does, by moving the words after each space further on.
        const double spaces = static_cast<double>(std::ranges::count(text, ' '));
        const double stretch = (170 - helvetica_width(text)) / spaces * 100;
        std::string words = "(";
        for (const char c : text)
            words += c == ' ' ? fmt::format(" ) {} (", -stretch) : std::string(1, c);
        quoted += fmt::format("BT /F 10 Tf 40 {} Td [{})] TJ ET\n",
                              126 - kLineStep * static_cast<double>(row), words);
    }
    quoted += show(40, 126 - 3 * kLineStep, "one whole");
    EXPECT_EQ(read(quoted), kJoined + "\n" + join(quotation, " ") + " one whole");
    // Notes at the foot of the page, in smaller type, are read after the paragraph that runs on
    // over them.
    const std::string notes[] = {"1. A note at the foot of the page, set in smaller type.",
                                 "2. Another note under it, which ends there."};
    EXPECT_EQ(
        read_pages({page("- 1 -", foot) + show(20, 40, notes[0], 7) + show(20, 32, notes[1], 7),
                    page("2", {kParagraph[2]})}),
        "A Running Head\n" + kJoined + "\n\n" + notes[0] + "\n" + notes[1] +
            "\n- 1 -\n\nA Running Head\n2");
    // The indented first line of a paragraph, alone at the foot of the page.
    EXPECT_EQ(read_pages({page("- 1 -", kParagraph) + show(32, 122, kParagraph[0]),
                          page("2", {kParagraph[1], kParagraph[2]})}),
              "A Running Head\n" + kJoined + "\n" + kJoined + "\n\n- 1 -\n\nA Running Head\n2");
    // A book names the section of each page in its head beside the page's number, and a short
    // section's title stands on one page alone: it is a running head all the same.
    const auto section_page = [](std::string_view title, std::string_view number,
                                 const std::vector<std::string>& lines) {
        return show(20, 190, title) + show(270, 190, number) + lines_at(20, 170, lines);
    };
    EXPECT_EQ(
        read_pages({section_page("The first section of the preface", "vii", foot),
                    section_page("Another section of the same preface", "viii", {kParagraph[2]})}),
        "The first section of the preface\nvii\n" + kJoined +
            "\n\nAnother section of the same preface\nviii");
    // A line of the text that two pages start with, as a placeholder, follows the text under
    // the head in step, and is none; a head that names each page's section stands apart where
    // the heads of the other pages stand, whatever its words, and is one.
    const std::string indented = "The next paragraph starts further in, as its first line";
    const std::string under = "is indented while the lines that follow it are not, and";
    const auto headed = [](std::string_view head, std::string_view number, std::string body) {
        return show(20, 190, head, 8) + body + show(140, 10, number, 8);
    };
    EXPECT_EQ(
        read_pages({headed("A Running Head", "1", lines_at(20, 170, foot)),
                    headed("A Running Head", "2",
                           lines_at(20, 170, {kParagraph[2]}) + show(32, 158, indented) +
                               lines_at(20, 146, {under, kParagraph[1]})),
                    headed("A Running Head", "3",
                           lines_at(20, 170, {kParagraph[2]}) + show(32, 158, indented) +
                               lines_at(20, 146,
                                        {"is indented while the lines that follow it are not."}))}),
        "A Running Head\n" + kJoined + "\n\n1\n\nA Running Head\n\n" + indented + " " + under +
            " " + kJoined.substr(kParagraph[0].size() + 1) + "\n\n2\n\nA Running Head\n\n" +
            indented + " is indented while the lines that follow it are not.\n3");
    const std::string sections[] = {"On the first part of the story", "What the second part tells",
                                    "How the third part comes to its end"};
    EXPECT_EQ(read_pages({headed(sections[0], "- 1 -", lines_at(20, 170, foot)),
                          headed(sections[1], "- 2 -",
                                 lines_at(20, 170, {kParagraph[2], kParagraph[0], kParagraph[1]})),
                          headed(sections[2], "- 3 -", lines_at(20, 170, {kParagraph[2]}))}),
              sections[0] + "\n" + kJoined + "\n\n- 1 -\n\n" + sections[1] + "\n\n" + kJoined +
                  "\n\n- 2 -\n\n" + sections[2] + "\n- 3 -");
    // Where the heads of entries stand at the top of most pages, the line of a sentence that
    // goes on at the top of the next, set apart by a display under it, is none.
    const auto entry_page = [](std::string_view head, const std::vector<std::string>& body) {
        return show(20, 190, head) + lines_at(20, 170, body);
    };
    EXPECT_EQ(
        read_pages({entry_page("The first entry of the list", kParagraph),
                    entry_page("The second entry of the list", kParagraph),
                    entry_page("The third entry of the list", foot),
                    entry_page("at another width, and ends.", {"A new paragraph starts here."})}),
        "The first entry of the list\n" + kJoined + "\n\nThe second entry of the list\n" + kJoined +
            "\n\nThe third entry of the list\n" + join(foot, " ") +
            " at another width, and ends.\nA new paragraph starts here.");
    // Text in another direction, as a stamp along the margin or the mirrored letter of a logo,
    // is read on its own after the paragraph that runs on past it into the next page, whether
    // the page reads it before its text or after.
    const std::string stamp = "BT /F 6 Tf 0 1 -1 0 10 60 Tm (Filed 2020-08-05) Tj ET\n";
    EXPECT_EQ(read_pages({page("- 1 -", foot), page("2", {kParagraph[2]}) + stamp}),
              "A Running Head\n" + kJoined + "\n\n- 1 -\n\nFiled 2020-08-05\nA Running Head\n2");
    const std::string mirrored = "BT /F 10 Tf -1 0 0 1 240 150 Tm (E) Tj ET\n";
    EXPECT_EQ(read_pages({page("- 1 -", foot) + mirrored, page("2", {kParagraph[2]})}),
              "A Running Head\n" + kJoined + "\n\n- 1 -\nE\n\nA Running Head\n2");
    // A line alone at the foot of its page, under a figure, fills the column that the text of
    // the other pages sets, and runs on into the next page.
    EXPECT_EQ(read_pages({page("- 1 -", kParagraph), page("- 2 -", kParagraph),
                          page("- 3 -", {}) + show(20, 40, kParagraph[0]),
                          page("- 4 -", {kParagraph[1], kParagraph[2]})}),
              "A Running Head\n" + kJoined + "\n- 1 -\n\nA Running Head\n" + kJoined +
                  "\n- 2 -\n\nA Running Head\n" + kJoined + "\n\n- 3 -\n\nA Running Head\n- 4 -");
    // A page that ends its sentence keeps its break.
    EXPECT_EQ(read_pages({page("- 1 -", kParagraph), page("2", {"and so on to the end."})}),
              "A Running Head\n" + kJoined + "\n- 1 -\n\nA Running Head\nand so on to the end.\n2");
    // Across pages, and across a footer under the first of three columns.
    const CorpusPassage passages[] = {
        {"p07-pdfminer-issue-1061.pdf",
         "its practical deployment is hampered by the poor accuracy offered by differentially "
         "private mechanisms.\n\nIEEE TRANSACTIONS ON INFORMATION FORENSICS AND SECURITY, VOL. "
         "X, NO. X, JULY 2016\n4\n\nWorks that discuss"},
        {"p05-pdfminer-i1040nr.pdf",
         "Private Delivery Services\nYou can use certain private delivery services designated "
         "by the IRS to meet the “timely mailing as timely filing/ paying” rule"},
        {"p05-pdfminer-i1040nr.pdf", "(You can do this even if your spouse died in 2007.)"},
        {"p01-pdfminer-naacl06.pdf", "finding another article in the same manner. In this way"},
    };
    expect_passages(passages);
}

TEST(PdfParagraphs, ASentenceRunsOnOverTheNumberAloneAtTheFootOfAChaptersFirstPage) {
    // A book numbers its pages in the running head, at the outer edge, but a chapter's first
    // page carries no head: its number stands alone, centred under the text. A sentence that
    // the page ends goes on at the head of the next page's text.
    const auto page_with_head = [](std::string_view number, bool left,
                                   const std::vector<std::string>& lines) {
        const std::string head =
            left ? show(20, 190, number, 8) + show(200, 190, "The First Chapter", 8)
                 : show(20, 190, "A Section of It", 8) +
                       show(280 - helvetica_width(number, 8), 190, number, 8);
        return head + lines_at(20, 170, lines);
    };
    const std::string more = "And a paragraph follows it, which the page prints in full.";
    const std::string opening = show(20, 170, "The First Chapter", 14) +
                                lines_at(20, 146, {more, kParagraph[0], kParagraph[1]});
    const struct {
        const char* name;
        std::string foot;
    } cases[] = {
        {"an arabic number centred", centred_at(150, 10, {"1"}, 8)},
        {"a roman number centred", centred_at(150, 10, {"iii"}, 8)},
        {"a number at the outer edge", show(280 - helvetica_width("1", 8), 10, "1", 8)},
    };
    for (const auto& [name, foot] : cases) {
        const std::string text =
            read_courier_pages({opening + foot, page_with_head("2", true, {kParagraph[2], more}),
                                page_with_head("3", false, {more, more})});
        EXPECT_NE(text.find(kParagraph[0] + " " + kParagraph[1] + " " + kParagraph[2]),
                  std::string::npos)
            << name << "\n"
            << text;
    }
}

TEST(PdfParagraphs, AChineseItemRunsOnOverThePageTurnUnderItsHangingIndent) {
    // Pages of Chinese set full from x = 20 to 248, their number alone at the foot, centred. The
    // items of a list are numbered at x = 20 and their text hangs from x = 44, seventeen
    // characters a line; the sentence of the item that ends the first page goes on at the head
    // of the second, under that text, and the next item follows the page's number, which waits
    // for the item to end.
    const auto page = [](std::string_view number, const std::string& content) {
        return content + centred_at(150, 10, {std::string(number)}, 8);
    };
    const std::string above = show_chinese(20, 180, U"一段文字印在纸上时每一行都排到页边为止") +
                              show_chinese(20, 165, U"手写的时候可以按照新的宽度重新排列。") +
                              show(20, 150, "1.", 12) +
                              show_chinese(44, 150, U"印刷的样子一行一行地抄下来这样写出");
    const std::string next =
        page("2", show_chinese(44, 180, U"新的宽度重新排列而写出来的字也就。") +
                      show(20, 165, "2.", 12) +
                      show_chinese(44, 165, U"跟着新的宽度一行一行地排下去而不会") +
                      show_chinese(44, 150, U"超出页边以外的地方。"));
    const struct {
        const char* name;
        std::string first;
        std::string joined;
    } cases[] = {
        {"the item's first line", page("1", above), "这样写出新的宽度重新排列"},
        {"a line hanging in the item",
         page("1", above + show_chinese(44, 135, U"来的文字才好看而且每一行都可以按照")),
         "可以按照新的宽度重新排列"},
    };
    for (const auto& [name, first, joined] : cases) {
        const std::string text = read_chinese_pages({first, next});
        EXPECT_NE(text.find(joined), std::string::npos) << name << "\n" << text;
        EXPECT_NE(text.find("也就。\n\n1\n\n2. 跟着"), std::string::npos) << name << "\n" << text;
    }
    // A paragraph indented at the head of the next page under the text after a word of letters
    // is a new one.
    const std::string indented =
        page("2", show_chinese(44, 180, U"新的宽度重新排列而写出来的字也就。"));
    const std::string text = read_chinese_pages(
        {page("1", show_chinese(20, 180, U"一段文字印在纸上时每一行都排到页边为止") +
                       show(20, 165, "TeX", 12) +
                       show_chinese(44, 165, U"印刷的样子一行一行地抄下来这样写出")),
         indented});
    EXPECT_EQ(text.find("这样写出新的"), std::string::npos) << text;
}

TEST(PdfParagraphs, ALineDisplayedAtTheFootOfTheTextIsReadInItsPlace) {
    // Pages with their number in the running head and none at the foot, whose text reaches down
    // to y = 26. The second page's paragraph ends its text at y = 50 in a full line that ends no
    // sentence, and a command displayed under it goes on with the sentence, which the third page
    // ends.
    const auto page = [](std::string_view number, std::size_t from, std::size_t rows,
                         std::string more = {}) {
        std::vector<std::string> text;
        for (std::size_t row = 0; row < rows; ++row)
            text.push_back(kParagraph[(from + row) % kParagraph.size()]);
        return show(20, 190, "A Running Head", 8) + show(270, 190, number, 8) +
               lines_at(20, 170, text) + more;
    };
    const auto command_at = [](double y) {
        return fmt::format("BT /C 10 Tf 40 {} Td (\\\\appendix) Tj ET\n", y);
    };
    const auto read_pages = [&](double command_y) {
        return read_courier_pages({page("1", 2, 13), page("2", 0, 11, command_at(command_y)),
                                   page("3", 2, 13), page("4", 2, 13)});
    };
    // Blank paper sets the command apart from the text above it, but it stands no lower than the
    // text of the other pages reaches: it is read in its place, between the sentence's parts.
    const std::string in_text = read_pages(26);
    EXPECT_NE(in_text.find(kParagraph[1] + "\n\\appendix\n"), std::string::npos) << in_text;
    // Below where the text of every other page ends, as a form's catalogue number under its
    // text, it is no text of the page, and the sentence runs on past it.
    const std::string below = read_pages(8);
    EXPECT_NE(below.find(kParagraph[1] + " " + kParagraph[2]), std::string::npos) << below;
}

TEST(PdfParagraphs, ANoteGoesOnFromTheFootOfOnePageIntoTheNotesOfTheNext) {
    // Each page has a running head, its text, a rule and notes under it in 8 points, and its
    // number at the foot. The first page's last note fills its measure and ends no sentence,
    // and the notes of the second page start with the rest of it.
    const std::string note =
        "1. A note at the foot of the page can go on at such a length that the printer breaks "
        "it, and the rest of it is set at the head of";
    const std::string rest = "the notes of the next page, where it ends.";
    const std::string next_note = "2. Another note under it, which ends there.";
    const auto page = [](std::string_view number, const std::vector<std::string>& text,
                         std::string notes) {
        return show(20, 190, "A Running Head", 8) + lines_at(20, 170, text) +
               "0 g 20 72 100 0.4 re f\n" + notes + show(140, 10, number, 8);
    };
    ASSERT_EQ(wrapped(note, 260, 8).size(), 2);
    const std::string first_notes = justified(note, 20, 62, 260, 8, /*ends=*/false);
    const std::string second_notes = show(20, 62, rest, 8) + justified(next_note, 20, 50, 260, 8);
    const std::string whole_note = note + " " + rest;
    struct Turn {
        const char* name;
        std::vector<std::string> first_text;
        std::vector<std::string> second_text;
        std::string expected;
    };
    const Turn cases[] = {
        {"after a paragraph that ends on its page", kParagraph, kParagraph,
         "A Running Head\n" + kJoined + "\n" + whole_note + "\n1\n\nA Running Head\n" + kJoined +
             "\n" + next_note + "\n2"},
        {"beside a paragraph that runs on into the next page",
         {kParagraph[0], kParagraph[1]},
         {kParagraph[2]},
         "A Running Head\n" + kJoined + "\n\n" + whole_note + "\n1\n\nA Running Head\n\n" +
             next_note + "\n2"},
        // The rest goes into text already written, before a word broken on the second page.
        {"before a word broken in the next page's text",
         kParagraph,
         {"The lines of a paragraph that is printed across the exam-",
          "ple runs on into one another, so that a hand writes them."},
         "A Running Head\n" + kJoined + "\n" + whole_note +
             "\n1\n\nA Running Head\nThe lines of a paragraph that is printed across the "
             "example runs on into one another, so that a hand writes them.\n" +
             next_note + "\n2"},
    };
    const std::string last_line = wrapped(note, 260, 8).back();
    for (const auto& [name, first_text, second_text, expected] : cases) {
        const std::vector<std::string> pages = {page("1", first_text, first_notes),
                                                page("2", second_text, second_notes)};
        EXPECT_EQ(read_courier_pages(pages), expected) << name;
        // The log follows the text: the rest runs on from the note's last line, and the break
        // after the note comes after the rest, whether the note was written before it or not.
        // Each line stands in the text, after the line before it.
        std::vector<pdf::layout::LoggedBreak> breaks;
        const auto read = pdf::read_text(TestPdf{.pages = pages}.bytes(), kDocumentLimits, &breaks);
        ASSERT_TRUE(read);
        std::size_t rest_runs_on = 0;
        std::size_t written = 0;
        for (std::size_t at = 0; at < breaks.size(); ++at) {
            if (at > 0) {
                EXPECT_EQ(breaks[at - 1].next, breaks[at].line) << name << " " << at;
            }
            const std::size_t found = read->text.find(breaks[at].next, written);
            EXPECT_NE(found, std::string::npos) << name << ": " << breaks[at].next;
            if (found != std::string::npos) written = found;
            rest_runs_on += breaks[at].line == last_line && breaks[at].next == rest &&
                            breaks[at].decision.joined &&
                            breaks[at].decision.rule == "note goes on over the turn";
        }
        EXPECT_EQ(rest_runs_on, 1) << name;
    }
    // Where the text of the first page breaks off and the second does not go on with it, as the
    // original and its translation on facing pages do, the second page follows another one,
    // and its first note may go on with a note of that page: the notes keep their break.
    const std::string facing = read_courier_pages(
        {page("1", {kParagraph[0], kParagraph[1]}, first_notes),
         page("2", {},
              show(32, 170, "The translation starts a paragraph of its own.") + second_notes)});
    EXPECT_NE(facing.find("the rest of it is set at the head of\n"), std::string::npos) << facing;
    // Where the notes of each page go on two pages on, the note of the first page is left open
    // by the second, and the third does not go on with the second's.
    const std::string other_note =
        "2. The note of the facing page, which goes on two pages further on as well, so that "
        "its rest stands on the page after";
    const std::string two_on = read_courier_pages(
        {page("1", kParagraph, first_notes),
         page("2", kParagraph, justified(other_note, 20, 62, 260, 8, /*ends=*/false)),
         page("3", kParagraph, second_notes)});
    EXPECT_NE(two_on.find("\n" + rest + "\n"), std::string::npos) << two_on;
}

TEST(PdfParagraphs, ALineAloneAtTheFootOfAPageRunsOnBesideWhatStandsOutInTheMargin) {
    // Pages 400 units wide whose lines are justified from x = 100 to 360; the last line of the
    // first page starts a paragraph of its own under blank paper, and the next page goes on with
    // its sentence. Further out in the margin stand a note beside it, or the name of what the
    // page's first paragraph documents. A title centred there, a little short of the edge, is
    // none of the sentence.
    const std::string box = "/MediaBox [0 0 400 200]";
    const auto page = [](std::string_view number, const std::string& body) {
        return show(100, 190, "A Running Head", 8) + body + show(200, 10, number, 8);
    };
    std::string text;
    for (std::size_t row = 0; row < kParagraph.size(); ++row)
        text += justified(100, 360, 170 - kLineStep * static_cast<double>(row), kParagraph[row]);
    const std::string line = "A paragraph that starts at the foot of the page and has its";
    const std::string title = "A Title of the Second Part Set in the Middle of the Page";
    const std::string note = lines_at(20, 122, {"New in this", "version of it"});
    const std::string next =
        page("2", justified(100, 360, 170, kParagraph[1]) + show(100, 158, kParagraph[2]));
    const struct {
        const char* name;
        std::string foot;
        std::string last;
        bool joined;
    } cases[] = {
        {"a note beside it", note + justified(100, 360, 110, line), line, true},
        {"a name beside the first line of the page",
         show(52, 170, "grammar") + justified(100, 360, 110, line), line, true},
        {"a note beside the last two lines",
         note + justified(100, 360, 122, "Two lines of a paragraph that starts under blank paper") +
             justified(100, 360, 110, line),
         line, true},
        {"a centred title beside a note", note + centred_at(230, 110, {title}), title, false},
    };
    for (const auto& [name, foot, last, joined] : cases) {
        const std::string read = read_courier_pages({page("1", text + foot), next}, box);
        EXPECT_EQ(read.find(last + " " + kParagraph[1]) != std::string::npos, joined)
            << name << "\n"
            << read;
        EXPECT_NE(read.find(last), std::string::npos) << name << "\n" << read;
    }
}

TEST(PdfParagraphs, ALineAloneAtTheFootOfALeftPageRunsOnIntoTheRightPageSetFurtherIn) {
    // A two-sided book sets the text of its left pages from x = 60 to 320 and that of its right
    // pages from 100 to 360, as wide. At the foot of a left page, under a listing and a
    // section's heading, stands the first line of the section, alone; its sentence goes on at
    // the head of the right page. A short line there ends its paragraph.
    const std::string box = "/MediaBox [0 0 400 200]";
    const auto paragraph = [](double left, double top = 170) {
        std::string text;
        for (std::size_t row = 0; row < kParagraph.size(); ++row) {
            text += justified(left, left + 260, top - kLineStep * static_cast<double>(row),
                              kParagraph[row]);
        }
        return text;
    };
    const std::string line = "A paragraph that starts at the foot of the page and has its";
    double y = 170;
    const std::vector<std::string> listing = {"\\\\begin{document}", "\\\\section{Text}",
                                              "\\\\end{document}"};
    const std::string listed = [&] {
        std::string lines;
        for (const std::string& code : listing) {
            lines += courier(60, y, code);
            y -= kLineStep;
        }
        return lines;
    }();
    const auto left_page = [&](std::string_view foot, bool full) {
        return listed + show(60, 120, "A.6 An example", 12) +
               (full ? justified(60, 320, 100, foot) : show(60, 100, foot));
    };
    const std::string right_page = justified(100, 360, 170, kParagraph[1]) +
                                   show(100, 158, kParagraph[2]) + paragraph(100, 130);
    const struct {
        const char* name;
        std::string foot;
        bool joined;
    } cases[] = {
        {"a full line", line, true},
        {"a short line", "A short line of its own.", false},
    };
    for (const auto& [name, foot, joined] : cases) {
        const std::string text = read_courier_pages(
            {paragraph(60), paragraph(100), left_page(foot, joined), right_page, paragraph(60)},
            box);
        EXPECT_EQ(text.find(foot + " " + kParagraph[1]) != std::string::npos, joined)
            << name << "\n"
            << text;
        EXPECT_NE(text.find(kParagraph[1]), std::string::npos) << name << "\n" << text;
    }
}

TEST(PdfParagraphs, AnOriginalAndItsTranslationOnFacingPagesRunOnEachInItsOwnText) {
    // The original in Greek on the left page, set in Symbol, whose letters a to z are Greek ones;
    // its translation in English on the right. Each page's lines are justified out to x = 280, and
    // the Greek page's last line is full and ends no sentence.
    constexpr int kFirstCode = 32;
    constexpr int kLastCode = 122;
    const auto symbol_width = [](char c) { return c == ' ' ? 2.5 : 4.5 + (c % 7) * 0.2; };
    std::string widths;
    for (int code = kFirstCode; code <= kLastCode; ++code)
        widths += fmt::format(" {}", symbol_width(static_cast<char>(code)) * 100);
    const std::string fonts = fmt::format(
        "/G << /Type /Font /Subtype /Type1 /BaseFont /Symbol /FirstChar {} /LastChar {} /Widths "
        "[{}] >>",
        kFirstCode, kLastCode, widths);
    const auto greek = [&](double y, std::string_view line) {
        const std::vector<std::string_view> words = split(line, " ");
        double letters = 0;
        for (const std::string_view word : words) {
            for (const char c : word)
                letters += symbol_width(c);
        }
        const double spread = (280 - 20 - letters) / static_cast<double>(words.size() - 1);
        std::string content;
        double x = 20;
        for (const std::string_view word : words) {
            content += fmt::format("BT /G 10 Tf {} {} Td ({}) Tj ET\n", x, y, word);
            for (const char c : word)
                x += symbol_width(c);
            x += spread;
        }
        return content;
    };
    const std::vector<std::string> original = {
        "ta grammata tou logou grafontai ek tou biblou",
        "kai o anagnwsths ta grafei me to xeri tou opws",
        "ta diabazei sthn selida kai ta grammata menoun",
    };
    std::string left = show(20, 190, "A Running Head", 8);
    for (std::size_t row = 0; row < original.size(); ++row)
        left += greek(170 - kLineStep * static_cast<double>(row), original[row]);
    left += show(140, 10, "1", 8);
    const auto read_pages = [&](std::vector<std::string> pages) {
        return summary(document::import_text(
            "test.pdf", TestPdf{.pages = std::move(pages), .fonts = fonts}.bytes(),
            kDocumentLimits));
    };
    const std::string right = show(20, 190, "A Running Head", 8) +
                              lines_at(20, 170, {kParagraph[2]}) + show(140, 10, "2", 8);
    // Poppler reads Symbol's mu as the micro sign.
    const std::string greek_lines =
        "A Running Head\nτα γραµµατα του λογου γραφονται εκ του βιβλου και ο αναγνωστησ τα γραφει "
        "µε το ξερι του οπωσ τα διαβαζει στην σελιδα και τα γραµµατα µενουν";
    EXPECT_EQ(read_pages({left, right}),
              greek_lines + "\n1\n\nA Running Head\n" + kParagraph[2] + "\n2");
    // The Greek text goes on over the page turn in Greek.
    const std::string more_greek = show(20, 190, "A Running Head", 8) +
                                   greek(170, "sta xeria tou kai sto xarti opws ta egrapse") +
                                   show(140, 10, "2", 8);
    EXPECT_EQ(
        read_pages({left, more_greek}),
        greek_lines + " στα ξερια του και στο ξαρτι οπωσ τα εγραπσε\n\n1\n\nA Running Head\n2");
    // Japanese writes kana among its Chinese characters in every sentence, and is one text all
    // the same.
    const std::u32string_view japanese[] = {
        U"日本語の文はかなと漢字をまぜて書くのでどの行にも二つ",
        U"の字がならんでいてどちらも一つの文の中にあるものとし",
        U"て読まれそして文の終わりは次のページの行へとつづいて"};
    std::string japanese_page = show(20, 190, "A Running Head", 8) + show(140, 10, "1", 8);
    for (std::size_t row = 0; row < std::size(japanese); ++row)
        japanese_page +=
            show_japanese(20, 170 - kLineStep * static_cast<double>(row), japanese[row]);
    EXPECT_EQ(
        summary(document::import_text(
            "test.pdf",
            TestPdf{.pages = {japanese_page, right}, .fonts = std::string(kJapaneseAndCourier)}
                .bytes(),
            kDocumentLimits)),
        "A Running Head\n日本語の文はかなと漢字をまぜて書くのでどの行にも二つの字がならんでいてどち"
        "らも一つの文の中にあるものとして読まれそして文の終わりは次のページの行へとつづいて\n1\n\nA"
        " "
        "Running Head\n" +
            kParagraph[2] + "\n2");
}

/// The lower-case roman figures of 1 to 30, at the index of their value less one.
constexpr std::string_view kRomanFigures[] = {
    "i",   "ii",   "iii",   "iv",   "v",   "vi",   "vii",   "viii",   "ix",   "x",
    "xi",  "xii",  "xiii",  "xiv",  "xv",  "xvi",  "xvii",  "xviii",  "xix",  "xx",
    "xxi", "xxii", "xxiii", "xxiv", "xxv", "xxvi", "xxvii", "xxviii", "xxix", "xxx"};

TEST(PdfParagraphs, LinesRunOnBesideTheNumbersInTheirMargin) {
    // The text stands 100 units in on a wider page, its lines numbered in the margin to the left
    // or to the right of it; the numbers are read after the text that runs on beside them.
    const auto read_wide = [](const std::string& content) {
        return read_courier_pages({content}, "/MediaBox [0 0 420 200]");
    };
    // A number of `size` that ends at `end`, as figures set flush right in a margin.
    const auto number = [](double end, double y, int value, double size) {
        const std::string figures = std::to_string(value);
        return show(end - 0.556 * size * static_cast<double>(figures.size()), y, figures, size);
    };
    // `content` with its lines from `from` to before `to`, every `step`, numbered from one in the
    // margin by figures of `size` that end at `end`.
    const auto with_numbers = [&](std::string content, double end, int from, int to, int step,
                                  double size) {
        for (int line = from; line < to; line += step)
            content += number(end, 180 - kLineStep * line, line + 1, size);
        return content;
    };
    const auto numbered = [&](int first, double end, double size) {
        std::string content = lines_at(100, 180, kParagraph);
        for (int line = 0; line < 3; ++line)
            content += number(end, 180 - kLineStep * line, first + line, size);
        return content;
    };
    const std::vector<std::string> verse = {"Roses are red,", "and violets blue;",
                                            "Sugar is sweet,", "And so are you,",
                                            "and so is the rest."};
    const std::vector<std::string> ragged = {"Lines of prose that are set ragged on the right end",
                                             "wherever their last word ends, so that no two of",
                                             "them need to end together, and the numbers in the",
                                             "margin beside them count them one by one all the",
                                             "same, as a draft of a contract or a poem in prose",
                                             "does."};
    const std::vector<std::string> stanza = {"The river runs beneath the bridge of stone,",
                                             "and carries leaves away;", "the willows bend to hear",
                                             "its song alone,", "and then the light goes grey."};
    // A line of a listing in Courier.
    const auto code = [](double x, double y, std::string_view text) {
        return fmt::format("BT /C 9 Tf {} {} Td ({}) Tj ET\n", x, y, text);
    };
    const std::vector<std::string> listing = {"for (int line = 0; line < count; ++line)",
                                              "write(line, paper, hand);", "turn(page);"};
    // Entries of contents whose leaders end together at 340, the chapters numbered in the margin.
    const std::string contents = [&] {
        const auto entry = [&](double x, double y, const std::string& title, int page) {
            const double room = 340 - x - helvetica_width(title + " ") -
                                helvetica_width(" " + std::to_string(page));
            const auto dots = static_cast<std::size_t>(std::lround(room / helvetica_width(".")));
            return show(x, y, title + " " + std::string(dots, '.') + " " + std::to_string(page));
        };
        const char* chapters[] = {"Introduction", "Sources",     "Conditions",
                                  "Discussion",   "Conclusions", "Appendix"};
        std::string content;
        for (int line = 0, chapter = 0; line < 8; ++line) {
            const double y = 184 - kLineStep * line;
            if (line == 3 || line == 4) {
                content += entry(112, y, line == 3 ? "3.1 Scope" : "3.2 Data", 5 + line);
                continue;
            }
            content +=
                number(92, y, chapter + 1, 10) + entry(100, y, chapters[chapter], 2 * line + 1);
            ++chapter;
        }
        return content;
    }();
    // Two paragraphs numbered 1 to 6 by figures that end at 92, a listing between them numbered
    // 41 to 43 by figures that end at `end`.
    const auto listing_between = [&](double end) {
        const auto y = [](int line) { return 184 - kLineStep * line; };
        std::string content = lines_at(100, y(0), {kParagraph[0], kParagraph[1]}) +
                              lines_at(100, y(5), {kParagraph[2]}) +
                              lines_at(100, y(6), kParagraph);
        for (int line = 0; line < 3; ++line)
            content +=
                number(end, y(line + 2), 41 + line, 6) + code(112, y(line + 2), listing[line]);
        for (const int line : {0, 1, 5, 6, 7, 8})
            content += number(92, y(line), line < 2 ? line + 1 : line - 2, 6);
        return content;
    };
    // The same page with the prose numbered only every third line, from its first: a page that
    // starts the count anew shows a few numbers, beside those of the listing in another size.
    const auto every_third_beside_listing = [&] {
        const auto y = [](int line) { return 184 - kLineStep * line; };
        std::string content = lines_at(100, y(0), {kParagraph[0], kParagraph[1]}) +
                              lines_at(100, y(5), {kParagraph[2]}) +
                              lines_at(100, y(6), kParagraph) + lines_at(100, y(9), kParagraph);
        for (int line = 0; line < 3; ++line)
            content += show(86, y(line + 2), std::to_string(41 + line), 5) +
                       code(112, y(line + 2), listing[line]);
        for (const auto& [row, value] : {std::pair(0, 1), std::pair(6, 4), std::pair(9, 7)})
            content += number(92, y(row), value, 6);
        return content;
    };
    const std::string listed = kParagraph[0] + " " + kParagraph[1] + "\n41 " + listing[0] +
                               "\n42 " + listing[1] + "\n43 " + listing[2] + "\n" + kParagraph[2] +
                               " " + kJoined + "\n\n1\n2\n3\n4\n5\n6";
    // The paragraph with its lines numbered xviii to xx in 7-point roman figures that end at
    // `end`.
    const auto roman_numbered = [&](double end) {
        std::string content = lines_at(100, 180, kParagraph);
        for (int line = 0; line < 3; ++line) {
            const std::string_view figures = kRomanFigures[line + 17];
            content += show(end - helvetica_width(figures, 7), 180 - kLineStep * line, figures, 7);
        }
        return content;
    };
    const ReadCase cases[] = {
        {"small numbers close to the text", numbered(401, 92, 7), kJoined + "\n\n401\n402\n403"},
        {"numbers far out in the margin", numbered(1, 60, 10), kJoined + "\n\n1\n2\n3"},
        {"numbers in the text's size close to it", numbered(401, 92, 10),
         kJoined + "\n\n401\n402\n403"},
        {"numbers to the right", numbered(7, 400, 10), kJoined + "\n\n7\n8\n9"},
        // A parallel edition marks the numbers of the text on its right with a letter.
        {"numbers marked with the side of a parallel text",
         [&] {
             std::string content = lines_at(100, 180, kParagraph);
             for (int line = 0; line < 3; ++line)
                 content += show(360, 180 - kLineStep * line, fmt::format("{}R", line + 1), 7);
             return content;
         }(),
         kJoined + "\n\n1R\n2R\n3R"},
        // A count in small roman figures, close before the text or far out, as a preface
        // numbers its lines.
        {"roman numbers to the left", roman_numbered(94), kJoined + "\n\nxviii\nxix\nxx"},
        {"roman numbers far out to the left", roman_numbered(60), kJoined + "\n\nxviii\nxix\nxx"},
        // Lines set ragged end wherever their last word does, each full before the next word.
        {"numbers beside ragged lines",
         with_numbers(lines_at(100, 180, ragged), 92, 0, static_cast<int>(ragged.size()), 1, 7),
         join(ragged, " ") + "\n\n1\n2\n3\n4\n5\n6"},
        // Prose numbered every third line, as many editions number it, the numbers keeping pace
        // with the lines.
        {"numbers every few lines",
         with_numbers(lines_at(100, 180, kParagraph) +
                          lines_at(100, 180 - 3 * kLineStep, kParagraph) +
                          lines_at(100, 180 - 6 * kLineStep, kParagraph),
                      92, 1, 9, 3, 7),
         kJoined + " " + kJoined + " " + kJoined + "\n\n2\n5\n8"},
        // Paragraphs numbered one by one in the margin, each a few lines on from the last, keep
        // their numbers: they count the paragraphs, not the lines.
        {"paragraphs numbered in the margin",
         [&] {
             std::string content = lines_at(100, 180, kParagraph) +
                                   lines_at(100, 180 - 3 * kLineStep, kParagraph) +
                                   lines_at(100, 180 - 6 * kLineStep, kParagraph);
             for (int paragraph = 0; paragraph < 3; ++paragraph)
                 content += number(92, 180 - 3 * kLineStep * paragraph, paragraph + 1, 7);
             return content;
         }(),
         "1 " + kJoined + "\n2 " + kJoined + "\n3 " + kJoined},
        // Verse numbered on every line or every few lines, and a table that numbers its rows,
        // read as they did.
        {"verse numbered on every line", with_numbers(lines_at(100, 180, stanza), 80, 0, 5, 1, 10),
         "1 The river runs beneath the bridge of stone,\n2 and carries leaves away;\n3 the "
         "willows bend to hear\n4 its song alone,\n5 and then the light goes grey."},
        {"verse numbered close on every line",
         with_numbers(lines_at(100, 180, stanza), 92, 0, 5, 1, 10),
         "1 The river runs beneath the bridge of stone,\n2 and carries leaves away;\n3 the "
         "willows bend to hear\n4 its song alone,\n5 and then the light goes grey."},
        {"verse numbered every other line",
         with_numbers(lines_at(100, 180, stanza), 92, 0, 5, 2, 7),
         "1 The river runs beneath the bridge of stone, and carries leaves away;\n3 the "
         "willows bend to hear\nits song alone,\n5 and then the light goes grey."},
        {"verse numbered every few lines",
         lines_at(100, 180, verse) + number(300, 180, 1, 10) +
             number(300, 180 - 4 * kLineStep, 5, 10),
         "Roses are red,\n1\nand violets blue;\nSugar is sweet,\nAnd so are you,\nand so is the "
         "rest.\n5"},
        // A listing between two paragraphs numbers its lines in a column of its own, closer to
        // its text, which the starts of the prose's numbers line up with, or both their starts
        // and their ends: the prose is numbered in its column, and the listing keeps its numbers.
        {"a numbered listing between numbered paragraphs", listing_between(98), listed},
        {"a numbered listing whose numbers line up with the prose's", listing_between(94), listed},
        {"prose numbered every third line beside a numbered listing", every_third_beside_listing(),
         kParagraph[0] + " " + kParagraph[1] + "\n41 " + listing[0] + "\n42 " + listing[1] +
             "\n43 " + listing[2] + "\n" + kParagraph[2] + " " + kJoined + " " + kJoined +
             "\n\n1\n4\n7"},
        // Contents number their chapters in the margin, one a line where a chapter has no
        // sections, and each entry's leader runs out to its page: they keep their numbers.
        {"chapters of contents", contents,
         "1 Introduction " + std::string(64, '.') + " 1\n2 Sources " + std::string(69, '.') +
             " 3\n3 Conditions " + std::string(65, '.') + " 5\n3.1 Scope " + std::string(62, '.') +
             " 8\n3.2 Data " + std::string(64, '.') + " 9\n4 Discussion " + std::string(63, '.') +
             " 11\n5 Conclusions " + std::string(61, '.') + " 13\n6 Appendix " +
             std::string(65, '.') + " 15"},
        // Contents whose chapters, without leaders, have their pages flush right, the first
        // few a page long, so that the pages go up by one from line to line; titles such as
        // "3 Storing data" and "4 Sorting data" end together as justified lines would. The
        // entries keep their pages, each on its line.
        {"contents paged at the right",
         [&] {
             const char* chapters[] = {"1 Settings",     "2 Sources",       "3 Storing data",
                                       "4 Sorting data", "5 Plotting data", "6 Printing data"};
             const int pages[] = {4, 5, 6, 7, 9, 10};
             std::string content;
             for (int line = 0; line < 6; ++line) {
                 const double y = 184 - kLineStep * line;
                 content += show(100, y, chapters[line]) + number(400, y, pages[line], 10);
             }
             return content;
         }(),
         "1 Settings 4\n2 Sources 5\n3 Storing data 6\n4 Sorting data 7\n5 Plotting data 9\n6 "
         "Printing data 10"},
        {"rows of a table",
         number(60, 180, 1, 10) + show(100, 180, "Apples") + show(200, 180, "1,234") +
             number(60, 168, 2, 10) + show(100, 168, "Pears") + show(200, 168, "567") +
             number(60, 156, 3, 10) + show(100, 156, "Plums") + show(200, 156, "89"),
         "1\nApples\n1,234\n2\nPears\n567\n3\nPlums\n89"},
    };
    for (const auto& [name, content, expected] : cases)
        EXPECT_EQ(read_wide(content), expected) << name;
    // Fifteen lines from 190 down, justified to end at 360 but for the last, numbered only every
    // fifth line by small figures beside it, as bills and critical editions number their lines,
    // from any line of the document's count; a display that the count leaves out stands between
    // two of the numbers, so that they no longer keep pace with the lines.
    const auto every_fifth = [&](int first, double end) {
        std::string content;
        for (int line = 0, row = 0; line < 15; ++line, ++row) {
            const std::string& text = kParagraph[line % 3];
            const double y = 190 - kLineStep * row;
            const auto spaces = static_cast<double>(std::ranges::count(text, ' '));
            const double spacing = line == 14 ? 0 : (260 - helvetica_width(text)) / spaces;
            content += fmt::format("BT /F 10 Tf {} Tw 100 {} Td ({}) Tj ET\n", spacing, y, text);
            if (line % 5 == 4) content += number(end, y, first + line / 5 * 5, 7);
            if (line == 11) content += show(200, 190 - kLineStep * ++row, "x + y = z");
        }
        return content;
    };
    const std::string around_display =
        join(std::vector<std::string>(4, kJoined), " ") + "\nx + y = z\n" + kJoined;
    // Three stanzas of five lines, the last of each numbered, `space` apart.
    const auto numbered_verse = [&](double space) {
        std::vector<std::string> poem = stanza;
        poem.insert(poem.end(), verse.begin(), verse.end());
        poem.insert(poem.end(), {"The night comes down upon the town,", "the lamps are lit,",
                                 "the doors are shut;", "and in the dark a river sings",
                                 "of all the hills it passed."});
        std::string content;
        for (int line = 0; line < 15; ++line) {
            const double y = 190 - kLineStep * line - space * (line / 5);
            content += show(100, y, poem[line]);
            if (line % 5 == 4) content += number(400, y, line + 1, 7);
        }
        return content;
    };
    const std::string numbered_verse_read =
        "The river runs beneath the bridge of stone, and carries leaves away;\nthe willows bend "
        "to hear\nits song alone,\nand then the light goes grey.\n5\nRoses are red,\nand violets "
        "blue;\nSugar is sweet,\nAnd so are you,\nand so is the rest.\n10\nThe night comes down "
        "upon the town, the lamps are lit,\nthe doors are shut;\nand in the dark a river "
        "sings\nof all the hills it passed.\n15";
    const struct {
        const char* name;
        std::string content;
        std::string expected;
    } every_few[] = {
        {"every fifth line numbered to the left", every_fifth(105, 92),
         around_display + "\n\n105\n110\n115"},
        {"every fifth line numbered to the right", every_fifth(5, 400),
         around_display + "\n\n5\n10\n15"},
        // A count that starts anew on each page numbers its first line, and every fifth on.
        {"every fifth line numbered from the page's first", every_fifth(1, 92),
         around_display + "\n\n1\n6\n11"},
        // Verse numbered so keeps its lines, and its numbers beside them, with its stanzas set
        // apart too, so that its numbers are spaced as no whole number of its lines.
        {"verse with every fifth line numbered", numbered_verse(0), numbered_verse_read},
        {"verse in stanzas with every fifth line numbered", numbered_verse(6), numbered_verse_read},
    };
    for (const auto& [name, content, expected] : every_few)
        EXPECT_EQ(read_wide(content), expected) << name;
    // An edition numbers its lines at a fixed place right of the measure, so close after it that
    // a line's number ends the line's own segment, or after one line set overfull past the
    // measure it is closer to that line than to the others; the sentence runs on past them.
    const auto edition = [&](int lines, int every, double numbers_at, int overfull,
                             double overfull_end = 365) {
        std::string content;
        for (int line = 0; line < lines; ++line) {
            const std::string& text = kParagraph[line % 3];
            const double y = 190 - kLineStep * line;
            const auto spaces = static_cast<double>(std::ranges::count(text, ' '));
            const double end = line == overfull ? overfull_end : 360;
            const double spacing =
                line + 1 == lines ? 0 : (end - 100 - helvetica_width(text)) / spaces;
            content += fmt::format("BT /F 10 Tf {} Tw 100 {} Td ({}) Tj ET\n", spacing, y, text);
            if (line % every == every - 1)
                content += show(numbers_at, y, std::to_string(line + 1), 8);
        }
        return content;
    };
    std::string edition_text = kJoined;
    for (int copy = 1; copy < 5; ++copy)
        edition_text += " " + kJoined;
    const struct {
        const char* name;
        std::string content;
        std::string expected;
    } editions[] = {
        {"every fifth line numbered close after it", edition(15, 5, 368, -1),
         edition_text + "\n\n5\n10\n15"},
        {"every line numbered, one line overfull", edition(15, 1, 373, 4),
         edition_text + "\n\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15"},
        // Closer to its number than half the text's size, yet a word space clear of it.
        {"every line numbered, one line overfull up to its number", edition(15, 1, 373, 4, 369),
         edition_text + "\n\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15"},
    };
    for (const auto& [name, content, expected] : editions)
        EXPECT_EQ(read_wide(content), expected) << name;
    // A sentence runs on over the numbers at the foot of a page into the next.
    const auto numbered_page = [&](const std::vector<std::string>& lines, int first) {
        std::string content = lines_at(100, 180, lines);
        for (std::size_t line = 0; line < lines.size(); ++line) {
            const double y = 180 - kLineStep * static_cast<double>(line);
            content += number(92, y, first + static_cast<int>(line), 7);
        }
        return content;
    };
    EXPECT_EQ(
        summary(document::import_text(
            "test.pdf",
            TestPdf{.pages = {numbered_page({kParagraph[0], kParagraph[1], kParagraph[2],
                                             kParagraph[0], kParagraph[1]},
                                            1),
                              numbered_page(
                                  {kParagraph[2], kParagraph[0], kParagraph[1], kParagraph[2]}, 6)},
                    .page_entries = "/MediaBox [0 0 420 200]"}
                .bytes(),
            kDocumentLimits)),
        kJoined + " " + kJoined + "\n\n1\n2\n3\n4\n5\n\n" + kJoined + "\n\n6\n7\n8\n9");
}

/// A line of `text` in `font` at `size` from `start` on the baseline `y`, its spaces spread so that
/// it ends at 360 where `justify`.
std::string spread_line(std::string_view text, bool justify, double start, double y,
                        std::string_view font, double size) {
    const auto spaces = static_cast<double>(std::ranges::count(text, ' '));
    const double spacing = justify ? (360 - start - helvetica_width(text)) / spaces : 0;
    return fmt::format("BT /{} {} Tf {} Tw {} {} Td ({}) Tj ET\n", font, size, spacing, start, y,
                       text);
}

/// The figures of `value` in 7-point Helvetica, set flush right at 92 on the baseline `y`, as a
/// line's number in the margin.
std::string margin_figures(int value, double y) {
    const std::string figures = std::to_string(value);
    return show(92 - 0.556 * 7 * static_cast<double>(figures.size()), y, figures, 7);
}

TEST(PdfParagraphs, FewNumbersOfLinesInTheMarginStandAsideFromTheirProse) {
    // A page numbers its lines in small figures in the left margin, every fifth or every line,
    // where a page holds too few of them to make a column: they count the lines all the same, as
    // a draft or an edition does, and are read after the text that runs on beside them.
    const auto read_wide = [](const std::vector<std::string>& pages) {
        return read_courier_pages(pages, "/MediaBox [0 0 420 200]");
    };
    // A line from `start`, a line's step under the last from 190 down, spread to end at 360
    // where `justify`, with the number `value`, where given, in 7-point figures that end at 92,
    // and also in figures from 368 where `both_sides`; in Helvetica, or in `font` at `size`.
    struct Line {
        std::string text;
        bool justify = true;
        int value = 0;
        double start = 100;
        bool both_sides = false;
        std::string_view font = "F";
        double size = 10;
    };
    const auto page = [](const std::vector<Line>& lines) {
        std::string content;
        for (std::size_t row = 0; row < lines.size(); ++row) {
            const Line& line = lines[row];
            const double y = 190 - kLineStep * static_cast<double>(row);
            content += spread_line(line.text, line.justify, line.start, y, line.font, line.size);
            if (line.value == 0) continue;
            content += margin_figures(line.value, y);
            if (line.both_sides) content += show(368, y, std::to_string(line.value), 7);
        }
        return content;
    };
    const std::string& first = kParagraph[0];
    const std::string& second = kParagraph[1];
    const std::string& third = kParagraph[2];
    const std::string last = "and so the paragraph comes to its end.";
    // Every fifth line numbered: the fifth after a line that ends a sentence, the tenth the
    // paragraph's short last line.
    const std::vector<Line> every_fifth = {{third},          {first},          {second}, {third},
                                           {first, true, 5}, {second},         {third},  {first},
                                           {second},         {last, false, 10}};
    const std::string every_fifth_read =
        third + " " + kJoined + " " + kJoined + " " + first + " " + second + " " + last;
    // Every line numbered, on a page of two lines under a paragraph without numbers: an indented
    // first line and a short last one.
    const std::vector<Line> two_numbered = {
        {first}, {second}, {third, false}, {first, true, 1, 110}, {last, false, 2}};
    // Every fifth line numbered, each the short last line of its paragraph: beside them, only
    // the lines without a number show where the measure ends.
    const std::string ends[] = {last, "and so it ends.", "and the next one ends at last."};
    std::vector<Line> last_lines;
    std::vector<std::string> last_lines_read;
    for (int row = 0; row < 15; ++row) {
        const std::string& end = ends[row / 5];
        last_lines.push_back(row % 5 == 4 ? Line{end, false, row + 1}
                                          : Line{kParagraph[row % 5 % 3]});
        if (row % 5 == 4) last_lines_read.push_back(kJoined + " " + first + " " + end);
    }
    // The same with the first number beside a full line: it ends where the unnumbered lines do.
    std::vector<Line> full_and_last = last_lines;
    full_and_last[4] = {kParagraph[1], true, 5};
    // Items of a list numbered one by one in the margin, each starting after a sentence's end,
    // keep their marks: they number the items, not the lines.
    const std::vector<Line> items = {
        {third},
        {"Partition the set of sites into blocks that overlap.", true, 1},
        {"Compute a perfect tree for each of the blocks and combine", true, 2},
        {"them.", false}};
    // Every line numbered in both margins.
    std::vector<Line> both_margins;
    for (int row = 0; row < 6; ++row)
        both_margins.push_back({kParagraph[row % 3], row < 5, row + 1, 100, true});
    // A sentence that runs on over the turn of a page, every fifth line numbered on each.
    std::vector<Line> cut;
    std::vector<Line> turned;
    for (std::size_t row = 0; row < 10; ++row) {
        const int value = row % 5 == 4 ? static_cast<int>(row) + 1 : 0;
        cut.push_back({kParagraph[(row + 1) % 3], true, value});
        turned.push_back({kParagraph[(row + 2) % 3], true, value == 0 ? 0 : value + 10});
    }
    turned.back() = {last, false, 20};
    const ReadCase cases[] = {
        {"every fifth line", page(every_fifth), every_fifth_read + "\n\n5\n10"},
        {"every fifth line beside last lines", page(last_lines),
         join(last_lines_read, "\n") + "\n\n5\n10\n15"},
        {"every fifth line beside a full line and last lines", page(full_and_last),
         kJoined + " " + first + " " + second + " " + last_lines_read[1] + "\n" +
             last_lines_read[2] + "\n\n5\n10\n15"},
        {"items numbered in the margin", page(items),
         third + "\n1 " + items[1].text + "\n2 " + items[2].text + " them."},
        {"every line of two", page(two_numbered), kJoined + "\n" + first + " " + last + "\n\n1\n2"},
        {"both margins", page(both_margins),
         kJoined + " " + kJoined + "\n\n1\n2\n3\n4\n5\n6\n1\n2\n3\n4\n5\n6"},
    };
    for (const auto& [name, content, expected] : cases)
        EXPECT_EQ(read_wide({content}), expected) << name;
    // A heading in a larger size between every fifth line's numbers is no line of their count.
    // Each number stands beside a line after a sentence's end.
    std::vector<Line> headed;
    for (const std::string* text : {&first, &second, &third, &third, &first, &third, &last, &last,
                                    &first, &third, &first, &last})
        headed.push_back({*text});
    headed[4].value = 5;
    headed[10].value = 10;
    headed[6].justify = false;
    headed[7] = {"A heading", false, 0, 110, false, "F", 12};
    headed[11].justify = false;
    EXPECT_EQ(read_wide({page(headed)}), kJoined + " " + third + " " + first + " " + third + " " +
                                             last + "\nA heading\n" + first + " " + third + " " +
                                             first + " " + last + "\n\n5\n10");
    // A listing in a typewriter face numbered on every fifth line keeps its numbers with its
    // lines, as code keeps its lines.
    std::vector<Line> listing;
    for (int row = 0; row < 10; ++row) {
        const bool numbered = row % 5 == 4;
        listing.push_back({numbered ? "call(first, second, third);" : "next(step);", false,
                           numbered ? row + 1 : 0, 100, false, "C"});
    }
    EXPECT_EQ(read_wide({page(listing)}),
              "next(step);\nnext(step);\nnext(step);\nnext(step);\n5 "
              "call(first, second, third);\nnext(step);\nnext(step);"
              "\nnext(step);\nnext(step);\n10 call(first, second, "
              "third);");
    EXPECT_EQ(read_wide({page(cut), page(turned)}),
              second + " " + third + " " + join(std::vector<std::string>(5, kJoined), " ") + " " +
                  first + " " + second + " " + last + "\n\n5\n10\n\n15\n20");
    // A page too short to show more than one number goes on with the count of the page before:
    // the paragraph runs on over the turn and beside its number.
    // A page of `rows` lines after `cut` that go on with its sentence, the last of them short
    // and numbered `value`, and the lines of both pages in their order.
    const auto page_after_cut = [&](std::size_t rows, int value) {
        std::pair<std::vector<Line>, std::vector<std::string>> made;
        auto& [lines, read] = made;
        for (const Line& line : cut)
            read.push_back(line.text);
        for (std::size_t row = 0; row + 1 < rows; ++row) {
            lines.push_back({kParagraph[(row + 2) % 3]});
            read.push_back(lines.back().text);
        }
        lines.push_back({last, false, value});
        read.push_back(last);
        return made;
    };
    std::vector<Line> short_page;
    std::vector<std::string> short_read;
    std::tie(short_page, short_read) = page_after_cut(5, 15);
    EXPECT_EQ(read_wide({page(cut), page(short_page)}), join(short_read, " ") + "\n\n5\n10\n\n15");
    // The count goes on as well down the right margin, in figures set flush left at 372, and
    // over the turn from one margin to the other, as two-sided pages set their numbers in the
    // outer or the inner margin.
    const auto right_numbered = [&](const std::vector<Line>& lines) {
        std::vector<Line> text = lines;
        std::string numbers;
        for (std::size_t row = 0; row < lines.size(); ++row) {
            text[row].value = 0;
            if (lines[row].value == 0) continue;
            numbers += show(372, 190 - kLineStep * static_cast<double>(row),
                            std::to_string(lines[row].value), 7);
        }
        return page(text) + numbers;
    };
    // Two-sided pages may set their text block further in on one page than on the next: the
    // numbers keep to the text they stand beside.
    const auto set_further_left = [](const std::string& content) {
        return "q 1 0 0 1 -20 0 cm\n" + content + "Q\n";
    };
    const std::tuple<std::string_view, std::string, std::string> margins[] = {
        {"right, then right", right_numbered(cut), right_numbered(short_page)},
        {"right, then left", right_numbered(cut), page(short_page)},
        {"left, then right", page(cut), right_numbered(short_page)},
        {"left, then left further out", page(cut), set_further_left(page(short_page))},
        {"right, then right further in", right_numbered(cut),
         set_further_left(right_numbered(short_page))}};
    for (const auto& [name, before, after] : margins)
        EXPECT_EQ(read_wide({before, after}), join(short_read, " ") + "\n\n5\n10\n\n15") << name;
    // The page before may run on past its last number by less than its step: the number goes
    // on with the count by the lines above it on its page and that step.
    std::vector<Line> run_past;
    std::vector<Line> after_run;
    std::vector<std::string> run_past_read;
    for (std::size_t row = 0; row < 14; ++row) {
        const int value = row == 3 ? 5 : row == 8 ? 10 : 0;
        (row < 10 ? run_past : after_run).push_back({kParagraph[(row + 1) % 3], true, value});
        run_past_read.push_back(kParagraph[(row + 1) % 3]);
    }
    after_run.back() = {last, false, 15};
    run_past_read.back() = last;
    EXPECT_EQ(read_wide({page(run_past), page(after_run)}),
              join(run_past_read, " ") + "\n\n5\n10\n\n15");
    // One that does not go on with the count stays, as an item's number does: one below the
    // last number, or further on than the lines since it could count.
    for (const int value : {3, 40}) {
        short_page.back().value = value;
        EXPECT_EQ(read_wide({page(cut), page(short_page)}),
                  join(std::span(short_read).first(14), " ") + "\n\n5\n10\n\n" +
                      std::to_string(value) + " " + last)
            << value;
    }
    // A count that starts again on each page shows its first number beside the line of the page
    // that it numbers.
    short_page.back().value = 5;
    EXPECT_EQ(read_wide({page(cut), page(short_page)}), join(short_read, " ") + "\n\n5\n10\n\n5");
    // One that stands a step or more below the line it would number is no such count's: it
    // stays, as an item's number does.
    const auto [long_page, long_read] = page_after_cut(12, 5);
    EXPECT_EQ(
        read_wide({page(cut), page(long_page)}),
        join(std::span(long_read).first(long_read.size() - 1), " ") + "\n\n5\n10\n\n5 " + last);
    // Verse numbered every fifth line keeps its numbers on their lines, as it does with more.
    const std::vector<std::string> verse = {"The river runs beneath the bridge of stone,",
                                            "and carries leaves away;",
                                            "the willows bend to hear",
                                            "its song alone,",
                                            "and then the light goes grey.",
                                            "Roses are red,",
                                            "and violets blue;",
                                            "Sugar is sweet,",
                                            "And so are you,",
                                            "and so is the rest."};
    std::vector<Line> poem;
    for (std::size_t row = 0; row < verse.size(); ++row)
        poem.push_back({verse[row], false, row % 5 == 4 ? static_cast<int>(row) + 1 : 0});
    EXPECT_EQ(read_wide({page(poem)}),
              "The river runs beneath the bridge of stone, and carries leaves away;\nthe willows "
              "bend to hear\nits song alone,\n5 and then the light goes grey.\nRoses are "
              "red,\nand violets blue;\nSugar is sweet,\nAnd so are you,\n10 and so is the "
              "rest.");
    // Verse numbered on every line keeps every number where one of its lines runs out to the
    // measure and over: the numbers beside those two lines belong to the page's column.
    std::vector<Line> long_line;
    for (std::size_t row = 0; row < 6; ++row)
        long_line.push_back({verse[row], false, static_cast<int>(row) + 1});
    long_line[2] = {first, true, 3};
    long_line[3] = {last, false, 4};
    EXPECT_EQ(read_wide({page(long_line)}), "1 " + verse[0] + "\n2 " + verse[1] + "\n3 " + first +
                                                "\n4 " + last + "\n5 " + verse[4] + "\n6 " +
                                                verse[5]);
}

TEST(PdfParagraphs, NumbersDownTheRightMarginOfProseAndCommandsStandAside) {
    // A manual numbers every line of its page in small roman figures set flush right in the
    // right margin: two paragraphs and, on lines of their own in a typewriter face, the commands
    // it documents, more of them than the lines of prose. The numbers are the page's, read after
    // its text, and each paragraph runs on beside them.
    const std::vector<std::string> commands = {
        "number_lines(on);",  "number_lines(off);",  "number_by(page);",  "reset_number(1);",
        "put_numbers(left);", "put_numbers(right);", "switch_margins();", "number_every(5);"};
    std::string content;
    std::string expected;
    std::string numbers;
    for (int row = 0; row < 14; ++row) {
        const double y = 190 - kLineStep * row;
        const int of_paragraph = row < 3 ? row : row - 7;
        if (of_paragraph >= 0 && of_paragraph < 3) {
            content += spread_line(kParagraph[static_cast<std::size_t>(of_paragraph)],
                                   of_paragraph < 2, 100, y, "F", 10);
            if (of_paragraph == 0) expected += (row > 0 ? "\n" : "") + kJoined;
        } else {
            const std::string& command =
                commands[static_cast<std::size_t>(row < 7 ? row - 3 : row - 6)];
            content += fmt::format("BT /C 9 Tf 120 {} Td ({}) Tj ET\n", y, command);
            expected += "\n" + command;
        }
        const std::string_view figures = kRomanFigures[static_cast<std::size_t>(row)];
        content += show(374 - helvetica_width(figures, 7), y, figures, 7);
        numbers += "\n" + std::string(figures);
    }
    EXPECT_EQ(read_courier_pages({content}, "/MediaBox [0 0 420 200]"), expected + "\n" + numbers);
}

TEST(PdfParagraphs, ANumberCloseAfterALargerHeadingIsReadWithTheRightMarginsColumn) {
    // Every line is numbered in small figures in the right margin. A heading in larger type runs
    // out so close to its number that the two make one segment: the number is read with the
    // others after the text, and the heading keeps its own words.
    const std::string heading = "2. Numbers down the right margin";
    // Two headings on the fourth and the eighth line, each after a paragraph of three lines,
    // numbered `first` and `second`.
    const auto page = [&](int first, int second) {
        std::string content;
        for (int row = 0; row < 11; ++row) {
            const double y = 190 - kLineStep * row;
            const int line = row % 4;
            if (line == 3) {
                content += show(370 - helvetica_width(heading, 12), y, heading, 12);
            } else {
                content += spread_line(kParagraph[static_cast<std::size_t>(line)], line < 2, 100, y,
                                       "F", 10);
            }
            const int number = row == 3 ? first : row == 7 ? second : row + 1;
            content += show(372, y, std::to_string(number), 7);
        }
        return read_courier_pages({content}, "/MediaBox [0 0 420 200]");
    };
    const std::string text = kJoined + "\n" + heading + "\n" + kJoined + "\n" + heading;
    EXPECT_EQ(page(4, 8), text + "\n" + kJoined + "\n\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11");
    // One that does not count with the column is the heading's own, beside one that does.
    EXPECT_EQ(page(4, 30), text + " 30\n" + kJoined + "\n\n1\n2\n3\n4\n5\n6\n7\n9\n10\n11");
    EXPECT_EQ(page(9, 30), kJoined + "\n" + heading + " 9\n" + kJoined + "\n" + heading + " 30\n" +
                               kJoined + "\n\n1\n2\n3\n5\n6\n7\n9\n10\n11");
}

TEST(PdfParagraphs, NumbersOnEveryBaselineOfAGridStandAsideFromTheText) {
    // A review copy numbers every baseline of its grid in small figures in the left margin, one
    // up a line's step down the page, beside blank space, headings and displays as beside its
    // prose. A heading in larger type starts so close after its number that the two make one
    // segment; its number is read with the others after the text all the same.
    struct Line {
        std::string text;
        bool justify = true;
        double start = 100;
        double size = 10;
        // The number in the margin, where it differs from the count of the grid's baselines.
        int value = 0;
    };
    const auto page = [](const std::vector<Line>& lines) {
        std::string content;
        for (std::size_t row = 0; row < lines.size(); ++row) {
            const Line& line = lines[row];
            const double y = 240 - kLineStep * static_cast<double>(row);
            if (!line.text.empty())
                content += spread_line(line.text, line.justify, line.start, y, "F", line.size);
            content += margin_figures(line.value != 0 ? line.value : static_cast<int>(row) + 1, y);
        }
        return content;
    };
    const auto read_tall = [](const std::string& content) {
        return read_courier_pages({content}, "/MediaBox [0 0 420 260]");
    };
    const std::string& first = kParagraph[0];
    const std::string& second = kParagraph[1];
    const std::string& third = kParagraph[2];
    const std::string last = "and so the paragraph comes to its end.";
    const std::string on = "and so on to the next line of the same sentence that";
    std::vector<Line> grid = {{first},  {second},
                              {third},  {last, false},
                              {""},     {"2. A heading", false, 100, 12},
                              {""},     {first, true, 110},
                              {second}, {"at another width can wrap them anew where it needs,"},
                              {""},     {"x = y + z", false, 200},
                              {""},     {on},
                              {second}, {last, false}};
    std::string numbers;
    for (std::size_t row = 1; row <= grid.size(); ++row)
        numbers += "\n" + std::to_string(row);
    EXPECT_EQ(read_tall(page(grid)), kJoined + " " + last + "\n2. A heading\n" + first + " " +
                                         second + " " + grid[9].text + "\nx = y + z\n" + on + " " +
                                         second + " " + last + "\n" + numbers);
    // A number that does not count with the grid's stays with its heading, and one in the
    // heading's size is the heading's own.
    grid[5].value = 2;
    grid[7] = {"3 Another heading", false, 100, 12};
    const std::string kept = read_tall(page(grid));
    EXPECT_NE(kept.find("\n2 2. A heading\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("\n3 Another heading\n"), std::string::npos) << kept;
}

TEST(PdfParagraphs, NumbersOnAGridOfTheirOwnStandAsideFromTextOnOtherSteps) {
    // A manuscript numbers its pages' grid in small upright figures down the margin, one up at
    // each step of about a line from the top of the text block to its foot, and on from page to
    // page. The text keeps baselines of its own: a title, names, headings and displays in other
    // sizes, and prose at a step of its own, so that most numbers stand between lines or beside
    // blank space. The numbers are read after the text, which joins as it would without them.
    struct Line {
        std::string text;
        double y;
        double size = 10;
        bool justify = true;
        double start = 0;
    };
    // The lines of a column from `left` to `right`, with the grid's numbers from `first` at
    // the column's left, flush right a little before it, from the top of the block to its foot.
    const auto column = [](const std::vector<Line>& lines, double left, double right, int first) {
        std::string content;
        for (const Line& line : lines) {
            const double start = left + line.start;
            const auto spaces = static_cast<double>(std::ranges::count(line.text, ' '));
            const double spacing =
                line.justify ? (right - start - helvetica_width(line.text, line.size)) / spaces : 0;
            content += fmt::format("BT /F {} Tf {} Tw {} {} Td ({}) Tj ET\n", line.size, spacing,
                                   start, line.y, line.text);
        }
        for (int row = 0; row < 28; ++row) {
            const std::string figures = std::to_string(first + row);
            const double y = 340 - 11.2 * row;
            content +=
                show(left - 8 - 0.556 * 7 * static_cast<double>(figures.size()), y, figures, 7);
        }
        return content;
    };
    const std::string& first = kParagraph[0];
    const std::string& second = kParagraph[1];
    const std::string& third = kParagraph[2];
    const std::string last = "and so the paragraph comes to its end.";
    const std::vector<Line> front = {
        {"The Name of the Title", 340, 16, false},
        {"BEN AUTHOR AND ANN OTHER", 309, 11, false},
        {"1. Introduction", 286, 12, false},
        {first, 268},
        {second, 255},
        {third, 242},
        {last, 229, 10, false},
        {"2. Methods", 207, 12, false},
        {first, 189},
        {second, 176},
        {third, 163},
        {first, 150},
        {second, 137},
        {"x = y + z", 119, 10, false, 100},
        {first, 101},
        {second, 88},
        {third, 75},
        {first, 62},
        {second, 49},
    };
    const std::string page_one = column(front, 100, 360, 1);
    // The page turns inside a paragraph, and the count goes on.
    const std::vector<Line> on = {
        {third, 338}, {first, 320}, {second, 307}, {third, 294}, {last, 281, 10, false},
    };
    const std::string page_two = column(on, 100, 360, 29);
    const auto read_wide = [](std::vector<std::string> pages, int width = 420) {
        return read_courier_pages(std::move(pages), fmt::format("/MediaBox [0 0 {} 360]", width));
    };
    const auto numbers = [](int from, int to) {
        std::string text;
        for (int number = from; number <= to; ++number)
            text += "\n" + std::to_string(number);
        return text;
    };
    const std::string methods = kJoined + " " + first + " " + second;
    EXPECT_EQ(read_wide({page_one}),
              "The Name of the Title\nBEN AUTHOR AND ANN OTHER\n"
              "1. Introduction\n" +
                  kJoined + " " + last + "\n2. Methods\n" + methods + "\nx = y + z\n" + methods +
                  "\n" + numbers(1, 28));
    // The numbers of the page before wait for the paragraph that runs on over the turn.
    EXPECT_EQ(read_wide({page_one, page_two}),
              "The Name of the Title\nBEN AUTHOR AND ANN OTHER\n1. Introduction\n" + kJoined + " " +
                  last + "\n2. Methods\n" + methods + "\nx = y + z\n" + methods + " " + third +
                  "\n" + numbers(1, 28) + "\n\n" + kJoined + " " + last + "\n" + numbers(29, 56));
    // Two columns, each with a grid at its left, the second's between the columns.
    const std::vector<Line> paragraph = {
        {first, 332}, {second, 319}, {third, 306}, {last, 293, 10, false},
        {first, 270}, {second, 257}, {third, 244}, {last, 231, 10, false},
    };
    EXPECT_EQ(read_wide({column(paragraph, 40, 300, 1) + column(paragraph, 340, 600, 29)}, 640),
              kJoined + " " + last + "\n" + kJoined + " " + last + "\n\n" + kJoined + " " + last +
                  "\n" + kJoined + " " + last + "\n" + numbers(1, 28) + numbers(29, 56));
    // A listing down the whole page numbers its own lines in small figures, on the baselines
    // of its lines, those of braces alone too: the numbers stay among their lines.
    std::string listing;
    for (int row = 0; row < 28; ++row) {
        const double y = 340 - 11 * row;
        const std::string figures = std::to_string(row + 1);
        listing += show(92 - 0.556 * 5 * static_cast<double>(figures.size()), y, figures, 5) +
                   courier(row % 3 == 0 ? 130 : 142, y,
                           row % 3 == 0   ? "begin"
                           : row % 3 == 1 ? "{"
                                          : "}");
    }
    const std::string kept = read_wide({listing});
    EXPECT_LT(kept.find("28"), kept.rfind("begin")) << kept;
    // So does one that numbers a blank line after each of its lines.
    std::string spaced;
    for (int row = 0; row < 28; ++row) {
        const double y = 340 - 11 * row;
        const std::string figures = std::to_string(row + 1);
        spaced += show(92 - 0.556 * 5 * static_cast<double>(figures.size()), y, figures, 5) +
                  (row % 2 == 0 ? courier(130, y, "begin x = y;") : "");
    }
    const std::string spaced_read = read_wide({spaced});
    EXPECT_LT(spaced_read.find("27"), spaced_read.rfind("begin")) << spaced_read;
}

TEST(PdfParagraphs, FiguresDownAMarginThatKeepNoGridOfItsOwnStayWhereTheyStand) {
    // Prose at a 13-pt step beside a column of small figures flush right in its left margin.
    // Only figures that count up by one at one even step of about a line are a review copy's
    // grid, read after the text: others may be a table's or a list's, and stay in place.
    struct Figures {
        std::string_view shape;
        double step = 11.2;
        int rows = 28;
        // How much one figure goes up on the one above it, and every how many rows the step
        // doubles, if ever.
        int count = 1;
        int skip_every = 0;
        bool grid = false;
    };
    const std::vector<Figures> cases = {
        {.shape = "a grid", .grid = true},
        {.shape = "figures that count up by two", .count = 2},
        {.shape = "figures at an uneven step", .rows = 24, .skip_every = 6},
        {.shape = "figures two and a half lines apart", .step = 26, .rows = 12},
    };
    std::string prose;
    for (int row = 0; row < 22; ++row) {
        const std::string& line = kParagraph[row % 3];
        const double y = 332 - 13 * row;
        const auto spaces = static_cast<double>(std::ranges::count(line, ' '));
        prose += fmt::format("BT /F 10 Tf {} Tw 100 {} Td ({}) Tj ET\n",
                             (360 - 100 - helvetica_width(line)) / spaces, y, line);
    }
    for (const Figures& figures : cases) {
        std::string content = prose;
        std::string numbers;
        double y = 340;
        for (int row = 0; row < figures.rows; ++row) {
            const std::string value = std::to_string(1 + figures.count * row);
            content += show(92 - 0.556 * 7 * static_cast<double>(value.size()), y, value, 7);
            numbers += "\n" + value;
            y -= figures.skip_every > 0 && row % figures.skip_every == figures.skip_every - 1
                     ? 2 * figures.step
                     : figures.step;
        }
        const std::string read = read_courier_pages({content}, "/MediaBox [0 0 420 360]");
        // Read aside, every figure comes after the text, in the column's order.
        const bool aside = read.ends_with(numbers) &&
                           read.find_first_of("0123456789") == read.size() - numbers.size() + 1;
        EXPECT_EQ(aside, figures.grid) << figures.shape << "\n" << read;
    }
}

TEST(PdfParagraphs, NumbersOnEveryLineOfContentsStandAsideFromTheEntries) {
    // A manual numbers every line of its pages, its contents too, in small figures so close
    // before the entries that each starts the segment of its entry: the numbers are read after
    // the contents, not as words of the entries, which keep the numbers of their sections. The
    // entries are known as entries by their sections' numbers, by their leaders or by their
    // pages set flush right.
    struct Entry {
        std::string text;
        // The page, set flush right apart from the entry, where it has one.
        std::string page;
        // Whether the line counts, as a heading or a title block above may not.
        bool counted = true;
    };
    const auto read = [](const std::vector<Entry>& entries) {
        std::string content;
        int count = 0;
        for (std::size_t row = 0; row < entries.size(); ++row) {
            // The heading and each chapter stand a little apart from the entries above them.
            const double y = 190 - 14 * static_cast<double>(row) - (row > 0 ? 6 : 0);
            const Entry& entry = entries[row];
            content += show(entry.text.find('.') == 1 ? 112 : 100, y, entry.text);
            if (!entry.page.empty())
                content += show(340 - helvetica_width(entry.page), y, entry.page);
            if (!entry.counted) continue;
            const std::string figures = std::to_string(++count);
            content += show(92 - 0.556 * 7 * static_cast<double>(figures.size()), y, figures, 7);
        }
        return read_courier_pages({content}, "/MediaBox [0 0 420 200]");
    };
    const auto lines = [](const std::vector<Entry>& entries) {
        std::string text;
        std::string numbers;
        int count = 0;
        for (std::size_t row = 0; row < entries.size(); ++row) {
            text += (row > 0 ? "\n" : "") + entries[row].text +
                    (entries[row].page.empty() ? "" : " " + entries[row].page);
            if (entries[row].counted) numbers += "\n" + std::to_string(++count);
        }
        return text + "\n" + numbers;
    };
    const std::vector<Entry> sections = {{"Contents"},
                                         {"1 Introduction 2"},
                                         {"1.1 Basics . . . . . . . . . . . . . . . . . 3"},
                                         {"1.2 More of the same . . . . . . . . . . . 4"},
                                         {"2 Methods 5"},
                                         {"2.1 The first way . . . . . . . . . . . . . 6"},
                                         {"2.2 The second way . . . . . . . . . . . 8"},
                                         {"3 Results 9"}};
    EXPECT_EQ(read(sections), lines(sections)) << "sections";
    const std::vector<Entry> leaders = {{"Contents"},
                                        {"Preface . . . . . . . . . . . . . . . . . . . 2"},
                                        {"Introduction . . . . . . . . . . . . . . . 3"},
                                        {"Of the first way . . . . . . . . . . . . 5"},
                                        {"Of the second way . . . . . . . . . . . 8"},
                                        {"Results . . . . . . . . . . . . . . . . . . . 9"}};
    EXPECT_EQ(read(leaders), lines(leaders)) << "leaders";
    const std::vector<Entry> pages = {{"Contents"},
                                      {"Preface", "2"},
                                      {"Introduction", "3"},
                                      {"Of the first way", "5"},
                                      {"Of the second way", "8"},
                                      {"Results", "9"}};
    EXPECT_EQ(read(pages), lines(pages)) << "pages";
    // A part's heading that the count passes over, as it may the lines of a title block, leaves
    // the numbers one up a line down the others.
    std::vector<Entry> passed = sections;
    passed.insert(passed.begin() + 4, {"Part Two", "", false});
    EXPECT_EQ(read(passed), lines(passed)) << "a heading passed over";
}

/// Lines of 10-point Helvetica from 100 points across, a line's step apart down from 180, each
/// but the last spread to end at 360, with what `beside(line, baseline)` shows beside each.
std::string justified_block(std::span<const std::string> lines,
                            const std::function<std::string(std::size_t, double)>& beside) {
    std::string content;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const std::string& text = lines[line];
        const double y = 180 - kLineStep * static_cast<double>(line);
        const auto spaces = static_cast<double>(std::ranges::count(text, ' '));
        const double spacing =
            line + 1 == lines.size() ? 0 : (260 - helvetica_width(text)) / spaces;
        if (line + 1 < lines.size()) {
            EXPECT_GT(spacing, 0) << text;
        }
        content += fmt::format("BT /F 10 Tf {} Tw 100 {} Td ({}) Tj ET\n", spacing, y, text);
        content += beside(line, y);
    }
    return content;
}

TEST(PdfParagraphs, NumberedProseRunsOnBesideTheNumberedListingItHolds) {
    // Documented code numbered line by line in 6-point figures: the commentary, justified from
    // x = 100 to 390, has its numbers set flush right at 92, and the listing between its two
    // paragraphs, in a typewriter face, has its own count set flush right nearer to its text, at
    // 96, so that the one-figure numbers of the commentary and the listing's start together.
    // The listing's lines at 100 take their numbers into their segments; those indented to 120
    // stand a gutter clear of theirs.
    const std::vector<std::string> above = {
        "The float routine puts penalties between the lines while the",
        "page is being built, so its counter is reset with care before it",
        "goes on, or each float placed in a paragraph doubles the number",
        "of its line. The reset is therefore done once, where the page is", "shipped out."};
    const std::vector<std::string> below = {
        "Here the values are local to the group that the output routine",
        "runs in, so that a change made while a page is built is undone",
        "once it is shipped out, and no line is counted twice on a page,",
        "as the package promises."};
    const std::vector<std::pair<int, std::string>> code = {{0, "void reset_count(page& p) {"},
                                                           {1, "p.penalty = 0;"},
                                                           {1, "p.lines = 0;"},
                                                           {1, "p.floats = 0;"},
                                                           {1, "p.marks = 0;"},
                                                           {1, "p.notes = 0;"},
                                                           {1, "p.depth = 0;"},
                                                           {0, "}"}};
    const auto number = [](double end, double y, int value) {
        const std::string figures = std::to_string(value);
        return show(end - helvetica_width(figures, 6), y, figures, 6);
    };
    // The page with its commentary set in Helvetica, or in the typewriter face as more code.
    const auto page = [&](bool prose) {
        const auto lines = [&](const std::vector<std::string>& paragraph, int first, double& y) {
            std::string content;
            for (std::size_t line = 0; line < paragraph.size(); ++line, y -= kLineStep) {
                content += number(92, y, first + static_cast<int>(line));
                if (!prose) {
                    content += courier(100, y, paragraph[line]);
                } else {
                    content += line + 1 < paragraph.size() ? justified(100, 390, y, paragraph[line])
                                                           : show(100, y, paragraph[line]);
                }
            }
            return content;
        };
        double y = 280;
        std::string content = lines(above, 5, y);
        for (std::size_t line = 0; line < code.size(); ++line, y -= kLineStep) {
            content += number(96, y, 31 + static_cast<int>(line)) +
                       fmt::format("BT /C 9 Tf {} {} Td ({}) Tj ET\n", 100 + 20 * code[line].first,
                                   y, code[line].second);
        }
        return read_courier_pages({content + lines(below, 10, y)}, "/MediaBox [0 0 520 300]");
    };
    std::string listing;
    for (std::size_t line = 0; line < code.size(); ++line)
        listing += fmt::format("\n{} {}", 31 + line, code[line].second);
    // The commentary's lines run on into its two paragraphs, its numbers read after them; the
    // listing keeps its lines, each with its number.
    EXPECT_EQ(page(true), join(above, " ") + listing + "\n" + join(below, " ") +
                              "\n\n5\n6\n7\n8\n9\n10\n11\n12\n13");
    // Where the commentary is code too, every line keeps its number and its break.
    std::string all_code;
    for (std::size_t line = 0; line < above.size(); ++line)
        all_code += fmt::format("{}{} {}", line > 0 ? "\n" : "", 5 + line, above[line]);
    all_code += listing;
    for (std::size_t line = 0; line < below.size(); ++line)
        all_code += fmt::format("\n{} {}", 10 + line, below[line]);
    EXPECT_EQ(page(false), all_code);
}

TEST(PdfParagraphs, NumberedProseRunsOnUnderAPageNumberStartingWithItsNumbers) {
    // A paragraph numbered line by line in 7-point figures set flush right at 92, under a page
    // number at the head that starts where the one-figure numbers do: lined up by their starts,
    // the numbers take in the page's and count down from it to the first line's; lined up by
    // their ends, they are the paragraph's own.
    const std::vector<std::string> lines = {
        "The package lets you do some unusual things in a document. For",
        "example you can have lines numbered and there are several levels",
        "of notes. You can label lines within the numbered text and refer",
        "to them outside. Do not try to use any notes in the margin within",
        "the numbered portions of the text."};
    std::string content = show(88, 290, "174") + show(380, 290, "Examples");
    double y = 250;
    for (std::size_t line = 0; line < lines.size(); ++line, y -= kLineStep) {
        const std::string figures = std::to_string(line + 1);
        content += show(92 - helvetica_width(figures, 7), y, figures, 7);
        content += line + 1 < lines.size() ? justified(100, 390, y, lines[line])
                                           : show(100, y, lines[line]);
    }
    EXPECT_EQ(read_courier_pages({content}, "/MediaBox [0 0 420 300]"),
              "174\nExamples\n" + join(lines, " ") + "\n\n1\n2\n3\n4\n5");
}

/// Verse whose lines are so near one length that most leave no room for the next line's first
/// word, as ragged prose does.
const std::vector<std::string> kEvenVerse = {
    "And all was as it had been long before.",
    "He told them of the hill, the stream, the wall,",
    "Of shadows on the grass, of bells that rang,",
    "And how the evening seemed to still them all,",
    "And how the birds fell silent as they sang.",
    "They listened till the candle burned away,",
    "Then one by one they climbed the narrow stair,",
    "And slept until the coming of the day,",
    "When he would rise again and wander there.",
    "So passed the years upon that quiet land,",
    "And still the shepherd walks the hill at morn,",
    "His staff of oak held lightly in his hand.",
};

TEST(PdfParagraphs, VerseNumberedInTheRightMarginKeepsItsLines) {
    // Verse whose every fifth line is numbered in small figures flush right far out in the
    // margin: each number is read after its line, and the lines on either side of it are judged
    // as lines of one stanza, each kept on its own.
    const auto page = [](const std::vector<std::string>& poem, bool numbered) {
        std::string content;
        for (std::size_t line = 0; line < poem.size(); ++line) {
            const double y = 280 - kLineStep * static_cast<double>(line);
            content += show(100, y, poem[line]);
            const std::string figures = std::to_string(line + 1);
            if (numbered && (line + 1) % 5 == 0)
                content += show(404 - helvetica_width(figures, 7), y, figures, 7);
        }
        return read_courier_pages({content}, "/MediaBox [0 0 440 300]");
    };
    const auto with_numbers = [](const std::vector<std::string>& poem) {
        std::string text;
        for (std::size_t line = 0; line < poem.size(); ++line) {
            text += (line > 0 ? "\n" : "") + poem[line];
            if ((line + 1) % 5 == 0) text += "\n" + std::to_string(line + 1);
        }
        return text;
    };
    // Lines that fall short of the longest by various amounts, which keep their breaks
    // unnumbered too.
    const std::vector<std::string> ragged = {"Beneath the pale and slowly waking skies.",
                                             "He took his staff and went along the way,",
                                             "Where once his father walked before the dawn,",
                                             "And found the stones that marked the close of day,",
                                             "The little wall, the gate, the narrow lawn.",
                                             "There stood the tree whose branches bent so low",
                                             "That children climbed it in the summer heat,",
                                             "And there the stream ran softly, and so slow",
                                             "It scarcely moved the grasses at his feet.",
                                             "He sat and watched the shadows come and go,",
                                             "And heard the bells ring faintly from the town,",
                                             "And thought of all the years he used to know,"};
    EXPECT_EQ(page(ragged, false), join(ragged, "\n"));
    EXPECT_EQ(page(ragged, true), with_numbers(ragged));
    // Lines of nearly one length: the numbers left beside them tell verse.
    EXPECT_EQ(page(kEvenVerse, true), with_numbers(kEvenVerse));
}

TEST(PdfParagraphs, VerseNumberedWithTheSideOfAParallelTextKeepsItsLines) {
    // The translation of a parallel edition, its long lines carried on indented, numbered every
    // second line in small figures far out in the margin, each number marked with the side of
    // the text: the numbers are read after their lines, and the lines of verse stay apart.
    const struct {
        double indent;
        const char* text;
        int number;
    } lines[] = {{0, "Thanks to God - and to Tacque", 0},
                 {20, "Thibaud", 0},
                 {0, "Who made me drink so much cold", 2},
                 {20, "water,", 0},
                 {0, "Put me underground instead of", 0},
                 {20, "higher up", 0},
                 {0, "And made me eat such bitter fruit,", 4},
                 {0, "In chains . . . When I think of this,", 0},
                 {0, "I pray for him - et reliqua;", 6},
                 {0, "May God grant him (yes, by God)", 0},
                 {0, "What I think . . . et cetera.", 8}};
    double longest = 0;
    for (const auto& line : lines)
        longest = std::max(longest, line.indent + helvetica_width(line.text));
    std::string content;
    double y = 280;
    for (const auto& [indent, text, number] : lines) {
        content += show(100 + indent, y, text);
        if (number > 0) content += show(100 + longest + 17, y, fmt::format("{}r", number), 7);
        y -= kLineStep;
    }
    const std::string text = read_courier_pages({content}, "/MediaBox [0 0 440 300]");
    EXPECT_NE(text.find("When I think of this,\nI pray for him"), std::string::npos) << text;
    EXPECT_NE(text.find("(yes, by God)\nWhat I think"), std::string::npos) << text;
    EXPECT_NE(text.find("bitter fruit,\n4r\nIn chains"), std::string::npos) << text;
}

TEST(PdfParagraphs, VerseNumberedInTheLeftMarginKeepsItsLines) {
    // Every second line numbered in small figures in the margin before the text, set apart from
    // it: each number is read at the start of its line, and the lines stay verse.
    std::string content;
    std::string text;
    for (std::size_t line = 0; line < kEvenVerse.size(); ++line) {
        const double y = 280 - kLineStep * static_cast<double>(line);
        content += show(100, y, kEvenVerse[line]);
        const std::string figures = std::to_string(line + 1);
        const bool numbered = (line + 1) % 2 == 0;
        if (numbered) content += show(88 - helvetica_width(figures, 7), y, figures, 7);
        text += (line > 0 ? "\n" : "") + (numbered ? figures + " " : "") + kEvenVerse[line];
    }
    EXPECT_EQ(read_courier_pages({content}, "/MediaBox [0 0 440 300]"), text);
    // Justified prose numbered so, the number beside a paragraph's last line: its lines fill
    // the measure and run on into the numbered one.
    const std::vector<std::string> prose = wrapped(
        "The lines of a paragraph that is printed across the page run on into one another, so "
        "that a hand that writes them at another width can wrap them anew where it needs to, "
        "and an edition numbers every fifth of them in the margin.",
        240, 10);
    ASSERT_EQ(prose.size(), 5U);
    std::string numbered = justified(join(prose, " "), 100, 280, 240) +
                           show(88 - helvetica_width("5", 7), 280 - 4 * kLineStep, "5", 7) +
                           justified(kJoined, 100, 280 - 5 * kLineStep, 240);
    EXPECT_EQ(read_courier_pages({numbered}, "/MediaBox [0 0 440 300]"),
              join(std::span(prose).first(4), " ") + " 5 " + prose[4] + "\n" + kJoined);
}

TEST(PdfParagraphs, ALoneNumberBesideALineWithinAParagraphIsReadApart) {
    // An edition numbers every fifth line in small figures in the margin, so that the last lines
    // of a chapter, on a page of their own, show one number or two, and dates a line in the
    // right margin. Beside a line that the justified line above runs into, a number counts
    // lines, not paragraphs: it is read after the text, and the words cut at its line's ends are
    // whole. Beside a paragraph's first line it may number the paragraph, and stays with it.
    const std::vector<std::string> lines = {
        "Aenean condimentum, leo vitae convallis porta, in ia-",
        "culis nulla ligula vitae quam. Fusce at vehicula Maece-",
        "nas scelerisque non est non luctus. Aliquam erat volutpat.",
        "Donec fermentum mauris sit amet nulla semper lacinia.",
    };
    const auto page = [&](std::size_t numbered, int number, bool left = true) {
        const std::string content =
            justified_block(lines, [&](std::size_t line, double y) -> std::string {
                if (line != numbered) return "";
                const std::string figures = std::to_string(number);
                const double width = 0.556 * 7 * static_cast<double>(figures.size());
                return show(left ? 92 - width : 372, y, figures, 7);
            });
        return read_courier_pages({content}, "/MediaBox [0 0 420 200]");
    };
    const std::string whole =
        "Aenean condimentum, leo vitae convallis porta, in iaculis nulla ligula vitae quam. Fusce "
        "at vehicula Maecenas scelerisque non est non luctus. Aliquam erat volutpat. Donec "
        "fermentum mauris sit amet nulla semper lacinia.";
    EXPECT_EQ(page(1, 15), whole + "\n\n15");
    EXPECT_EQ(page(2, 25), whole + "\n\n25");
    EXPECT_EQ(page(1, 1254, false), whole + "\n\n1254");
    EXPECT_EQ(page(0, 3), "3 " + whole);
}

TEST(PdfParagraphs, ANumberedHeadingSetOnTwoLinesIsOneHeading) {
    // Pages of justified text; on the last, over it, a heading in larger type whose second line
    // hangs under the text after its number: its first line falls short of the text's measure,
    // as the heading's own setting broke it, and runs on.
    const std::vector<std::string> lines = {
        "Aenean condimentum, leo vitae convallis porta, in",
        "iaculis nulla ligula vitae quam. Fusce at vehicula",
        "Maecenas scelerisque non est non luctus. Aliquam",
        "erat volutpat, donec fermentum mauris sit amet",
        "nulla semper lacinia anno domini superius dicto.",
    };
    const std::string text = justified_block(lines, [](std::size_t, double) { return ""; });
    const std::string heading = show(100, 220, "24", 14) +
                                show(124, 220, "How To Import Pages", 14) +
                                show(124, 202, "From Others", 14);
    const std::string whole =
        "Aenean condimentum, leo vitae convallis porta, in iaculis nulla ligula vitae quam. Fusce "
        "at vehicula Maecenas scelerisque non est non luctus. Aliquam erat volutpat, donec "
        "fermentum mauris sit amet nulla semper lacinia anno domini superius dicto.";
    EXPECT_EQ(read_courier_pages({text, text, heading + text}, "/MediaBox [0 0 420 240]"),
              whole + "\n\n" + whole + "\n\n24 How To Import Pages From Others\n" + whole);
}

TEST(PdfParagraphs, AFigureInTheRightMarginBesideNumberedLinesIsReadAsANote) {
    // An edition numbers every third line in the left margin and dates a passage in the right:
    // the date is a note on its line, read before the passage as the margin's notes are, and
    // not one more number among the line numbers after it.
    const std::vector<std::string> lines = {
        "Aenean condimentum, leo vitae convallis porta, in",
        "iaculis nulla ligula vitae quam. Fusce at vehicula",
        "Maecenas scelerisque non est non luctus. Aliquam",
        "erat volutpat, donec fermentum mauris sit amet",
        "nulla semper lacinia anno domini superius dicto",
        "praefertur, quod in carta nostra continetur et in",
        "libro vitae scriptum est, sicut in priore parte",
        "legitur apud fratres qui in claustro morantur",
        "usque ad diem hodiernum.",
    };
    const std::string content = justified_block(lines, [](std::size_t line, double y) {
        std::string beside;
        if (line % 3 == 2) {
            const std::string figures = std::to_string(line + 1);
            beside += show(92 - 0.556 * 7 * static_cast<double>(figures.size()), y, figures, 7);
        }
        if (line == 4) beside += show(372, y, "1254", 7);
        return beside;
    });
    EXPECT_EQ(
        read_courier_pages({content}, "/MediaBox [0 0 420 200]"),
        "1254\n\n"
        "Aenean condimentum, leo vitae convallis porta, in iaculis nulla ligula vitae quam. "
        "Fusce at vehicula Maecenas scelerisque non est non luctus. Aliquam erat volutpat, "
        "donec fermentum mauris sit amet nulla semper lacinia anno domini superius dicto "
        "praefertur, quod in carta nostra continetur et in libro vitae scriptum est, sicut in "
        "priore parte legitur apud fratres qui in claustro morantur usque ad diem "
        "hodiernum.\n\n3\n6\n9");
}

TEST(PdfParagraphs, ALadderOfNumbersSetOffTheLinesOfAParagraphIsReadAfterIt) {
    // Paragraphs in a box numbered line by line by a ladder drawn beside them: 6-point figures
    // flush right at 90, one to each line and spaced as the lines are, but set half a line below
    // them, so that each stands on a baseline of its own. Where half a line's space parts two
    // paragraphs, the ladder goes on as it was, and its numbers fall on the second's lines.
    const std::vector<std::string> lines = {
        "Aenean condimentum, leo vitae convallis porta, in",
        "iaculis nulla ligula vitae quam. Fusce at vehicula",
        "Maecenas scelerisque non est non luctus. Aliquam",
        "erat volutpat, donec fermentum mauris sit amet",
        "nulla semper lacinia anno domini.",
        "Praefertur, quod in carta nostra continetur et in",
        "libro vitae scriptum est, sicut in priore parte",
        "legitur apud fratres qui in claustro morantur",
        "usque ad diem hodiernum.",
    };
    const auto page = [&](double parted) {
        std::string content;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            const double y = 180 - kLineStep * static_cast<double>(line);
            const std::string& text = lines[line];
            const auto spaces = static_cast<double>(std::ranges::count(text, ' '));
            const double spacing =
                line == 4 || line == 8 ? 0 : (260 - helvetica_width(text)) / spaces;
            content += fmt::format("BT /F 10 Tf {} Tw 100 {} Td ({}) Tj ET\n", spacing,
                                   line > 4 ? y - parted : y, text);
            const std::string figures = std::to_string(13 + line);
            content += show(90 - helvetica_width(figures, 6), y - kLineStep / 2, figures, 6);
        }
        return read_courier_pages({content}, "/MediaBox [0 0 420 200]");
    };
    const std::string first =
        "Aenean condimentum, leo vitae convallis porta, in iaculis nulla ligula vitae quam. "
        "Fusce at vehicula Maecenas scelerisque non est non luctus. Aliquam erat volutpat, "
        "donec fermentum mauris sit amet nulla semper lacinia anno domini.";
    const std::string second =
        "Praefertur, quod in carta nostra continetur et in libro vitae scriptum est, sicut in "
        "priore parte legitur apud fratres qui in claustro morantur usque ad diem hodiernum.";
    const std::string numbers = "\n\n13\n14\n15\n16\n17\n18\n19\n20\n21";
    EXPECT_EQ(page(0), first + "\n" + second + numbers);
    EXPECT_EQ(page(kLineStep / 2), first + "\n" + second + numbers);
}

TEST(PdfParagraphs, NumberedProseRunsOnPastTheUnnumberedLinesOfItsDisplays) {
    // Prose justified from x = 100 to 390 and numbered on every line in 5-point figures set
    // flush right at 90, with a display after each of its first two paragraphs, centred in the
    // measure and left without numbers: one line after the first, two after the second, as the
    // numerator and the line of a fraction. Two of the seven steps of the count pass over them.
    const std::vector<std::vector<std::string>> paragraphs = {
        {"The field of a charge falls off with the square of the distance",
         "from it, and the work done in bringing a second charge in from",
         "far away is stored in the space between the two."},
        {"Integer euismod imperdiet turpis, ut nec leo nec diam imperdiet",
         "lacinia; nulla malesuada risus ut urna, aenean pretium velit sit",
         "amet metus, where the sum of the two is taken."},
        {"Donec tempus neque vitae est, aenean egestas odio sed risus, in",
         "hac habitasse platea dictumst."}};
    const std::vector<std::vector<std::string>> displays = {{"E = m c"}, {"d B", "d t"}};
    std::string content;
    double y = 280;
    int number = 1;
    for (std::size_t at = 0; at < paragraphs.size(); ++at) {
        const std::vector<std::string>& paragraph = paragraphs[at];
        for (std::size_t line = 0; line < paragraph.size(); ++line, y -= kLineStep) {
            const std::string figures = std::to_string(number++);
            content += show(90 - helvetica_width(figures, 5), y, figures, 5);
            content += line + 1 < paragraph.size() ? justified(100, 390, y, paragraph[line])
                                                   : show(100, y, paragraph[line]);
        }
        if (at == displays.size()) break;
        y -= kLineStep / 2;
        for (const std::string& line : displays[at]) {
            content += show(245 - helvetica_width(line) / 2, y, line);
            y -= kLineStep;
        }
        y -= kLineStep / 2;
    }
    const std::string text = read_courier_pages({content}, "/MediaBox [0 0 520 300]");
    EXPECT_EQ(text, join(paragraphs[0], " ") + "\nE = m c\n" + join(paragraphs[1], " ") +
                        "\nd B\nd t\n" + join(paragraphs[2], " ") + "\n\n1\n2\n3\n4\n5\n6\n7\n8");
}

TEST(PdfParagraphs, NumbersOfParagraphsInTheMarginStayWithTheirParagraphs) {
    // Clauses numbered in turn in 5-point figures set flush right at 90, their first lines
    // justified from x = 100 to 390: the lines after a clause's first are not displays, though
    // the last ends short of the measure, or all start deeper in, so the numbers count clauses,
    // not lines, and stay with them.
    const std::vector<std::vector<std::string>> clauses = {
        {"The tenant shall keep the rooms and the fittings in them in good",
         "order and shall pay for any damage to them,", "and clean throughout the term."},
        {"The landlord shall insure the building against loss by fire and",
         "shall rebuild it at his own cost where it is", "lost or damaged by fire."},
        {"Either party may end this lease by notice in writing given to the",
         "other not less than three months before the", "end of a year of the term."},
        {"Any notice is served when it is left at the address of the party",
         "named above or sent there by registered post", "to that address."}};
    const struct {
        const char* name;
        double start;  // where the lines after a clause's first start
        bool full;     // whether a full line set in so comes before the last
    } cases[] = {{"last lines short", 100, false}, {"lines set in under the first", 150, true}};
    for (const auto& c : cases) {
        std::string content;
        std::string expected;
        double y = 280;
        for (std::size_t at = 0; at < clauses.size(); ++at) {
            const std::string figures = std::to_string(at + 1);
            const std::vector<std::string>& clause = clauses[at];
            content += show(90 - helvetica_width(figures, 5), y, figures, 5);
            content += justified(100, 390, y, clause[0]);
            expected += (at == 0 ? "" : "\n") + figures + " " + clause[0];
            y -= kLineStep;
            if (c.full) {
                content += justified(c.start, 390, y, clause[1]);
                y -= kLineStep;
            }
            content += show(c.start, y, clause[2]);
            // A block set in runs on within itself.
            expected += "\n" + (c.full ? clause[1] + " " : "") + clause[2];
            y -= kLineStep * 1.5;
        }
        EXPECT_EQ(read_courier_pages({content}, "/MediaBox [0 0 520 300]"), expected) << c.name;
    }
}

TEST(PdfParagraphs, NumberedProseOfShortParagraphsRunsOn) {
    // Prose justified from x = 100 to 390, numbered on every line in 5-point figures set flush
    // right at 90.
    struct Line {
        std::string text;
        int number;
        bool full = false;
    };
    const auto page = [](const std::vector<Line>& lines) {
        std::string content;
        double y = 380;
        for (const Line& line : lines) {
            const std::string figures = std::to_string(line.number);
            content += show(90 - helvetica_width(figures, 5), y, figures, 5);
            content += line.full ? justified(100, 390, y, line.text) : show(100, y, line.text);
            y -= kLineStep;
        }
        return read_courier_pages({content}, "/MediaBox [0 0 520 400]");
    };
    // Paragraphs of two lines each, one full and one short, under a heading: only four of the
    // nine lines of prose end together with another.
    const std::string short_paragraphs = page({
        {"Fields and their sources", 1},
        {"The field of a charge falls off with the square of the distance", 2, true},
        {"from it and no further.", 3},
        {"Integer euismod imperdiet turpis, ut nec leo nec diam imperdiet", 4, true},
        {"lacinia, nulla malesuada.", 5},
        {"Donec tempus neque vitae est, aenean egestas odio sed risus, in", 6, true},
        {"hac habitasse platea dictumst.", 7},
        {"Vivamus sodales elementum neque, vivamus dignissim accumsan", 8, true},
        {"sed at enim purus.", 9},
    });
    EXPECT_EQ(short_paragraphs,
              "Fields and their sources\n"
              "The field of a charge falls off with the square of the distance from it and no "
              "further.\n"
              "Integer euismod imperdiet turpis, ut nec leo nec diam imperdiet lacinia, nulla "
              "malesuada.\n"
              "Donec tempus neque vitae est, aenean egestas odio sed risus, in hac habitasse "
              "platea dictumst.\n"
              "Vivamus sodales elementum neque, vivamus dignissim accumsan sed at enim purus.\n"
              "\n1\n2\n3\n4\n5\n6\n7\n8\n9");
}

TEST(PdfParagraphs, NumberedProseRunsOnPastAListingNumberedOnItsOwn) {
    // Prose justified from x = 100 to 390, numbered on every third line and then on every line
    // in 5-point figures set flush right at 90. Two listings in the typewriter face stand
    // between and a third after, their lines numbered in a count of their own flush left at 84
    // in the same margin, the last line of the third left blank.
    struct Line {
        std::string text;
        std::optional<int> number;
        bool code = false;
    };
    const std::vector<Line> lines = {
        {"The field of a charge falls off with the square of the distance", 1},
        {"from it, and the work done in bringing a second charge in from", {}},
        {"far away is stored in the space between the two, as follows:", {}},
        {"let field = charge;", 120, true},
        {"show(field);", 121, true},
        {"Integer euismod imperdiet turpis, ut nec leo nec diam imperdiet", 4},
        {"lacinia; nulla malesuada risus ut urna, aenean pretium velit sit", {}},
        {"amet metus, where the sum of the two is taken in this way:", {}},
        {"let sum = one + two;", 122, true},
        {"show(sum);", 123, true},
        {"Donec tempus neque vitae est, aenean egestas odio sed risus, in", 7},
        {"hac habitasse platea dictumst, vivamus sodales elementum neque", 8},
        {"and dignissim accumsan neque, sed at enim vestibulum nonummy", 9},
        {"interdum purus.", 10},
        {"show(field + sum);", 124, true},
        {"", 125, true},
    };
    std::string content;
    double y = 380;
    for (std::size_t at = 0; at < lines.size(); ++at, y -= kLineStep) {
        const Line& line = lines[at];
        const std::string figures = line.number ? std::to_string(*line.number) : "";
        if (line.code) {
            content += show(84, y, figures, 5) + courier(110, y, line.text);
            continue;
        }
        if (line.number) content += show(90 - helvetica_width(figures, 5), y, figures, 5);
        content += line.number == 10 ? show(100, y, line.text) : justified(100, 390, y, line.text);
    }
    EXPECT_EQ(read_courier_pages({content}, "/MediaBox [0 0 520 400]"),
              "The field of a charge falls off with the square of the distance from it, and the "
              "work done in bringing a second charge in from far away is stored in the space "
              "between the two, as follows:\n"
              "120 let field = charge;\n121 show(field);\n"
              "Integer euismod imperdiet turpis, ut nec leo nec diam imperdiet lacinia; nulla "
              "malesuada risus ut urna, aenean pretium velit sit amet metus, where the sum of the "
              "two is taken in this way:\n"
              "122 let sum = one + two;\n123 show(sum);\n"
              "Donec tempus neque vitae est, aenean egestas odio sed risus, in hac habitasse "
              "platea dictumst, vivamus sodales elementum neque and dignissim accumsan neque, sed "
              "at enim vestibulum nonummy interdum purus.\n"
              "124 show(field + sum);\n125\n\n1\n4\n7\n8\n9\n10");
}

TEST(PdfParagraphs, NumbersOfExercisesOverCentredFormulasStayWithTheirExercises) {
    // Exercises numbered in turn, their numbers set flush right at 90 in the margin, each one
    // full line justified from x = 100 to 390 over a formula centred in the measure. Every
    // numbered line stands alone between two formulas: nothing shows a count of lines that
    // passes over the formulas, so the numbers count exercises and stay with them.
    const std::vector<std::string> exercises = {
        "Show that the sum of the first odd numbers, taken in turn, is a square",
        "Find every real value of the unknown for which the equation holds",
        "Prove that the product of two sums of squares is again such a sum",
        "Find the limit of the sequence whose terms are given by the formula",
        "Show that the function defined below is continuous at every point of"};
    const std::vector<std::string> formulas = {"1 - 3 - 5 - 7 = 16", "x - 2 = 3 x - 4",
                                               "(a - b)(c - d) = e - f", "a = 1 - 1 / n",
                                               "f(x) = x / (1 - x)"};
    for (const double size : {5.0, 10.0}) {
        std::string content;
        std::string expected;
        double y = 280;
        for (std::size_t at = 0; at < exercises.size(); ++at) {
            const std::string figures = std::to_string(at + 1);
            content += show(90 - helvetica_width(figures, size), y, figures, size);
            content += justified(100, 390, y, exercises[at]);
            y -= kLineStep * 1.5;
            content += show(245 - helvetica_width(formulas[at]) / 2, y, formulas[at]);
            y -= kLineStep * 1.5;
            expected += (at == 0 ? "" : "\n") + figures + " " + exercises[at] + "\n" + formulas[at];
        }
        EXPECT_EQ(read_courier_pages({content}, "/MediaBox [0 0 520 300]"), expected)
            << size << "-point numbers";
    }
}

TEST(PdfParagraphs, LinesRunOnPastNumbersSetOnAGridOfTheirOwn) {
    // Pages of a bill in 11.7 points, their lines 17.9 apart and ending at or before 523, with
    // every fifth line numbered by figures of 9.8 points flush left 37 units past that edge. The
    // numbers stand on a grid of their own, 83.6 apart, so that most of them fall between two
    // lines and none on a line, and the count starts anew on each page. The page's number
    // stands over the text, and a section's number starts its heading.
    constexpr double kSize = 11.7;
    constexpr double kStep = 17.9;
    constexpr double kLeft = 72;
    constexpr double kRight = 523;
    const std::vector<std::string> paragraphs = {
        "Where an appeal lies to the court from any decision of a court of a state, whether in "
        "the exercise of its own jurisdiction or of a jurisdiction that is vested in it by this "
        "law, the appeal shall be brought in the manner that rules of court provide, and the "
        "court may on the hearing of it affirm, reverse or modify the decision, give such "
        "judgment as ought to have been given in the first instance, or remit the matter to the "
        "court below with such directions as it thinks fit. The court may also, on such terms as "
        "it thinks just, receive further evidence on any question of fact, either by oral "
        "examination in court, by affidavit or by deposition taken before an examiner, and may "
        "draw inferences of fact from the evidence that was given in the court below.",
        "No appeal shall be brought from any decision of the court to any other court or body, "
        "whether by special leave or otherwise, and final appellate jurisdiction does not lie "
        "with any council of the crown in respect of such a decision, nor in respect of any "
        "decision of a court of a state that the court has refused leave to hear, or that has "
        "been given in proceedings that were begun after this law comes into force. Every "
        "application for leave to appeal shall be made to the court within the time that rules "
        "of court fix for it, and the court shall not give leave unless it is satisfied that it "
        "is necessary in the interests of justice for the court to hear and determine the "
        "proposed appeal.",
        "Nothing in this section affects an appeal that was brought before this law comes into "
        "force, or the hearing and determination of such an appeal, which shall go on and be "
        "decided as if this law had not been made, and every order or judgment given on such an "
        "appeal shall have effect and may be enforced as it would have been before, subject to "
        "any rules of court that are made for the purpose of carrying this section into effect, "
        "and the court may make such orders as to costs as it thinks just. Where any such appeal "
        "has not been heard within two years after this law comes into force, any party to it "
        "may apply to the court for directions, and the court may give such directions as it "
        "thinks fit for the hearing of the appeal or for its removal into the court, or may "
        "strike it out where no party has taken a step in it within that time.",
    };
    // The lines of a paragraph from `left`, each ending where its next word would not have fitted.
    const auto wrapped = [&](std::string_view text, double left) {
        std::vector<std::string> lines(1);
        for (const std::string_view word : split(text, " ")) {
            std::string longer =
                lines.back().empty() ? std::string(word) : lines.back() + " " + std::string(word);
            if (helvetica_width(longer, kSize) > kRight - left) {
                lines.emplace_back(word);
            } else {
                lines.back() = std::move(longer);
            }
        }
        return lines;
    };
    // A page numbered `number` over its text, or over the grid where `over_grid` says so, with a
    // section of its first `subsections`, whose lines hang under their text after the mark,
    // justified or ragged as `justify` says, and the grid in the right margin or, flush right
    // as far from the text, in the left.
    constexpr double kHanging = kLeft + 24;
    constexpr double kGrid = kRight + 37;
    struct Setting {
        const char* name;
        bool justify;
        bool over_grid;
        bool grid_left;
    };
    const auto page = [&](const std::string& number, std::size_t subsections,
                          const Setting& setting) {
        std::string content =
            setting.over_grid ? show(kGrid, 800, number, 9.8) : show(290, 800, number, kSize);
        double y = 760;
        const auto line_at = [&](double left, const std::string& text, bool last) {
            const auto spaces = static_cast<double>(std::ranges::count(text, ' '));
            const double spacing = setting.justify && !last
                                       ? (kRight - left - helvetica_width(text, kSize)) / spaces
                                       : 0;
            content += fmt::format("BT /F {} Tf {} Tw {} {} Td ({}) Tj ET\n", kSize, spacing, left,
                                   y, text);
            y -= kStep;
        };
        line_at(kLeft, "1 Appeals to the court", true);
        for (std::size_t at = 0; at < subsections; ++at) {
            content += show(kLeft, y, fmt::format("({})", at + 1), kSize);
            const std::vector<std::string> lines = wrapped(paragraphs[at], kHanging);
            for (std::size_t line = 0; line < lines.size(); ++line)
                line_at(kHanging, lines[line], line + 1 == lines.size());
        }
        for (int number = 5; number <= 35; number += 5) {
            const std::string figures = std::to_string(number);
            const double x = setting.grid_left ? kLeft - 37 - helvetica_width(figures, 9.8) : kGrid;
            content += show(x, 760 - 4.5 * kStep - (number / 5 - 1) * 83.6, figures, 9.8);
        }
        return content;
    };
    // The last page's text ends before its grid does.
    const std::string numbers = "\n\n5\n10\n15\n20\n25\n30\n35";
    const std::string full = "2\n1 Appeals to the court\n(1) " + paragraphs[0] + "\n(2) " +
                             paragraphs[1] + "\n(3) " + paragraphs[2] + numbers;
    const std::string last = "3\n1 Appeals to the court\n(1) " + paragraphs[0] + numbers;
    for (const Setting& setting :
         {Setting{"justified", true, false, false}, Setting{"ragged", false, false, false},
          Setting{"page numbers over the grid", true, true, false},
          Setting{"the grid in the left margin", true, false, true}}) {
        EXPECT_EQ(summary(document::import_text(
                      "test.pdf",
                      TestPdf{.pages = {page("2", 3, setting), page("3", 1, setting)},
                              .page_entries = "/MediaBox [0 0 595 842]"}
                          .bytes(),
                      kDocumentLimits)),
                  full + "\n\n" + last)
            << setting.name;
    }
    // Two pages of another bill as they are set, line by line, its numbers 83.6 apart from the
    // first, whose letters reach down to 179.5 units from the page's top: its lines, 17.9 apart,
    // drift against them, so that some of them stand within two units of a line's baseline and
    // are read on that line, a heading's too. The numbers of its headings and the marks of its
    // clauses stand apart from their text, the headings' at the margin. Each line is given by
    // where its letters reach down to, from the page's top, where it starts and where it ends, a
    // mark's at the end of its text.
    struct Line {
        double bottom;
        double start;
        double end;
        std::string_view text;
    };
    const auto set_line = [](const Line& line, double size) {
        const auto spaces = static_cast<double>(std::ranges::count(line.text, ' '));
        const double spacing =
            spaces == 0 || line.end == 0
                ? 0
                : (line.end - line.start - helvetica_width(line.text, size)) / spaces;
        return fmt::format("BT /F {} Tf {} Tw {} {} Td ({}) Tj ET\n", size, spacing, line.start,
                           842 - line.bottom + 0.2 * size, line.text);
    };
    struct BillPage {
        const char* name;
        double head_at;
        std::string_view number;
        double number_at;
        std::span<const Line> lines;
    };
    const auto bill_page = [&](const BillPage& page, bool with_grid) {
        std::string content =
            set_line({70.6, page.head_at, page.head_at + 162.1, "Migration Amendment Bill 2024"},
                     9.8) +
            set_line({71.2, page.number_at, page.number_at, page.number}, kSize);
        for (const Line& line : page.lines)
            content += set_line(line, kSize);
        for (int figures = 5; with_grid && figures <= 35; figures += 5) {
            const std::string text = std::to_string(figures);
            content += set_line({179.5 + (figures / 5 - 1) * 83.6, 536.8, 536.8, text}, 9.8);
        }
        return summary(document::import_text(
            "test.pdf",
            TestPdf{.pages = {content}, .page_entries = "/MediaBox [0 0 595 842]"}.bytes(),
            kDocumentLimits));
    };
    const Line first_page[] = {
        {107.3, 149.7, 0, "(b)"},
        {107.3, 178.4, 485.6, "a person who holds a visa of a kind that is in force under the"},
        {125.2, 178.4, 358.9, "regulations made for this section."},
        {154.2, 92.1, 0, "9"},
        {154.2, 127.6, 364.2, "Evidence of citizenship to be provided on request"},
        {172.3, 127.6, 503.2,
         "The Minister may, by written notice given to a person who applies for a"},
        {190.2, 127.6, 503.1,
         "certificate under this Part, require the person to give the Minister any"},
        {208.1, 127.6, 503.1,
         "document or other evidence that the Minister reasonably needs in order"},
        {226.1, 127.6, 503.1,
         "to decide the application, and may refuse to consider the application"},
        {244.0, 127.6, 402.7, "until the person has complied with the notice in full."},
        {277.6, 246.9, 348.3, "Part 2 Applications"},
        {317.1, 92.1, 0, "10"},
        {317.1, 127.6, 477.8,
         "Applications for a certificate of status and the fees payable for them"},
        {353.1, 109.5, 0, "(1)"},
        {353.1, 139.0, 485.6,
         "A person may apply to the Minister for a certificate of status in the"},
        {371.0, 139.0, 485.6,
         "form that the Minister approves, and the application must be signed"},
        {389.0, 139.0, 485.6,
         "by the applicant or, where the applicant is a child, by a parent or"},
        {406.9, 139.0, 485.6,
         "guardian of the child, and must come with the fee that the regulations"},
        {424.8, 139.0, 485.6,
         "prescribe and with such evidence of identity as the Minister needs of"},
        {442.7, 139.0, 192.0, "the child:"},
        {465.5, 149.0, 0, "(a)"},
        {465.5, 178.4, 485.6, "a birth certificate or other official record of the date and place"},
        {483.4, 178.4, 485.6, "of birth of the applicant, issued by the authority responsible"},
        {501.3, 178.4, 485.6, "for registering births where the applicant was born or, if"},
        {519.2, 178.4, 482.6, "there is none, a declaration by a parent that sets out each of"},
        {544.6, 173.8, 0, "(i)"},
        {544.6, 200.8, 485.6, "the full name of each parent of the applicant and the"},
        {562.5, 200.8, 485.6, "dates and places of their births, so far as they are"},
        {580.4, 200.8, 485.6, "known to the person who makes the declaration, and"},
        {598.3, 200.8, 397.4, "the grounds on which they are known."},
        {627.3, 92.1, 0, "11"},
        {627.3, 127.6, 502.5,
         "Decision on an application and the period within which it must be made"},
        {663.3, 109.5, 0, "(1)"},
        {663.3, 139.0, 485.6, "The Minister must decide an application under this Part within 90"},
        {681.3, 139.0, 485.6, "days, unless a person is asked for help with regards to evidencing"},
        {699.2, 139.0, 433.9, "the required status, when the period starts again in full."},
        {717.1, 109.5, 0, "(2)"},
        {717.1, 139.0, 485.6,
         "If the Minister does not decide an application within the period that"},
        {735.0, 139.0, 485.6, "subsection (1) provides for, the Minister is taken to have refused"},
        {753.0, 139.0, 485.6, "the application at the end of that period, and the applicant may"},
    };
    const Line second_page[] = {
        {107.3, 139.0, 485.6, "a review of the decision as if it had been made by the Minister on"},
        {125.2, 139.0, 406.0, "the last day of that period under this section of law."},
        {143.1, 109.5, 0, "(3)"},
        {143.1, 139.0, 485.6,
         "The Minister may extend the period for a further period of not more"},
        {161.1, 139.0, 485.6, "than 60 days by written notice given to the applicant before the"},
        {179.0, 139.0, 398.8, "period ends, and may do so more than once a year."},
        {196.9, 109.5, 0, "(4)"},
        {196.9, 139.0, 485.6,
         "A notice under subsection (3) must set out the reasons for which the"},
        {214.9, 139.0, 485.6, "period is extended and the day on which the extended period will"},
        {232.8, 139.0, 316.3, "end, and must be published in full."},
        {261.3, 92.1, 0, "12"},
        {261.3, 127.6, 438.4,
         "Grant of a certificate of status to an applicant who applies for it"},
        {297.4, 109.5, 0, "(1)"},
        {297.4, 139.0, 485.6,
         "The Minister must grant a certificate of status to an applicant if the"},
        {315.3, 139.0, 485.6,
         "Minister is satisfied that the applicant meets the requirements that"},
        {333.2, 139.0, 485.6, "section 10 sets out, that all the evidence given in support of the"},
        {351.2, 139.0, 485.6, "application is genuine and that the applicant is not a person to"},
        {369.1, 139.0, 485.6, "whom section 14 applies, and must give the applicant a written"},
        {387.0, 139.0, 226.4, "notice of grant."},
        {405.0, 109.5, 0, "(2)"},
        {405.0, 139.0, 485.6,
         "A certificate granted under this section is evidence of the status that"},
        {422.9, 139.0, 485.6,
         "it states and of the facts that are stated in it, unless the contrary is"},
        {440.8, 139.0, 252.8, "proved in a court."},
        {458.7, 109.5, 0, "(3)"},
        {458.7, 139.0, 485.6,
         "The Minister must not grant a certificate of status to an applicant if"},
        {476.7, 139.0, 485.6, "the Minister is satisfied that the applicant has given information"},
        {494.6, 139.0, 485.6,
         "that is false or misleading in a material particular, or has failed to"},
        {512.5, 139.0, 289.2, "comply with the following:"},
        {535.2, 149.0, 0, "(a)"},
        {535.2, 178.4, 485.6, "a notice under section 9 that requires the applicant to give"},
        {553.1, 178.4, 485.6, "the Minister any document or any other evidence that the"},
        {571.1, 178.4, 485.6, "Minister needs in order to decide the application, where the"},
        {589.0, 178.4, 485.6, "notice was given at least 28 days before the decision on the"},
        {606.9, 178.4, 221.2, "grant; or"},
        {627.5, 148.4, 0, "(b)"},
        {627.5, 178.4, 485.6, "a requirement of the regulations to attend an interview with"},
        {645.4, 178.4, 485.6, "an officer at a time and place that the officer specifies,"},
        {663.3, 178.4, 485.6, "where the applicant was told of the requirement in writing"},
        {681.3, 178.4, 485.6, "and given a chance to attend at another time and place, or"},
        {699.2, 178.4, 485.6, "to explain in writing why the applicant cannot attend at any"},
        {717.1, 178.4, 328.5, "time or in any place at all."},
        {735.0, 109.5, 0, "(4)"},
        {735.0, 139.0, 485.6, "Subsection (3) does not apply where the applicant is a child under"},
        {753.0, 139.0, 362.4, "the age of 16 years at the time of applying."},
    };
    // With its grid, each page reads as it does without, and the grid's numbers after it.
    for (const BillPage& page : {BillPage{"first page", 341, "8", 95.1, first_page},
                                 BillPage{"second page", 95.1, "9", 497.3, second_page}}) {
        EXPECT_EQ(bill_page(page, true), bill_page(page, false) + numbers) << page.name;
    }
}

TEST(PdfParagraphs, NumbersOnBaselinesOfTheirOwnThatNumberNoLinesStayInPlace) {
    // Numbers alone on their baselines, lined up and going up in equal steps down evenly spaced
    // baselines, as a grid of line numbers in a margin stands, that number no lines: the sizes
    // of a face shown one under the other, with no text beside them, and the numbers of a
    // listing's blank lines, every third, close before where its code starts.
    std::string sizes = show(20, 190, "Arial font", 10);
    double y = 190;
    for (const int size : {8, 10, 12, 14, 16, 18}) {
        y -= 1.2 * size;
        sizes += show(20, y, std::to_string(size), size);
    }
    sizes += show(20, y - 24, "Batang font", 10);
    const std::string_view code[] = {
        "let a = 1;", "let b = 2;", "",           "let c = a;", "let d = b;",
        "",           "let e = c;", "let f = d;", "",           "print(e, f);"};
    std::string listing;
    std::vector<std::string> listing_lines;
    for (std::size_t line = 0; line < std::size(code); ++line) {
        const double baseline = 190 - kLineStep * static_cast<double>(line);
        listing += fmt::format("BT /C 8 Tf 20 {} Td ({}) Tj ET\n", baseline, line + 1);
        if (!code[line].empty())
            listing += fmt::format("BT /C 10 Tf 36 {} Td ({}) Tj ET\n", baseline, code[line]);
        listing_lines.push_back(code[line].empty() ? std::to_string(line + 1)
                                                   : fmt::format("{} {}", line + 1, code[line]));
    }
    // A table's column of figures keeps to its rows, where its last label spans three of them.
    std::string table;
    const std::string_view weights[] = {"Up to 100 g", "Up to 250 g", "Up to 500 g",
                                        "Each further 500 g"};
    for (int row = 0; row < 6; ++row) {
        const double baseline = 190 - 14 * row;
        if (row < 4) table += show(20, baseline, weights[row]);
        const std::string figures = std::to_string(10 * (row + 1));
        table += show(200 - helvetica_width(figures), baseline, figures);
    }
    const ReadCase cases[] = {
        {"sizes of a face", sizes, "Arial font\n8\n10\n12\n14\n16\n18\nBatang font"},
        {"a listing's blank lines", listing, join(listing_lines, "\n")},
        {"a table's column with a label across rows", table,
         "Up to 100 g 10\nUp to 250 g 20\nUp to 500 g 30\nEach further 500 g 40\n50\n60"},
    };
    for (const auto& [name, content, expected] : cases)
        EXPECT_EQ(read_courier_pages({content}), expected) << name;
}

TEST(PdfParagraphs, ADropCapStartsTheFirstWordOfItsParagraph) {
    // A large first letter stands beside the first lines of its paragraph, which start right of
    // it, its baseline on that of the last of them; the lines under it start at the margin.
    const std::vector<std::string> beside_three = {
        "his page opens with a large letter beside its first",
        "three lines, as a book or a journal sets the start of",
        "a chapter, and the lines beside it and under it run"};
    const std::vector<std::string> beside_two = {
        "his page opens with a large letter beside its first",
        "two lines, as a book or a journal sets the start of"};
    const std::string rest_of_two = "a chapter, and the lines beside it and under it run on into";
    const std::string last = "one another as those of any other paragraph do.";
    const std::vector<std::string> a_word = {"long time ago a page opened with a large letter by",
                                             beside_three[1], beside_three[2]};
    const ReadCase cases[] = {
        {"beside three lines",
         show(20, 156, "T", 36) + lines_at(50, 180, beside_three) +
             show(20, 144, "on into " + last),
         "T" + join(beside_three, " ") + " on into " + last},
        {"beside two lines",
         show(20, 168, "T", 24) + lines_at(50, 180, beside_two) +
             lines_at(20, 156, {rest_of_two, last}),
         "T" + join(beside_two, " ") + " " + rest_of_two + " " + last},
        // A letter that is a word of its own is set a space apart from the text beside it: its
        // first line starts a space further in than the lines under it, or, where the first line
        // is drawn nearer the letter than those under it, more than a letter's gap from it.
        {"a word of its own, its line a space further in",
         show(20, 156, "A", 36) + show(50 + helvetica_width(" "), 180, a_word[0]) +
             lines_at(50, 168, {beside_three[1], beside_three[2]}) +
             show(20, 144, "on into " + last),
         "A " + join(a_word, " ") + " on into " + last},
        {"nearer the letter than the lines under it",
         show(20, 156, "T", 36) + show(20 + helvetica_width("T", 36), 180, beside_three[0]) +
             lines_at(25 + helvetica_width("T", 36), 168, {beside_three[1], beside_three[2]}) +
             show(20, 144, "on into " + last),
         "T" + join(beside_three, " ") + " on into " + last},
        {"a word of its own, nearer the letter than the lines under it",
         show(20, 156, "A", 36) +
             show(20 + helvetica_width("A", 36) + helvetica_width(" "), 180, a_word[0]) +
             lines_at(25 + helvetica_width("A", 36), 168, {beside_three[1], beside_three[2]}) +
             show(20, 144, "on into " + last),
         "A " + join(a_word, " ") + " on into " + last},
        // A letter that heads the entries of an index stands over them, not beside them.
        {"letter over an index",
         show(20, 184, "A", 24) +
             lines_at(20, 156, {"abstract, 4", "address, 7", "affiliation, 9"}),
         "A\nabstract, 4\naddress, 7\naffiliation, 9"},
    };
    for (const auto& [name, content, expected] : cases)
        EXPECT_EQ(read(content), expected) << name;
}

TEST(PdfParagraphs, AnInitialInAnOpenParenthesisRunsOnIntoItsName) {
    // A full line that ends in an initial inside a parenthesis it leaves open goes on into the
    // name on the next line; a sentence that ends in a capital keeps its break before the next.
    const LinesCase<std::string> cases[] = {
        {"an initial before a name",
         {kParagraph[0], "run on into one another, as the notes say \\(thanks to J.",
          "Wright\\) for the idea"},
         kParagraph[0] + " run on into one another, as the notes say (thanks to J. Wright) for "
                         "the idea"},
        {"a full line that ends a sentence in a capital",
         {kParagraph[0], "run on into one another, and each is rich in vitamin C.",
          "The rest of it"},
         kParagraph[0] + " run on into one another, and each is rich in vitamin C.\nThe rest of "
                         "it"},
        {"a word that ends in a capital in a parenthesis",
         {kParagraph[0], "run on into one another \\(and each is made in the USA.",
          "The rest of it"},
         kParagraph[0] + " run on into one another (and each is made in the USA.\nThe rest of it"},
        {"a short line in a parenthesis",
         {kParagraph[0], "run on into one another \\(as is vitamin C.", "The rest of it"},
         kParagraph[0] + " run on into one another (as is vitamin C.\nThe rest of it"},
    };
    for (const auto& [name, lines, expected] : cases)
        EXPECT_EQ(read(lines_at(20, 180, lines)), expected) << name;
}

TEST(PdfParagraphs, SentencesRunOnOverNumbersAndWorksheetLinesUpToTheirLeaders) {
    // A note set into a worksheet is measured by its own lines, not by the wider entry above it
    // that starts further out.
    const std::vector<std::string> note = {
        "Note. If you filled in this worksheet last year, skip line 3 and",
        "enter the amount from line 4 of the last worksheet on line 4",
        "below, even if the amount of your annuity has changed."};
    const std::string worksheet =
        lines_at(20, 180,
                 {"1. Enter the total of the payments that you received in the year. Also, enter "
                  "this",
                  "    amount on the first line of the form . . . . . . . . . . . . . . . 1."},
                 8) +
        lines_at(32, 180 - 2 * kLineStep, note, 8);
    EXPECT_EQ(read(worksheet),
              "1. Enter the total of the payments that you received in the year. Also, enter this "
              "amount on the first line of the form . . . . . . . . . . . . . . . 1.\n" +
                  join(note, " "));
    const CorpusPassage passages[] = {
        {"p05-pdfminer-i1040nr.pdf",
         "Note. If you completed this worksheet last year, skip line 3 and enter the amount from "
         "line 4 of last year’s worksheet on line 4 below (even if the amount of your pension or "
         "annuity has changed). Otherwise, go to line 3 . . . . . . . . . . . . . . . . . . . .\n"
         "3. Enter the appropriate number"},
        {"p05-pdfminer-i1040nr.pdf",
         "business under which the insurance plan is established, minus any deduction you claim "
         "on Form 1040NR, line 27 . . . . . . . . . . . . . . . 2.\n3. Self-employed"},
        // Lines mostly of numbers that end in a comma or a hyphen, before text.
        {"p05-pdfminer-i1040nr.pdf",
         "(Form 1040NR, lines 59, 66, 67a, 67b, 68a, and 68b) in the column to the right"},
        {"p05-pdfminer-i1040nr.pdf", "and Notice 98-34, 1998-2 C.B. 29. You can find"},
        {"p07-pdfminer-issue-1061.pdf", "“CLARUS” and H2020-700540 “CANVAS”), by the Spanish"},
        // A word broken where the lines of a paragraph widen again under a picture.
        {"p07-pdfminer-issue-1061.pdf", "data security and cryptographic protocols.\n"},
        // The lines of a worksheet up to the leader of their box, and an entry of an index
        // broken before its leader; the next line or entry keeps its own.
        {"p05-pdfminer-i1040nr.pdf",
         "2. Multiply $3,400 by the total number of exemptions claimed on Form 1040NR, line 7d "
         ". . ."},
        {"p05-pdfminer-i1040nr.pdf",
         "\nBusiness income or (loss) . . . . . . . . . . . . . . . . . . . . . 12\n"},
        {"p05-pdfminer-i1040nr.pdf",
         "\nChild of divorced or separated parents, exemption for . . . . . 9\nChild tax "
         "credits . . . . . . . . . 20, 23\n"},
        // Formulas set on lines of their own keep them, though they end in commas.
        {"p07-pdfminer-issue-1061.pdf",
         "→ median = 0,\n{0, .^{m}.., 0, 1,^{m+1}..., 1} → median = 1."},
    };
    expect_passages(passages);
}

/// A line of Helvetica whose words are spaced from `x` out to `right`, as a justified line is;
/// with `loose`, wider than a normal space may stretch, as in a line that TeX leaves underfull.
std::string spread(double x, double right, double top, std::string_view line, double size,
                   bool loose = false) {
    const std::vector<std::string_view> words = split(line, " ");
    double width = 0;
    for (const std::string_view word : words)
        width += helvetica_width(word, size);
    const double space = (right - x - width) / static_cast<double>(words.size() - 1);
    EXPECT_GT(space, 0.2 * size) << line;
    if (!loose) {
        EXPECT_LT(space, 1.2 * size) << line;
    }
    std::string content;
    for (const std::string_view word : words) {
        content += show(x, top, word, size);
        x += helvetica_width(word, size) + space;
    }
    return content;
}

TEST(PdfParagraphs, AHyphenAtALinesEndIsWeighedByTheWordsOfEveryPage) {
    // The first page writes a compound with its hyphen, a word whole, and a name both whole and
    // with its hyphen, as a manual writes a command and the thing it names; the second page
    // breaks each of them at a hyphen at the end of a justified line. What the document writes
    // with a hyphen keeps it there, the word it writes only whole loses it.
    const std::string first = show(20, 180, "Each list holds space-delimited items.") +
                              show(20, 150, "Hyphenation is left to the patterns.") +
                              show(20, 120, "A subfloat, or sub-float, has a caption.");
    const std::string second =
        spread(20, 300, 180, "The lines of a paragraph that is printed across are space-", 10) +
        spread(20, 300, 168, "delimited and run on into one another, with a caption at a sub-",
               10) +
        spread(20, 300, 156, "float of the page, where the patterns of the hyphen-", 10) +
        show(20, 144, "ation take out what the printer put in, and no more.");
    EXPECT_EQ(read_courier_pages({first, second}),
              "Each list holds space-delimited items.\nHyphenation is left to the patterns.\nA "
              "subfloat, or sub-float, has a caption.\n\nThe lines of a paragraph that is printed "
              "across are space-delimited and run on into one another, with a caption at a "
              "sub-float of the page, where the patterns of the hyphenation take out what the "
              "printer put in, and no more.");
}

TEST(PdfParagraphs, ALineRunsOnWhereAWordThatCannotBreakRunsOverTheEdge) {
    // A justified paragraph in 7 points whose edge is at x = 234: two lines end in a name too
    // long to break, which starts before the edge and runs over it. The lines before and after
    // them are full to the edge all the same.
    const std::vector<std::string> lines = {
        "The space set before each line of the notes is kept apart. If it is a",
        "line of notes in the column, the space named spacing-before-the-notes",
        "is made smaller, so that the lines of the notes stand as they should, and",
        "which are then added to the-space-taken-off-the-notes-of-the-whole-column",
        "are added up as the notes are set, and the next note starts where they",
        "end and takes its place on the page."};
    constexpr double kSize = 7;
    const double rights[] = {234, 242.4, 234, 258.5, 234};
    std::string content;
    for (std::size_t line = 0; line < std::size(rights); ++line) {
        content += spread(10, rights[line], 180 - 1.2 * kSize * static_cast<double>(line),
                          lines[line], kSize);
    }
    content += show(10, 180 - 1.2 * kSize * 5, lines[5], kSize);
    EXPECT_EQ(read(content), join(lines, " "));
}

TEST(PdfParagraphs, AMarkSetOverNothingInAnAddressThatRunsPastTheEdgeStaysInItsWord) {
    // A column justified from x = 72 to 472, a line of which ends in a web address too long to
    // break, that runs some 40 units past the edge. The address holds a tilde that TeX sets as an
    // accent over nothing, "\~{}": lowered by the x-height and centred where its neighbours
    // meet, so that it takes no room of its own and reaches half its width, a quarter of an em,
    // over each of them (Helvetica's tilde, scaled to the half em of TeX's). The paragraph runs on
    // past the address as past any full line.
    constexpr double kLeft = 72;
    constexpr double kEdge = 472;
    const std::string host = "http://www.example.edu/";
    struct Address {
        std::string before;
        std::string path;
    };
    const auto overfull = [&](double y, const Address& address) {
        const double at = kLeft + helvetica_width(address.before + " ");
        const double mark = at + helvetica_width(host);
        return show(kLeft, y, address.before) + show(at, y, host) +
               fmt::format("BT /F 10 Tf 150 Tz {} {} Td (\\304) Tj 100 Tz ET\n", mark - 2.5,
                           y - 4.3) +
               show(mark, y, address.path);
    };
    const auto page = [&](const std::vector<std::string>& lines, std::size_t at,
                          const Address& address) {
        std::string content;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            const double y = 700 - kLineStep * static_cast<double>(line);
            // The last line of a paragraph ends its sentence short of the edge.
            content += line == at                   ? overfull(y, address)
                       : lines[line].ends_with('.') ? show(kLeft, y, lines[line])
                                                    : justified(kLeft, kEdge, y, lines[line]);
        }
        return read_courier_pages({content}, "/MediaBox [0 0 612 792]");
    };
    const std::string first =
        "There are many reasons to prefer a system of typesetting such as this one to a word";
    const std::string second =
        "processor, among them the quality of what it prints and the ease with which it sets";
    const std::string gathers =
        "gathers a good number of messages with detailed accounts of the reasons that have led a";
    const std::string last = "whole series of people to use it.";
    // The address line is the empty one.
    const struct {
        const char* name;
        Address address;
        std::vector<std::string> lines;
        std::string expected;
    } cases[] = {
        {"first line of the paragraph after another",
         {"Besides the reasons given here, the page at", "hgreenbe/texinfo/vslatex.html"},
         {first, second, "formulas and tables.", "", gathers, last},
         first + " " + second +
             " formulas and tables.\nBesides the reasons given here, the page "
             "at http://www.example.edu/˜hgreenbe/texinfo/vslatex.html " +
             gathers + " " + last},
        {"in the middle of its paragraph",
         {"formulas and tables, and the page at", "hgreenbe/courses/latex.html"},
         {first, second, "", gathers, last},
         first + " " + second +
             " formulas and tables, and the page at "
             "http://www.example.edu/˜hgreenbe/courses/latex.html " +
             gathers + " " + last},
    };
    for (const auto& [name, address, lines, expected] : cases) {
        const auto at = static_cast<std::size_t>(std::ranges::find(lines, "") - lines.begin());
        EXPECT_EQ(page(lines, at, address), expected) << name;
    }
}

/// Four lines of a paragraph justified from x = 20 to 320 from y = 280 down, and their text
/// run on.
std::pair<std::string, std::string> four_justified_lines() {
    const std::vector<std::string> running = {
        "The lines of a paragraph that is printed across the page run",
        "on into one another, so that a hand that writes them at another",
        "width can wrap them anew where it needs to, and so the lines of",
        "a paragraph that is printed across the page run on into another"};
    std::string text;
    for (std::size_t line = 0; line < running.size(); ++line)
        text += spread(20, 320, 280 - kLineStep * static_cast<double>(line), running[line], 10);
    return {text, join(running, " ")};
}

TEST(PdfParagraphs, AShortParagraphBetweenListingsFillsTheMeasureOfTheDocumentsText) {
    // Pages 400 units wide whose running text is justified from x = 20 to 320.
    auto [text, joined] = four_justified_lines();
    text += show(20, 280 - kLineStep * 4, "as they should.");
    joined += " as they should.";
    const auto code = [](double y, std::string_view line) {
        return fmt::format("BT /C 10 Tf 20 {} Td ({}) Tj ET\n", y, line);
    };
    const auto read_pages = [](std::vector<std::string> pages) {
        return read_courier_pages(std::move(pages), "/MediaBox [0 0 400 300]");
    };
    // Between two lines of code, a paragraph of three lines whose indented first line ends in a
    // name too long to break, which runs over the edge: its second line fills the measure of the
    // text of the other pages, though not the reach of that name.
    const std::vector<std::string> short_paragraph = {
        "The loop above writes each line of the page with the-hand-of-its-writer",
        "that the reader chose for it, so that the lines of the page run on",
        "as the reader wrote them."};
    const std::string between = code(280, "for (line = 0; line < count; ++line)") +
                                show(40, 268, short_paragraph[0]) +
                                spread(20, 320, 256, short_paragraph[1], 10) +
                                show(20, 244, short_paragraph[2]) + code(232, "write(line);");
    EXPECT_EQ(read_pages({text, text, between}), joined + "\n\n" + joined +
                                                     "\n\nfor (line = 0; line < count; ++line)\n" +
                                                     join(short_paragraph, " ") + "\nwrite(line);");
    // Lines of a listing in the face of the text between two lines of code, set in as a block,
    // fill no measure and keep their breaks.
    const std::vector<std::string> listing = {
        "for each line of the page", "write the line with the hand and the paper of the page",
        "and go on with the next line"};
    const std::string listed =
        text + code(208, "begin") + lines_at(40, 196, listing) + code(160, "end");
    EXPECT_EQ(read_pages({text, text, listed}), joined + "\n\n" + joined + "\n\n" + joined +
                                                    "\nbegin\n" + join(listing, "\n") + "\nend");
}

TEST(PdfParagraphs, CommentaryBetweenNumberedLinesOfCodeRunsOnFromALineOfLongWords) {
    // Documented code on a page 400 units wide whose running text is justified from x = 20 to
    // 320: lines of code in a typewriter face, numbered in smaller type, and between them two
    // lines of commentary in the text's face, the first of which holds only two words, one of
    // them a long name, yet fills the measure.
    auto [text, joined] = four_justified_lines();
    text += show(20, 280 - kLineStep * 4, "as they should.");
    joined += " as they should.";
    const auto code = [](double y, int number, std::string_view line) {
        return show(20, y, std::to_string(number), 7) +
               fmt::format("BT /C 9 Tf 32 {} Td ({}) Tj ET\n", y, line);
    };
    const std::string name = "pdfannotsetbordercolourfromthecolourmodelandthekeys:nnn";
    const std::string commentary = "with the values that the keys were given above.";
    const auto page = [&](const std::string& first_line) {
        return text + code(208, 1, "bool_new:N l_annot_bool") +
               code(198, 2, "tl_new:N l_annot_tl") + first_line + show(20, 172, commentary) +
               code(158, 3, "annot_set:nnn {1}{2}{3}") +
               code(148, 4, "bool_set_true:N l_annot_bool");
    };
    const std::string code_above = "1 bool_new:N l_annot_bool\n2 tl_new:N l_annot_tl\n";
    const std::string code_below = "\n3 annot_set:nnn {1}{2}{3}\n4 bool_set_true:N l_annot_bool";
    const ReadCase cases[] = {
        {"a line of two words that fills the measure runs on",
         page(spread(20, 320, 184, "Calls " + name, 10)),
         joined + "\n" + code_above + "Calls " + name + " " + commentary + code_below},
        // The same words short of the measure, where the next line's first word would have
        // fitted, end where their writer ended them, as a list of names does.
        {"the same line short of the measure stays apart",
         page(show(20, 184, "Calls annotsetbordercolour:nnn")),
         joined + "\n" + code_above + "Calls annotsetbordercolour:nnn\n" + commentary + code_below},
    };
    for (const ReadCase& c : cases) {
        EXPECT_EQ(read_courier_pages({text, c.content}, "/MediaBox [0 0 400 300]"),
                  joined + "\n\n" + c.expected)
            << c.name;
    }
}

TEST(PdfParagraphs, ALineOfCodeInTheTextsFaceKeepsItsBreakBeforeALineSetDeeperIn) {
    // A box of typeset code under a paragraph, set in the face of the text, its lines mostly
    // signs and figures rather than words: its first line, the longest of the few, seems to fill
    // their measure, yet the next one is set deeper in, as a statement in a loop is.
    const auto page = [](std::initializer_list<std::pair<double, std::string>> lines) {
        std::string content = lines_at(20, 180, kParagraph);
        double y = 130;
        for (const auto& [x, line] : lines) {
            content += show(x, y, line);
            y -= kLineStep;
        }
        return content;
    };
    const ReadCase cases[] = {
        {"a statement in a loop",
         page({{20, "for \\(i = 1; i <= limit; i++\\) {"}, {30, "sum += i;"}, {20, "}"}}),
         "for (i = 1; i <= limit; i++) {\nsum += i;\n}"},
        // A word of a comment broken at a hyphen goes on under the code that it comments.
        {"a comment's word broken at a hyphen",
         page(
             {{20, "x = {a, b, c, d, e, f}, % only the ac-"}, {30, "cents of a and b"}, {20, "}"}}),
         "x = {a, b, c, d, e, f}, % only the accents of a and b\n}"},
        // Figures of a sentence set at the start of the line above go on as its words do.
        {"figures of a sentence at the same start",
         page({{20, "x1 = 3, x2 = 4, y1 = 5, y2 = 6 and z1 = 7 in"}, {20, "turn;"}, {20, "}"}}),
         "x1 = 3, x2 = 4, y1 = 5, y2 = 6 and z1 = 7 in turn;\n}"},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(read(c.content), kJoined + "\n" + c.expected) << c.name;
}

TEST(PdfParagraphs, AWordSetFarOutOnALineThatItsSpacesStretchToTheMeasureStaysOnIt) {
    // Words too long to break leave a line underfull, and its one space stretches out to the
    // measure of the lines around it: the word set apart, at its start or at its end, is still
    // one line with it. A word set out to the edge where the next line's first word would have
    // fitted is a cell or a value.
    const std::string word = "Supercalifragilisticexpialidociousness";
    const std::string under = "Incomprehensibilities run on into one another, so that a";
    const double right = 20 + helvetica_width(kParagraph[1]);
    const std::vector<ReadCase> cases = {
        {"a word at the start",
         show(20, 180, kParagraph[0]) + show(20, 168, "with") +
             show(right - helvetica_width(word), 168, word) + show(20, 156, under),
         kParagraph[0] + " with " + word + " " + under},
        {"a word at the end",
         show(20, 180, kParagraph[0]) + show(20, 168, word + ".") +
             show(right - helvetica_width("The"), 168, "The") + show(20, 156, under),
         kParagraph[0] + " " + word + ". The " + under},
        {"room for the next line's first word",
         show(20, 180, kParagraph[0]) + show(20, 168, word + ".") +
             show(right - helvetica_width("The"), 168, "The") + show(20, 156, kParagraph[1]),
         kParagraph[0] + " " + word + ".\nThe\n" + kParagraph[1]},
    };
    for (const auto& [name, content, expected] : cases)
        EXPECT_EQ(read(content), expected) << name;
}

TEST(PdfParagraphs, ALineThatACommandWithItsArgumentsFillsUpToAPrintersHyphenRunsOn) {
    // A manual justified from x = 20 to 320 writes a command with its arguments in a typewriter
    // face inside a sentence; no space lets the line break in them, so the printer cuts them
    // after a closing brace with a hyphen. The cut lines hold too few words to show running
    // text, yet fill the measure, in step with the paragraph and where its lines start.
    const auto [text, joined] = four_justified_lines();
    // Words in Helvetica, then one in Courier, spread out to the measure.
    const auto cut_line = [](double y, std::string_view words, std::string_view command) {
        const double width = 6 * static_cast<double>(command.size());
        const std::vector<std::string_view> parts = split(words, " ");
        double used = width;
        for (const std::string_view part : parts)
            used += helvetica_width(part);
        const double space = (300 - used) / static_cast<double>(parts.size());
        std::string content;
        double x = 20;
        for (const std::string_view part : parts) {
            content += show(x, y, part);
            x += helvetica_width(part) + space;
        }
        return content + fmt::format("BT /C 10 Tf {} {} Td ({}) Tj ET\n", x, y, command);
    };
    const auto courier = [](double x, double y, std::string_view line) {
        return fmt::format("BT /C 10 Tf {} {} Td ({}) Tj ET\n", x, y, line);
    };
    // Arguments alone, their braces in Courier and their names in Helvetica, as a manual sets
    // a command's syntax, then a hyphen: out to the measure, or in their own widths.
    const auto arguments_line = [](double y, const std::vector<std::string>& names,
                                   bool to_measure) {
        double used = 6;
        for (const std::string& name : names)
            used += 12 + helvetica_width(name);
        const double gap = to_measure ? (300 - used) / static_cast<double>(3 * names.size()) : 0.5;
        EXPECT_LT(gap, 1.2) << "the names overfill the measure";
        EXPECT_GT(gap, 0) << "the names fall short of the measure";
        std::string content;
        double x = 20;
        const auto piece = [&](std::string_view face, std::string_view text, double width) {
            content += fmt::format("BT /{} 10 Tf {} {} Td ({}) Tj ET\n", face, x, y, text);
            x += width + gap;
        };
        for (const std::string& name : names) {
            piece("C", "{", 6);
            piece("F", name, helvetica_width(name));
            piece("C", "}", 6);
        }
        content += fmt::format("BT /C 10 Tf {} {} Td (-) Tj ET\n", x - gap, y);
        return content;
    };
    const std::string first = "parse{first}{second}{third}{fourth}{fifth}-";
    const std::vector<std::string> names = {"sixth", "seventh",  "eighth", "ninth",
                                            "tenth", "eleventh", "twelve"};
    const auto written = [](std::span<const std::string> some) {
        std::string text;
        for (const std::string& name : some)
            text += "{" + name + "}";
        return text + "-";
    };
    const std::vector<std::string> fewer(names.begin(), names.begin() + 4);
    const std::string last = "{twelfth}";
    const ReadCase cases[] = {
        {"a line of arguments alone runs on",
         text + cut_line(232, "it calls", first) + arguments_line(220, names, true) +
             courier(20, 208, last) + show(20 + 6 * 9 + 3, 208, "and looks for what follows."),
         // The arguments meet again without the printer's hyphens.
         joined + " it calls " + first.substr(0, first.size() - 1) +
             written(names).substr(0, written(names).size() - 1) + last +
             " and looks for what follows."},
        // Arguments that end short of the measure end where their writer ended them.
        {"arguments short of the measure",
         text + cut_line(232, "it calls", first) + arguments_line(220, fewer, false) +
             courier(20, 208, last) + show(20 + 6 * 9 + 3, 208, "and looks for what follows."),
         joined + " it calls " + first.substr(0, first.size() - 1) + written(fewer) + "\n" + last +
             " and looks for what follows."},
    };
    for (const ReadCase& c : cases) {
        EXPECT_EQ(read_courier_pages({c.content}, "/MediaBox [0 0 400 300]"), c.expected) << c.name;
    }
    // The short line is kept as no running text: the cut line's own test finds room for the
    // next word, and leaves no later rule to decide.
    std::vector<pdf::layout::LoggedBreak> breaks;
    EXPECT_TRUE(
        pdf::read_text(TestPdf{.pages = {cases[1].content},
                               .fonts = "/C << /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
                               .page_entries = "/MediaBox [0 0 400 300]"}
                           .bytes(),
                       kDocumentLimits, &breaks));
    std::string decision = "(not logged)";
    for (const pdf::layout::LoggedBreak& logged : breaks) {
        if (logged.line.ends_with(written(fewer))) {
            decision = fmt::format("{} {}", logged.decision.joined ? "joined" : "kept",
                                   logged.decision.rule);
        }
    }
    EXPECT_EQ(decision, "kept no running text");
}

TEST(PdfParagraphs, ANameCutAfterAnUnderscoreGoesOnIntoTheNextLine) {
    // Lines of Courier at 10 points, 6 units a character, whose backslashes and parentheses the
    // content escapes.
    const auto courier = [](double x, double y, std::string_view text) {
        std::string escaped;
        for (const char c : text)
            escaped +=
                c == '\\' || c == '(' || c == ')' ? "\\" + std::string(1, c) : std::string(1, c);
        return fmt::format("BT /C 10 Tf {} {} Td ({}) Tj ET\n", x, y, escaped);
    };
    // Under a listing, a note names what it defined, the names set two ems apart, and the
    // printer cuts the third after an underscore: both lines are parted into cells, and the
    // second is all in the typewriter face.
    const std::string listing = courier(40, 700, R"(\bool_new:c {l__hyp_annot_#1_bool})") +
                                courier(40, 688, R"(\bool_set_true:c {l__hyp_annot_#1_bool})") +
                                courier(40, 676, "}");
    double x = 40 + helvetica_width("(End definition for ");
    std::string note = show(40, 664, "\\(End definition for");
    for (const std::string_view name :
         {R"(\l__hyp_annot_GoTo_bool)", R"(\l__hyp_annot_URI_bool)", R"(\l__hyp_annot_GoToR_-)"}) {
        note += courier(x, 664, name);
        x += 6 * static_cast<double>(name.size()) + 20;
    }
    x = 40;
    for (const std::string_view name :
         {"bool", R"(\l__hyp_annot_Named_bool)", R"(\l__hyp_annot_Launch_bool.))"}) {
        note += courier(x, 652, name);
        x += 6 * static_cast<double>(name.size()) + 20;
    }
    EXPECT_EQ(read_courier_pages({listing + note}, "/MediaBox [0 0 612 792]"),
              "\\bool_new:c {l__hyp_annot_#1_bool}\n\\bool_set_true:c {l__hyp_annot_#1_bool}\n}\n"
              "(End definition for \\l__hyp_annot_GoTo_bool \\l__hyp_annot_URI_bool "
              "\\l__hyp_annot_GoToR_bool \\l__hyp_annot_Named_bool \\l__hyp_annot_Launch_bool.)");
    // Spaces stretched past the width of a cell set the cut name apart from the words before it
    // on its baseline, its end at the edge of the listing's longest line: its rest starts the
    // next line under where the note starts, and the name is read whole.
    const std::string_view longest =
        R"(\bool_gset_eq:cc {g__hyp_annot_#1_bool} {l__hyp_annot_#1_bool} % all)";
    const double edge = 40 + 6 * static_cast<double>(longest.size());
    const std::string wide =
        courier(40, 700, longest) + courier(40, 688, "}") + show(40, 676, "\\(End definition for") +
        courier(40 + helvetica_width("(End definition for "), 676, R"(\l__hyp_annot_GoTo_bool)") +
        courier(edge - 6 * 21, 676, R"(\l__hyp_annot_GoToR_-)") + courier(40, 664, "bool") +
        courier(120, 664, R"(\l__hyp_annot_Launch_bool.))");
    EXPECT_EQ(read_courier_pages({wide}, "/MediaBox [0 0 612 792]"),
              std::string(longest) +
                  "\n}\n(End definition for \\l__hyp_annot_GoTo_bool\n\\l__hyp_annot_GoToR_bool\n"
                  "\\l__hyp_annot_Launch_bool.)");
    // The last cell of a table's row, set as far apart from the short cell before it, ends in
    // a subscript minus at the table's edge: the next row starts under the row, not a name's rest.
    const std::string cells = courier(40, 700, "first") + courier(200, 700, "u_+ - u_-") +
                              courier(40, 688, "second") + courier(200, 688, "v_+ - v_-");
    EXPECT_EQ(read_courier_pages({cells}, "/MediaBox [0 0 612 792]"),
              "first\nu_+ - u_-\nsecond\nv_+ - v_-");
    // A line of code that ends in a subscript minus is short of the listing's measure: it ends
    // where its writer ended it.
    const std::string formula =
        courier(40, 700, R"(\begin{align})") + courier(40, 688, R"(u &= u_+ - u_-)") +
        courier(40, 676, R"(v &= v_+ + v_- \\ w &= 0)") + courier(40, 664, R"(\end{align})");
    EXPECT_EQ(read_courier_pages({formula}, "/MediaBox [0 0 612 792]"),
              "\\begin{align}\nu &= u_+ - u_-\nv &= v_+ + v_- \\\\ w &= 0\n\\end{align}");
    // An entry of an index cut after an underscore goes on under its hanging indent into its
    // leader, though the rest of its name would have fitted before the column's edge.
    const std::string index = courier(40, 700, R"(\draw_path_fill: . . . . . . . . . . 646)") +
                              courier(40, 688, R"(\__draw_path_use_stroke_bb_-)") +
                              courier(52, 676, "aux:NnN . . . . . . . . . . . . 646") +
                              courier(40, 664, R"(\draw_path_use:n . . . . . . . . . . 650)");
    EXPECT_EQ(read_courier_pages({index}, "/MediaBox [0 0 612 792]"),
              "\\draw_path_fill: . . . . . . . . . . 646\n"
              "\\__draw_path_use_stroke_bb_aux:NnN . . . . . . . . . . . . 646\n"
              "\\draw_path_use:n . . . . . . . . . . 650");
}

TEST(PdfParagraphs, AnEntryOfAChangeHistoryRunsOnFromAFewWordsThatFillItsColumn) {
    // Entries set ragged in a narrow column, in 9 points, their lines hanging under the first
    // and the last leading to its page: two long words leave no room for the next line's first
    // word before the edge where the leaders end.
    const auto entry_lines = [](std::string_view second) {
        return show(20, 180, "General: New management of", 9) + show(25, 169, second, 9) +
               show(25, 158, "preventing undesirable . . . . . . . . 56", 9) +
               show(20, 147, "Fix babel problems . . . . . . . . . . 1", 9);
    };
    EXPECT_EQ(read(entry_lines("hangingsymbol insertion,")),
              "General: New management of hangingsymbol insertion, preventing undesirable . . . "
              ". . . . . 56\nFix babel problems . . . . . . . . . . 1");
    // Where the next line's first word would have fitted, the words end where their writer
    // ended them.
    EXPECT_EQ(read(entry_lines("hanging insertion,")),
              "General: New management of hanging insertion,\npreventing undesirable . . . . . . "
              ". . 56\nFix babel problems . . . . . . . . . . 1");
    // An entry whose page stands out past its ragged lines, its leader running on beyond the
    // edge that its longest line reaches: the two long words leave no room before that edge.
    const std::vector<std::string> entry = {
        "General: Added a command to", "test whether there is an aux file",
        "from a previous run and to",  "prevent typesetting of the files for",
        "emendations, explanatory",    "notes, textual notes if there is",
        "not. Added a command to",
    };
    std::string leader = "restore the main page style";
    while (25 + helvetica_width(leader + " .", 9) < 185)
        leader += " .";
    leader += " 1";
    std::string page;
    for (std::size_t line = 0; line < entry.size(); ++line)
        page += show(line == 0 ? 20 : 25, 180 - 11 * static_cast<double>(line), entry[line], 9);
    page += show(25, 180 - 11 * static_cast<double>(entry.size()), leader, 9);
    EXPECT_EQ(read(page), join(entry, " ") + " " + leader);
}

/// A line of Helvetica whose baseline starts at `x`, `y`.
struct ShownLine {
    double x;
    double y;
    std::string text;
};

std::string shown(std::span<const ShownLine> lines) {
    std::string content;
    for (const ShownLine& line : lines)
        content += show(line.x, line.y, line.text);
    return content;
}

/// The lines of an item of Helvetica, its mark at `x` on its first line and its text wrapped
/// greedily under the text after the mark, to the edge `x + measure`.
std::vector<ShownLine> item_lines(double x, double top, std::string_view mark,
                                  std::string_view text, double measure) {
    const double hang = mark.empty() ? x : x + helvetica_width(std::string(mark) + " ");
    std::vector<ShownLine> lines;
    std::string line = std::string(mark);
    for (const std::string_view word : split(text, " ")) {
        const std::string longer = line + " " + std::string(word);
        const double start = lines.empty() ? x : hang;
        if (start + helvetica_width(longer) <= x + measure || line.empty()) {
            line = line.empty() ? std::string(word) : longer;
            continue;
        }
        lines.push_back(
            {lines.empty() ? x : hang, top - kLineStep * static_cast<double>(lines.size()), line});
        line = std::string(word);
    }
    lines.push_back(
        {lines.empty() ? x : hang, top - kLineStep * static_cast<double>(lines.size()), line});
    return lines;
}

TEST(PdfParagraphs, AnItemRunsOnWhereItsLinesFillTheMeasureOfItsList) {
    // Paragraphs justified to x = 390 around a list whose marks stand at x = 30 and whose text
    // is wrapped under the text after them to x = 290, well short of the paragraphs' edge: each
    // line of an item ends where the next word would not have fitted in the list's own measure,
    // though it would have in the text's.
    const std::string_view before =
        "The options of the package are read when it is loaded, each from the list that the "
        "document gives it, and an option that the package does not know is passed on to the "
        "class, which may know it and take it as its own.";
    const std::string_view after =
        "Any other option is refused with a warning, and the package is then loaded just as it "
        "would have been without it, so that an option given wrongly does no harm at all.";
    const std::vector<std::string> items = {
        "The value of the configuration option is read once, when the document starts, and is "
        "kept for the rest of the run whatever the document does later.",
        "A value given later is refused with a warning.",
        "Where no value is given at all, the option takes the default that the package sets for "
        "it, which the documentation names beside each option.",
    };
    constexpr double kTop = 700;
    const std::string text_before = join(wrapped(before, 370), " ");
    const std::string text_after = join(wrapped(after, 370), " ");
    // The page with `list` under the paragraph before it and `under` under the list, then the
    // paragraph after.
    const auto read_list = [&](const std::vector<std::vector<ShownLine>>& list,
                               const std::vector<ShownLine>& under = {}) {
        std::vector<ShownLine> lines;
        for (const auto& item : list)
            lines.insert(lines.end(), item.begin(), item.end());
        lines.insert(lines.end(), under.begin(), under.end());
        const double last = lines.back().y;
        return read_courier_pages({justified(before, 20, kTop, 370) + shown(lines) +
                                   justified(after, 20, last - kLineStep, 370)},
                                  std::string(kA4Page));
    };
    const double first = kTop - kLineStep * static_cast<double>(wrapped(before, 370).size());
    const auto list_of = [&](const std::vector<std::string>& texts, std::string_view mark) {
        std::vector<std::vector<ShownLine>> list;
        double top = first;
        for (const std::string& text : texts) {
            list.push_back(item_lines(30, top, mark, text, 260));
            top = list.back().back().y - kLineStep;
        }
        return list;
    };
    const auto joined_items = [](std::string_view mark, const std::vector<std::string>& texts) {
        std::string text;
        for (const std::string& item : texts)
            text += std::string(mark) + " " + item + "\n";
        return text;
    };
    // A note in the size of the text under the list, from where its marks stand across the
    // width of the paragraphs, reaches past the list's edge.
    const std::string note =
        "*The default of an option may also be changed by a class that loads the package.";
    const auto list = list_of(items, "-");
    const std::vector<ShownLine> under = {{30, list.back().back().y - kLineStep, note}};
    // Lines of a description under their term, each ending where the next word would have
    // fitted, keep their breaks.
    const std::vector<std::vector<ShownLine>> terms = {
        item_lines(30, first, "-", "verbose = true or false", 260),
        item_lines(30 + helvetica_width("- "), first - kLineStep, "",
                   "tells whether the package writes what it does to the log.", 260),
        item_lines(30, first - 2 * kLineStep, "-", "draft = true or false", 260),
        item_lines(30 + helvetica_width("- "), first - 3 * kLineStep, "",
                   "leaves out the pictures of the document, to save time.", 260),
    };
    // References whose fields each take a line under the author's name: a title ends in a
    // comma before its date, which may start with a word.
    const std::vector<std::string> fields = {"[1] Axel Sommerfeldt:",
                                             "Customizing captions of floating environments,",
                                             "2022/01/07",
                                             "[2] Sebastian Rahtz and Heiko Oberdiek:",
                                             "Hypertext marks in documents,",
                                             "November 12, 2007",
                                             "[3] Olga Lapko:",
                                             "The floatrow package documentation,",
                                             "2007/12/24"};
    const auto references_of = [&](const std::vector<std::string>& of) {
        std::vector<std::vector<ShownLine>> shown_fields;
        for (std::size_t line = 0; line < of.size(); ++line) {
            const double y = first - kLineStep * static_cast<double>(line);
            shown_fields.push_back(
                line % 3 == 0 ? item_lines(30, y, of[line].substr(0, 3), of[line].substr(4), 260)
                              : item_lines(30 + helvetica_width("[1] "), y, "", of[line], 260));
        }
        return shown_fields;
    };
    const auto references = references_of(fields);
    // Items of two lines each: the lines hanging under their text are the items' last, and the
    // first lines show the list's measure.
    const std::vector<std::string> two_lines = {
        "The value of the configuration option is read once, when the document starts running.",
        "A value given later than that is refused with a warning in the log of the run.",
    };
    // Names parted by commas, each line ending after one before the capital of the next.
    const std::vector<std::string> names = {
        "The package draws the logos of TeX, LaTeX, BibTeX, ConTeXt, LuaTeX, MetaPost, MetaFont, "
        "XeTeX, Omega, Aleph, Lollipop, AmSTeX.",
        "It draws those of PicTeX, PCTeX, SliTeX, LyX, MiKTeX, KOMA-Script, NTS, ExTeX, TeXLive, "
        "Plain, Eplain, Texinfo.",
    };
    // References whose titles end before dates in words, two of them long enough to reach the
    // list's edge: the titles short of it show that the list's lines end where their writer
    // ended them.
    const std::vector<std::string> long_fields = {
        "[1] Axel Sommerfeldt:",
        "Customizing captions of floating environments,",
        "January 7, 2022",
        "[2] Sebastian Rahtz and Heiko Oberdiek:",
        "Hypertext marks and the bookmarks that a viewer shows,",
        "November 12, 2007",
        "[3] Olga Lapko:",
        "The floatrow package documentation,",
        "December 24, 2007",
        "[4] Frank Mittelbach:",
        "Floats set beside the text of a page, or in its margins,",
        "March 3, 2010",
        "[5] Heiko Oberdiek:",
        "The bookmark package,",
        "April 2, 2011"};
    // Items whose first sentence is wrapped and whose next sentences each take a line of their
    // own under it, short of the edge.
    const auto with_sentences = [&](double top, const std::string& text,
                                    const std::vector<std::string>& sentences) {
        std::vector<ShownLine> lines = item_lines(30, top, "-", text, 260);
        for (const std::string& sentence : sentences)
            lines.push_back({lines[1].x, lines.back().y - kLineStep, sentence});
        return lines;
    };
    std::vector<std::vector<ShownLine>> sentence_items = {with_sentences(
        first, "The value of the configuration option is read once, when the document starts.",
        {"It is kept for the rest of the run.", "No later value counts."})};
    sentence_items.push_back(with_sentences(
        sentence_items.back().back().y - kLineStep,
        "A value given later than that is refused with a warning in the log of the run.",
        {"It is lost.", "The run goes on."}));
    struct Case {
        const char* name;
        std::string read;
        std::string expected;
    };
    const Case cases[] = {
        {"items wrapped short of the text", read_list(list),
         text_before + "\n" + joined_items("-", items) + text_after},
        {"items under a mark of any kind", read_list(list_of(items, "!")),
         text_before + "\n" + joined_items("!", items) + text_after},
        {"items over a note across the page", read_list(list, under),
         text_before + "\n" + joined_items("-", items) + note + "\n" + text_after},
        {"terms over their descriptions", read_list(terms),
         text_before +
             "\n- verbose = true or false\ntells whether the package writes what it does to the "
             "log.\n- draft = true or false\nleaves out the pictures of the document, to save "
             "time.\n" +
             text_after},
        {"references a field a line", read_list(references),
         text_before + "\n" + join(fields, "\n") + "\n" + text_after},
        {"items of two lines", read_list(list_of(two_lines, "-")),
         text_before + "\n" + joined_items("-", two_lines) + text_after},
        {"names parted by commas", read_list(list_of(names, "-")),
         text_before + "\n" + joined_items("-", names) + text_after},
        {"references with a few long titles", read_list(references_of(long_fields)),
         text_before + "\n" + join(long_fields, "\n") + "\n" + text_after},
        {"sentences a line under an item's first", read_list(sentence_items),
         text_before +
             "\n- The value of the configuration option is read once, when the document "
             "starts.\nIt is kept for the rest of the run.\nNo later value counts.\n- A value "
             "given later than that is refused with a warning in the log of the run.\nIt is "
             "lost.\nThe run goes on.\n" +
             text_after},
    };
    for (const auto& [name, read, expected] : cases)
        EXPECT_EQ(read, expected) << name;
    // The steps of a worksheet, whose lines end short of a note across the page under them.
    const CorpusPassage passages[] = {
        {"p05-pdfminer-i1040nr.pdf",
         "2. Enter your net profit and any other earned income* from the business under which the "
         "insurance plan is established, minus any deduction you claim on Form 1040NR, line 27 "},
        {"p05-pdfminer-i1040nr.pdf",
         "3. Self-employed health insurance deduction. Enter the smaller of line 1 or line 2 here "
         "and on Form 1040NR, line 28 "},
    };
    expect_passages(passages);
}

TEST(PdfParagraphs, AJapaneseItemRunsOnWhereItsLinesFillTheMeasureOfItsList) {
    // Japanese at 10 points, 15 units apart, each character 10 units wide: paragraphs from
    // x = 20 to 280 around a list whose marks of Helvetica stand at 20 and whose text is wrapped
    // at 40 to 200, well short of the paragraphs' edge.
    const std::u32string_view before =
        U"この文書では新しい命令の使い方を順に説明していくので最後まで読んでから確かめて下さい。";
    const std::u32string_view first =
        U"既定では欧文フォントは置き換えないが和文フォントを選択する際に予め命令を実行しておくと"
        U"欧文も和文と同じ書体になる。";
    const std::u32string_view after =
        U"以上の指定はすべて文書の最初で行い、途中で変えることはできません。"
        U"変えた場合は警告が出ます。";
    const auto read_list = [&](std::initializer_list<std::u32string_view> items) {
        std::string content;
        double y = 180;
        const auto lines_of = [&](std::u32string_view text, double x, std::size_t characters) {
            for (std::size_t at = 0; at < text.size(); at += characters, y -= 15)
                content += show_japanese(x, y, text.substr(at, characters));
        };
        lines_of(before, 20, 26);
        for (const std::u32string_view item : items) {
            content += fmt::format("BT /H 10 Tf 20 {} Td (-) Tj ET\n", y);
            lines_of(item, 40, 16);
        }
        lines_of(after, 20, 26);
        return read(content, std::string(kJapaneseAndCourier) +
                                 " /H << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    };
    const auto expected = [&](std::initializer_list<std::u32string_view> items) {
        std::string text = to_utf8(before) + "\n";
        for (const std::u32string_view item : items)
            text += "- " + to_utf8(item) + "\n";
        return text + to_utf8(after);
    };
    const std::u32string_view sentence =
        U"英数字がプロポーショナル幅のものになるがこれはサポートされないので半角幅のものを使う。";
    EXPECT_EQ(read_list({first, sentence}), expected({first, sentence}));
}

TEST(PdfParagraphs, LinesHangUnderAnItemWhoseMarkIsSetSmallerThanItsText) {
    // Items whose marks, whatever they are, are set in a smaller face before the text, and
    // whose lines hang under that text; notes in the marks' size at the foot follow one another
    // closer than the text's lines do in that size.
    const std::vector<std::string> note = {"a note in the size of the marks, set under the",
                                           "text of the page and the items in lines that",
                                           "follow one another closer than those of the",
                                           "items do in the size of their marks"};
    std::string notes;
    for (std::size_t line = 0; line < note.size(); ++line)
        notes += show(20, 50 - 8.4 * static_cast<double>(line), note[line], 7);
    const std::string items = show(20, 180, "\"-", 7) +
                              lines_at(40, 180,
                                       {"adds a point where a word may be broken, and still lets",
                                        "the patterns break it where they would."}) +
                              show(20, 150, "\"~", 7) +
                              lines_at(40, 150,
                                       {"sets a hyphen that does not break the line, as where the",
                                        "hyphen should stay with the syllable after it."});
    EXPECT_EQ(read(items + notes),
              "\"- adds a point where a word may be broken, and still lets the patterns break it "
              "where they would.\n\"~ sets a hyphen that does not break the line, as where the "
              "hyphen should stay with the syllable after it.\n" +
                  join(note, " "));
    // The first line of a listing numbered in that size, beside code in the text's face, is no
    // line of the sentence before it.
    const std::vector<std::string> code = {"@def@numbers{@count@first=@count@last@relax}%",
                                           "@newcommand*{@check}{@ifnum@count=0@relax}%",
                                           "@ifcase@lock@count@first=@count@last@relax%",
                                           "@or@advance@count@first by 1@relax@fi}%"};
    const std::string listing =
        show(20, 180, "1601", 7) + show(40, 180, code[0], 9) +
        show(40, 168, "Similarly for the numbers of the lines, in the margin.") +
        show(20, 156, "1602", 7) + show(40, 156, code[1], 9) + show(20, 145, "1603", 7) +
        show(40, 145, code[2], 9) + show(20, 134, "1604", 7) + show(40, 134, code[3], 9);
    EXPECT_EQ(read(listing + notes),
              "1601 " + code[0] +
                  "\nSimilarly for the numbers of the lines, in the margin.\n1602 " + code[1] +
                  "\n1603 " + code[2] + "\n1604 " + code[3] + "\n" + join(note, " "));
}

TEST(PdfParagraphs, AnEntryWrappedBeforeItsLeaderRunsOnWhereItsPageStandsApart) {
    // The entries of a change history at 8 points: a wrapped entry hangs under its first line,
    // and its last line ends in a leader whose page, set to the right edge of the pages, stands
    // apart from the dots by more than a gap between words. Each entry keeps its own line.
    constexpr double kSize = 8;
    constexpr double kPages = 270;
    // What each leader reads as after its words: its dots and its page.
    std::vector<std::string> tails;
    const auto leader = [&](double x, double y, const std::string& words, std::string_view page) {
        const double page_start = kPages - helvetica_width(page, kSize);
        std::string text = words;
        while (x + helvetica_width(text + " .", kSize) < page_start - 1.6 * kSize)
            text += " .";
        tails.push_back(text.substr(words.size()) + " " + std::string(page));
        return show(x, y, text, kSize) + show(page_start, y, page, kSize);
    };
    std::string entries =
        show(20, 180, "Documentation: declare the output option of the old driver depre-", kSize);
    entries += leader(32, 180 - kLineStep, "cated", "U8");
    // An entry that reaches out to the pages ends in its own, set close to its words.
    const std::string close = "Handling of the special characters in the names of the commands 12";
    entries += show(kPages - helvetica_width(close, kSize), 180 - 2 * kLineStep, close, kSize);
    entries += leader(28, 180 - 3 * kLineStep, "fix for the loader of the packages", "18");
    entries += show(20, 180 - 4 * kLineStep,
                    "Compatibility with the other package: a patch for a change of font", kSize);
    entries += leader(32, 180 - 5 * kLineStep, "reported by a reader of the manual", "31");
    entries += leader(20, 180 - 6 * kLineStep, "Index of the commands", "19");
    EXPECT_EQ(read(entries),
              "Documentation: declare the output option of the old driver deprecated" + tails[0] +
                  "\n" + close + "\nfix for the loader of the packages" + tails[1] +
                  "\nCompatibility with the other package: a patch for a change of font reported "
                  "by a reader of the manual" +
                  tails[2] + "\nIndex of the commands" + tails[3]);
    // The entries of two columns of contents read line by line: the last line of an entry
    // starts under it, not further out.
    tails.clear();
    std::string columns = leader(20, 180, "Preamble of the license", "7");
    columns += show(40, 180 - kLineStep, "Appendix: how to ap-", kSize);
    columns += leader(20, 180 - 2 * kLineStep, "file of the encodings", "6");
    columns += leader(20, 180 - 3 * kLineStep, "Terms of the license", "8");
    EXPECT_EQ(read(columns), "Preamble of the license" + tails[0] +
                                 "\nAppendix: how to ap-\nfile of the encodings" + tails[1] +
                                 "\nTerms of the license" + tails[2]);
}

TEST(PdfParagraphs, AnEntryOfContentsKeepsItsPageSetFlushRightWithoutALeader) {
    // Contents whose chapters carry their page flush right at 270 without a leader, their
    // numbers apart from their titles, and whose sections, if they have leaders, end them at
    // the same page edge.
    const auto page_at = [](double y, std::string_view page) {
        return show(270 - helvetica_width(page), y, page);
    };
    const auto chapter = [&](double y, std::string_view number, std::string_view title,
                             std::string_view page) {
        return (number.empty() ? std::string() : show(20, y, number)) + show(45, y, title) +
               page_at(y, page);
    };
    std::vector<std::string> tails;
    const auto section = [&](double y, const std::string& title, std::string_view page,
                             bool leader) {
        std::string text = title;
        while (leader && 45 + helvetica_width(text + " .") < 255 - helvetica_width(page))
            text += " .";
        tails.push_back(text.substr(title.size()) + " " + std::string(page));
        return show(45, y, text) + page_at(y, page);
    };
    const auto contents = [&](bool leaders) {
        tails.clear();
        const auto y = [](int line) { return 180 - kLineStep * line; };
        std::string content = chapter(y(0), "1", "Introduction", "3") +
                              chapter(y(1), "2", "Installation", "3") +
                              chapter(y(2), "3", "Use", "5");
        content += section(y(3), "3.1 Sources", "6", leaders);
        content += section(y(4), "3.2 Settings", "9", leaders);
        content += section(y(5), "3.3 Printing", "12", leaders);
        return content + chapter(y(6), "", "Index", "15");
    };
    const auto expected = [&] {
        return "1 Introduction 3\n2 Installation 3\n3 Use 5\n3.1 Sources" + tails[0] +
               "\n3.2 Settings" + tails[1] + "\n3.3 Printing" + tails[2] + "\nIndex 15";
    };
    // A footer at the page's foot whose page ends at the same edge is no entry.
    const std::string dotted = contents(true) + show(20, 20, "Contents") + page_at(20, "ii");
    EXPECT_EQ(read(dotted), expected() + "\nContents\nii") << "leaders on the sections";
    const std::string bare = contents(false);
    EXPECT_EQ(read(bare), expected()) << "no leaders";
    // Lines from 186 down whose every `every`-th line is numbered flush right at 270 in `size`,
    // counting from `first`, and their text with each number on a line of its own.
    const auto numbered_lines = [](const std::vector<std::string>& lines, std::size_t every,
                                   std::size_t first, double size) {
        std::pair<std::string, std::string> numbered{lines_at(45, 186, lines), ""};
        for (std::size_t line = 0; line < lines.size(); ++line) {
            numbered.second += (line > 0 ? "\n" : "") + lines[line];
            if ((line + 1) % every != 0) continue;
            const std::string number = std::to_string(first + line);
            numbered.first += show(270 - helvetica_width(number, size),
                                   186 - kLineStep * static_cast<double>(line), number, size);
            numbered.second += "\n" + number;
        }
        return numbered;
    };
    // Verse whose every second line is numbered flush right keeps its lines, and so do the
    // numbers.
    const auto [verse, verse_text] = numbered_lines(
        {"The river runs beneath the bridge.", "It carries leaves away.", "The willows bend.",
         "They hear its song.", "Then the light goes grey.", "The swallows dip."},
        2, 1, 10);
    EXPECT_EQ(read(verse), verse_text);
    // Prose whose every line is numbered flush right, the numbers going up by one rather than
    // leaping as pages do, keeps its numbers off its lines where a listing under it, numbered
    // in the left margin, holds the column of line numbers: they follow the paragraph.
    std::string prose_numbered = numbered_lines({"The new version takes in the older packages",
                                                 "of extensions, and if one of them is loaded",
                                                 "as well, it stops with an error before the",
                                                 "numbers go wrong. Few documents do so."},
                                                1, 5, 5)
                                     .first;
    std::string prose_text =
        "The new version takes in the older packages of extensions, and if one of them is loaded "
        "as well, it stops with an error before the numbers go wrong. Few documents do so."
        "\n\n5\n6\n7\n\n8";
    std::string listing_numbers;
    for (int line = 0; line < 6; ++line) {
        const double y = 130 - kLineStep * line;
        const std::string code = "Obsolete" + std::to_string(line) + " = false;";
        prose_numbered += show(20, y, std::to_string(745 + line), 5) + show(45, y, code);
        prose_text += "\n" + code;
        listing_numbers += "\n" + std::to_string(745 + line);
    }
    EXPECT_EQ(read(prose_numbered), prose_text + "\n" + listing_numbers);
    // A table whose figures stand flush right, in no order, keeps its cells on lines of their
    // own.
    EXPECT_EQ(read(chapter(180, "", "Apples", "12") + chapter(168, "", "Pears", "5") +
                   chapter(156, "", "Plums", "30") + chapter(144, "", "Figs", "7")),
              "Apples\n12\nPears\n5\nPlums\n30\nFigs\n7");
}

TEST(PdfParagraphs, AnEntryOfContentsWhosePageFollowsItsTitleAfterAQuadKeepsItsLine) {
    // Contents without leaders, each entry's page a quad after its title, the deeper entries
    // indented under their section, each number a quad before its title.
    struct Entry {
        int depth;
        std::string number;
        std::string title;
        std::string page;
    };
    const std::vector<Entry> entries = {
        {0, "1", "Getting started", "1"},
        {1, "1.1", "What the package is for", "1"},
        {2, "1.1.1", "Loading the package with options", "2"},
        {2, "1.1.2", "Choosing the faces of the headings", "2"},
        {2, "1.1.3", "Setting the measure of the lines", "3"},
        {1, "1.2", "Where the files go", "4"},
        {0, "2", "Writing a document", "5"},
        {1, "2.1", "The parts of a document", "5"},
        {2, "2.1.1", "Numbering the sections and parts", "6"},
        {2, "2.1.2", "Putting the contents in front", "7"},
        {2, "2.1.3", "Marking the ends of the chapters", "8"},
        {0, "3", "Index", "9"},
    };
    constexpr double kQuad = 10;
    std::string page = show(20, 186, "Contents", 12);
    std::string expected = "Contents";
    for (std::size_t line = 0; line < entries.size(); ++line) {
        const auto& [depth, number, title, at] = entries[line];
        const double y = 170 - kLineStep * static_cast<double>(line);
        const double x = 20 + 12 * depth;
        const double title_x = x + helvetica_width(number) + kQuad;
        page += show(x, y, number) + show(title_x, y, title) +
                show(title_x + helvetica_width(title) + kQuad, y, at);
        expected += "\n" + number + " " + title + " " + at;
    }
    EXPECT_EQ(read(page), expected);
    // A sentence that ends its line in a figure goes on into a line that starts with one, where
    // the figure is set a word space from the words before it, or as far as the stretched
    // spaces of a justified line are from one another.
    const std::vector<std::string> counted = {
        "The survey looked at the bridges of the county in 2024",
        "12 of them were closed for repairs to their spans, and",
        "the rest stayed open while the next counts were made.",
    };
    const std::string survey = counted[0] + " " + counted[1] + " " + counted[2];
    EXPECT_EQ(read(lines_at(20, 180, counted)), survey) << "word spaces";
    const std::string justified = "BT /F 10 Tf 3 Tw 20 180 Td (" + counted[0] + ") Tj ET\n" +
                                  lines_at(20, 168, {counted[1], counted[2]});
    EXPECT_EQ(read(justified), survey) << "stretched spaces";
}

/// A line of the left column of `index_page`: its indent, its text, and whether it goes on the
/// line before.
struct IndexLine {
    double indent;
    std::string text;
    bool goes_on;
};

/// An index in two columns, at x 72 and 320, under a heading and a line across the page that
/// shows where their measure ends: the lines of the left column, each at its indent, or with
/// `edge`, each spread out to it, and those of the right. Gives the page and the text it reads
/// as.
std::pair<std::string, std::string> index_page(const std::vector<IndexLine>& left,
                                               const std::vector<std::string>& right,
                                               std::optional<double> edge = std::nullopt) {
    const std::string intro =
        "Each entry gives the pages where its command, environment or template is told, the "
        "first where it is set out.";
    std::string page = show(72, 752, "Index", 14) + show(72, 734, intro);
    std::string expected = "Index\n" + intro + "\n";
    for (std::size_t line = 0; line < left.size(); ++line) {
        const auto& [indent, text, goes_on] = left[line];
        const double y = 716 - kLineStep * static_cast<double>(line);
        page += edge ? justified(72 + indent, *edge, y, text) : show(72 + indent, y, text);
        expected += (goes_on ? " " : "\n") + text;
    }
    page += lines_at(320, 716, right);
    expected += "\n\n" + join(right, "\n");
    return {page, expected};
}

TEST(PdfParagraphs, TheEntriesOfAnIndexKeepTheirLines) {
    // An index page of `index_page`: entries of one size, a comma and their pages, those of a term
    // indented 12 under it; entries alike but for a figure end together as the lines of a justified
    // paragraph do. An entry whose term wraps hangs its next line 24 further in.
    struct Entry {
        int depth;
        std::string text;
    };
    const std::vector<Entry> left = {
        {0, "abstract environment, 27, 31"},
        {0, "alerted text, 40"},
        {0, "appendix"},
        {1, "in articles, 52"},
        {1, "in books, 53-55"},
        {0, "author command, 8, 19"},
        {0, "background template of the frames of slides and"},
        {2, "of the pages of notes, 61"},
        {0, "bibliography, 70, 72, 75"},
        {0, "class options"},
        {1, "a4paper for the page size, 12"},
        {1, "a5paper for the page size, 12"},
        {1, "b5paper for the page size, 13"},
        {1, "draft for the proofs, 14"},
        {0, "columns environment, 130"},
    };
    const std::vector<std::string> right = {
        "description item, 113", "draft class option, 14", "enumerate environment, 112",
        "example block, 118",    "footline template, 65",  "footnote, 129",
        "frame environment, 57", "headline template, 62",  "itemize environment, 111",
        "item of depth 1, 111",  "item of depth 2, 111",   "item of depth 3, 112",
        "logo template, 73",     "navigation symbols, 72", "note page, 197",
    };
    std::vector<IndexLine> lines;
    for (const auto& [depth, text] : left)
        lines.push_back({.indent = 12.0 * depth, .text = text, .goes_on = depth == 2});
    const auto [page, expected] = index_page(lines, right);
    EXPECT_EQ(read_courier_pages({page}, "/MediaBox [0 0 612 792]"), expected);
    // Entries that run out to their pages along a leader fill the column by design, and so does
    // an entry among them whose name and pages leave no room for a leader.
    std::vector<IndexLine> leadered;
    double edge = 0;
    for (const std::string_view kind : {"file", "link", "menu", "page"}) {
        for (const std::string_view entry :
             {"bordercolor key . . . . . . 975", "colour setup key . . . . 975",
              "borderstyle setup key 14, 1089"}) {
            leadered.push_back({.indent = 0, .text = std::string(kind) + std::string(entry)});
            edge = std::max(edge, 72 + helvetica_width(leadered.back().text));
        }
    }
    const auto [leader_page, leader_expected] = index_page(leadered, right, edge);
    EXPECT_EQ(read_courier_pages({leader_page}, "/MediaBox [0 0 612 792]"), leader_expected)
        << "entries along leaders";
    // An entry that runs out along its leader at the column's foot ends there too.
    leadered.pop_back();
    const auto [foot_page, foot_expected] = index_page(leadered, right, edge);
    EXPECT_EQ(read_courier_pages({foot_page}, "/MediaBox [0 0 612 792]"), foot_expected)
        << "a leader at the column's foot";
    // Lines of a paragraph that end in a figure after a comma fill their measure, and the
    // sentence goes on.
    const std::vector<std::string> counted = {
        "The survey counted the boats of each harbour: Alnmouth, 12",
        "boats and a dinghy, Amble, 31 and the cobles of Craster, 17",
        "more, and Seahouses the most of all of them that summer.",
    };
    const std::string paragraph = justified(20, 290, 180, counted[0]) +
                                  justified(20, 290, 168, counted[1]) + show(20, 156, counted[2]);
    EXPECT_EQ(read(paragraph), join(counted, " "));
}

TEST(PdfParagraphs, PagesOfAnIndexEntryGoOnUnderItsHangingIndentAndNoFurther) {
    // An index page of `index_page`: an entry whose pages do not fit on its line carries them on
    // under a hanging indent of 30, and the last entry of the left column is as long as the longest
    // of its block, as the first of the right column is, so that the two seem to run on from one
    // column into the next.
    struct Entry {
        double indent;
        std::string text;
    };
    const std::vector<Entry> left = {
        {0, "abstract environment, 27, 31"},
        {0, "alerted text, 40"},
        {0, "bibliography entry author template and colour,"},
        {30, "101"},
        {0, "bibliography entry location template and colour,"},
        {30, "102, 104"},
        {0, "bibliography entry note, 102"},
        {0, "description item, 113, 114, 116, 118, 120, 122,"},
        {30, "124, 128"},
        {0, "footline template, 65"},
        // Lines of code listed by the key of their file, as "h1378" is line 1378 of file h.
        {0, "abstract environment . . . . . . . . . . . . d1078"},
        // A name too long for its leader turns its leader and page over.
        {0, "draw_point_interpolate_curve:nnnnnn"},
        {30, ". . . . . . . . . . . . . . 9"},
        {0, "labelwidth . . . . . . . h1348,"},
        {30, "h1378, h1393, h1401, h1402,"},
        {30, "h1404, h1405, h1447"},
        {0, "heading of the frame . . . . . . . . . . . . . ."},
        {30, ". . . . . . . . . 30, 31,"},
        {30, "72, 73, 87-"},
        {30, "94, 1012"},
        {0, "block example begin template, 117"},
    };
    const std::vector<std::string> right = {
        "block example end template, 117", "block title, 117",   "columns environment, 130",
        "enumerate environment, 112",      "example block, 118", "frame environment, 57",
    };
    std::vector<IndexLine> lines;
    for (const auto& [indent, text] : left)
        lines.push_back({.indent = indent, .text = text, .goes_on = indent > 0});
    const auto [page, expected] = index_page(lines, right);
    // A range broken after its dash goes on close.
    EXPECT_EQ(read_courier_pages({page}, "/MediaBox [0 0 612 792]"),
              replace_all(expected, "87- 94", "87-94"));
    // The figures of data go up and down, where the pages of an entry go up: a vector typed at
    // a prompt keeps its lines.
    const std::string data = show(20, 180, "> incomes <- c\\(60, 49, 40, 61, 64, 60, 59, 54,") +
                             show(44, 168, "62, 69, 70, 42, 56,") + show(44, 156, "61, 58\\)");
    EXPECT_EQ(read(data),
              "> incomes <- c(60, 49, 40, 61, 64, 60, 59, 54,\n62, 69, 70, 42, 56,\n61, 58)");
}

TEST(PdfParagraphs, SentencesRunOnIntoLoneReferencesAddressesAndHangingText) {
    // A page number alone under the middle of the line whose sentence it ends, and an entry of
    // a list of references whose label hangs apart from its text; a number alone that starts
    // no sentence's end keeps its line.
    const std::string centred = show(20, 180, "See the instructions for the line on page") +
                                show(120, 180 - kLineStep, "18.");
    const std::string entry =
        show(20, 180, "[27]") + show(56, 180, "C. Dwork and G. N. Rothblum, a paper that is") +
        lines_at(56, 180 - kLineStep, {"long enough to fill its line and run on."});
    // An answer set beside its question, on its baseline, whose lines hang under the question's
    // text; notes set in two columns keep their lines, though a note of the first column stands
    // under the note beside one of the second.
    const std::string question = "- Where are the options?";
    const std::vector<std::string> answer = {
        "developers, since the options were added to debug the",
        "package more easily and the guide tells how to get them", "and what each of them does."};
    const std::string answered = show(20, 180, question) +
                                 show(46 + helvetica_width(question), 180, "In the guide of the") +
                                 lines_at(20 + helvetica_width("- "), 180 - kLineStep, answer);
    const std::string notes = show(20, 180, "1 Lorem: the first note") +
                              show(150, 180, "4 Fusce: a note in the next column") +
                              show(20, 168, "2 ipsum: another note of the series");
    const ReadCase cases[] = {
        {"a number under a centred line", centred, "See the instructions for the line on page 18."},
        {"an answer beside its question", answered,
         question + "\nIn the guide of the " + join(answer, " ")},
        {"notes in two columns", notes,
         "1 Lorem: the first note\n4 Fusce: a note in the next column\n2 ipsum: another note of "
         "the series"},
        {"a number that ends no sentence",
         show(20, 180, "See the instructions for the line on page") +
             show(120, 180 - kLineStep, "18"),
         "See the instructions for the line on page\n18"},
        {"a label apart from its entry", entry,
         "[27] C. Dwork and G. N. Rothblum, a paper that is long enough to fill its line and run "
         "on."},
    };
    for (const auto& [name, content, expected] : cases)
        EXPECT_EQ(read(content), expected) << name;
    const CorpusPassage passages[] = {
        {"p05-pdfminer-i1040nr.pdf", "See the instructions for line 39 on page 18.\n"},
        {"p05-pdfminer-i1040nr.pdf", "without regard to section 642(b).\n"},
        // Web addresses broken after a slash, at the end of a short line or of a line mostly of
        // figures.
        {"p05-pdfminer-i1040nr.pdf",
         "SSA’s website at www.socialsecurity.gov/online/ss-5.html. You must visit"},
        {"p09-pdfminer-govinfo.pdf",
         "telephone 562–797–1717; internet https://www.myboeingfleet.com. You may view"},
        // Text that hangs under the words after a box to tick.
        {"p05-pdfminer-i1040nr.pdf",
         "❏ No. Stop. Multiply $3,400 by the total number of exemptions claimed on Form 1040NR"},
        // Labels of references apart from their text; the address at the end of an entry goes
        // on under the text after its label, and the next entry keeps its line.
        {"p07-pdfminer-issue-1061.pdf",
         "[2] J. Domingo-Ferrer, D. Sanchez, and J. Soria-Comas, Database Anonymization:"},
        {"p07-pdfminer-issue-1061.pdf",
         "[27] C. Dwork and G. N. Rothblum, “Concentrated differential privacy,” CoRR, vol. "
         "abs/1603.01887, 2016. [Online]. Available: http://arxiv.org/abs/1603.01887\n[28] D. "
         "Kifer"},
        // The items of a sentence keep their lines over the running head between them.
        {"p05-pdfminer-i1040nr.pdf",
         "($3,400 for 2007), or\n\nInstructions for Form 1040NR\n\nc. You could be claimed"},
    };
    expect_passages(passages);
}

TEST(PdfParagraphs, RealPagesKeepTheirHeadingsItemsAddressesAndTablesApart) {
    // The joined side of the same pages is in
    // `PdfColumns.RealArticlesKeepTheLinesOfAColumnTogether`.
    const CorpusPassage passages[] = {
        {"p01-pdfminer-naacl06.pdf",
         "Satoshi Sekine\nNew York University\n715, Broadway, 7th Floor\nNew York, NY, 10003"},
        {"p07-pdfminer-issue-1061.pdf",
         "Index Terms—Data privacy, Data utility, Differential privacy.\nI. Introduction\n"
         "The development of information technologies"},
        {"p07-pdfminer-issue-1061.pdf",
         "II. Background on Differential Privacy\nDifferential privacy was originally proposed"},
        {"p05-pdfminer-i1040nr.pdf",
         "relinquish your citizenship or terminate your residency was more than $100,000, or\n"
         "2. Your net worth on the date of your action was $500,000 or more.\n"},
        // The steps of a worksheet end their sentences where their writer ended them.
        {"p05-pdfminer-i1040nr.pdf",
         "10. Are the amounts on lines 4 and 8 the same?\n\u274f Yes. Skip lines 10 through 13"},
        {"p05-pdfminer-i1040nr.pdf",
         "check the \u201cNo\u201d box.\n\u274f No. Enter the amount from line 5 . ."},
        {"p05-pdfminer-i1040nr.pdf",
         "12. Total itemized deductions. Subtract line 11 from line 1.\nEnter the result here"},
        {"p27-unstr-list-item-example.pdf",
         "● What are product types?\n● What challenges may arise in development?\n"},
        {"p35-markitdown-repair-excel.pdf",
         "Customer Information\nInsured name Gabriel Diaz\nClaim #\nSF-1008\nPolicy #\n"},
    };
    expect_passages(passages);
}

TEST(PdfParagraphs, AParagraphRunsOnPastAFigureOrATableBetweenItsParts) {
    const auto page = [](std::string_view number, const std::string& body) {
        return show(20, 190, "A Running Head", 8) + body + show(140, 10, number, 8);
    };
    const auto read_pages = [](std::vector<std::string> pages) {
        return summary(document::import_text("test.pdf", TestPdf{.pages = std::move(pages)}.bytes(),
                                             kDocumentLimits));
    };
    const std::vector<std::string> foot = {kParagraph[0], kParagraph[1]};
    const auto table_at = [](double top) {
        return centred_at(150, top, {"Table 1: Two kinds of lines"}, 9) +
               lines_at(90, top - 18, {"Name", "first"}, 9) +
               lines_at(190, top - 18, {"Width", "wide"}, 9);
    };
    const std::string table = "Table 1: Two kinds of lines\nName\nWidth\nfirst\nwide";
    const std::string figure = "Figure 1: A figure between the parts";
    // What stands between the parts follows the paragraph, in the order it is printed.
    EXPECT_EQ(read_pages({page("- 1 -", lines_at(20, 170, foot) + table_at(146) +
                                            lines_at(20, 90, {kParagraph[2]}))}),
              "A Running Head\n" + kJoined + "\n\n" + table + "\n- 1 -");
    EXPECT_EQ(
        read_pages({page("- 1 -", lines_at(20, 170, foot) + show(70, 140, "0.5", 7) +
                                      show(220, 140, "1.0", 7) + centred_at(150, 126, {figure}, 9) +
                                      lines_at(20, 106, {kParagraph[2]}))}),
        "A Running Head\n" + kJoined + "\n\n0.5\n1.0\n" + figure + "\n- 1 -");
    // A table at the head of the next page, under its running head.
    EXPECT_EQ(read_pages({page("- 1 -", lines_at(20, 170, kParagraph) + lines_at(20, 122, foot)),
                          page("2", table_at(170) + lines_at(20, 114, {kParagraph[2]}))}),
              "A Running Head\n" + kJoined + "\n" + kJoined + "\n\n- 1 -\n\nA Running Head\n" +
                  table + "\n2");
    // A line short of its measure ends its part of the sentence, as before a display that goes
    // with it, and a paragraph of the text between ends the search: both keep their places.
    const std::string short_line = "that a hand writes";
    EXPECT_EQ(read_pages({page("- 1 -", lines_at(20, 170, {kParagraph[0], short_line}) +
                                            table_at(146) + lines_at(20, 90, {kParagraph[2]}))}),
              "A Running Head\n" + kParagraph[0] + " " + short_line + "\n" + table + "\n" +
                  kParagraph[2] + "\n- 1 -");
    const std::string between = "Then another paragraph starts.";
    EXPECT_EQ(read_pages({page("- 1 -", lines_at(20, 170, foot) + table_at(146) +
                                            lines_at(20, 90, {between, kParagraph[2]}))}),
              "A Running Head\n" + join(foot, " ") + "\n" + table + "\n" + between + "\n" +
                  kParagraph[2] + "\n- 1 -");
    // Nor does a line of code in a typewriter face set in within the sentence.
    EXPECT_EQ(summary(document::import_text(
                  "test.pdf",
                  TestPdf{.pages = {page("- 1 -", lines_at(20, 170, foot) +
                                                      "BT /C 10 Tf 80 146 Td (write line) Tj ET\n" +
                                                      lines_at(20, 122, {kParagraph[2]}))},
                          .fonts = "/C << /Type /Font /Subtype /Type1 /BaseFont /Courier >>"}
                      .bytes(),
                  kDocumentLimits)),
              "A Running Head\n" + join(foot, " ") + "\nwrite line\n" + kParagraph[2] + "\n- 1 -");
    // Nor does a formula displayed within the sentence, or a heading over the text after it.
    EXPECT_EQ(read_pages({page("- 1 -", lines_at(20, 170, foot) + show(130, 146, "x = y + 1") +
                                            lines_at(20, 122, {kParagraph[2]}))}),
              "A Running Head\n" + join(foot, " ") + "\nx = y + 1\n" + kParagraph[2] + "\n- 1 -");
    EXPECT_EQ(read_pages({page("- 1 -", lines_at(20, 170, foot) + show(20, 140, "2 Parts", 14) +
                                            lines_at(20, 120, {kParagraph[2]}))}),
              "A Running Head\n" + join(foot, " ") + "\n2 Parts\n" + kParagraph[2] + "\n- 1 -");
}

TEST(PdfParagraphs, ASentenceRunsOnPastAFigureAtThePagesFootUnderHeadsThatAlternate) {
    // Pages of a journal set on both sides, 441 units of text across from x = 81: the authors
    // head the odd pages, with the number at the outer edge past the text, and the short title
    // the even ones, centred between the number and the edge.
    constexpr double kLeft = 81;
    constexpr double kMeasure = 441;
    constexpr double kSize = 11;
    constexpr double kStep = 13.6;
    constexpr double kHead = 698;
    constexpr double kTop = 661;
    const auto head = [&](int page) {
        const std::string number = std::to_string(page);
        if (page % 2 == 1) {
            const std::string authors = "Anna Berger";
            return show(kLeft + (kMeasure - helvetica_width(authors)) / 2, kHead, authors) +
                   show(kLeft + kMeasure, kHead, number, kSize);
        }
        const std::string title = "Model-Based Recursive Partitioning in R";
        const double after_number = kLeft + helvetica_width(number, kSize);
        return show(kLeft, kHead, number, kSize) +
               show((after_number + kLeft + kMeasure - helvetica_width(title)) / 2, kHead, title);
    };
    // Lines that each fill the measure, as within a paragraph, the first at `top`, but the
    // last, which ends the paragraph where `ends` and is left out otherwise.
    const auto full_lines = [&](std::string_view text, double top, bool ends) {
        std::vector<std::string> lines;
        for (const std::string_view word : split(text, " ")) {
            const std::string longer = lines.empty() ? "" : lines.back() + " " + std::string(word);
            if (!lines.empty() && helvetica_width(longer, kSize) <= kMeasure)
                lines.back() = longer;
            else
                lines.emplace_back(word);
        }
        if (!ends) lines.pop_back();
        std::string content;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            const auto spaces = static_cast<double>(std::ranges::count(lines[line], ' '));
            const double stretch = line + 1 < lines.size() || !ends
                                       ? (kMeasure - helvetica_width(lines[line], kSize)) / spaces
                                       : 0;
            content += fmt::format("BT /F {} Tf {} Tw {} {} Td ({}) Tj ET\n", kSize, stretch, kLeft,
                                   top - kStep * static_cast<double>(line), lines[line]);
        }
        return std::pair{content, lines};
    };
    const auto [before, before_lines] = full_lines(
        "The tree is grown by testing the parameters of the model in each node for their "
        "instability along every partitioning variable and by splitting the node where that "
        "instability is largest, so that the effect of the number of rooms in the upper panel "
        "and of the share of the population with a lower status in the lower panel of each leaf "
        "can be seen apart. Where the data are split first, the influence of the share of",
        kTop, false);
    const auto [after, after_lines] = full_lines(
        "the lower status population percentage in the lower panel is more pronounced. Splits "
        "are performed in the variables that describe where each of the houses stands, and the "
        "number of rooms is the strongest of the regressors in each of the leaves of the tree.",
        kTop, true);
    const std::string figure = "1 w 150 220 300 200 re S\n" + show(160, 400, "lstat", 8) +
                               show(300, 230, "Node 4 (n = 51)", 8);
    const std::string caption[] = {
        "Figure 5: Linear regression based tree for the Boston housing data. The plots in the",
        "leaves give partial scatter plots for the rooms and the lower status.",
    };
    const std::string short_caption = "Figure 2: Examples of multiple panel plots";
    const std::string in_step =
        show(kLeft, kTop - kStep * static_cast<double>(before_lines.size()), short_caption, kSize);
    const struct {
        const char* name;
        std::string foot;
        bool joined;
    } cases[] = {
        {"straight on", "", true},
        {"past a caption of two lines",
         figure + lines_at(kLeft, 190, {caption[0]}, kSize) +
             show(kLeft, 190 - kStep, caption[1], kSize),
         true},
        {"past a caption of one short line", figure + show(kLeft, 190, short_caption, kSize), true},
        // Under the text in step with it, no figure parts them: the paragraph ends there.
        {"not past a paragraph under the text", in_step, false},
        // A line a blank line under the text, as marks of notes over it push one down, is no
        // caption: no figure's height parts it from the text, and the sentence goes no further.
        {"not past a line pushed down",
         show(kLeft, kTop - kStep * (static_cast<double>(before_lines.size()) + 1), short_caption,
              kSize),
         false},
    };
    const std::string sentence = before_lines.back() + " " + after_lines.front();
    for (const auto& [name, foot, joined] : cases) {
        const std::string text = read_courier_pages(
            {head(2) + full_lines("Each node of the tree holds a model fitted to its part of the "
                                  "data, and the tests in the nodes are the same for all of them.",
                                  kTop, true)
                           .first,
             head(3) + before + foot, head(4) + after, head(5)},
            "/MediaBox [0 0 612 792]");
        EXPECT_EQ(text.find(sentence) != std::string::npos, joined) << name << "\n" << text;
        // The head of the next page is read after the paragraph, not between its halves.
        EXPECT_EQ(text.find("in R\n" + after_lines.front()) == std::string::npos, joined) << name;
    }
}

TEST(PdfParagraphs, AParagraphRunsOnPastTheNotesOfItsColumnAndAFloatHeadingTheNext) {
    // The first page of a paper in two columns: the sentence at the foot of the left column
    // goes on under the table that heads the right one, over the notes under the left column.
    // Both follow the paragraph, as they do over a page turn.
    const std::vector<std::string> left = {
        "The columns of a paper are set",     "side by side on its first page, and",
        "the sentence that ends the left",    "column runs on past the notes",
        "under it and the table at the head", "of the right one, in the same form"};
    const std::vector<std::string> right = {
        "and symbols from the text before", "it, until it comes to its end. Then",
        "another sentence starts and runs", "on to the foot of the right column,",
        "where it ends with a stop."};
    const std::string columns = lines_at(20, 170, left, 8);
    const std::string notes = lines_at(20, 84, {"* Work supported by a fund.", "email address"}, 6);
    const std::string table = centred_at(220, 170, {"Table 1: Two kinds of lines"}, 7) +
                              lines_at(180, 154, {"Name", "first"}, 7) +
                              lines_at(240, 154, {"Width", "wide"}, 7);
    const std::string table_text = "Table 1: Two kinds of lines\nName\nWidth\nfirst\nwide";
    const std::string rest = lines_at(160, 128, right, 8);
    const std::string paragraph = join(left, " ") + " " + join(right, " ");
    EXPECT_EQ(read(columns + notes + table + rest),
              paragraph + "\n\n* Work supported by a fund.\nemail address\n\n" + table_text);
    EXPECT_EQ(read(columns + table + rest), paragraph + "\n\n" + table_text);
    // Indented under the table, the line starts a paragraph of its own.
    const std::string indented = show(172, 128, right[0], 8) +
                                 lines_at(160, 116, std::vector(right.begin() + 1, right.end()), 8);
    EXPECT_EQ(read(columns + table + indented),
              join(left, " ") + "\n\n" + table_text + "\n" + join(right, " "));
}

/// An entry of a list of references: its label, if any, and its printed lines.
struct Reference {
    std::string label;
    std::vector<std::string> lines;
};

/// `entries` in Helvetica at 8 points one under another from the top of the page, each line but
/// an entry's last justified up to x = 280, as loosely as its words need: its label at x = 20,
/// its first line's text at `first_x` and the lines after it at `hang_x`. Where `last_full`, an
/// entry's last line is justified too, but for the list's last.
std::string reference_list(const std::vector<Reference>& entries, double first_x, double hang_x,
                           bool last_full = false) {
    constexpr double kSize = 8;
    constexpr double kEdge = 280;
    std::string content;
    double y = 180;
    for (const auto& [label, lines] : entries) {
        if (!label.empty()) content += show(20, y, label, kSize);
        for (std::size_t line = 0; line < lines.size(); ++line, y -= 10) {
            const double left = line == 0 ? first_x : hang_x;
            const std::vector<std::string_view> words = split(lines[line], " ");
            double letters = 0;
            for (const std::string_view word : words)
                letters += helvetica_width(word, kSize);
            const bool justified =
                line + 1 < lines.size() || (last_full && &lines != &entries.back().lines);
            const double spread =
                justified ? (kEdge - left - letters) / static_cast<double>(words.size() - 1)
                          : helvetica_width(" ", kSize);
            double x = left;
            for (const std::string_view word : words) {
                content += show(x, y, word, kSize);
                x += helvetica_width(word, kSize) + spread;
            }
        }
    }
    return content;
}

/// What `reference_list` reads as when each entry is one paragraph.
std::string entries_joined(const std::vector<Reference>& entries) {
    std::string joined;
    for (const auto& [label, lines] : entries) {
        if (!joined.empty()) joined += '\n';
        if (!label.empty()) joined += label + ' ';
        joined += join(lines, " ");
    }
    return joined;
}

TEST(PdfParagraphs, AnEntryOfAListOfReferencesRunsOnIntoTheLinesThatHangUnderIt) {
    // A list of references is set loosely: a line of few words before a long one is spread out
    // to the edge with spaces as wide as the gap between the cells of a table. Whether its entry
    // hangs under the text after a label or under a hanging indent, the entry runs on over such
    // a line; an entry that ends without a stop keeps its break before the next.
    const std::vector<Reference> lettered = {
        {"[Lia83]",
         {"Franklin Mark Liang. PhD thesis, Dissertation,", "Stanford University, 1983."}},
        {"[Knu86]",
         {"Donald E. Knuth. Computers and Typesetting, Volume A,",
          "The Texbook. Addison Wesley, Reading, 1986."}},
        {"[Mit04]",
         {"Frank Mittelbach and Michel Goossens. The LaTeX Companion,",
          "Second edition. Addison Wesley, Boston, 2004."}},
        {"[Lam94]",
         {"Leslie Lamport. Document Preparation System. Second", "edition, Addison Wesley, 1994."}},
    };
    const auto numbered = [](const std::string& first, const std::string& second,
                             const std::string& third) {
        return std::vector<Reference>{
            {first,
             {"Leslie Lamport. LaTeX: A Document Preparation System. Addison",
              "Wesley, Reading, Massachusetts, 1994."}},
            {second,
             {"Johannes Braams, David Carlisle, Alan Jeffrey,",
              "Frank Mittelbach, Chris Rowley, and Rainer Schoepf. The LaTeX", "sources, 2003"}},
            {third,
             {"Frank Mittelbach and Michel Goossens. The LaTeX Companion,",
              "Second edition. Addison Wesley, Boston, 2004."}},
        };
    };
    const std::vector<Reference> hanging = {
        {"",
         {"Goossens, Michel and Frank Mittelbach. 1997. The LaTeX Graphics",
          "Companion. Addison Wesley, Reading, Massachusetts."}},
        {"",
         {"Knuth, Donald E. 1986. The Texbook. Addison Wesley, Reading,",
          "Massachusetts. Volume A of Computers and Typesetting."}},
        {"",
         {"Knuth, Donald E. and Michael F. Plass. 1981. Breaking Paragraphs",
          "into Lines. Software Practice and Experience 11."}},
        {"",
         {"Lamport, Leslie. 1994. LaTeX: A Document Preparation",
          "System. Second edition. Addison Wesley, Reading."}},
        {"",
         {"Liang, Franklin Mark. 1983. PhD thesis, Dissertation,",
          "Stanford University, Department of Computer Science."}},
    };
    const struct {
        const char* name;
        std::vector<Reference> entries;
        double first_x;
        double hang_x;
    } cases[] = {
        {"labels of letters and figures", lettered, 56, 56},
        {"numbers in brackets", numbered("[11]", "[12]", "[13]"), 40, 40},
        {"numbers with a stop", numbered("11.", "12.", "13."), 40, 40},
        {"a hanging indent", hanging, 20, 30},
        // A short list of one entry a line keeps every line, though the entries end without a
        // stop and reach out to the edge.
        {"an entry a line",
         {{"[Knu84]", {"Donald E. Knuth. The Texbook. Addison Wesley, 1984"}},
          {"[Lam94]", {"Leslie Lamport. LaTeX. Addison Wesley, Reading, 1994"}},
          {"[Lia83]", {"Franklin Mark Liang. Word Hyphenation by Computer, 1983"}},
          {"[Mit04]", {"Frank Mittelbach and Michel Goossens. LaTeX Companion"}}},
         56,
         56},
    };
    for (const auto& [name, entries, first_x, hang_x] : cases)
        EXPECT_EQ(read(reference_list(entries, first_x, hang_x)), entries_joined(entries)) << name;
}

TEST(PdfParagraphs, AnEntryUnderAHangingIndentEndsWhereTheNextStartsAtTheEdge) {
    // Entries of three lines or more, each set in by a hanging indent after its first, whose
    // last line fills the measure and ends a sentence: the next entry starts back at the edge,
    // which no line of an entry does but its first, and keeps its break.
    const std::vector<Reference> entries = {
        {"",
         {"Anglin, James R. and Wolfgang Ketterle. Bose-Einstein condensation",
          "of atomic gases, in Nature, volume 416, pages 211 to 218, with the",
          "review of the Summer School of Trento, Singapore, 2000. Volume 3."}},
        {"",
         {"Ballagh, Robert and Craig Savage. Bose-Einstein condensation from",
          "atomic physics to quantum fluids, in the Proceedings of the School",
          "of Physics held at Canberra, World Scientific, Singapore, 2000."}},
        {"",
         {"Castin, Yvan and Jean Dalibard. Relative phase of two condensates",
          "in the Physical Review, volume 55, pages 4330 to 4337, 1997."}},
    };
    EXPECT_EQ(read(reference_list(entries, 20, 32, true)), entries_joined(entries));
    // A paragraph whose first line is indented runs on from it into the lines at the edge.
    const std::vector<Reference> indented = {
        {"",
         {"The next paragraph starts further in, as its first line is indented",
          "while the lines that follow it are not. Each of them fills the line",
          "out to the edge of the column, and the last one is short."}},
    };
    EXPECT_EQ(read(reference_list(indented, 32, 20)), entries_joined(indented));
}

/// A line of Helvetica at `x`, `y`, its letters set `wider` than their own widths, and its word
/// spaces stretched so that it ends at `edge`, or left as they are without one.
std::string line_to(double x, double y, const std::string& text, std::optional<double> edge,
                    double size = 10, double wider = 1) {
    const auto spaces = static_cast<double>(std::ranges::count(text, ' '));
    const double stretch =
        edge ? (*edge - x - wider * helvetica_width(text, size)) / (wider * spaces) : 0;
    return fmt::format("BT /F {} Tf {} Tz {} Tw {} {} Td ({}) Tj ET\n", size, 100 * wider, stretch,
                       x, y, text);
}

/// A column of a list of references as a journal sets it, from `top` on a page 792 high: each
/// entry starts at `left`, and where it takes more than a line goes on under a hanging indent of
/// 8.5, each line but its last justified up to `edge`, in Helvetica at 7 points set wider, as
/// the face of such a journal is.
std::string hanging_references(const std::vector<std::vector<std::string>>& entries, double left,
                               double edge, double top) {
    std::string content;
    double y = 792 - top;
    for (const std::vector<std::string>& lines : entries) {
        for (std::size_t line = 0; line < lines.size(); ++line, y -= 8.7) {
            content +=
                line_to(line == 0 ? left : left + 8.5, y, lines[line],
                        line + 1 < lines.size() ? std::optional(edge) : std::nullopt, 7, 1.23);
        }
    }
    return content;
}

TEST(PdfParagraphs, AnEntryOfAListOfReferencesUnderAHangingIndentRunsOnIntoItsOwnLinesOnly) {
    // Most entries take a line; an entry longer than that fills the column and goes on under a
    // hanging indent, whatever its figures, capitals and stops, and the next entry starts at the
    // column's edge again.
    const std::vector<std::vector<std::string>> left = {
        {"Auriere, M. 1982, A&A, 109, 301"},
        {"Canizares, C. R., Grindlay, J. E., Hiltner, W. A., Liller, W., &",
         "McClintock, J. E. 1978, ApJ, 224, 39"},
        {"Djorgovski, S., & King, I. R. 1984, ApJ, 277, L49"},
        // Set loosely before an address too long to break, its spaces wide.
        {"Heiles, C. & Troland, T. H., 2003, ApJS, preprint", "doi:10.1086/381753"},
        {"Kim, W.-T., Ostriker, E., & Stone, J. M., 2003, ApJ, 599, 1157"},
        {"King, I. R. 1966, AJ, 71, 276"},
        {"King, I. R. 1975, Dynamics of Stellar Systems, A. Hayli, Dordrecht:", "Reidel, 1975, 99"},
        {"King, I. R., Hedemann, E., Hodge, S. M., & White, R. E. 1968,", "AJ, 73, 456"},
    };
    const std::vector<std::vector<std::string>> right = {
        {"Kron, G. E., Hewitt, A. V., & Wasserman, L. H. 1984, PASP, 96,", "198"},
        {"Lynden-Bell, D., & Wood, R. 1968, MNRAS, 138, 495"},
        {"Meylan, G., & Heggie, D. C. 1997, A&A Rev., 8, 1"},
        {"Peterson, C. J., & King, I. R. 1975, AJ, 80, 427"},
        {"Spitzer, L. 1987, Dynamical Evolution of Globular Clusters,",
         "Princeton: Princeton University Press"},
        {"Trager, S. C., King, I. R., & Djorgovski, S. 1995, AJ, 109, 218"},
    };
    const auto each_a_line = [](const std::vector<std::vector<std::string>>& entries) {
        std::vector<std::string> joined;
        for (const std::vector<std::string>& lines : entries)
            joined.push_back(join(lines, " "));
        return join(joined, "\n");
    };
    const auto list =
        pdf::read_text(TestPdf{.pages = {hanging_references(left, 50.7, 295.1, 608.8) +
                                         hanging_references(right, 317.6, 561.9, 608.8)},
                               .page_entries = "/MediaBox [0 0 612 792]"}
                           .bytes(),
                       kDocumentLimits);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->text, each_a_line(left) + "\n\n" + each_a_line(right));
    // Justified paragraphs, the first ending in a full line and the second indented, are no
    // such list: the indented line runs on into the lines at the edge under it.
    const std::string paragraphs =
        line_to(20, 180, kParagraph[0], 280) + line_to(20, 168, kParagraph[1], 280) +
        line_to(20, 156, kParagraph[2], 280) +
        line_to(32, 144, "The next paragraph starts further in, as its first line", 280) +
        line_to(20, 132, "is indented while the lines that follow it are not, and its", 280) +
        line_to(20, 120, "last line is short.", std::nullopt);
    EXPECT_EQ(read(paragraphs), kJoined +
                                    "\nThe next paragraph starts further in, as its first line is "
                                    "indented while the lines that follow it are not, and its "
                                    "last line is short.");
}

TEST(PdfParagraphs, AListWithMarksSetOutBeforeItsEdgeIsReadAsAHangingList) {
    // Options from x = 30, some marked by a star set out before the edge by most of a size, their
    // meanings ending in no stop: an option whose meaning fills the line to x = 280 goes on under
    // an indent of two sizes, and each option starts a line of its own, however long its name.
    const struct {
        bool starred;
        std::vector<std::string> lines;
    } options[] = {
        {true, {"quiet Print nothing but the errors"}},
        {false,
         {"verbose Print each file as it is read, with the name of the",
          "rule that decided where its lines break"}},
        {true, {"output Write the text to the file named"}},
        {false, {"continue-after-errors Go on after an error in a file"}},
        {false,
         {"encoding Read the input in the encoding that is named,",
          "whatever the file itself declares"}},
        {true, {"keep-going-when-stopped Go on when it is stopped"}},
        {false, {"width Wrap the lines at the number of columns given"}},
    };
    std::string content;
    std::vector<std::string> expected;
    double y = 180;
    for (const auto& [starred, lines] : options) {
        if (starred) content += show(22, y, "*");
        for (std::size_t line = 0; line < lines.size(); ++line, y -= kLineStep) {
            content += line_to(line == 0 ? 30 : 50, y, lines[line],
                               line + 1 < lines.size() ? std::optional(280.0) : std::nullopt);
        }
        expected.push_back((starred ? "* " : "") + join(lines, " "));
    }
    EXPECT_EQ(read(content), join(expected, "\n"));
}

TEST(PdfParagraphs, AParagraphIndentedUnderItsHeadingIsNoHangingList) {
    // Short headings at x = 20, each over a justified paragraph set further in: the paragraph's
    // lines run on, whether it stands within a mark's width of the headings or further.
    const std::vector<std::string> first = {
        "The reader takes each file in turn and writes its text to",
        "the folder named, one file for each that it was given, and",
        "stops at the first error.",
    };
    const std::vector<std::string> second = {
        "Each line of the text is wrapped at the width given, and a",
        "word too long for the width is left whole on its own line.",
    };
    for (const double indent : {8.0, 20.0}) {
        std::string content = show(20, 180, "Reading");
        double y = 168;
        for (const auto* paragraph : {&first, &second}) {
            if (paragraph == &second) {
                content += show(20, y, "Wrapping");
                y -= kLineStep;
            }
            for (std::size_t line = 0; line < paragraph->size(); ++line, y -= kLineStep) {
                content +=
                    line_to(20 + indent, y, (*paragraph)[line],
                            line + 1 < paragraph->size() ? std::optional(280.0) : std::nullopt);
            }
        }
        EXPECT_EQ(read(content),
                  "Reading\n" + join(first, " ") + "\nWrapping\n" + join(second, " "))
            << "indented by " << indent;
    }
}

/// Lines of Chinese in /S at 12 points, each at its x, 16 apart from y = 280 on a page 300 wide.
std::string chinese_lines(const std::vector<std::pair<double, std::u32string_view>>& lines) {
    std::string content;
    double y = 280;
    for (const auto& [x, text] : lines) {
        content += show_chinese(x, y, text);
        y -= 16;
    }
    return content;
}

TestPdf chinese_page(const std::string& content) {
    return TestPdf{.pages = {content},
                   .fonts = std::string(kChinese),
                   .page_entries = "/MediaBox [0 0 300 300]"};
}

/// The text read from a page of `chinese_lines`.
std::string read_chinese(const std::vector<std::pair<double, std::u32string_view>>& lines) {
    return summary(document::import_text("test.pdf", chinese_page(chinese_lines(lines)).bytes(),
                                         kDocumentLimits));
}

TEST(PdfParagraphs, AShortLineUnderAHangingIndentGoesOnFromALineShortOfTheMeasureOnlyAsPages) {
    // Lines of Chinese from x = 20 to 260, those under an indent of two characters short: a
    // full line goes on under the indent. After a line that ends short, where the line under
    // it would not have fitted, that line goes on only as the pages of an entry do, set as
    // one: within a quarter of the measure, 60, and after no stop or comma.
    const auto verse = [](std::u32string_view second, std::u32string_view under) {
        return chinese_lines({{20, U"甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸"},
                              {44, U"子丑寅卯"},
                              {20, second},
                              {44, under},
                              {20, U"甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸"},
                              {44, U"子丑寅"},
                              {20, U"秋收冬藏。"},
                              {20, U"闰余成岁。"}});
    };
    const std::string head = "甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸子丑寅卯\n";
    const std::string tail =
        "甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸子丑寅\n秋收冬藏。\n闰余成岁。";
    const struct {
        const char* name;
        std::u32string_view second;
        std::u32string_view under;
        std::string expected;
    } cases[] = {
        {"pages within a quarter", U"天地玄黄宇宙洪荒日月盈昃辰宿列张", U"（第二页）",
         head + "天地玄黄宇宙洪荒日月盈昃辰宿列张（第二页）\n" + tail},
        {"pages past a quarter", U"天地玄黄宇宙洪荒日月盈昃辰宿列张", U"（第二零页）",
         head + "天地玄黄宇宙洪荒日月盈昃辰宿列张\n（第二零页）\n" + tail},
        {"after a stop", U"天地玄黄宇宙洪荒日月盈昃辰宿列张。", U"子丑寅卯",
         head + "天地玄黄宇宙洪荒日月盈昃辰宿列张。\n子丑寅卯\n" + tail},
        {"after a comma", U"天地玄黄宇宙洪荒日月盈昃辰宿列张，", U"子丑寅卯",
         head + "天地玄黄宇宙洪荒日月盈昃辰宿列张，\n子丑寅卯\n" + tail},
    };
    for (const auto& [name, second, under, expected] : cases) {
        EXPECT_EQ(summary(document::import_text(
                      "test.pdf", chinese_page(verse(second, under)).bytes(), kDocumentLimits)),
                  expected)
            << name;
    }
    // Verse whose long lines turn over under an indent, in Helvetica from x = 20 to 280: a line
    // of it under the indent after a line that ends short stands apart, for its first word would
    // have fitted after that line, whether that line ends in a comma or in none.
    for (const std::string_view end : {",", ""}) {
        const std::string bells =
            fmt::format("And the bells of the town ring out in the grey{}", end);
        const std::string hill = fmt::format("over the hill{}", end);
        const std::string content =
            line_to(20, 180, "Slow through the valley the river runs down to the sea", 280) +
            show(40, 168, "under the willows.") + show(20, 156, bells) + show(40, 144, hill) +
            line_to(20, 132, "till the wind that comes up from the harbour at night", 280) +
            show(40, 120, "carries them home.") + show(20, 108, "Then all is still.") +
            show(20, 96, "The boats lie asleep.");
        EXPECT_EQ(read(content),
                  "Slow through the valley the river runs down to the sea under the willows.\n" +
                      bells + "\n" + hill +
                      "\ntill the wind that comes up from the harbour at night carries them "
                      "home.\nThen all is still.\nThe boats lie asleep.")
            << "ending in \"" << end << "\"";
    }
}

TEST(PdfParagraphs, ParagraphsBesideAHangingListAreReadAsParagraphs) {
    // A paragraph of Chinese whose indented first line ends a character short of x = 272, where
    // one line of the paragraph ends and most end at 260: it runs on, as a list's entry that
    // ends there does not.
    EXPECT_EQ(read_chinese({{44, U"天地玄黄宇宙洪荒日月盈昃辰宿列张寒来"},
                            {20, U"甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸"},
                            {20, U"秋收冬藏闰余成岁律吕调阳云腾致雨露结为霜"},
                            {20, U"甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸甲"},
                            {20, U"秋收冬藏闰余成岁律吕调阳云腾致雨露结为霜"},
                            {20, U"金生丽水。"},
                            {20, U"玉出昆冈。"}}),
              "天地玄黄宇宙洪荒日月盈昃辰宿列张寒来甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸"
              "秋收冬藏闰余成岁律吕调阳云腾致雨露结为霜甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸甲"
              "秋收冬藏闰余成岁律吕调阳云腾致雨露结为霜金生丽水。\n玉出昆冈。");
    // A justified paragraph in Helvetica whose last line holds a short word alone,
    // over a one-line paragraph set in and options at the edge: that word is no mark set off
    // its line, so the lines are no hanging list, and an option's line that leaves no room for
    // the long word after it runs on. A caret and braces printed as such are letters of the
    // line too, not the mark of a script set off it.
    struct Last {
        std::string_view shown;
        std::string_view written;
    };
    for (const auto& [last, written] : {Last{"end.", "end."},
                                        {"it.", "it."},
                                        {"^{n}.", "\u2063\u2060^\u2063\u2064{n}."},
                                        {"_{i}.", "\u2063\u2060_\u2063\u2064{i}."}}) {
        const std::string content =
            line_to(20, 180, "The reader takes each file in turn and writes its text to", 280) +
            line_to(20, 168, "the folder named, one file for each that it was given, to the", 280) +
            show(20, 156, last) + show(40, 144, "The options follow.") +
            show(20, 132, "quiet Print nothing but the errors") +
            show(20, 120, "verbose Print each file as it is read, with its") +
            show(20, 108, "internationalization settings of the reader") +
            show(20, 96, "width Wrap the lines at the columns given");
        EXPECT_EQ(read(content),
                  "The reader takes each file in turn and writes its text to the folder named, one "
                  "file for each that it was given, to the " +
                      std::string(written) +
                      "\nThe options follow.\nquiet Print nothing but the errors\nverbose Print "
                      "each file as it is read, with its internationalization settings of the "
                      "reader\nwidth Wrap the lines at the columns given")
            << last;
    }
}

TEST(PdfParagraphs, ChineseLinesAtAHangingListsEdgeThatGoOnAreLeftToTheParagraphsRules) {
    // Two entries of a list whose lines reach x = 284 and go on under an indent, and a paragraph
    // at its edge whose lines end at 260, its own measure, and end no sentence: its breaks are
    // the paragraph's to decide, not those between entries, and it runs on.
    EXPECT_EQ(read_chinese({{20, U"甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸甲乙"},
                            {44, U"子丑寅卯"},
                            {20, U"秋收冬藏。"},
                            {20, U"甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸甲乙"},
                            {44, U"子丑寅"},
                            {20, U"天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往"},
                            {20, U"秋收冬藏闰余成岁律吕调阳云腾致雨露结为霜"},
                            {20, U"金生丽水玉出昆冈剑号巨阙珠称夜光果珍李柰"},
                            {20, U"龙师火帝鸟官人皇始制文字乃服衣裳推位让国"},
                            {20, U"有虞陶唐吊民伐罪周发殷汤坐朝问道垂拱平章"},
                            {20, U"菜重芥姜。"}}),
              "甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸甲乙子丑寅卯\n秋收冬藏。\n"
              "甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸甲乙子丑寅\n"
              "天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏闰余成岁律吕调阳云腾致雨露结为霜"
              "金生丽水玉出昆冈剑号巨阙珠称夜光果珍李柰龙师火帝鸟官人皇始制文字乃服衣裳推位让国"
              "有虞陶唐吊民伐罪周发殷汤坐朝问道垂拱平章菜重芥姜。");
}

TEST(PdfParagraphs, ThePagesOfContentsBesideAColumnOfProseStayWithTheirEntries) {
    // A first page in two columns: contents on the left, each entry's page flush right at the
    // column's edge without a leader, and a justified column of prose on the right, a narrow
    // gutter away. Where the baselines are not in step with the entries', some of the pages come
    // as near to a line of the prose as its own glyphs do, others stand between two of its lines;
    // where they are, each page stands on the baseline of a line of the prose, and only its type,
    // that of the contents, sets it apart from that line.
    constexpr double kEdge = 290;
    constexpr double kRight = 302;
    constexpr double kMeasure = 238;
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"1 Introduction", "1"},
        {"2 Getting started", "2"},
        {"3 The options of the package", "3"},
        {"4 Drawing a circuit", "4"},
        {"5 Nodes and their labels", "5"},
        {"6 Currents and voltages", "7"},
        {"7 Sources", "8"},
        {"8 Meters", "9"},
        {"9 Switches", "10"},
        {"10 Changing the look", "11"},
        {"11 Examples", "12"},
        {"12 What the package does not do", "14"},
    };
    const std::string prose =
        "This package draws the circuits of electrical engineering in the pictures of a "
        "document, from the plainest network of a resistor and a source to the schematics of "
        "amplifiers, filters and power supplies. Each part is drawn with its symbol as the "
        "standards of the field set it, and each can carry a label, a current and a voltage "
        "that are placed beside it without further work. The parts are joined by wires that "
        "run along the lines of a grid, and the nodes where wires meet are marked with dots. "
        "The reader who knows the drawing commands of the pictures will find that a circuit "
        "is written in the same way, one part after the other, each from the end of the last.";
    const std::string column = justified(prose, kRight, 695, kMeasure);
    struct Contents {
        double top;   ///< The baseline of the first entry.
        double step;  ///< From one entry to the next.
        double size;
    };
    for (const auto& [top, step, size] : {Contents{680, 14, 10},
                                          {686, 13, 10},
                                          {681, 11, 10},
                                          {695, kLineStep, 9},
                                          {683, kLineStep, 9}}) {
        std::string page = show(72, 700, "Contents", 12) + column;
        std::vector<std::string> expected = {"Contents"};
        for (std::size_t entry = 0; entry < entries.size(); ++entry) {
            const auto& [title, number] = entries[entry];
            const double y = top - step * static_cast<double>(entry);
            page += show(72, y, title, size) +
                    show(kEdge - helvetica_width(number, size), y, number, size);
            expected.push_back(title + " " + number);
        }
        const std::string text = summary(document::import_text(
            "test.pdf", TestPdf{.pages = {page}, .page_entries = "/MediaBox [0 0 612 792]"}.bytes(),
            kDocumentLimits));
        EXPECT_EQ(text, join(expected, "\n") + "\n\n" + prose)
            << "entries every " << step << " from " << top;
    }
}

TEST(PdfParagraphs, EveryEntryOfAColumnOfContentsWithLeadersKeepsItsPage) {
    // Contents in two columns: chapters at the top without leaders, then sections whose leaders
    // all end at one edge, a wide space before each page, the pages flush right at the column's
    // edge, and the right column a gutter's width beyond them, set a little above the left
    // column's baselines at the top and in step with them further down. Each entry keeps its
    // page, whether the lines around end their text at the leaders' edge or only at the pages'.
    constexpr double kLeft = 72;
    constexpr double kRight = 272;
    constexpr double kMeasure = 190;
    constexpr double kDotStep = 8;
    struct Entry {
        std::string title;
        std::string page;
        bool leaders = true;
    };
    const auto entries_from = [](const std::string& part, int first, int count, int page) {
        std::vector<Entry> entries;
        for (int entry = 0; entry < count; ++entry) {
            entries.push_back({fmt::format("{}.{} Section {}", part, first + entry, first + entry),
                               std::to_string(page + entry + entry / 2)});
        }
        return entries;
    };
    std::vector<Entry> columns[2] = {
        {{"1 Installation and use", "3", false}, {"2 Language drivers", "5", false}},
        entries_from("2", 20, 26, 40)};
    std::ranges::copy(entries_from("2", 1, 24, 5), std::back_inserter(columns[0]));
    std::string page;
    std::vector<std::string> expected;
    for (int side = 0; side < 2; ++side) {
        const double x = side == 0 ? kLeft : kRight;
        for (std::size_t row = 0; row < columns[side].size(); ++row) {
            const auto& [title, number, leaders] = columns[side][row];
            const auto line = static_cast<double>(row);
            const double y = 700 - 12.2 * line + (side == 1 ? std::max(0.0, 2.8 - 0.1 * line) : 0);
            page += show(x, y, title) + show(x + kMeasure - helvetica_width(number), y, number);
            std::string text = title;
            // Leaders are set on one grid down the column, ending well short of the pages.
            for (double dot = x + kDotStep * std::ceil((helvetica_width(title) + 4) / kDotStep);
                 leaders && dot + helvetica_width(".") <= x + kMeasure - 20; dot += kDotStep) {
                page += show(dot, y, ".");
                text += " .";
            }
            expected.push_back(text + " " + number);
        }
        if (side == 0) expected.emplace_back();
    }
    const std::string text = summary(document::import_text(
        "test.pdf", TestPdf{.pages = {page}, .page_entries = "/MediaBox [0 0 612 792]"}.bytes(),
        kDocumentLimits));
    EXPECT_EQ(text, join(expected, "\n"));
}

TEST(PdfParagraphs, AnEntryOfContentsCarriedUnderItsTitleGoesOnIntoItsPage) {
    // A narrow column of contents whose entries hang their carried lines under the title after
    // the number: an entry of three lines, its second short and ending in a word broken at a
    // hyphen, its third leading to its page.
    std::string page;
    std::vector<std::string> rows;
    const auto entry = [&](double x, double y, const std::string& title, std::string_view number) {
        page += show(x, y, title);
        if (!number.empty()) page += show(140 - helvetica_width(number), y, number);
        rows.push_back(number.empty() ? title : title + " " + std::string(number));
    };
    const double hang = 20 + helvetica_width("1.10.3 ");
    entry(20, 180, "1.10.2 Equations . . . . .", "19");
    entry(20, 168, "1.10.3 A note on spacing", "");
    entry(hang, 156, "in tables and en-", "");
    entry(hang, 144, "vironments . . . . .", "20");
    entry(20, 132, "1.11 Matrices . . . . . . .", "22");
    EXPECT_EQ(
        read(page),
        rows[0] + "\n1.10.3 A note on spacing in tables and environments . . . . . 20\n" + rows[4]);
}

TEST(PdfParagraphs, ThePagesOfContentsBesideProseOfTheirSizeStayWithTheirEntries) {
    // The first page of a paper in two columns of one type under a title across both: contents on
    // the left, each entry's page flush right at the column's edge without a leader, and justified
    // prose on the right, a gutter of twice the size away. The entries are set about twice as far
    // apart as the lines of the prose, so that their baselines drift in and out of step with the
    // prose's: some pages stand on the baseline of a line of the prose, others a point or three
    // above or below it. The title runs across the gutter, and so may an entry of two lines run
    // across the blank paper between the other entries and their pages.
    constexpr double kSize = 8.85;
    constexpr double kEdge = 273;
    constexpr double kRight = 293;
    constexpr double kMeasure = 215;
    constexpr double kHeight = 792;
    const auto centred = [](double y, std::string_view text, double size) {
        return show(283 - helvetica_width(text, size) / 2, kHeight - y, text, size);
    };
    struct Entry {
        std::string number;
        std::string title;
        std::string page;
    };
    const std::vector<Entry> entries = {
        {"1", "Introduction", "1"},
        {"2", "Getting the class", "1"},
        {"3", "Loading the class", "2"},
        {"4", "The options it takes", "2"},
        {"5", "The title and the authors", "3"},
        {"6", "The abstract and keywords", "3"},
        {"7", "Sections and their titles", "4"},
        {"8", "Pictures and tables", "4"},
        {"9", "Formulas and theorems", "5"},
        {"10", "References to the literature", "5"},
        {"11", "Notes at the foot of a page", "6"},
        {"12", "What is left to do", "6"},
    };
    // Each paragraph of the prose with the distance of its first line from the page's top.
    const std::vector<std::pair<std::string, double>> paragraphs = {
        {"This paper describes the class of documents with which the papers of the "
         "proceedings of the Engineering Society (a branch of the Institute) are set. It is "
         "assumed that the reader is familiar with the writing of documents in general and "
         "with the commands of the standard classes, which are not described here again. "
         "The class sets the page in two columns of one size, with the title and the names "
         "of the authors across both, and it numbers its sections.",
         314},
        {"Where the class differs from the standard ones, this is said in the text, and the "
         "commands it adds are each given with an example of their use in a paper.",
         427},
        {"The class is meant to be used with the standard tools of the writing system; "
         "nothing further needs to be installed for it to work at all.",
         468},
    };
    std::string prose = show(kRight, kHeight - 296, "Abstract", 12.7);
    std::string read_prose = "Abstract";
    for (const auto& [paragraph, top] : paragraphs) {
        prose += justified(paragraph, kRight, kHeight - top, kMeasure, kSize);
        read_prose += "\n" + paragraph;
    }
    struct Case {
        const char* name;
        double title_size;
        /// The entry, if any, whose title takes two lines, the first of them running on almost as
        /// far as the pages.
        std::optional<std::size_t> long_entry;
    };
    for (const auto& [name, title_size, long_entry] :
         {Case{"under a title wider than the column of pages", 17, {}},
          Case{"with an entry of two lines", 17, 5},
          Case{"under a title beside the entries", 12, {}}}) {
        std::string page = centred(120, "The Class of the Engineering Society", title_size) +
                           centred(150, "A. Author and B. Writer", 10) +
                           show(58, kHeight - 296, "Contents", 12.7) + prose;
        std::vector<std::string> expected = {"Contents"};
        for (std::size_t at = 0; at < entries.size(); ++at) {
            const auto& [number, title, entry_page] = entries[at];
            const double y = kHeight - 313 - 25.6 * static_cast<double>(at);
            std::string first_line;
            if (at == long_entry) {
                first_line = "The long title of an entry that runs on over the";
                page += show(58, y + 10.6, number, kSize) + show(72, y + 10.6, first_line, kSize) +
                        show(72, y, title, kSize);
                first_line += ' ';
            } else {
                page += show(58, y, number, kSize) + show(72, y, title, kSize);
            }
            page += show(kEdge - helvetica_width(entry_page, kSize), y, entry_page, kSize);
            expected.push_back(number + " " + first_line + title + " " + entry_page);
        }
        const std::string text = summary(document::import_text(
            "test.pdf", TestPdf{.pages = {page}, .page_entries = "/MediaBox [0 0 612 792]"}.bytes(),
            kDocumentLimits));
        // The title is read first, however its lines are parted.
        const std::size_t contents = text.find("\nContents\n");
        if (contents == std::string::npos) {
            ADD_FAILURE() << name << ":\n" << text;
            continue;
        }
        EXPECT_EQ(text.substr(0, text.find('\n')), "The Class of the Engineering Society");
        EXPECT_EQ(text.substr(contents + 1), join(expected, "\n") + "\n\n" + read_prose) << name;
    }
}

TEST(PdfParagraphs, AChapterBesideTheLastEntryOfAColumnOfContentsOpensItsOwnLine) {
    // Contents in two columns, each entry's page flush right after its leaders, the columns set
    // to steps of their own. The last entry of the left column stands on one baseline with a
    // chapter of the right one, whose number the entries above it line up with.
    struct Entry {
        std::string number;
        std::string title;
        std::string page;
    };
    const auto write = [](const std::vector<Entry>& entries, double start, double edge, double top,
                          double step, std::string& page, std::vector<std::string>& expected) {
        double y = top;
        for (const Entry& entry : entries) {
            // A chapter is set apart from the entries above it, its number out in the margin
            // before their numbers, and has no leaders.
            const bool chapter = entry.number.find('.') == std::string::npos;
            if (chapter && y != top) y -= step / 2;
            const double title_start = chapter ? start : start + 25;
            const double title_end = title_start + helvetica_width(entry.title);
            const double page_start = edge - helvetica_width(entry.page);
            std::string leaders;
            while (!chapter && title_end + 4 + helvetica_width(leaders + " .") < page_start - 15)
                leaders += leaders.empty() ? "." : " .";
            page += show(chapter ? start - 19 : start, y, entry.number) +
                    show(title_start, y, entry.title) + show(page_start, y, entry.page);
            if (!leaders.empty()) page += show(title_end + 4, y, leaders);
            expected.push_back(entry.number + " " + entry.title + " " +
                               (leaders.empty() ? "" : leaders + " ") + entry.page);
            y -= step;
        }
    };
    std::string page = show(72, 710, "Contents", 12);
    std::vector<std::string> left = {"Contents"};
    std::vector<std::string> right;
    write({{"1", "Introduction", "3"},
           {"2", "Installation", "3"},
           {"2.1", "Obtaining the package", "3"},
           {"2.2", "Installing it by hand", "3"},
           {"2.3", "The development version", "4"},
           {"2.4", "What the package holds", "4"},
           {"3", "A guide for users", "4"},
           {"3.1", "Getting started", "4"}},
          88, 290, 680, 14, page, left);
    write({{"3.2", "Compilation", "5"},
           {"3.3", "Options of the template", "5"},
           {"3.4", "More options", "6"},
           {"3.5", "Style and format", "7"},
           {"3.6", "Personal information", "9"},
           {"3.7", "Writing the thesis", "11"},
           {"3.8", "Front matter", "11"},
           {"3.9", "Back matter", "13"},
           {"4", "What the package needs", "14"}},
          319, 520, 680, 112.0 / 8.5, page, right);
    const std::string text = summary(document::import_text(
        "test.pdf", TestPdf{.pages = {page}, .page_entries = "/MediaBox [0 0 612 792]"}.bytes(),
        kDocumentLimits));
    EXPECT_EQ(text, join(left, "\n") + "\n\n" + join(right, "\n"));
}

TEST(PdfParagraphs, AWordCutAtTheEndOfAFullLineRunsOnInAParagraphOfTwoLines) {
    // Under a heading, a paragraph of two lines before a listing in a smaller typewriter face.
    // Its first line fills the measure of the running text above, its spaces stretched so far
    // that they part it into pieces, and ends in a word cut at a hyphen that the second line,
    // in its size, in step and at its start, finishes. Code keeps its breaks, and a dash at the
    // end of a line cuts no word.
    const std::string running =
        "The lines of a paragraph that is printed across the page run on into one another, so "
        "that a hand that writes them at another width can wrap them anew where it needs to.";
    const auto page = [&](const std::string& first, const std::string& second) {
        return justified(running, 20, 280, 300) + show(20, 220, "16 Closures", 12) + first +
               second + "BT /C 8 Tf 30 178 Td (\\\\begin{closure}) Tj ET\n" +
               "BT /C 8 Tf 30 168 Td (x = y;) Tj ET\n";
    };
    const auto read_page = [](const std::string& content) {
        return read_courier_pages({content}, "/MediaBox [0 0 400 300]");
    };
    const std::string above = join(wrapped(running, 300), " ") + "\n16 Closures\n";
    const std::string listing = "\n\\begin{closure}\nx = y;";
    const std::string cut = "Closures are written using the closure environ-";
    EXPECT_EQ(
        read_page(page(spread(20, 320, 204, cut, 10, /*loose=*/true), show(20, 192, "ment:"))),
        above + "Closures are written using the closure environment:" + listing);
    const struct {
        const char* name;
        std::string first;
        std::string second;
        std::string expected;
    } kept[] = {
        {"code", "BT /C 10 Tf 20 204 Td (set the option of the closure environ-) Tj ET\n",
         "BT /C 10 Tf 20 192 Td (ment here;) Tj ET\n",
         "set the option of the closure environ-\nment here;"},
        {"a dash", spread(20, 320, 204, "Closures are written using the closure form --", 10, true),
         show(20, 192, "mostly:"), "Closures are written using the closure form --\nmostly:"},
    };
    for (const auto& [name, first, second, expected] : kept)
        EXPECT_EQ(read_page(page(first, second)), above + expected + listing) << name;
}

TEST(PdfParagraphs, AParagraphsLastLineThatStartsLikeALettersItemRunsOnFromAFullLine) {
    // A note of an edition that names other notes by line and series breaks before "A)", as the
    // last note at the foot of a page breaks where the notes of the next page go on: the line
    // before fills its measure and ends no sentence, and the last line starts under it.
    const std::string note =
        "Each note is known by its line and the letter of its series, so the ninth of "
        "the first is at (9 - A) in its list.";
    ASSERT_EQ(wrapped(note, 200).back(), "A) in its list.");
    // A parenthesis of a PDF string stands escaped.
    const auto escaped = [](std::string content) {
        for (std::size_t at = content.find(')'); at != std::string::npos;
             at = content.find(')', at + 2)) {
            if (content[at + 1] != ' ' || content.compare(at + 2, 2, "Tj") != 0)
                content.insert(at, "\\");
        }
        for (std::size_t at = content.find('('); at != std::string::npos;
             at = content.find('(', at + 2)) {
            if (at < 3 || content.compare(at - 3, 3, "Td ") != 0) content.insert(at, "\\");
        }
        return content;
    };
    EXPECT_EQ(read_courier_pages({escaped(justified(note, 20, 180, 200))}), note);
    // Items under a first one that starts with its mark as well keep their lines.
    const std::vector<std::string> items = {
        "a) The first way to write notes runs them on at the foot",
        "b) and the second sets each one apart."};
    EXPECT_EQ(read_courier_pages({escaped(lines_at(20, 180, items))}), items[0] + "\n" + items[1]);
    // A paragraph that leads into a numbered list with a dash, its last line full, keeps its
    // first item apart.
    const std::string intro =
        "A writer of notes keeps to a few rules, which the list under these lines gives in full, "
        "one to an item, as they are kept -";
    const std::vector<std::string> intro_lines = wrapped(intro, 200);
    const std::vector<std::string> rules = {"1. A note names its line.",
                                            "2. A note names its series."};
    EXPECT_EQ(read_courier_pages(
                  {justified(intro, 20, 180, 200, 10, false) +
                   lines_at(20, 180 - kLineStep * static_cast<double>(intro_lines.size()), rules)}),
              intro + "\n" + rules[0] + "\n" + rules[1]);
    // A reference whose range of pages breaks after the dash set close to its first figure
    // runs on into the line that starts with the last, and keeps its dash.
    const std::vector<std::string> references = {
        "Weiss, A. and Laine, R. Reading the tables of trade. Journal of Econometrics, 29, 305-",
        "Laine, R. and Weiss, A. Notes to the speeches of the war years, Chap. 5, pp. 66-"};
    const std::vector<std::string> rests = {"325. doi:10.1016/0304-4076.", "89. The Locust Years."};
    for (std::size_t at = 0; at < references.size(); ++at) {
        const std::string reference = references[at] + " " + rests[at];
        ASSERT_EQ(wrapped(reference, 200).back(), rests[at]);
        EXPECT_EQ(read_courier_pages({justified(reference, 20, 180, 200)}),
                  references[at] + rests[at]);
        // The en dash as Helvetica's own encoding sets it.
        std::string en = justified(reference, 20, 180, 200);
        en.replace(en.find("-) Tj"), 1, "\xb1");
        std::string expected = references[at] + rests[at];
        expected.replace(references[at].size() - 1, 1, "\u2013");
        EXPECT_EQ(read_courier_pages({en}), expected);
    }
}

TEST(PdfParagraphs, ALineInStepUnderTheLastOfAPageIsReadBeforeTheLineAfterIt) {
    // A full line of running text whose words at both ends, and most of its letters, are set in
    // a typewriter face scaled smaller than the text stands in step between two lines of it at
    // the page's foot: it is read between them, as no figure or table passed over is.
    static constexpr double kCode = 8.25;
    const auto courier = [](double x, double y, std::string_view text) {
        return fmt::format("BT /C {} Tf {} {} Td ({}) Tj ET\n", kCode, x, y, text);
    };
    const std::string above = "them runs on into a line that starts with a word set in the face";
    const std::string first = "bibresourcefile";
    const std::string middle = " (see the section). Then ";
    const std::string last = "printbibliography";
    const double middle_x = 20 + 0.6 * kCode * static_cast<double>(first.size());
    const double last_x =
        20 + helvetica_width(above) - 0.6 * kCode * static_cast<double>(last.size());
    const std::string content =
        lines_at(20, 100,
                 {"The import reads the lines of a page one by one and the last of", above}) +
        courier(20, 76, first) + show(middle_x, 76, middle) + courier(last_x, 76, last) +
        show(20, 64, "is what the package gives, and its options are in its manual.");
    EXPECT_EQ(read_courier_pages({content}),
              "The import reads the lines of a page one by one and the last of " + above + "\n" +
                  first + " (see the section). Then " + last +
                  "\nis what the package gives, and its options are in its manual.");
}

TEST(PdfParagraphs, ShortLinesThatEndApartWithinTheColumnOfTheTextKeepTheirBreaks) {
    // Pages of a paragraph justified from x = 20 to 280; on the last, between two of them, a
    // block of lines of its own, each starting in a capital after a line that ends no sentence.
    const std::string prose =
        "The lines of a paragraph that is printed across the page run on into one another, so "
        "that a hand that writes them at another width can wrap them anew where it needs to, as "
        "the verse and the lists set between them do not.";
    const std::vector<std::string> verse = {"I used to love my garden", "But now my love is dead",
                                            "For I found a bachelor button",
                                            "In black-eyed Susan bed."};
    // Names set ragged in a box narrower than the column, each line ending where the next
    // name would not have fitted.
    const std::vector<std::string> names = wrapped(
        "Anna Berg, Carl Dahl, Eva Fors, Gustav Holm, Ida Jansson, Karl Lund, Maria "
        "Nilsson, Olof Persson, Rut Sandberg, Tor Ulf and Vera Wall.",
        150);
    const std::string page = justified(prose, 20, 190, 260);
    const std::string page_read = join(wrapped(prose, 260), " ");
    const auto read_between = [&](double x, const std::vector<std::string>& lines) {
        return read_courier_pages(
            {page, page, page + lines_at(x, 128, lines) + justified(prose, 20, 68, 260)});
    };
    const std::string before = page_read + "\n\n" + page_read + "\n\n" + page_read + "\n";
    const std::string after = "\n" + page_read;
    // Verse set in from the column's edge, as a verse environment sets it, and at the edge.
    EXPECT_EQ(read_between(45, verse), before + join(verse, "\n") + after);
    EXPECT_EQ(read_between(20, verse), before + join(verse, "\n") + after);
    // A ragged paragraph of names in its narrower box runs on.
    EXPECT_EQ(read_between(45, names), before + join(names, " ") + after);
    // So does a longer one in a smaller size, whose names are tied: a line ends where the next
    // whole name would not have fitted, though after most of its shorter lines that name's first
    // word would.
    const auto read_tied = [&](std::string_view names_in_order) {
        std::vector<std::string> tied;
        const std::vector<std::string_view> series = split(names_in_order, ", ");
        for (std::size_t at = 0; at < series.size(); ++at) {
            const std::string name = std::string(series[at]) + (at + 1 < series.size() ? "," : "");
            if (!tied.empty() && helvetica_width(tied.back() + " " + name, 8) <= 180)
                tied.back() += " " + name;
            else
                tied.push_back(name);
        }
        const std::string tall = justified(prose, 20, 390, 260);
        EXPECT_EQ(
            read_courier_pages(
                {tall, tall,
                 tall + lines_at(45, 330, tied, 8) +
                     justified(prose, 20, 318 - kLineStep * static_cast<double>(tied.size()), 260)},
                "/MediaBox [0 0 300 400]"),
            before + join(tied, " ") + after)
            << names_in_order;
    };
    read_tied(
        "Gro Ek, Hal Borg, Gro Vik, Hal Holm, Kai Bring, Lea Ahl, Ida Ek, Hal Fors, Ulf Nord, "
        "Mats Dunder, Mats Lund, Frej Lund, Lea Hed, Tor Ceder, Bror Tell, Ulf Gran, Elin Ros, "
        "Eva Strom, Finn Dahl, Jon Ahl, Gro Ahl, Nils Sand, Kai Gran, Tor Sand, Finn Ceder, "
        "Finn Wall, Hal Berg, Ida Nord, Eva Borg, Rut Dahl, Anna Ceder, Ola Gran, Bror Borg, Ida "
        "Edlund, Mats Alm, Lea Edlund, Elin Lind, Per Bring, Frej Dahl, Mats Edlund.");
    // Where a line of a series ends after a name, and the next starts with a short first word of
    // a long name, that word would have fitted even after a line as long as most.
    read_tied(
        "Gro Ek, Hal Borg, Gro Vik, Hal Holm, Kai Bring, Lea Ahl, Ida Ek, Hal Fors, Ulf Nord, "
        "Mats Dunder, Mats Lund, Ib Lundqvist Oxenstierna, Lea Hed, Tor Ceder, Bror Tell, Ulf "
        "Gran, Elin Ros, Eva Strom, Finn Dahl, Jon Ahl, Gro Ahl, Nils Sand, Kai Gran, Tor Sand, "
        "Finn Ceder, Finn Wall, Hal Berg, Ida Nord, Eva Borg, Ib Dahlgren Silfverstolpe, Anna "
        "Ceder, Ola Gran, Bror Borg, Ida Edlund, Mats Alm, Ib Edlund Ehrensvard, Elin Lind, Per "
        "Bring, Frej Dahl, Mats Edlund.");
    // Two columns of short rows side by side, each narrower than the column of the text: a row
    // keeps its break where the next row's first word would have fitted after it.
    const std::vector<std::string> left = {"#1 : Symbol font name", "#2 : Macro to assign",
                                           "#3 : Type of symbol",   "#4 : Glyph slot",
                                           "#5 : Font family",      "#6 : Encoding of the font"};
    const std::vector<std::string> right = {"Medial Forms",           "Mathematical Greek",
                                            "Mark Positioning via",   "Substitution",
                                            "Pre-base Substitutions", "Post-base Forms"};
    EXPECT_EQ(read_courier_pages({page, page,
                                  page + lines_at(20, 128, left) + lines_at(160, 128, right) +
                                      justified(prose, 20, 44, 260)}),
              before + "\n" + join(left, "\n") + "\n\n" + right[0] + "\n" + right[1] + "\n" +
                  right[2] + " " + right[3] + "\n" + right[4] + "\n" + right[5] + "\n" + after);
    // A cell carried on to a line of its own, where its next word would not have fitted within
    // a word's slack of the longest row, runs on among rows that keep their breaks.
    const std::vector<std::string> carried = {
        "#1 : Symbol font name", "#2 : Macro to assign", "#3 : Mark Positioning via",
        "Substitution",          "#4 : Glyph slot",      "#5 : Encoding of the font"};
    EXPECT_EQ(read_courier_pages({page, page,
                                  page + lines_at(20, 128, carried) + lines_at(160, 128, right) +
                                      justified(prose, 20, 44, 260)}),
              before + "\n" + carried[0] + "\n" + carried[1] + "\n" + carried[2] + " " +
                  carried[3] + "\n" + carried[4] + "\n" + carried[5] + "\n\n" + right[0] + "\n" +
                  right[1] + "\n" + right[2] + " " + right[3] + "\n" + right[4] + "\n" + right[5] +
                  "\n" + after);
}

TEST(PdfParagraphs, CellsOfATableColumnWhoseWordsLineUpKeepTheirRows) {
    // The last column of a table under a justified paragraph: each cell a few words that start
    // where those of the cells above and below start, all ending together, as justified lines
    // would, well short of the paragraph's measure.
    const std::string prose =
        "The lines of a paragraph that is printed across the page run on into one another, so "
        "that a hand that writes them at another width can wrap them anew where it needs to, as "
        "the rows of a table set under them do not.";
    const std::vector<std::string> cells = {"Hiragino Mincho ProN W2", "Hiragino Mincho ProN W3",
                                            "Hiragino Mincho ProN W6"};
    const std::string page = justified(prose, 20, 390, 260) + lines_at(150, 330, cells);
    EXPECT_EQ(read_courier_pages({page}, "/MediaBox [0 0 300 400]"),
              join(wrapped(prose, 260), " ") + "\n" + join(cells, "\n"));
    // Cells whose first words end at one place, as names set flush right, the words after
    // them lining up: they keep their rows, though they start apart.
    const std::string right = justified(prose, 20, 390, 260) +
                              show(150, 330, "Hiragino Mincho ProN W2") +
                              show(150 + helvetica_width("Hiragino") - helvetica_width("Ryumin"),
                                   330 - kLineStep, "Ryumin Mincho ProN W3");
    EXPECT_EQ(read_courier_pages({right}, "/MediaBox [0 0 300 400]"),
              join(wrapped(prose, 260), " ") + "\nHiragino Mincho ProN W2\nRyumin Mincho ProN W3");
    // The pages of an entry of an index, figures of one width in a series that goes on after
    // each line's comma, line up as well and run on.
    const std::vector<std::string> pages = {"c1127, c1128, c1129, c1148,",
                                            "c1149, c1150, c1151, c1152,", "c1153, c1154."};
    EXPECT_EQ(read_courier_pages({justified(prose, 20, 390, 260) + lines_at(150, 330, pages)},
                                 "/MediaBox [0 0 300 400]"),
              join(wrapped(prose, 260), " ") + "\n" + join(pages, " "));
}

TEST(PdfParagraphs, RowsWhoseSecondFieldsStartTogetherKeepTheirBreaks) {
    // A list of features between paragraphs justified from x = 20 to 280: each row a tag and
    // its name, the names all starting at one place whatever the tag's width, as at a tab stop.
    // The rows are of about one length, so that after most of them the next tag would not have
    // fitted before the longest row's end.
    const std::string prose =
        "The lines of a paragraph that is printed across the page run on into one another, so "
        "that a hand that writes them at another width can wrap them anew where it needs to, as "
        "the rows of a list set between them do not.";
    using Rows = std::vector<std::pair<std::string, std::string>>;
    const Rows rows = {{"AALT", "Access All Alternates"},    {"ABVF", "Above-base Forms"},
                       {"ABVS", "Above-base Substitutions"}, {"BLWF", "Below-base Forms"},
                       {"CPCT", "Centered Punctuation"},     {"CURS", "Cursive Positioning"},
                       {"FIN2", "Terminal Forms"},           {"HALF", "Half Forms"}};
    const std::string page = justified(prose, 20, 390, 260);
    const std::string page_read = join(wrapped(prose, 260), " ");
    const double tab = 20 + helvetica_width("CPCT") + 4;
    const auto read_rows = [&](const Rows& list) {
        std::string content;
        for (std::size_t row = 0; row < list.size(); ++row) {
            const auto& [tag, name] = list[row];
            const double y = 330 - kLineStep * static_cast<double>(row);
            content += (tag.empty() ? "" : show(20, y, tag)) + show(tab, y, name);
        }
        const double under = 330 - kLineStep * static_cast<double>(list.size() + 1);
        return read_courier_pages({page, page, page + content + justified(prose, 20, under, 260)},
                                  "/MediaBox [0 0 300 400]");
    };
    std::vector<std::string> read;
    for (const auto& [tag, name] : rows)
        read.push_back(tag + " " + name);
    EXPECT_EQ(read_rows(rows), page_read + "\n\n" + page_read + "\n\n" + page_read + "\n" +
                                   join(read, "\n") + "\n" + page_read);
    // A line without a tag that carries a name on under the names leaves the rows around it
    // rows.
    Rows carried = rows;
    carried.insert(carried.begin() + 4, {{"MSET", "Mark Positioning via"}, {"", "Substitution"}});
    const std::string text = read_rows(carried);
    EXPECT_NE(text.find("\nABVS Above-base Substitutions\nBLWF Below-base Forms\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nFIN2 Terminal Forms\nHALF Half Forms\n"), std::string::npos) << text;
    // Keys in a smaller typewriter face, each box of them with its names hanging out in the
    // margin before a column of descriptions, the keys starting where the column does: a
    // description, set in the text's size a paragraph's space under the box's last key, starts
    // a paragraph of its own and carries no key on.
    {
        const auto key = [](double x, double y, std::string_view text) {
            return fmt::format("BT /C 9 Tf {} {} Td ({}) Tj ET\n", x, y, text);
        };
        const std::string description =
            "This sets the name that the form shows for the field, and can be set only once.";
        const std::string described = join(wrapped(description, 220), " ");
        std::string content;
        std::string expected;
        double y = 380;
        const auto box = [&](std::vector<std::string> names, std::string_view value) {
            // The names start together, the longest of them ending five units before the keys.
            std::size_t longest = 0;
            for (const std::string& name : names)
                longest = std::max(longest, name.size());
            const double names_start = 55 - 5.4 * static_cast<double>(longest);
            for (const std::string& name : names) {
                // The value is a name between angle brackets of the text's face.
                const std::string row = name + " = <" + std::string(value) + ">";
                const double open = 60 + 5.4 * static_cast<double>(name.size() + 3);
                const double close = open + 6 + 5.4 * static_cast<double>(value.size());
                content += key(names_start, y, name) + key(60, y, name + " =") +
                           show(open, y, "<", 9) + key(open + 6, y, value) + show(close, y, ">", 9);
                expected += name + " " + row + "\n";
                y -= 11;
            }
            content += justified(description, 60, y - 4, 220);
            expected += described + "\n";
            y -= 4 + kLineStep * static_cast<double>(wrapped(description, 220).size()) + 14;
        };
        box({"name"}, "string");
        box({"altname"}, "string");
        box({"mapname"}, "string");
        box({"width", "height", "depth"}, "dim expression");
        expected.pop_back();
        EXPECT_EQ(read_courier_pages({content}, "/MediaBox [0 0 300 400]"), expected);
    }
    // A paragraph justified to the column whose second words start at one place by chance, the
    // space after a short first word stretched wider, is no list: its lines run on.
    const std::vector<std::string> chance = {"The function eigen returns the values of the matrix",
                                             "Sm. The result is a list of the values in the order",
                                             "found in the matrix, each of them once."};
    std::string content;
    for (std::size_t line = 0; line < chance.size(); ++line) {
        const double y = 330 - kLineStep * static_cast<double>(line);
        const std::size_t space = chance[line].find(' ');
        const std::string rest = chance[line].substr(space + 1);
        content += show(20, y, chance[line].substr(0, space)) +
                   (line + 1 < chance.size() ? justified(tab, 280, y, rest) : show(tab, y, rest));
    }
    const double under = 330 - kLineStep * static_cast<double>(chance.size() + 1);
    EXPECT_EQ(read_courier_pages({page, page, page + content + justified(prose, 20, under, 260)},
                                 "/MediaBox [0 0 300 400]"),
              page_read + "\n\n" + page_read + "\n\n" + page_read + "\n" + join(chance, " ") +
                  "\n" + page_read);
    // Such a paragraph alone on its page, where no column shows its measure, its spaces even
    // within each line as justified spaces are, the last line's at their natural width: the
    // space after its first word is no wider than the others, as the field of a row would be.
    const std::vector<std::string> alone = {"The found columns together know together first values",
                                            "Sm. long which each has or two is given people way it",
                                            "Now the values end here."};
    std::string lone;
    for (std::size_t line = 0; line < alone.size(); ++line) {
        const auto spaces = static_cast<double>(std::ranges::count(alone[line], ' '));
        const double stretch =
            line + 1 < alone.size() ? (260 - helvetica_width(alone[line])) / spaces : 0;
        lone += fmt::format("BT /F 10 Tf {} Tw 20 {} Td ({}) Tj ET\n", stretch,
                            330 - kLineStep * static_cast<double>(line), alone[line]);
    }
    EXPECT_EQ(read_courier_pages({lone}, "/MediaBox [0 0 300 400]"), join(alone, " "));
    // A line of it whose first word ends in a full stop, the space after the stop widened by
    // half an em, as a printer widens the space after a sentence, its other words where they
    // were: that space sets no field apart either.
    std::string stop = lone;
    const std::string shown = fmt::format("({}) Tj", alone[1]);
    stop.replace(stop.find(shown), shown.size(),
                 "[(St. ) -555 (long which each has or two is given people way it)] TJ");
    std::vector<std::string> stopped = alone;
    stopped[1].replace(0, 3, "St.");
    EXPECT_EQ(read_courier_pages({stop}, "/MediaBox [0 0 300 400]"), join(stopped, " "));
}

// Two boxes side by side between the paragraphs of a page, and under them a heading, a paragraph
// whose last line fills the measure and ends no sentence, and notes under blank paper in a
// smaller size, more lines of them than of the paragraph. The boxes are read apart, and the
// paragraph still goes on past the notes into the next page.
TEST(PdfParagraphs, AParagraphUnderTwoBoxesSideBySideRunsOnPastItsNotesOverTheTurn) {
    const auto courier = [](double x, double y, std::string_view text) {
        return fmt::format("BT /C 10 Tf {} {} Td ({}) Tj ET\n", x, y, text);
    };
    const std::string notes[] = {
        "1. These commands know nothing of what they refer to, and only keep the number that the "
        "last run wrote.",
        "2. So a note that refers to a whole sentence or to a part of one is set after its comma "
        "or its full stop.",
        "3. And a note that refers to a single word is set right after that word, before any "
        "mark that follows it.",
    };
    const std::string first =
        justified(
            "A sum in the running text takes its limits beside it, where they keep the "
            "lines of the paragraph apart no further than its other lines are, and a sum "
            "in a display takes them above and below it, where the display has the room. "
            "The text across the page tells how a sum takes its limits above and below it "
            "in a display, as here:",
            20, 790, 260) +
        courier(28, 696, "$$ sum of squares $$") + courier(200, 691.5, "the sum set in display") +
        courier(28, 670, "If the sum then") + courier(200, 665, "If the sum is set then") +
        show(20, 632, "2.10 Emphasis", 12) +
        justified(kParagraph[0] + " " + kParagraph[1], 20, 612, 260, 10, /*ends=*/false) +
        justified(notes[0], 20, 560, 260, 8) + justified(notes[1], 20, 536, 260, 8) +
        justified(notes[2], 20, 512, 260, 8) + show(140, 40, "28", 8);
    const std::string second = show(20, 800, "29", 8) + lines_at(20, 780, {kParagraph[2]});
    const std::string text = read_courier_pages({first, second}, "/MediaBox [0 0 360 842]");
    EXPECT_NE(text.find("$$ sum of squares $$\nIf the sum then"), std::string::npos) << text;
    EXPECT_NE(text.find(kJoined), std::string::npos) << text;
    // The notes are told from the text by the size of the page's running text, and the text
    // runs on over them, not past them as past a figure.
    std::vector<pdf::layout::LoggedBreak> breaks;
    ASSERT_TRUE(
        pdf::read_text(TestPdf{.pages = {first, second},
                               .fonts = "/C << /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
                               .page_entries = "/MediaBox [0 0 360 842]"}
                           .bytes(),
                       kDocumentLimits, &breaks));
    const auto rule_after = [&](const std::string& line) {
        const auto found = std::ranges::find(breaks, line, &pdf::layout::LoggedBreak::line);
        return found == breaks.end() ? std::string("none") : std::string(found->decision.rule);
    };
    EXPECT_EQ(rule_after(kParagraph[1]), "into the next column");
    EXPECT_EQ(rule_after(kParagraph[2]), "notes at the foot");
}

TEST(PdfParagraphs, CodeThatHoldsChineseKeepsItsLinesWhereItsSpacesAreTypewriterCells) {
    // A listing in Courier, 6 units a character, whose rows hold Chinese at 12 points between an
    // "&" and a "\\": every row ends together, as the lines of a paragraph do. Where the space
    // after the "&" is one of the typewriter's cells, the rows are code; where it is the glue
    // that text sets between two scripts, they run on.
    const std::u32string_view rows[] = {U"御宇多年求不得。", U"杨家有女初长成，",
                                        U"养在深闺人未识。", U"天生丽质难自弃，"};
    const auto listing = [&](double space) {
        double y = 180;
        std::string content = courier(20, y, "\\\\endlastfoot");
        for (const std::u32string_view row : rows) {
            y -= 14;
            const double chinese = 26 + space;
            content += courier(20, y, "&") + show_chinese(chinese, y, row) +
                       courier(chinese + 12 * static_cast<double>(row.size()), y, "\\\\\\\\");
        }
        return content + courier(20, y - 14, "\\\\end{longtable}");
    };
    std::string code = "\\endlastfoot";
    std::string prose = "\\endlastfoot\n";
    for (const std::u32string_view row : rows) {
        code += "\n& " + to_utf8(row) + "\\\\";
        prose += (row == rows[0] ? "& " : " & ") + to_utf8(row) + "\\\\";
    }
    EXPECT_EQ(read(listing(6), kCourierAndChinese), code + "\n\\end{longtable}");
    EXPECT_EQ(read(listing(2.5), kCourierAndChinese), prose + "\n\\end{longtable}");

    // Code whose letters take Courier at 9 points and its signs and spaces at 10, each glyph
    // its own cell.
    const auto cells = [](double y, std::string_view line) {
        std::string drawn;
        double x = 20;
        for (const char c : line) {
            const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
            const std::string glyph = c == '\\' ? "\\\\" : std::string(1, c);
            if (c != ' ')
                drawn +=
                    fmt::format("BT /C {} Tf {} {} Td ({}) Tj ET\n", letter ? 9 : 10, x, y, glyph);
            x += letter ? 5.4 : 6;
        }
        return drawn;
    };
    const std::string sized[] = {"\\asterref{A} A is a capital of a.\\\\",
                                 "\\asterref{B} B is a capital of b.\\\\",
                                 "\\asterref{C} C is a capital of c."};
    EXPECT_EQ(read(cells(180, sized[0]) + cells(166, sized[1]) + cells(152, sized[2]),
                   kCourierAndChinese),
              fmt::format("{}", fmt::join(sized, "\n")));
}

TEST(PdfParagraphs, ChineseLinesOfAListingKeepTheirBreaksAmongItsCode) {
    // A listing in Courier, 6 units a character, whose lines are Chinese at 12 points, each
    // character two cells, with words in Courier a cell apart: its lines of characters alone
    // show no face, and end together as a paragraph's lines do, but stand among its code, a
    // dash among them too, which Chinese sets in its own width. The same characters in a
    // paragraph indented under the code, or over code indented under it, or set in a larger size
    // between its lines, run on.
    const std::u32string full = U"手写的页面读起来比打印的更亲切因为每一个字都带着写字的人留下";
    const auto listing = [&](double indent, double size = 12, double last_indent = 0,
                             std::u32string_view middle = {}) {
        double y = 400;
        std::string content = courier(20, y, "\\\\pal % Use Palatino from now on.");
        y -= 14;
        content += show_chinese(20 + indent, y, full.substr(0, 9)) +
                   courier(20 + indent + 9 * 12 + 6, y, "Palatino") +
                   show_chinese(20 + indent + 9 * 12 + 6 * 10, y, full.substr(9, 10));
        for (int line = 0; line < 2; ++line) {
            y -= 14;
            content += show_ucs2("S", size, 20, y,
                                 middle.empty() ? full.substr(0, 288 / static_cast<int>(size))
                                                : std::u32string(middle));
        }
        y -= 14;
        const double at = 20 + last_indent;
        content += show_chinese(at, y, full.substr(0, 4)) + courier(at + 4 * 12 + 6, y, "TeX") +
                   show_chinese(at + 4 * 12 + 6 * 5, y, full.substr(4, 18 - last_indent / 12));
        return content + courier(20, y - 14, "\\\\bye % end");
    };
    const std::string first =
        to_utf8(full.substr(0, 9)) + " Palatino " + to_utf8(full.substr(9, 10));
    const std::string last = to_utf8(full.substr(0, 4)) + " TeX " + to_utf8(full.substr(4, 18));
    const std::string line = to_utf8(full.substr(0, 24));
    EXPECT_EQ(read_typed_chinese(listing(0)), "\\pal % Use Palatino from now on.\n" + first + "\n" +
                                                  line + "\n" + line + "\n" + last +
                                                  "\n\\bye % end");
    EXPECT_EQ(read_typed_chinese(listing(24)),
              "\\pal % Use Palatino from now on.\n" + first + line + line + last + "\n\\bye % end");
    const std::string larger = to_utf8(full.substr(0, 18));
    EXPECT_EQ(read_typed_chinese(listing(0, 16)), "\\pal % Use Palatino from now on.\n" + first +
                                                      "\n" + larger + larger + "\n" + last +
                                                      "\n\\bye % end");
    const std::u32string dashed = full.substr(0, 11) + U"——" + full.substr(11, 11);
    EXPECT_EQ(read_typed_chinese(listing(0, 12, 0, dashed)),
              "\\pal % Use Palatino from now on.\n" + first + "\n" + to_utf8(dashed) + "\n" +
                  to_utf8(dashed) + "\n" + last + "\n\\bye % end");
    const std::string set_in = to_utf8(full.substr(0, 4)) + " TeX " + to_utf8(full.substr(4, 16));
    EXPECT_EQ(
        read_typed_chinese(listing(0, 12, 24)),
        "\\pal % Use Palatino from now on.\n" + first + line + line + set_in + "\n\\bye % end");
}

TEST(PdfParagraphs, AListingsCommentOfASignAndCharactersKeepsItsLineAmongTheComments) {
    // A listing in Courier whose comments hold Chinese at 12 points after a "%": one that also
    // holds letters shows the typewriter's cells, one of the sign and characters alone shows
    // none, but stands among the listing's lines, starting where they start.
    const std::u32string_view mincho = U"小塚明朝";
    const std::u32string_view gothic = U"小塚ゴシック";
    std::string content = courier(20, 180, "\\\\setminchofont{KozMinProVI-Regular.otf}");
    content += courier(20, 166, "%") + show_chinese(32, 166, mincho) + courier(86, 166, "Pro-VI B");
    content += courier(20, 152, "%") + show_chinese(32, 152, gothic);
    content += courier(20, 138, "\\\\setgothicfont{KozGoProVI-Medium.otf}");
    EXPECT_EQ(read(content, kCourierAndChinese),
              "\\setminchofont{KozMinProVI-Regular.otf}\n% " + to_utf8(mincho) + " Pro-VI B\n% " +
                  to_utf8(gothic) + "\n\\setgothicfont{KozGoProVI-Medium.otf}");
}

TEST(PdfParagraphs, CodeThatSetsEachCharacterInTheMiddleOfTwoCellsKeepsItsLines) {
    // A listing in Courier, 6 units a cell, whose comments hold Chinese at 11 points, each
    // character in the middle of two cells: the spaces beside the characters are whole cells and
    // half a unit. Its lines end where its writer ended them, though no comment ends a sentence.
    // A paragraph that sets its characters as wide as they are, with commands in Courier among
    // them spaced off as far as in the listing, runs on.
    const auto set = [](double y, std::u32string_view line, bool in_cells) {
        std::string drawn;
        double x = 20;
        bool after_character = false;
        for (const char32_t c : line) {
            if (c >= 0x80) {
                const double lead = in_cells || !after_character ? 0.5 : 0;
                drawn += show_ucs2("S", 11, x + lead, y, std::u32string(1, c));
                x += in_cells ? 12 : lead + 11;
                after_character = true;
                continue;
            }
            const std::string glyph = c == '\\' ? "\\\\" : std::string(1, static_cast<char>(c));
            if (c != ' ') drawn += courier(x, y, glyph);
            x += 6;
            after_character = false;
        }
        return drawn;
    };
    const auto read_lines = [&](std::span<const std::u32string_view> lines, bool in_cells) {
        std::string content;
        double y = 180;
        for (const std::u32string_view line : lines) {
            content += set(y, line, in_cells);
            y -= 14;
        }
        return read_typed_chinese(content);
    };
    const std::u32string_view listing[] = {U"\\documentclass{ctexart} % 文档类",
                                           U"\\usepackage{xcolor} % *颜色（包含 RGB、CMYK）宏包",
                                           U"\\begin{document} % 正文开始，用 UTF-8 编码"};
    EXPECT_EQ(read_lines(listing, true), fmt::format("{}\n{}\n{}", to_utf8(listing[0]),
                                                     to_utf8(listing[1]), to_utf8(listing[2])));
    const std::u32string_view paragraph[] = {
        U"在文档类选项中声明 \\verb|none| 随后在导言区用 \\ctexset",
        U"定字体，也可以在正文里面用 \\ctexset 命令改变字体设置，例", U"如换成方正的字体。"};
    EXPECT_EQ(read_lines(paragraph, false),
              to_utf8(paragraph[0]) + " " + to_utf8(paragraph[1]) + to_utf8(paragraph[2]));
}

TEST(PdfParagraphs, ACommentOfSignAndCharactersUnderAnyLineOfCodeKeepsItsLine) {
    // A listing in Courier that sets Chinese at 12 points among its code: a comment of its mark
    // and characters alone, its mark in the cell under the backslash of the command above it,
    // keeps its line. A paragraph whose line opens with a command before characters goes on
    // into its next line of characters, set where the command is, but wider than its cell.
    const std::u32string_view left = U"这是一个左对齐的行。";
    const std::u32string_view centred = U"这是一个居中的行。";
    const std::u32string_view comment = U"不要在段落内部使用这些命令。";
    std::string listing = courier(20, 180, "\\\\leftline{") + show_chinese(86, 180, left) +
                          courier(212, 180, "$\\\\Leftarrow$}");
    listing += courier(20, 166, "\\\\centerline{") + show_chinese(98, 166, centred) +
               courier(212, 166, "$\\\\Leftarrow$}");
    listing += courier(20, 152, "%") + show_chinese(32, 152, comment);
    listing += courier(20, 138, "\\\\bye %") + show_chinese(74, 138, U"结束此文档");
    EXPECT_EQ(read(listing, kCourierAndChinese), "\\leftline{ " + to_utf8(left) +
                                                     " $\\Leftarrow$}\n" + "\\centerline{ " +
                                                     to_utf8(centred) + " $\\Leftarrow$}\n% " +
                                                     to_utf8(comment) + "\n\\bye % 结束此文档");
    const std::u32string full =
        U"手写的页面读起来比打印的更亲切因为每一个字都带着写字的人留下的痕迹";
    std::string paragraph = show_chinese(20, 180, full.substr(0, 20));
    paragraph += courier(20, 166, "\\\\jidori") + show_chinese(68, 166, full.substr(0, 16));
    paragraph += show_chinese(20, 152, full.substr(0, 6) + U"。");
    EXPECT_EQ(read(paragraph, kCourierAndChinese), to_utf8(full.substr(0, 20)) + " \\jidori " +
                                                       to_utf8(full.substr(0, 16)) +
                                                       to_utf8(full.substr(0, 6)) + "。");
}

TEST(PdfParagraphs, TheTextOfATablesRowEndsBeforeTheNextRowsNumber) {
    // A table without rules of numbers in a narrow column and their meanings beside them: each
    // meaning ends its row, and the next row's number, left of where the meanings start, is none
    // of its sentence, whether the meanings start flush or are centred in their column. A
    // meaning that wraps goes on under itself.
    const char* const meanings[] = {"relative page number (set by the format)",
                                    "absolute page number", "number of the current part",
                                    "number of the current chapter (0 in articles)"};
    const std::string_view lead_in =
        "This package is the way out: it sets the counters of the format to the numbers of the "
        "parts of the document before each page is shipped out, with these values:";
    const std::string_view wrapped = "and of its chapters in the appendix";
    const std::string_view after = "It also works with classes that define none of these.";
    std::string expected = std::string(lead_in) + "\n";
    for (int row = 0; row < 4; ++row)
        expected += fmt::format("{}{}\n{}", row == 0 ? "" : "\n", row, meanings[row]);
    expected += " " + std::string(wrapped) + "\n" + std::string(after);
    const double flush[] = {80, 80, 80, 80};
    const double centred[] = {80, 112, 104, 84};
    for (const auto& starts : {flush, centred}) {
        std::string content = justified(lead_in, 20, 185, 260);
        double y = 185 - 4 * kLineStep;
        for (int row = 0; row < 4; ++row) {
            content += show(40, y, std::to_string(row)) + show(starts[row], y, meanings[row]);
            y -= kLineStep;
        }
        content += show(starts[3], y, wrapped);
        content += show(20, y - 2 * kLineStep, after);
        EXPECT_EQ(read(content), expected);
    }
}

TEST(PdfParagraphs, TheMiddleCellsOfATableWithoutRulesKeepTheirRows) {
    // A table of dates in three columns without rules: the same date in figures, in words and
    // in another form, a row to a line. The dates in words fill their column, so that after many
    // of them the next one's first word would not have fitted, and none ends a sentence; each
    // row still ends where the cells beside it do.
    const std::vector<std::string> ordinals = {
        "first",        "second",         "third",         "fourth",        "fifth",
        "sixth",        "seventh",        "eighth",        "ninth",         "tenth",
        "eleventh",     "twelfth",        "thirteenth",    "fourteenth",    "fifteenth",
        "sixteenth",    "seventeenth",    "eighteenth",    "nineteenth",    "twentieth",
        "twenty first", "twenty second",  "twenty third",  "twenty fourth", "twenty fifth",
        "twenty sixth", "twenty seventh", "twenty eighth", "twenty ninth",  "thirtieth",
        "thirty first"};
    std::string content;
    for (std::size_t row = 0; row < ordinals.size(); ++row) {
        const double y = 800 - kLineStep * static_cast<double>(row);
        const std::string day = std::to_string(row + 1);
        content += show(140, y, day + "th of May 2015") +
                   show(251, y, "the " + ordinals[row] + " day of May 2015") +
                   show(450, y, "Friday " + day + " May 2015");
    }
    const std::string text = read_courier_pages({content}, "/MediaBox [0 0 595 842]");
    EXPECT_EQ(text.find("2015 the"), std::string::npos) << text;
}

TEST(PdfParagraphs, AColumnOfProseBesideHeadingsAndShortSentencesRunsOn) {
    // Three columns: the outer ones a sentence to a line, each ending short of its column, the
    // middle one a paragraph whose lines share their baselines. Neither lines of running text
    // beside it, nor headings on one side only, nor a heading on either side of a single line
    // make the paragraph's lines cells of a row, so it runs on.
    const std::vector<std::string> sentences = {
        "The rain came.",   "We stayed in.",   "The river rose.",
        "Nobody went out.", "The roads shut.", "We read a lot.",
        "The dog slept.",   "Bread ran out.",  "Then at last the water went down."};
    const std::vector<std::string> middle = {
        "the village lay under water for", "most of the week and the people",
        "who lived near the river moved",  "their furniture upstairs while",
        "the older children carried food", "from the shop on the hill down",
        "to the houses that were cut off", "by the flood until the water fell",
        "and the roads opened once more"};
    const std::vector<std::string> headings = {"Gift records", "Land values", "Bank notes"};
    struct Case {
        const char* name;
        std::vector<std::string> left;
        std::vector<std::string> right;
    };
    std::vector<std::string> headed_left = sentences;
    std::copy(headings.begin(), headings.end(), headed_left.begin() + 3);
    std::vector<std::string> one_heading = sentences;
    one_heading[3] = headings[0];
    const std::vector<Case> cases = {
        {"sentences on both sides", sentences, sentences},
        {"headings on one side", headed_left, sentences},
        {"a heading on either side of one line", one_heading, one_heading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string content;
        for (std::size_t row = 0; row < middle.size(); ++row) {
            const double y = 800 - kLineStep * static_cast<double>(row);
            content +=
                show(56, y, c.left[row]) + show(230, y, middle[row]) + show(404, y, c.right[row]);
        }
        const std::string text = read_courier_pages({content}, "/MediaBox [0 0 595 842]");
        EXPECT_NE(text.find("under water for most of the week and the people who lived near the "
                            "river moved their furniture upstairs while the older children "
                            "carried food from the shop on the hill down to the houses"),
                  std::string::npos)
            << text;
    }
}

TEST(PdfParagraphs, TheFigureUnderAFractionBeforeALineIsNoneOfItsSentence) {
    // "s = (a + b + c) / 2" set as a display before the words that go on after it: the
    // denominator stands under the fraction's bar, left of those words and less than a line's
    // step under their baseline.
    const std::string_view lead_in =
        "The area of a triangle follows from its sides alone, by the formula of Heron, once the "
        "half of its perimeter is known:";
    std::string content = justified(lead_in, 20, 185, 260);
    content += show(40, 140, "a + b + c") + show(20, 134, "s =") +
               show(70, 134, "so that its area is the root of s(s - a)(s - b)(s - c),");
    content += show(56, 128, "2");
    content += show(20, 110, "It also works with triangles whose sides are not whole numbers.");
    EXPECT_EQ(read(content),
              std::string(lead_in) +
                  "\na + b + c\ns =\nso that its area is the root of s(s - a)(s - b)(s - c),\n2\n"
                  "It also works with triangles whose sides are not whole numbers.");
}

TEST(PdfParagraphs, ALineUnderlinedOnItsOwnEndsThereUnlessItFillsTheColumn) {
    // A page of an example, its source over its result, short lines both, after two pages
    // of paragraphs justified across the page. The source, underlined from its start to its
    // end by strokes a glyph's width each, ends there. Its lines run on where no underline
    // runs from the start of its first line to its end alone: a rule that starts or ends well
    // past the line's ends, as a table's or a frame's, a field underlined after its label, a
    // bar at its baseline, as the bar over a formula under it may reach, a line dashed under,
    // and a passage underlined throughout, its last line too. So underlined, a line that fills the
    // page's measure, as a link that fills its line or starts at its start, runs on, first line or
    // second; so do lines underlined on into the next, and a line over a rule that runs well past
    // its ends.
    const std::string paragraph =
        "The lines of a paragraph that is printed across the page run on into one another, so "
        "that a hand that writes them at another width can wrap them anew where it needs to.";
    const std::string page = paragraph + " " + paragraph;
    const std::string text = justified(page, 20, 180, 260);
    const std::vector<std::string> example = {"the sum of two and three", "two and three make five",
                                              "as we all know"};
    const std::string examples = lines_at(20, 180, example);
    const auto underline = [](double from, double to, double y, double step, double dash = 0) {
        std::string strokes = "0.4 w\n";
        for (double x = from; x < to; x += step) {
            strokes += fmt::format("{} {} m {} {} l S\n", x, y, std::min(x + step - dash, to), y);
        }
        return strokes;
    };
    const auto under = [&](std::size_t line, double width) {
        return underline(20, 20 + width, 177 - kLineStep * static_cast<double>(line), 5);
    };
    const double first = helvetica_width(example[0]);
    const std::string apart = example[0] + "\n" + example[1] + " " + example[2];
    const std::string joined = join(example, " ");
    const ReadCase cases[] = {
        {"underlined", under(0, first), apart},
        {"rule from before its start", underline(10, 20 + first, 177, first + 10), joined},
        {"rule past its end", underline(20, 30 + first, 177, first + 10), joined},
        {"short of its end", underline(20, first + 10, 177, 5), joined},
        {"field after its label", underline(20 + helvetica_width("the sum "), 20 + first, 177, 5),
         joined},
        {"bar at its baseline", underline(20, 20 + first, 181, 5), joined},
        {"dashed", underline(20, 20 + first, 177, 3, 1.5), joined},
        {"passage", under(0, first) + under(1, helvetica_width(example[1])), joined},
    };
    for (const auto& [name, strokes, expected] : cases) {
        EXPECT_EQ(read_courier_pages({text, text, examples + strokes}),
                  page + "\n\n" + page + "\n\n" + expected)
            << name;
    }
    for (const std::string& strokes : {under(0, 260), under(1, 260), under(0, 260) + under(1, 260),
                                       underline(10, 290, 177, 280)}) {
        EXPECT_EQ(read_courier_pages({text, text + strokes}), page + "\n\n" + page) << strokes;
    }
}

TEST(PdfParagraphs, CodeAmongCharactersKeepsItsLinesWhateverTheSpacesBetweenItsSigns) {
    // Rows of keys in Courier, 6 units a character, each before a Chinese description in angle
    // brackets at 12 points: the space before the "=" is the text face's word space, 5.5 units,
    // as a manual sets its syntax, and the space before the bracket one cell. The rows end
    // together, as the lines of a paragraph do, and keep their breaks.
    const std::u32string_view meanings[] = {U"〈前面的内容〉", U"〈后面的内容〉",
                                            U"〈中间的内容〉"};
    std::string content;
    std::vector<std::string> rows;
    double y = 180;
    for (std::size_t row = 0; row < std::size(meanings); ++row, y -= 14) {
        const std::string name = fmt::format("points-label{}", static_cast<char>('a' + row));
        content += courier(20, y, name) + courier(20 + 6 * 13 + 5.5, y, "=") +
                   show_chinese(20 + 6 * 14 + 5.5 + 6, y, meanings[row]);
        rows.push_back(name + " = " + to_utf8(meanings[row]));
    }
    EXPECT_EQ(read(content, kCourierAndChinese), fmt::format("{}", fmt::join(rows, "\n")));
}

TEST(PdfParagraphs, ChineseProseQuotedInNarrowMarksOfOneWidthRunsOn) {
    // Chinese at 12 points from x 100 to 388 whose lines quote a word in Helvetica's quotes,
    // each 0.222 of the size, set off by spaces of two such widths, or three where the line is
    // justified to the measure: the marks all advance alike and every space beside them is whole
    // widths of a mark, but a quote is far narrower than a typewriter's cell, and the paragraph
    // runs on.
    const std::u32string full = U"手写的页面读起来比打印的更亲切因为每一个字都带着写字的人留下";
    const double quote = 0.222 * 12;
    const auto quoted = [&](double y, std::u32string_view before, std::u32string_view after,
                            double spaced) {
        double x = 100 + 12 * static_cast<double>(before.size()) + 2 * quote;
        std::string drawn = show_chinese(100, y, before) + show(x, y, "``", 12);
        x += 2 * quote;
        drawn += show_chinese(x, y, U"参数") + show(x + 24, y, "''", 12);
        return drawn + show_chinese(x + 24 + (2 + spaced) * quote, y, after);
    };
    const std::string content = show_chinese(100, 400, full.substr(0, 24)) +
                                quoted(384, U"我们同样使用", U"这个术语来指代这些命令因为", 3) +
                                quoted(368, U"我们同样使用", U"这个术语来指代这些命令因为", 3) +
                                show_chinese(100, 352, full.substr(0, 12));
    const std::string quoted_line = "我们同样使用 ‘‘参数’’ 这个术语来指代";
    EXPECT_EQ(summary(document::import_text("test.pdf",
                                            TestPdf{.pages = {content},
                                                    .fonts = std::string(kChinese),
                                                    .page_entries = "/MediaBox [0 0 420 420]"}
                                                .bytes(),
                                            kDocumentLimits)),
              to_utf8(full.substr(0, 24)) + quoted_line + "这些命令因为" + quoted_line +
                  "这些命令因为" + to_utf8(full.substr(0, 12)));
}

TEST(PdfParagraphs, AChineseLineFullUpToALongCommandRunsOnIntoTheNext) {
    // Chinese at 12 points from x 100 to 388, 24 characters a line: in the fifth line a command
    // in Courier, 6 units a character, fills the measure with its signs and figures up to the
    // character that ends the line, and its sentence goes on into the last line.
    const std::u32string full =
        U"手写的页面读起来比打印的更亲切因为每一个字都带着写字的人留下的痕迹所以我们把输入的文字变"
        U"成看上去";
    std::string content;
    double y = 400;
    for (int line = 0; line < 4; ++line, y -= 16)
        content += show_chinese(100, y, full.substr(24 * static_cast<std::size_t>(line % 2), 24));
    content += show_chinese(100, y, U"例如，") +
               courier(136, y, "\\\\def\\\\na#1#2{\\\\genfrac{}{}{0pt}{}{#1}{#2}}") +
               show_chinese(376, y, U"的") + show_chinese(100, y - 16, U"定义中，") +
               courier(148, y - 16, "\\\\atop") + show_chinese(181, y - 16, U"命令同样可以用。");
    EXPECT_EQ(read_typed_chinese(content),
              to_utf8(full) + to_utf8(full) +
                  "例如，\\def\\na#1#2{\\genfrac{}{}{0pt}{}{#1}{#2}}的" +
                  "定义中，\\atop 命令同样可以用。");
}

TEST(PdfParagraphs, ALineThatARuleStretchesShowsNoMeasureOfTheLinesAboutIt) {
    // An example under a paragraph: its source set in, in a typewriter face around its Chinese
    // words, over the label of its result and the result, whose lines leaders and a rule drawn
    // between two words stretch to the width that the source gives their box. The rule's line
    // is no fuller than its words: the source's last line keeps its break before the label.
    const auto chinese = [](double x, double y, std::u32string_view text) {
        return show_ucs2("S", 10, x, y, text);
    };
    // Typewriter and Chinese pieces one after another from `x` on a baseline, each character
    // of the typewriter face 6 wide and of the Chinese one 10.
    const auto source = [&](double x, double y,
                            const std::vector<std::pair<std::string, std::u32string>>& pieces) {
        std::string drawn;
        for (const auto& [typed, words] : pieces) {
            drawn += courier(x, y, typed);
            // A backslash is written twice in the page's strings.
            x += 6 * static_cast<double>(typed.size() - std::ranges::count(typed, '\\') / 2);
            if (words.empty()) continue;
            drawn += chinese(x, y, words);
            x += 10 * static_cast<double>(words.size());
        }
        return drawn;
    };
    std::string page =
        chinese(120, 360, U"这些命令分别采用一行位于基线上的点和水平线填充封闭的水平空") +
        chinese(100, 346, U"间。通常，在两条命令与任何其之前或之后的文字之间留一个空格") +
        chinese(100, 332, U"是一个好的主意（参见下面的例子）。") + chinese(100, 318, U"例子：");
    page +=
        source(110, 304, {{"\\\\hbox to 3in{", U"开始"}, {" {\\\\dotfill} ", U"结束"}, {"}", U""}});
    page += source(110, 290,
                   {{"\\\\hbox to 3in{", U"瑞典语"}, {" {\\\\hrulefill} ", U"芬兰语"}, {"}", U""}});
    page += chinese(100, 276, U"结果：");
    page +=
        chinese(110, 262, U"开始") +
        show(131, 262, ". . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . . .") +
        chinese(334, 262, U"结束");
    page += chinese(110, 248, U"瑞典语") + "141 248 180 0.4 re f\n" + chinese(324, 248, U"芬兰语");
    page += courier(100, 212, "\\\\leftarrowfill");
    const std::string text = read_typed_chinese(page, "/MediaBox [0 0 460 400]");
    EXPECT_NE(text.find("{\\hrulefill} 芬兰语}\n结果："), std::string::npos) << text;
    EXPECT_NE(text.find("\n瑞典语 芬兰语"), std::string::npos) << text;
}

// The paragraph across the page under a listing and what it typesets.
constexpr std::string_view kTextAcrossUnder =
    "Then the text goes on across the whole of the page, line by line, to the end of it, as a "
    "paragraph of the text does.";

TEST(PdfParagraphs, AListingBesideTheParagraphItTypesetsIsReadBeforeIt) {
    // Between paragraphs across the page, a listing in a typewriter face, its first line set
    // out, and beside its middle lines, a gutter away, the paragraph it typesets, justified in
    // Helvetica: on the listing's baselines, or half a line off them, beside a listing of eight
    // lines or of eleven, which with the lines beside it make more rows than two boxes of one
    // face hold. The listing is read whole, then its paragraph, then the text under them.
    const std::string above_text =
        "A paragraph across the whole page tells how a listing in a typewriter face is set "
        "beside the text that it typesets, as below:";
    const std::string below_text(kTextAcrossUnder);
    // Two lines and a short one, too few to make a column.
    const std::string typeset =
        "The box holds the text of it, which goes on in this way, set in its frame of one rule.";
    const std::vector<std::string> listing = {"set box [frame=single",  "width = 20 units,",
                                              "caption = the text",     "of the box, which is]",
                                              "and the text of it",     "goes on in this way",
                                              "set in a frame of rule", "end box"};
    std::vector<std::string> longer = listing;
    longer.insert(longer.end() - 1, {"with more of it", "and still more", "to its end"});
    const auto page = [&](const std::vector<std::string>& code, double offset) {
        std::string content = justified(above_text, 20, 300, 380);
        for (std::size_t line = 0; line < code.size(); ++line) {
            content += courier(line == 0 ? 20 : 32, 264 - kLineStep * static_cast<double>(line),
                               code[line]);
        }
        const double under = 264 - kLineStep * (static_cast<double>(code.size()) + 1.5);
        return content + justified(typeset, 230, 252 + offset, 170) +
               justified(below_text, 20, under, 380);
    };
    for (const std::vector<std::string>& code : {listing, longer}) {
        for (const double offset : {0.0, -6.0}) {
            const std::string text =
                read_courier_pages({page(code, offset)}, "/MediaBox [0 0 420 320]");
            const std::size_t whole = text.find(join(code, "\n"));
            EXPECT_NE(whole, std::string::npos) << offset << "\n" << text;
            EXPECT_LT(whole, text.find(typeset)) << offset << "\n" << text;
            EXPECT_LT(text.find(typeset), text.find("Then the text goes on")) << offset << "\n"
                                                                              << text;
        }
    }
}

TEST(PdfParagraphs, AListingBesideALineOverTheDisplayItTypesetsIsReadBeforeThem) {
    // A listing in a typewriter face and, beside its middle lines, half a line off their
    // baselines, what it typesets: a line of Helvetica at the edge of its box and a formula
    // centred under it. The listing is read whole, then the line and its formula, then the text
    // under them.
    const std::vector<std::string> listing = {
        "begin proof", "For the sum, we use", "display",          "E = mc2 end",
        "end display", "and so on",           "to the end of it", "end proof"};
    const std::string line = "Proof. For the sum, we use";
    const std::string below_text(kTextAcrossUnder);
    std::string content;
    for (std::size_t at = 0; at < listing.size(); ++at)
        content += courier(20, 264 - kLineStep * static_cast<double>(at), listing[at]);
    content += show(230, 246, line) + centred_at(315, 234, {"E = mc2"}) +
               justified(below_text, 20, 264 - kLineStep * 9.5, 380);
    const std::string text = read_courier_pages({content}, "/MediaBox [0 0 420 320]");
    const std::size_t whole = text.find(join(listing, "\n"));
    EXPECT_NE(whole, std::string::npos) << text;
    EXPECT_LT(whole, text.find(line)) << text;
    EXPECT_LT(text.find(line), text.find("E = mc2\n")) << text;
    EXPECT_LT(text.find("E = mc2\n"), text.find("Then the text goes on")) << text;
}

TEST(PdfParagraphs, RowsOfCodeOnOneBaselineEachAreReadAcross) {
    // Between paragraphs across the page, two lines of code in a typewriter face, each a name
    // and, a gutter away, what it is set to, the second cells of one width, as the paragraph
    // that a listing typesets fills its measure: the two sides start and end together, as no
    // listing and its result do, and each line is read across.
    const std::string above_text =
        "A paragraph across the whole page tells how the symbols are set for each of the "
        "faces, as below:";
    const std::string below_text(kTextAcrossUnder);
    const std::string content =
        justified(above_text, 20, 300, 380) + courier(20, 250, "74 set symbol Re") +
        courier(140, 250, "in script {3C}") + courier(20, 250 - kLineStep, "75 set symbol Im") +
        courier(140, 250 - kLineStep, "in script {3D}") +
        justified(below_text, 20, 250 - kLineStep - 20, 380);
    EXPECT_EQ(read_courier_pages({content}, "/MediaBox [0 0 420 320]"),
              above_text + "\n74 set symbol Re in script {3C}\n75 set symbol Im in script {3D}\n" +
                  below_text);
}

TEST(PdfParagraphs, AHeadingUnderAListingOnTheBaselinesOfItsResultIsNoPartOfIt) {
    // A listing in a typewriter face and, on the baselines of its middle lines, the paragraph
    // it typesets; under them, past blank paper, a heading at the listing's edge over a line
    // of code in the listing's face, as the next section opens with its syntax. The heading and
    // its code are read after the paragraph, not as the listing's last lines.
    const std::string typeset =
        "The box holds the text of it, which goes on in this way, set in its frame of one rule.";
    const std::vector<std::string> listing = {"set box [frame=single", "width = 20 units,",
                                              "caption = the text", "of the box, which is]",
                                              "end box"};
    std::string content;
    for (std::size_t line = 0; line < listing.size(); ++line)
        content += courier(20, 264 - kLineStep * static_cast<double>(line), listing[line]);
    content += justified(typeset, 230, 252, 170) + show(20, 264 - kLineStep * 7, "Boxes", 12) +
               courier(20, 264 - kLineStep * 8.5, "begin box text end box");
    const std::string text = read_courier_pages({content}, "/MediaBox [0 0 420 320]");
    EXPECT_NE(text.find(join(listing, "\n")), std::string::npos) << text;
    EXPECT_LT(text.find(typeset), text.find("Boxes")) << text;
}

// A plain text set verbatim in a typewriter face, as a package's notes or the speeches of a
// screenplay, wraps its sentences by hand at a measure of its own: a line that ends near the
// longest of those that start where it does goes on into the next, which starts with a small
// letter, at a step of running lines, which may be wider than that of the text around it. The
// lines of a comment keep their breaks, whether their mark opens them or stands apart before
// them on their baselines, and so do commands displayed one under another, the longest of
// which shows no measure that another line shares, the prose of an example among the lines of
// its source, rows whose words start one under another or that each open with one mark,
// statements, lines shorter than a text is wrapped at, lines of options and names of files
// rather than words, and a label alone under a line. A line also goes on where the next word
// would not have fitted, into the line under the text of its item, and past a heading over a
// rule or a line that opens with an arrow; a sentence ended, a capital after a line, a blank
// line, another size, the next item, a lead-in and a display further in keep their breaks, and
// so do the letters of a face's sample, each apart.
TEST(PdfParagraphs, ProseInATypewriterFaceRunsOnWhereItsLinesAreWrapped) {
    const std::vector<std::string> prose = {
        "The files of this bundle can be copied and shared under the",
        "terms of its license, either version two of it or any later",
        "version, and come with no warranty of any kind, to the extent", "that the law allows."};
    const std::string joined = fmt::format("{}", fmt::join(prose, " "));
    const std::string apart = fmt::format("{}", fmt::join(prose, "\n"));
    const auto typed = [&](double x, double top, double step, std::string_view mark = {}) {
        std::string drawn;
        double y = top;
        for (const std::string& line : prose) {
            drawn += courier(x, y, fmt::format("{}{}", mark, line));
            y -= step;
        }
        return drawn;
    };
    const std::string text_above =
        show(20, 380, "Notes on the bundle, as its authors wrote them down for its readers") +
        show(20, 368, "in a file of plain text, which this page shows as it stands in the") +
        show(20, 356, "bundle itself, line by line, in the face of a typewriter.");
    const std::string text_read =
        "Notes on the bundle, as its authors wrote them down for its readers in a file of plain "
        "text, which this page shows as it stands in the bundle itself, line by line, in the face "
        "of a typewriter.\n";
    // A listing of two columns, the comments of the right one opened by marks that end the
    // lines of the left one.
    std::string marks;
    for (int line = 0; line < 4; ++line) {
        marks += courier(20, 300 - 12 * line, fmt::format("% line {} of the listing", line + 1)) +
                 courier(172, 300 - 12 * line, "%%%");
    }
    const std::string commands =
        courier(20, 300, "Install the bundle and its fonts with these commands of the") +
        courier(20, 288, "distribution, one after the other, in the terminal window:") +
        courier(68, 270, "tlmgr install bundle-fonts bundle-maps bundle-doc bundle-extra") +
        courier(68, 258, "tlmgr update bundle-maps bundle-fonts") +
        courier(68, 246, "tlmgr info bundle-extra");
    // Lines of a listing one under another, each as its writer ended it; a backslash is
    // written doubled in the page's strings.
    const auto listing = [](const std::vector<std::string>& rows) {
        double y = 300;
        std::string drawn = courier_lines(rows, y);
        std::string read = fmt::format("{}", fmt::join(rows, "\n"));
        for (std::size_t at = read.find("\\\\"); at != std::string::npos;
             at = read.find("\\\\", at + 1)) {
            read.erase(at, 1);
        }
        return std::pair(drawn, read);
    };
    std::vector<std::string> source = {"\\\\begin{example}"};
    source.insert(source.end(), prose.begin(), prose.end());
    source.push_back("\\\\end{example}");
    const auto [example, example_read] = listing(source);
    const auto [rows, rows_read] = listing({"keya kind fama ordinary default and further words",
                                            "keyb kind fama commands nonempty and more words",
                                            "keyc kind famb booleans nonempty and more words"});
    const auto [statements, statements_read] =
        listing({"access the graph module from its own file as graph;",
                 "from the graph module of its own file access axes;",
                 "import the graph module from its own file as graph;"});
    const auto [installed, installed_read] =
        listing({"i collection-basic: essential programs and files of the system",
                 "i collection-fontsextra: more fonts that the distribution ships",
                 "i collection-games: games typeset with the programs of the system"});
    const auto [short_commands, short_read] =
        listing({"jfmutil jodel fonts-horizontal hoge", "jfmutil jodel fonts-vertical hoge"});
    const auto [files, files_read] = listing({"makeindex -s gind.ist -o bundle.ind bundle.idx",
                                              "pdflatex -shell-escape -draftmode bundle.dtx",
                                              "makeindex -s gind.ist -o bundle.ind bundle.idx",
                                              "pdflatex -shell-escape -draftmode bundle.dtx"});
    const auto [label, label_read] = listing(
        {"remove the parameter of pages from the call, which is never needed",
         "ghostscript:", "reads the time of the file as the seconds since the first of the year"});
    // A comment over the command it tells of, which reads as words.
    const std::vector<std::string> commented = {
        "# install the fonts of the bundle, then refresh the database of",
        "# the files of the tree, with the tools of the distribution",
        "sudo tlmgr install bundle-fonts bundle-maps bundle-doc"};
    // Plain text opens a line with a dash of two hyphens, or an arrow drawn with them, as no
    // listing opens a comment.
    const std::string arrow = "--> the notes of the bundle tell the rest of its terms";
    // Lines wrapped by hand, drawn one under another: `apart` sets a blank line before the line
    // at that place.
    const auto wrapped = [](const std::vector<std::string>& rows, std::size_t apart = 0) {
        std::string drawn;
        double y = 300;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (row > 0) y -= row == apart ? 2 * kLineStep : kLineStep;
            drawn += courier(20, y, rows[row]);
        }
        return drawn;
    };
    // A line ends near the measure, with room left for the next word, or well short of it where
    // the next word is long; a parenthesis opens a line that goes on, and a word alone ends the
    // sentence.
    const std::vector<std::string> ragged = {
        "The files of this bundle can be copied and shared under the",
        "terms of its license, either version two of that license",
        "(or any later one), and come with no warranty of any kind, to the", "extent allowed."};
    const std::vector<std::string> long_word = {
        "The files of this bundle may be copied and",
        "redistributed under the terms of its license, either",
        "version two of it or any later one, with no warranty."};
    // An item's lines hang under its text after its mark, and the next item starts with a mark
    // of small letters; a lead-in ends in a colon, or before a command displayed further in.
    const std::string item =
        courier(20, 300, "* the files of this bundle, which can be copied and shared under") +
        courier(32, 288, "the terms of its license, either version two of it or later") +
        courier(20, 276, "* the fonts of the bundle, which come with no warranty of any kind");
    // A parenthesis alone is written escaped in the page's strings.
    const std::string lettered =
        courier(20, 300, "The files of this bundle are shipped in two parts, which are") +
        courier(20, 288, "a\\) the fonts of the bundle, which are in the folder of the") +
        courier(38, 276, "fonts of the bundle, and") +
        courier(20, 264, "b\\) the maps of the bundle, in the folder of its maps at last.");
    const std::vector<std::string> lead_in = {
        "Install the bundle and its fonts with these commands of the",
        "distribution, one after the other, in the terminal window:",
        "tlmgr install the fonts of the bundle and all of its maps too"};
    const std::string display =
        courier(20, 300, "Install the bundle and its fonts with these commands of the") +
        courier(20, 288, "distribution, one after the other, in a window of the terminal") +
        courier(68, 276, "tlmgr install the fonts of the bundle and all of its maps");
    // The lines of a log or a message each end a sentence of their own, or start one with a
    // capital; notes a blank line apart are notes of their own, and so is one in a smaller size.
    const std::vector<std::string> log = {
        "Transcript written on the log of this run, in the folder of the bundle.",
        "fmtutil: the format of the bundle has been built and installed there."};
    const std::vector<std::string> message = {
        "The font shape of the bundle is not defined for this family",
        "No change is made to the shape of the text on the next line."};
    const std::vector<std::string> notes = {
        "the fonts of the bundle are shipped in the folder of its fonts",
        "the maps of the bundle are shipped in the folder of its maps"};
    std::string smaller =
        "BT /C 7 Tf 20 264 Td (the notes of the bundle are in the file of its notes.) Tj ET\n";
    for (std::size_t row = 0; row < 3; ++row)
        smaller += courier(20, 300 - kLineStep * static_cast<double>(row), prose[row]);
    // A heading typed over a rule of one sign is no code, and the source of an example may set
    // its text a blank line apart from its command.
    const std::string heading = courier(20, 300, "Notes on the bundle") +
                                courier(20, 288, "===================") + typed(20, 264, 12);
    // The letters of a face's sample, each set apart from the next.
    std::string alphabet;
    std::string capitals;
    std::string small;
    for (char letter = 0; letter < 26; ++letter) {
        const double x = 20 + 24 * letter;
        capitals += fmt::format("{}{}", letter > 0 ? " " : "", static_cast<char>('A' + letter));
        small += fmt::format("{}{}", letter > 0 ? " " : "", static_cast<char>('a' + letter));
        alphabet += courier(x, 300, capitals.substr(capitals.size() - 1)) +
                    courier(x, 288, small.substr(small.size() - 1));
    }
    const ReadCase cases[] = {
        {"a note of plain text", typed(20, 300, 12), joined},
        {"a speech spaced wider than the text", text_above + typed(80, 320, 15),
         text_read + joined},
        {"a comment opened by its mark", typed(20, 300, 12, "% "),
         fmt::format("% {}", fmt::join(prose, "\n% "))},
        {"a comment beside a column of its marks", marks + typed(260, 300, 12),
         "% line 1 of the listing %%%\n% line 2 of the listing %%%\n% line 3 of the listing "
         "%%%\n% line 4 of the listing %%%\n\n" +
             apart},
        {"commands displayed after a lead-in", commands,
         "Install the bundle and its fonts with these commands of the distribution, one after "
         "the other, in the terminal window:\ntlmgr install bundle-fonts bundle-maps bundle-doc "
         "bundle-extra\ntlmgr update bundle-maps bundle-fonts\ntlmgr info bundle-extra"},
        {"the text of an example among its source's lines", example, example_read},
        {"rows whose words start one under another", rows, rows_read},
        {"statements that each end in a semicolon", statements, statements_read},
        {"rows that each open with one mark", installed, installed_read},
        {"commands shorter than a text is wrapped at", short_commands, short_read},
        {"commands of options and names of files", files, files_read},
        {"a label alone under a line", label, label_read},
        {"a comment over a command", wrapped(commented), join(commented, "\n")},
        {"a line that opens with an arrow", typed(20, 300, 12) + courier(20, 240, arrow),
         joined + "\n" + arrow},
        {"lines wrapped by hand", wrapped(ragged), join(ragged, " ")},
        {"a line before a long word", wrapped(long_word), join(long_word, " ")},
        {"an item's lines under its text", item,
         "* the files of this bundle, which can be copied and shared under the terms of its "
         "license, either version two of it or later\n* the fonts of the bundle, which come with "
         "no warranty of any kind"},
        {"items lettered in small letters", lettered,
         "The files of this bundle are shipped in two parts, which are\na) the fonts of the "
         "bundle, which are in the folder of the fonts of the bundle, and\nb) the maps of the "
         "bundle, in the folder of its maps at last."},
        {"a lead-in that ends in a colon", wrapped(lead_in),
         join(std::span(lead_in).first(2), " ") + "\n" + lead_in[2]},
        {"a command displayed further in", display,
         "Install the bundle and its fonts with these commands of the distribution, one after "
         "the other, in a window of the terminal\ntlmgr install the fonts of the bundle and all "
         "of its maps"},
        {"the lines of a log", wrapped(log), join(log, "\n")},
        {"a message that goes on with a capital", wrapped(message), join(message, "\n")},
        {"notes a blank line apart", wrapped(notes, 1), join(notes, "\n")},
        {"a note in a smaller size", smaller,
         join(std::span(prose).first(3), " ") + "\nthe notes of the bundle are in the file of its "
                                                "notes."},
        {"a heading over a rule", heading, "Notes on the bundle\n===================\n" + joined},
        {"an example's text a blank line apart from its source",
         wrapped({source.begin(), source.end() - 1}, 1), "\\begin{example}\n" + apart},
        {"the letters of a sample of the face", alphabet, capitals + "\n" + small},
    };
    for (const auto& [name, content, expected] : cases)
        EXPECT_EQ(read_courier_pages({content}, "/MediaBox [0 0 700 400]"), expected) << name;
}

}  // namespace
}  // namespace talvine::test
