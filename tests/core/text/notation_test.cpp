/*
 * Checks the inline notation from three sides: parsing source into items, preparing text
 * beforehand, and the queries that answer questions about a text. Most cases print the item tree
 * as an outline, where a fraction reads <frac a|b>. Notation that is malformed comes back as
 * typed, so refusals are tested by comparing the outline with the source itself. The queries must
 * agree with the parser, which several tests check by running both on one text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "core/text/literal.hpp"
#include "core/text/outline.hpp"
#include "core/text/prepare.hpp"
#include "core/text/queries.hpp"

namespace talvine::text {
namespace {

using namespace test;

void expect_outlines(std::initializer_list<Case> cases) {
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(parsed(source), expected) << source;
    }
}

TEST(Notation, LinesPageBreaksAndRightAlignment) {
    // A page break takes its own line end and up to two before it, so a third one stays. Breaks at
    // the start or end make no page. A fence closes only on its own character, at least as many as
    // opened it, so the backticks inside the tildes change nothing.
    expect_outlines({
        {"", ""},
        {"abc\n", "abc\n"},
        {"T\n>>> s\n---\nx^{2}", "T\n<right>s<page>x<scripts 2|>"},
        {"a\n\n --- \nb", "a<page>b"},
        {"a\n\n\n---\n----\nb", "a\n<page><page>b"},
        {"---\na\n---\n", "a"},
        {"  >>>  x", "<right> x"},
        {"~~~\n```\nx²\n~~~~\nx²", "~~~\n```\nx²\n~~~~\nx<scripts 2|>"},
    });
}

TEST(Notation, ScriptsAndAccents) {
    // A subscript and a superscript join in either order, but a second superscript starts a new
    // group. An accent covers the character before it, or a bracketed group without its brackets.
    expect_outlines({
        {"a_{1}^(2)", "a<scripts 2|1>"},
        {"a^{2}^{3}", "a<scripts 2|><scripts 3|>"},
        {"x²ⁿ₃ⱼ", "x<scripts 2n|3j>"},
        {"x\u0302 (ab)\u0304", "<accent x> <accent ab>"},
        {"a/b_{1}", "<frac a|b<scripts |1>>"},
    });
}

TEST(Notation, FractionsAndRadicals) {
    // Brackets around an operand are dropped, unless a script follows them and needs them. A call
    // such as f(x) is whole below the slash, but above it only (x) is taken. In a/b/c the first
    // slash wins and the second stays a character.
    expect_outlines({
        {"(a+b)/(c+d)", "<frac a+b|c+d>"},
        {"1/f(x) f(x)/2", "<frac 1|f(x)> f<frac x|2>"},
        {"a/b/c", "<frac a|b>/c"},
        {"3.14/2 50%/2 米/秒 ½", "<frac 3.14|2> <frac 50%|2> <frac 米|秒> <frac 1|2>"},
        {"a/(b+c)²", "<frac a|(b+c)<scripts 2|>>"},
        {"√x √ (x+1) ∛8 ⁿ√α", "<root x|> <root x+1|> <root 8|3> <root α|n>"},
        {"\\sqrt[3]{x} \\sqrt x", "<root x|3> <root x|>"},
        {"ab/c 2x/3y km/h", "<frac ab|c> <frac 2x|3y> <frac km|h>"},
        // A Chinese word ends where a number or a Latin word begins.
        {"这种微型硬盘只有普通硬盘的1/10大小。", "这种微型硬盘只有普通硬盘的<frac 1|10>大小。"},
        {"路程/时间 2元/千克 3/4倍 x/2",
         "<frac 路程|时间> 2<frac 元|千克> <frac 3|4>倍 <frac x|2>"},
        {"约x/2倍 和/或 约１/２ 米²/秒",
         "约<frac x|2>倍 <frac 和|或> 约<frac １|２> <frac 米<scripts 2|>|秒>"},
        {"面积为√2平方米", "面积为<root 2|>平方米"},
    });
    // In this mode the script belongs to the whole fraction, where by default it stays with the b.
    EXPECT_EQ(outline(parse_text("a/b^{2}", {}, ParseMode::ScriptsFollowFraction)),
              "<frac a|b><scripts 2|>");
}

TEST(Notation, Constructs) {
    expect_outlines({
        {"⟦arrow: -> ⟧", "<arrow |>"},
        {R"(⟦ arrow: <=>; below=" a;=\u27e7"; above=H₂⟧)", "<arrow H<scripts |2>| a;=⟧>"},
        {"⟦box: ⟦box: 1/2⟧⟧", "<box <box <frac 1|2>>>"},
        {"⟦stack: lim; below=n→∞; above=⟧", "<stack lim||n→∞>"},
        {"⟦box:" + repeated("x", 16'000) + "⟧", "<box " + repeated("x", 16'000) + ">"},
    });
    // The outline does not show styles, so the items themselves are compared.
    EXPECT_EQ(
        parse_with_literals("⟦box[dashed]: x⟧⟦arrow: <==>⟧"),
        (ItemList{Box{{Char{'x'}}, BoxStyle::Dashed}, Arrow{{}, {}, ArrowStyle::DoubleBoth}}));
}

TEST(Notation, TablesKeepTheirCellsAndRules) {
    // Two spaces or a bar separate cells. A bar inside round brackets and a semicolon inside
    // quotes do not, and 32 rows are accepted.
    expect_outlines({
        {"⟦ pmatrix: 1  0 ; 0  x² ⟧", "<table 1|0|0|x<scripts 2|>>"},
        {R"(⟦ a |  | (b | c) ; "d;" | e | f ⟧)", "<table a||(b | c)|d;|e|f>"},
        {"⟦ matrix: " + repeated("a ; ", 31) + "a ⟧", "<table " + repeated("a|", 31) + "a>"},
    });
    using enum Rule;
    const ItemList items = parse_with_literals("⟦ ── ; | a ┆ b  c | ; ╌╌ ; | d ┆ e  f | ⟧");
    const Table& table = *items.at(0).as<Table>();
    EXPECT_EQ(table.kind, TableKind::Plain);
    // Three columns have four edges: a bar, a dashed bar, the two spaces that draw nothing, and a
    // bar.
    EXPECT_EQ(table.column_rules, (std::vector{Solid, Dashed, None, Solid}));
    // Two rows have three edges, and the last has no rule written.
    EXPECT_EQ(table.row_rules, (std::vector{Solid, Dashed, None}));
}

TEST(Notation, CodeLinksAndMalformedInputStayPlainText) {
    // Several cases sit one past a limit: 16,001 characters in a box, 33 rows, 33 columns. Others
    // differ from valid notation by a detail, such as a^2 without braces, a single space between
    // cells, or a label given twice.
    const std::string cases[] = {
        "`a^{2}`",
        "``a`b/c",
        "````\n```\n---\nx²",
        "see https://a.b/c_(d)/e",
        "C:\\a/b",
        "./a_b",
        "(dir/file.txt)",
        "2024/01/02。",
        "1/2.5",
        "a^2",
        "√+",
        "\\sqrtx",
        "⅐",
        "\u0302x",
        "- - -",
        "![a](b.png)",
        "⟦box: 1/2",
        "⟦box: ⟧",
        "⟦box: a; above=b⟧",
        "⟦box: (⟧",
        "⟦box: \ta⟧",
        "⟦Box: a⟧",
        R"(⟦box: "\t"⟧)",
        R"(⟦box: "a"b⟧)",
        "⟦arrow: - >⟧",
        "⟦arrow: ->; left=a⟧",
        "⟦arrow: ->; above=a; above=b⟧",
        "⟦stack: a⟧",
        "⟦ a | b ⟧",
        "⟦ a  b ; c  d ⟧",
        "⟦ a|b ; c|d ⟧",
        "⟦ a | b ; c  d ⟧",
        "⟦ | | a ; | | b ⟧",
        "⟦ a ; ── ; ── ; b ⟧",
        "⟦ cases: a  b  c ⟧",
        "⟦ matrix: a\"b\" ⟧",
        "⟦ matrix: ![](AAAA) ⟧",
        // Pictures in a construct that is refused are written as typed.
        "⟦ | ![a](data:image/png;base64,iVBORw0KGgo=) | b | ; ── ; | c | d | ⟧",
        "⟦box: " + repeated("![](data:image/png;base64,AAAA)", 11) +
            "![](data:image/gif;base64,AQ==); above=b⟧",
        "⟦box:" + repeated("x", 16'001) + "⟧",
        "⟦ matrix: " + repeated("a ; ", 32) + "a ⟧",
        "⟦ matrix: " + repeated("a  ", 32) + "a ⟧",
        "\u2063\u2060a\u2063b\u2063\u2064",
    };
    for (const std::string& source : cases) {
        EXPECT_EQ(parsed(source), source);
    }
}

TEST(Notation, NestingIsBounded) {
    const auto nested = [](std::size_t depth) {
        return parsed(repeated("^{", depth) + "½" + repeated("}", depth));
    };
    // At 24 levels the innermost character still becomes a fraction; one level more and it stays a
    // character.
    EXPECT_NE(nested(24).find("<frac"), std::string::npos);
    EXPECT_NE(nested(25).find("½"), std::string::npos);

    const ItemList marks = parse_with_literals("x" + repeated("\u0302", 65));
    // Sixty-four marks nest on the x and form one item. The last is left over as a character of
    // its own.
    ASSERT_EQ(marks.size(), 2U);
    EXPECT_EQ(marks.back().character(), U'\u0302');
}

// Each of these would take hours, or the whole stack, if some scan restarted at every repeat.
TEST(Notation, HostileRepetitionParsesQuickly) {
    constexpr std::size_t kCount = 100'000;
    const Case cases[] = {
        {"\u0302", ""},   {"(", ")"},  {"⟦", "⟧"}, {"⟦", ""}, {"(\\a", ""},
        {"\\sqrt[", "]"}, {"√(", ")"}, {"![", ""}, {"⁰", ""}, {"\\begin{circuitikz}", ""},
    };
    for (const auto& [opening, closing] : cases) {
        // The tail offers every opened picture a possible end far away, which a scan from each
        // opening would have to reach again and again.
        const std::string source = repeated(opening, kCount) + repeated(closing, kCount) + "](" +
                                   repeated("A", kCount) + ".)";
        // The check itself is trivial. What matters is that preparation, with spacing, and parsing
        // both come to an end soon.
        EXPECT_FALSE(required_chars(prepare_text(source, {.english_spacing = true})).empty());
    }
}

TEST(LiteralSpans, AreWrittenAsTyped) {
    // Inside a span nothing is notation, and a doubled U+2063 stands for one. The brackets of a
    // fraction are still dropped around a span. Marker-like or private-use characters outside a
    // span are kept.
    expect_outlines({
        {"a" + literal_span("") + "b", "ab"},
        {literal_span("a^{2}\n---\n\u2063\u2063"), "a^{2}\n---\n\u2063"},
        {"(" + literal_span("√x") + ")/2", "<frac √x|2>"},
        {"\U000F0000" + literal_span("½"), "\U000F0000½"},
        {"\u2063\u2060" + literal_span("½"), "\u2063\u2060½"},
    });
}

TEST(LiteralSpans, RangesSkipTheMarkers) {
    // Text without a span yields no list at all, rather than an empty one.
    EXPECT_FALSE(literal::literal_ranges("ab"));
    // Offsets count UTF-16 units. The opening marker takes 0 to 2, the doubled character counts as
    // one but spans 3 to 5, the closing marker ends at 7, and the emoji takes two units.
    EXPECT_EQ(literal::literal_ranges(literal_span("a\u2063\u2063") + "😀b"),
              (std::vector<CharRange>{{'a', 2, 3}, {0x2063, 3, 5}, {U'😀', 7, 9}, {'b', 9, 10}}));
}

TEST(Preparation, MapsCharactersAndSpacesLatinWords) {
    // Only a single space between Latin words is doubled, not one beside a sign or a Chinese
    // character. In a real table it stays single, because two spaces would split a cell; brackets
    // that form no table are treated as text.
    const Case cases[] = {
        {"a\r\nb\rc\u200B\u2212\u2225\u3000中\u00A0", "a\nb\nc-||  中 "},
        {"Hello, world! 中 x = 1 中 a  b", "Hello,  world! 中 x = 1 中 a  b"},
        {"a b ⟦box: c d \u2212⟧ e f ⟦ g h ⟧", "a  b ⟦box: c d -⟧ e  f ⟦ g  h ⟧"},
        {"a b ⟦ c d | e ; f | g ⟧\na b", "a b ⟦ c d | e ; f | g ⟧\na  b"},
        {"a " + literal_span("b c\u00A0"), "a " + literal_span("b c\u00A0")},
    };
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(prepare_with_literals(source, {.english_spacing = true}), expected);
    }
    // By default an ideographic space becomes two plain ones.
    EXPECT_EQ(prepare_text("a b\u3000", {.keep_ideographic_space = true}), "a b\u3000");
}

TEST(Preparation, EnglishSpacingLeavesEveryKindOfItemIntact) {
    for (const std::string_view source :
         {"(a + b)/(c + d)", "√ (x + 1)", "x_{n}^{2}", "(ab)\u0304", "⟦arrow: ->; above=hot air⟧",
          "⟦box: a b⟧", "⟦stack: a b; below=c d⟧", "⟦ a b | c ; d e | f ⟧",
          "⟦ cases: a b  c ; d  e f ⟧", "![a](data:image/png;base64,AAAA)", "a\n---\n>>> b"}) {
        const std::string spaced = prepare_text(source, {.english_spacing = true});
        // An outline equal to its source would mean that nothing was recognised, and the
        // comparison below would prove little.
        EXPECT_NE(parsed(spaced), spaced);
        EXPECT_EQ(parse_with_literals(spaced), parse_with_literals(source)) << source;
    }
}

std::string flowchart(const std::string& label) {
    return "\\begin{circuitikz}[flowchart]\\draw (0,0) node{" + label + "};\\end{circuitikz}";
}

TEST(Queries, RequiredCharsAreTheOnesDrawn) {
    const auto required = [](std::string_view source) {
        const std::vector<char32_t> chars = required_chars(source);
        return to_utf8(std::u32string_view(chars.data(), chars.size()));
    };
    // Spaces, line ends and the combining mark are not listed, and each character appears once, in
    // order.
    EXPECT_EQ(required("b\ta\u0302\na"), "ab");
    // The fraction asks for an x besides its two digits.
    EXPECT_EQ(required("½"), "12x");
    // Neither the arrow nor the description of a picture asks for a character.
    EXPECT_EQ(required("⟦arrow: ->; above=Δ⟧![a](AAAA)"), "Δ");
    EXPECT_EQ(required(flowchart("\\Omega")), "Ω");
}

TEST(Queries, PossibleCharsHoldEveryRequiredOne) {
    // Each text is rewritten on the way to the page: ½ needs digits, ideographic spaces change,
    // and literal spans lose their markers.
    const std::string cases[] = {
        "½ ¾ ⅞",
        "x² + H₂O − yⁿ",
        "∛8 + ∜16 + ²√3 + √(y+3)",
        "1/(x+1) = a/b",
        "⟦ matrix: a  b ; c  d ⟧ ⟦box: e⟧ ⟦arrow: ->; above=Δ⟧",
        "“引号” \"straight\" 'single'\u3000a\u00A0b\u2225c",
        "(" + literal_span("√x") + ")/2 " + literal_span("½"),
        "已知 x² + 1/(x+1) = √(y+3)，求 y。\n⟦ ── ; | t | 1 | 2 | ; ── ⟧",
    };
    for (const std::string& text : cases) {
        const auto possible = possible_chars(text);
        // No answer means that the set cannot be told without parsing; these texts must all have
        // one.
        ASSERT_TRUE(possible) << text;
        for (const char32_t c : required_chars(text)) {
            EXPECT_TRUE(std::ranges::binary_search(*possible, c))
                << text << ": U+" << std::hex << static_cast<unsigned>(c);
        }
        // The binary search above is valid only on a sorted list.
        EXPECT_TRUE(std::ranges::is_sorted(*possible));
        EXPECT_EQ(std::ranges::adjacent_find(*possible), possible->end());
    }
    // Its labels are rewritten: \Omega becomes a character that the text does not hold.
    EXPECT_FALSE(possible_chars(flowchart("\\Omega")));
    // A quoted cell or label is a JSON string, whose escapes stand for other characters.
    const std::pair<std::string, char32_t> escaped[] = {
        {"⟦box: \"\\u03a9\"⟧", U'Ω'},
        {"⟦ matrix: \"\\ud83d\\ude00\"  b ⟧", U'😀'},
    };
    for (const auto& [text, decoded] : escaped) {
        EXPECT_TRUE(std::ranges::binary_search(required_chars(text), decoded)) << text;
        EXPECT_FALSE(possible_chars(text)) << text;
    }
}

TEST(Queries, StructuresAreFoundAtAnyDepth) {
    // A box is found in a script inside a matrix cell, and in a circuit label, while a bare arrow
    // does not count.
    EXPECT_TRUE(literal_marker_items("⟦ matrix: x^{⟦box: a⟧} ⟧"));
    EXPECT_TRUE(literal_marker_items(flowchart("⟦box: a⟧")));
    EXPECT_FALSE(literal_marker_items("⟦arrow: ->⟧"));

    EXPECT_TRUE(any_token_matches(true, flowchart("\\sqrt{2}")));
    // A matrix next to a radical does not match, but the cases inside the radical below do.
    EXPECT_FALSE(any_token_matches(false, "√2 ⟦ matrix: a ⟧"));
    EXPECT_TRUE(any_token_matches(false, "√(⟦ cases: a  b ⟧)"));

    EXPECT_TRUE(any_label_text(*parse_with_literals(flowchart("U/R^2")).at(0).as<Circuit>()));
    EXPECT_FALSE(slash_changes_tokens("U/R"));
    // None of the three slashes has an operand touching it on both sides.
    EXPECT_FALSE(scan_fraction_slash("/a / b/"));
}

}  // namespace
}  // namespace talvine::text
