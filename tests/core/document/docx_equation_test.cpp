/*
 * Checks how equations in Word documents come out as text. Small builders write the markup of an
 * equation, `converted` makes it the body of a document and runs the whole import, and the result
 * is compared with an exact string. Simple structures take a linear notation, while grids and
 * stacked parts become bracketed constructs with quoted cells.
 */
#include <gtest/gtest.h>

#include "core/document/fixtures.hpp"

namespace talvine::test {
namespace {

/// An argument such as "e" or "sup" that holds markup, or else a run of text.
std::string arg(const std::string& name, const std::string& content) {
    // Empty content counts as text, so arg("sub", "") gives an element that holds an empty run.
    // The `nary` case below expects such a script to leave no trace.
    return tag("m:" + name, content.starts_with('<') ? content : tag("m:r", tag("m:t", content)));
}

std::string math(const std::string& name, const std::string& content,
                 const std::string& properties = "") {
    return tag("m:" + name, tag("m:" + name + "Pr", properties) + content);
}

std::string between(const char* opener, const char* closer, const std::string& content) {
    // An empty `closer` still writes its endChr, which drops that side. Without the element the
    // default applies: a plain math("d", ...) comes out in round brackets.
    return math("d", arg("e", content), val("m:begChr", opener) + val("m:endChr", closer));
}

std::string converted(const std::string& equation, const ResourceLimits& limits = kDocumentLimits) {
    return read_docx(word_package(tag("m:oMathPara", tag("m:oMath", equation))), limits);
}

const std::string kX = arg("e", "x");
const std::string kScripts = arg("sub", "i") + arg("sup", "2");
const std::string kFraction = arg("num", "a") + arg("den", "b");

TEST(DocxEquation, StructuresTakeTheLinearNotation) {
    // Missing parts matter too: sSup without a sup gives "x^{}", and sSub ignores the sup it is
    // given. The base of a script is bracketed by characters, not bytes: "ab" is, the four-byte
    // "𝑥" is not. The three phantoms give "x", a space and nothing.
    const std::pair<std::string, std::string> cases[] = {
        {math("f", kFraction, val("m:type", "lin")), "(a)/(b)"},
        {math("sSup", kX), "x^{}"},
        {math("sSub", arg("e", "ab") + kScripts), "(ab)_{i}"},
        {math("sSubSup", arg("e", "𝑥") + kScripts), "𝑥_{i}^{2}"},
        {math("sPre", kX + kScripts), "_{i}^{2}x"},
        {math("nary", kX + kScripts, val("m:chr", "∑")), "∑_{i}^{2}x"},
        {math("nary", kX + arg("sub", "") + arg("sup", "n"), "<m:supHide/>"), "∫x"},
        {math("func", arg("fName", "sin") + kX), "sin(x)"},
        {math("rad", arg("deg", "3") + kX), "\\sqrt[3]{x}"},
        {math("rad", arg("deg", "3") + kX, val("m:degHide", "1")), "√(x)"},
        {math("acc", kX), "(x)\u0302"},
        {math("acc", kX, val("m:chr", "→")), "(x)\u20D7"},
        {math("acc", kX, "<m:chr/>"), "x"},
        {math("bar", kX, val("m:pos", "bot")), "(x)\u0332"},
        {math("d", kX + arg("e", "y")), "(x|y)"},
        {math("phant", kX) + math("phant", kX, val("m:show", "0")) +
             math("phant", kX, val("m:show", "0") + "<m:zeroWid/>"),
         "x "},
        {tag("m:r", "<w:rPr><w:vanish/></w:rPr><m:t>a</m:t>") + tag("w:del", kX) + run("b"), "b"},
    };
    for (const auto& [equation, expected] : cases)
        EXPECT_EQ(converted(equation), expected);
}

TEST(DocxEquation, MatricesAndStacksBecomeConstructs) {
    const std::string square = math("m", repeated(tag("m:mr", kX + arg("e", "y")), 2));
    // Text is escaped once for each construct around it: the quote is \" as a cell of the stack,
    // then \\\" when the stack becomes a cell of the matrix.
    const std::string quote = math("limUpp", arg("e", "\"") + arg("lim", "a"));
    const std::pair<std::string, std::string> cases[] = {
        {math("d", arg("e", square + "<m:ctrlPr/>")), R"(⟦ pmatrix: "x"  "y" ; "x"  "y" ⟧)"},
        {between("⟨", "⟩", math("f", kFraction, val("m:type", "noBar"))),
         R"(⟨⟦ matrix: "a" ; "b" ⟧⟩)"},
        {between("{", "", math("eqArr", kX + kX)), R"(⟦ cases: "x"  "" ; "x"  "" ⟧)"},
        {between("{", "", math("m", tag("m:mr", repeated(kX, 3)))),
         R"({⟦ matrix: "x"  "x"  "x" ⟧)"},
        {math("limLow", arg("e", "lim") + arg("lim", "n")), R"(⟦ stack: "lim" ; below="n" ⟧)"},
        {math("limLow", kX + arg("lim", " ")), "x"},
        {math("groupChr", kX), R"(⟦ stack: "x" ; below="⏟" ⟧)"},
        {math("acc", kX, val("m:chr", "*")), R"(⟦ stack: "x" ; above="*" ⟧)"},
        {math("eqArr", arg("e", quote)), R"(⟦ matrix: "⟦ stack: \"\\\"\" ; above=\"a\" ⟧" ⟧)"},
    };
    for (const auto& [equation, expected] : cases)
        EXPECT_EQ(converted(equation), expected);
}

TEST(DocxEquation, NestingCostsNeitherUnboundedTimeNorMemory) {
    std::string brackets = "x";
    std::string arrays = "x";
    for (int depth = 0; depth < 100; ++depth) {
        brackets = math("d", arg("e", brackets));
        arrays = math("eqArr", arg("e", arrays));
    }
    EXPECT_EQ(converted(brackets), repeated("(", 100) + "x" + repeated(")", 100));
    // Each level quotes the one inside it, so the escapes double: the innermost pair of quotes
    // takes 2, 4, 8 characters and so on, 16384 at level 14, past the 10,000 allowed. The reader
    // has to stop there, as the text of level 100 could never be held.
    EXPECT_EQ(converted(arrays), "text_limit: 提取文本过长");
}

}  // namespace
}  // namespace talvine::test
