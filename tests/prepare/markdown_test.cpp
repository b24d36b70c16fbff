/*
 * Runs Markdown through its cleaning alone and through the whole preparation with tables, formulas
 * and packages. cleaned calls cleanMarkdown directly, where code comes out as plain text;
 * preparing calls prepareHandwritingText with the built-in packages, where code becomes literal
 * spans and tables take the form picked by TableMode. Tables and formulas that cannot be drawn are
 * expected back as they were, and the last tests turn to runaway nesting and cancellation.
 */
#include "prepare/helpers.hpp"
#include "prepare/markdown/clean_markdown.hpp"
#include "prepare/prepare_text.hpp"
#include "prepare/tex_packages/tex_package_builtins.hpp"
#include "support/results.hpp"
#include "support/sample_markdown.hpp"

namespace talvine::prepare {
namespace {

Utf16 cleaned(Utf16View text) {
    return cleanMarkdown(text, TableMode::Clean);
}

// The options are captured by value, as the returned function outlives this call.
std::function<Utf16(Utf16View)> preparing(TableMode mode = TableMode::Latex, bool english = true) {
    return [=](Utf16View text) {
        return test::must(prepareHandwritingText(text, english, builtInTexPackages(), mode));
    };
}

TEST(Markdown, LineDecorationGoes) {
    // A # needs a space behind it to make a heading, so #tag stays. Quote marks go, but >>> is
    // kept, as it marks the ending of a letter. A line that continues a list item loses its
    // indent, one after a blank line does not. Front matter counts at the start alone: further
    // down the rules go and b: c stays.
    expectRewrites(cleaned, {
                                {"# Title\r\n\r\n#tag\r> > quoted\n>>> signed",
                                 "Title\n#tag\nquoted\n>>> signed"},
                                {"- [x] done\n* item\n  more\n\n  indented\n1. one  ",
                                 "done\nitem\nmore\n  indented\n1. one"},
                                {"a\n---\n___\n- - -\nb<hr/>c", "a\n- -\nb\nc"},
                                {"---\ntitle: x\n---\na\n---\nb: c\n---", "a\nb: c"},
                            });
}

TEST(Markdown, InlineDecorationGoes) {
    // A link's target may hold paired or escaped parentheses, but a space before it leaves [c] (z)
    // as plain text. The escaped Markdown in the last row is unescaped first and then cleaned.
    expectRewrites(cleaned, {
                                {"***a*** **b** __c__ ~~d~~ ==e== *f* *g* _h_", "a b c d e f g h"},
                                {"[a](x(1)) ![b](y) [c] (z) [d](\\))", "a b [c] (z) d"},
                                {"<P class='a' id=b>x<!-- \n --><br >y</p> <b onclick=1>",
                                 "x\ny <b onclick=1>"},
                                {"\\# A&#x20;\\*\\*b\\*\\*\\\n\\\\( x \\\\)", "A b\n\\\\( x \\\\)"},
                            });
    // Stars and underscores inside words, formulas and image labels are no emphasis here.
    // Characters such as U+FDD0 in the source have to come through untouched too.
    expectUnchanged(cleaned, {"snake_case_name 2*3*4", "z^* and w^*", "\\left( a \\right$b$",
                              "$a *b* c$ \\left( *x* \\right)",
                              "![*a*](data:image/png;base64,QUJD) ![插图 3|50%] ![*b*](img:2)",
                              "\uFDD0HW0\uE101 ␠CODE0␡ \uFDD0\uFDD1 $x$", "\\# A"});
}

TEST(Markdown, BoldTextMayEndInWhatLooksLikeAPath) {
    expectRewrites(cleaned, {{"**at 5 km/h**, **see a_/_b_**", "at 5 km/h, see a_/_b_"},
                             {"**in src/**/x too**", "in src/**/x too"},
                             {"**a** km/h**2 **b**", "a km/h**2 b"}});
}

TEST(Markdown, LongImagesComeThroughWhole) {
    // The data runs to more than 40,000 characters and includes the / and + of base64.
    const std::string image = "![a](data:image/png;base64," + repeated("QU/+", 10'000) + "Q==)";
    expectRewrites(preparing(), {{"# a\n" + image + " `" + image + "` \uFDD0DATA0\uE121",
                                  "a\n" + image + " " + literal(image) + " \uFDD0DATA0\uE121"}});
    expectUnchanged(preparing(), {"|a|\n|---|\n|" + image + "|"});
}

TEST(Markdown, CodeComesThroughAsLiteralSpans) {
    // A U+2063 in code is doubled to tell it from the closing mark, which starts with the same
    // character. The fence's indent of two comes off its lines and the blank line inside it goes,
    // whereas a span that is already literal keeps its blank line. An unclosed fence runs to the
    // end of the text.
    expectRewrites(preparing(),
                   {
                       {"a `*x^2*` `` ` `` `\u2063`", "a " + literal("*x^2*") + " " + literal("`") +
                                                          " " + literal("\u2063\u2063")},
                       {"  ```py\n   # $x$\n\n b\n````\n**c**", literal(" # $x$\nb") + "\nc"},
                       {"a\n~~~\n~~~\n```\nopen", "a\n\n" + literal("open")},
                       {literal("**a**\n\nb"), literal("**a**\n\nb")},
                       {"use \\sqrt `x`", "use \\sqrt " + literal("x")},
                   });
    expectRewrites(cleaned, {{"a `*b*`\n```\n- c\n```", "a *b*\n- c"}});
}

TEST(Markdown, TablesTakeTheChosenForm) {
    const std::string table = "| 名称 | Age |\n|:---|---:|\n| **Ann** | $x^2$ |\n| Bo | |";
    expectRewrites(
        preparing(),
        {{table, R"(⟦ ── ; | 名称 | Age | ; ── ; | Ann | x² | ; ── ; | Bo | "" | ; ── ⟧)"}});
    // The first column leads and the other follows in parentheses, with - for an empty cell.
    expectRewrites(preparing(TableMode::List),
                   {{table, "1. 名称: Ann (Age: x²)\n2. 名称: Bo (Age: -)"}});
    // A cell beyond the header gets a made-up column name, here 列2 as english is false. A lone row
    // is no list and stays a line.
    expectRewrites(preparing(TableMode::List, false),
                   {{"|a|\n|1|2|", "1. a: 1 (列2: 2)"}, {"|a|b|", "a  b"}});
    // Padding counts a Chinese character as two columns: 名称 is four wide, so ab gets two more
    // spaces than it does.
    expectRewrites(preparing(TableMode::Aligned),
                   {{"|名称|b|\n|-|-|\n|ab|c|", "名称  b\nab    c"}});
    expectRewrites(preparing(TableMode::RawPipe), {{table, "名称 | Age\nAnn | x²\nBo |"}});
    // An unknown mode name still gives a usable form, with cells two spaces apart.
    expectRewrites(preparing(tableModeFromName("other")), {{table, "名称  Age\nAnn  x²\nBo"}});
}

TEST(Markdown, TableCellsKeepTheirText) {
    // The text becomes the single body cell of a one-column table, and the fixed parts around it
    // are cut off by their length.
    const auto cell = [](Utf16View text) {
        const Utf16 marker = preparing()(concat(u"h|\n---|\n|", text, u"|"));
        EXPECT_TRUE(engineReadsMarkers(marker)) << to_utf8(marker);
        const Utf16View before = u"⟦ ── ; | h | ; ── ; | ";
        const Utf16View after = u" | ; ── ⟧";
        return Utf16(slice(marker, before.size(), marker.size() - after.size()));
    };
    // At the start of a line some of these would be a quote, a list item, a heading or a rule; in
    // a cell they are plain text.
    expectUnchanged(cell, {">60", "- 5", "# 1", "---", "50% & a_b^c~{d}"});
    expectRewrites(
        cell, {{"`a|b`", literal("a|b")}, {"a\\|b", R"("a|b")"}, {"$|x|$ :)", R"m("|x| :)")m"}});
}

TEST(Markdown, PricesInNeighbouringCellsAreNoFormula) {
    const std::string table = "| a | b | c |\n|---|---|---|\n| $5/h | $10 | $2|x|$ |\n|$1|$2|c|";
    // $5/h and $10 sit in different cells, so their dollar signs must not pair up, while $2|x|$ is
    // one formula whose pipes do not split the cell.
    expectRewrites(preparing(TableMode::RawPipe),
                   {{table, "a | b | c\n$5/h | $10 | 2|x|\n$1 | $2 | c"}});
    expectRewrites(preparing(), {{table, R"(⟦ ── ; | a | b | c | ; ── ; | $5/h | $10 | "2|x|" | )"
                                         "; ── ; | $1 | $2 | c | ; ── ⟧"}});
}

TEST(Markdown, TablesThatCannotBeDrawnStayVerbatim) {
    // A table without a body, with a row wider than its header, or with 32 body rows comes back
    // whole, Markdown inside it included.
    expectUnchanged(preparing(), {"| **a** |\n|---|", "|a|\n|---|\n|1|2|",
                                  "|a|\n|---|" + repeated("\n|1|", 32)});
    const Utf16 shielded = preparing()(u"$$ open\n\n|a|\n|---|\n|b|");
    EXPECT_TRUE(contains(shielded, u"{b}") && !contains(shielded, u"\uFDD0")) << to_utf8(shielded);
}

TEST(Preparation, ATypicalPageLeavesNoLatexInAnyTableForm) {
    using enum TableMode;
    for (const TableMode mode : {Latex, List, Aligned, RawPipe, Clean}) {
        const Utf16 page = preparing(mode)(test::kSampleMarkdown);
        // LaTeX or Markdown left behind would show in one of these characters.
        EXPECT_EQ(page.find_first_of(u"\\$#`*{}␠\uFDD0"), npos) << to_utf8(page);
        EXPECT_TRUE(engineReadsMarkers(page)) << to_utf8(page);
    }
}

TEST(Preparation, RunawayNestingKeepsItsSource) {
    // The second source closes its 1200 pairs properly and is still refused for its depth.
    expectUnchanged(preparing(),
                    {"$" + repeated("\\sqrt", 3000) + " x$",
                     "$" + repeated("\\left(", 1200) + repeated("\\right)", 1200) + "$"});
}

TEST(Preparation, TheTokenEndsItEvenInsideAPattern) {
    using namespace std::chrono_literals;
    const TexPackage slow{.id = "p", .name = "P", .transforms = {{"t", "(a+)+$", ""}}};
    // Matching backtracks over these 60 letters far beyond the deadline, so the token has to be
    // noticed while the pattern is running.
    const Utf16 text = to_utf16("$" + repeated("a", 60) + "b$");
    const auto outcome = [&](const CancelToken& token) {
        return test::outcome(
            prepareHandwritingText(text, true, {&slow, 1}, TableMode::Latex, token));
    };
    EXPECT_TRUE(outcome({.deadline = CancelToken::Clock::now() + 20ms}).starts_with("cancelled"));
    std::stop_source source;
    source.request_stop();
    EXPECT_TRUE(outcome({.stop = source.get_token()}).starts_with("cancelled"));
    // Without a token the transform's own time budget ends the match, which costs the one formula
    // and not the whole preparation.
    EXPECT_EQ(outcome({}), "ok");
}

}  // namespace
}  // namespace talvine::prepare
