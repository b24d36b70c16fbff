/*
 * Checks how circuitikz blocks are read: the geometry of paths, the options of elements, the
 * conversion of labels to inline notation, and the place of a block among other text. The parse
 * helper calls the block parser directly and yields nothing for a refused block. Tests that use
 * parsed run the whole text parser instead, where a refused block comes back as its own source.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/text/circuit/labels.hpp"
#include "core/text/circuit/options.hpp"
#include "core/text/circuit/parser.hpp"
#include "core/text/outline.hpp"
#include "core/text/prepare.hpp"

namespace talvine::text::circuit {
namespace {

using namespace test;

std::string block(const std::string& interior) {
    return "\\begin{circuitikz}" + interior + "\\end{circuitikz}";
}

std::optional<Circuit> parse(const std::string& interior) {
    return parse_circuit(block(interior), NotationMode::MathLabels);
}

/// The segments as "x,y>x,y", then the nodes as "@x,y".
std::string geometry(const Circuit& circuit) {
    std::string result;
    for (const CircuitElement& e : circuit.elements) {
        result +=
            fmt::format("{},{}>{},{}{} ", e.from.x, e.from.y, e.to.x, e.to.y, e.arrow ? "!" : "");
    }
    for (const CircuitNode& node : circuit.nodes) {
        result += fmt::format("@{},{} ", node.at.x, node.at.y);
    }
    return result;
}

TEST(Circuit, PathsFollowTheirCoordinates) {
    // The path |- goes vertically first and -| horizontally first; a step of no length adds no
    // segment. A ++ moves the reference point and a + does not, so +(0,1) after +(1,1) still
    // counts from (1,0). After cycle the line goes on from the start, but ++ still counts from
    // (2,0), which gives 2,1.
    const Case cases[] = {
        {"\\draw (0,0) |- (2,3) -| (0,0) |- (0,0);", "0,0>0,3 0,3>2,3 2,3>0,3 0,3>0,0 "},
        {"\\draw (0,0) to[R] ++(2,0) % c\n to[C] ++(0,-2);", "0,0>2,0 2,0>2,-2 "},
        {"\\draw (1,0) -- +(1,1) -- +(0,1);", "1,0>2,1 2,1>1,1 "},
        {"\\draw (0,0) -- (2,0) -- cycle -- ++(0,1);", "0,0>2,0 2,0>0,0 0,0>2,1 "},
        {"\\coordinate (A) at (1e3, .5); \\draw[thick, ->] ( A ) -- (0,0);", "1000,0.5>0,0! "},
        {"\\draw (0,0) -- (2,0) node[above, midway]{x} node[ground]{};", "0,0>2,0 @1,0 @2,0 "},
        {"[flowchart] \\draw (1,2) node[diamond]{x};", "@1,2 "},
    };
    for (const auto& [interior, expected] : cases) {
        // A refused block becomes an empty circuit, so it fails the comparison with its source
        // shown instead of throwing.
        EXPECT_EQ(geometry(parse(interior).value_or(Circuit())), expected) << interior;
    }
}

TEST(Circuit, AnythingUnknownRefusesTheWholeBlock) {
    const std::string wire = "\\draw (0,0) -- (1,0)";
    // The bound of 1000 holds for results as well as for numbers written down: 1 + 1000 is
    // refused. The last two cases hold 129 segments and 129 nodes.
    const std::string cases[] = {
        "",
        "[flowchart]",
        "[scale=2]" + wire + ";",
        wire,
        wire + "; \\fill;",
        wire + " -- (1,0);",
        wire + " -- (1000.5,0);",
        wire + " -- (nan,0);",
        wire + " -- +(1000,0);",
        wire + " node[rectangle]{x};",
        wire + " node[circ]{x};",
        wire + " node[left, above]{x};",
        wire + " to[R] (2,0) node[midway]{x};",
        "\\draw[->] (0,0) to[R] (1,0);",
        "\\coordinate (A) at (0,0); \\coordinate (A) at (1,1);" + wire + ";",
        "\\coordinate (A) at (2,2);" + wire + " -- +(A);",
        wire + repeated(" -- ++(1,0)", 128) + ";",
        wire + repeated(" node{}", 129) + ";",
    };
    for (const std::string& interior : cases) {
        // A refusal keeps nothing of the block, not even its valid wire; the source comes back
        // character for character.
        EXPECT_EQ(parsed(block(interior)), block(interior));
    }
    // The wire counts as one segment, so this is exactly 128 segments and 128 nodes, the most that
    // pass.
    EXPECT_TRUE(parse(wire + repeated(" -- ++(1,0)", 127) + repeated(" node{}", 128) + ";"));
}

TEST(Circuit, ElementOptions) {
    using enum AnnotationKind;
    const auto element = [](std::string_view options, bool rp_voltages) {
        return parse_element(options, rp_voltages, NotationMode::MathLabels);
    };
    // The comma between dollar signs belongs to the label and does not end the option. R= both
    // picks the kind and gives a label, and thin is accepted without leaving an annotation.
    const CircuitElement resistor = element("v=$U,V$, R=$R_1$, *-o, i_<=I, thin", true).value();
    EXPECT_EQ(resistor.kind, ElementKind::Resistor);
    EXPECT_EQ(resistor.start_mark, TerminalMark::Dot);
    EXPECT_EQ(resistor.end_mark, TerminalMark::Ring);
    EXPECT_EQ(resistor.annotations,
              (std::vector<CircuitAnnotation>{
                  {"U,V", Voltage, 1, -1}, {"R_(1)", Label, 1, -1}, {"I", Current, -1, -1}}));
    // The last number of the voltage is the opposite of the resistor's, though both are read with
    // the same setting.
    EXPECT_EQ(element("battery, i=I, v=U", true).value().annotations,
              (std::vector<CircuitAnnotation>{{"I", Current, 1, -1}, {"U", Voltage, 1, 1}}));

    // Among these, R, C names two kinds and *-o, o-* sets the ends twice. An option that cannot be
    // read refuses the element instead of being skipped.
    for (std::string_view refused :
         {"R, v=5V", "R, l_<=x", "R, C", "*-o, o-*", "=x", "l={", "l=a,l=b,l=c,l=d,l=e"}) {
        EXPECT_FALSE(element(refused, false)) << refused;
    }
}

TEST(Circuit, LabelsBecomeInlineNotation) {
    // Braces may nest 8 deep but not 9, and 257 characters are too many. With dollar signs around
    // it, \mathrm{\mu A} is read as a unit and loses its space; without them the space stays.
    const Case cases[] = {
        {"{$U_{ab}$}", "U_(ab)"},
        {"\\(\\frac12 + \\sqrt{2}\\)", "(1)/(2) + √(2)"},
        {"10^\\circ\\quad  \\sin x", "10° sin x"},
        {"\\SI{-4.7}{\\kilo\\ohm}", "-4.7 kΩ"},
        {"\\unit{\\mu A}", "μA"},
        {"$\\mathrm{\\mu A}$", "μA"},
        {"\\mathrm{\\mu A}", "μ A"},
        {"a" + repeated("{", 8) + "b" + repeated("}", 8), "ab"},
        {"a" + repeated("{", 9) + "b" + repeated("}", 9), "refused"},
        {repeated("a", 257), "refused"},
        {"\\SI{1e3}{\\volt}", "refused"},
        {"\\si{m/s}", "refused"},
        {"\\sqrt[3]{x}", "refused"},
        {"a$b", "refused"},
        {"{ }", "refused"},
    };
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(parse_label(source, NotationMode::MathLabels).value_or("refused"), expected);
    }
    // The same label keeps its space in this mode, so the mode decides whether it is read as a
    // unit.
    EXPECT_EQ(parse_label("$\\mathrm{\\mu A}$", NotationMode::Units), "μ A");
    EXPECT_FALSE(parse_label("\\qty{5}{\\ohm}", NotationMode::Original));
}

TEST(Circuit, BlocksSitAmongLinesAndPageBreaks) {
    // The first \end stands in a comment and must not close the block.
    const std::string wire = block("% \\end{circuitikz}\n\\draw (0,0) -- (1,0);");
    EXPECT_EQ(parsed("a\n---\n" + wire + "\n---\nb"), "a<page><circuit><page>b");
    // Breaks at the very start and end make no empty page, and blocks may follow each other
    // without a line end.
    EXPECT_EQ(parsed("---\n" + wire + wire + ">>> b\n---"), "<circuit><circuit><right>b");
    // Inside a code fence the block is plain text.
    EXPECT_EQ(parsed("```\n" + wire), "```\n" + wire);
}

TEST(Circuit, SurvivesEnglishSpacing) {
    const std::string source = block(
        "[thin, american resistors, thin] \\draw (0,0) to[*-, closing switch, thin]"
        " (1,0) node[ above left ]{x};");
    const std::string spaced = prepare_text(source, {.english_spacing = true});
    // Shows that the spacing did reach into the block; without this, the comparisons below could
    // pass on unchanged text.
    EXPECT_NE(spaced.find("closing  switch"), std::string::npos);
    EXPECT_EQ(parsed(spaced), "<circuit>");
    EXPECT_EQ(parse_with_literals(spaced), parse_with_literals(source));
}

TEST(Circuit, LabelsKeepTheirLiteralSpans) {
    // The slash would make a fraction and the brace would close the label, were they not in a
    // literal span.
    const std::string span = literal_span("a/b}");
    const ItemList items =
        parse_with_literals(block("\\draw (0,0) to[R=" + span + "] (1,0) node{" + span + "};"));
    const Circuit& circuit = *items.at(0).as<Circuit>();
    // The label still carries the span's markers, so later steps can tell these characters from
    // notation.
    EXPECT_EQ(circuit.nodes.at(0).label, span);
    EXPECT_EQ(circuit.elements.at(0).annotations.at(0).text, span);
}

}  // namespace
}  // namespace talvine::text::circuit
