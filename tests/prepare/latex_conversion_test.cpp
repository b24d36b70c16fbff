/*
 * Follows LaTeX inside ordinary text through convertLatex and prepareHandwritingText, with and
 * without TeX packages. Adapters turn the conversion under test into a function from text to text:
 * withBuiltIns also asks the engine to read the markers, and converterOf works on a single formula
 * and turns its error into text. The transforms, macros and drawings of a package rewrite a
 * formula under limits on count, nesting, length and time. A formula that fails in running text
 * keeps its source, while a formula converted alone reports a code and a message.
 */
#include "prepare/tex_packages/latex_conversion.hpp"

#include "core/text/outline.hpp"
#include "core/text/queries.hpp"
#include "prepare/helpers.hpp"
#include "prepare/prepare_text.hpp"
#include "prepare/tex/parse.hpp"
#include "prepare/tex_packages/tex_package_builtins.hpp"
#include "support/render/sample_job.hpp"

namespace talvine::prepare {
namespace {

Utf16 withoutPackages(Utf16View text) {
    return convertLatex(text, {});
}

Utf16 withBuiltIns(Utf16View text) {
    const Utf16 converted = convertLatex(text, builtInTexPackages());
    EXPECT_TRUE(engineReadsMarkers(converted)) << to_utf8(converted);
    return converted;
}

/// The text of a formula, or the code and message of its failure.
std::function<Utf16(Utf16View)> converterOf(const std::vector<TexPackage>& packages) {
    // The packages are compiled once and kept in the returned function, which then serves the
    // whole table of formulas.
    return [compiled = CompiledTexPackages::compile(packages)](Utf16View formula) {
        UsedCommands used;
        const FormulaResult result = compiled.convertFormula(formula, used);
        return result ? *result : to_utf16(result.error().code + ": " + result.error().message);
    };
}

std::function<Utf16(Utf16View)> transforming(const std::string& pattern, const std::string& to) {
    return converterOf({{.id = "p", .name = "P", .transforms = {{"t", pattern, to}}}});
}

TEST(LatexConversion, FindsSpansBareLinesAndTokens) {
    expectRewrites(
        withoutPackages,
        {
            {"$x^2$ costs $5 and $10", "x² costs $5 and $10"},
            {R"(  \frac{a}{b} + c  )", "  (a)/(b)+c  "},
            {R"(The area x^2 + y_1 is \sqrt[3]{2}, \frac12 or (a+b)^2)",
             "The area x² + y₁ is ³√(2), ½ or (a+b)²"},
            {R"(take \frac{a}{b}/c and \left( x \right)^2)", "take ((a)/(b))/c and (x)²"},
            {R"(then x^3\sqrt{y} and \(x^2\)\(\sqrt z\))", "then x³ √(y) and x² √(z)"},
            {R"(so \abs{x} holds)", "so |x| holds"},
            {"first \\\\[2pt]\none \\\\ two \\\\", "first \none \n two \n"},
        });
    // A formula that fails keeps its dollar signs. In prose \frac needs its arguments and \abs its
    // braces to be converted.
    expectUnchanged(withoutPackages,
                    {R"(use \frac to write)", "Ω^2 snake_case", R"($\nosuch$ `x^2`)",
                     R"(so \abs x^2)", R"(see \frac{a x^2)"});
}

TEST(LatexConversion, AParenthesisedScriptIsOneScript) {
    // What the engine reads of the prepared text, with and without the default packages.
    std::vector<TexPackage> defaults;
    std::ranges::copy_if(builtInTexPackages(), std::back_inserter(defaults),
                         &TexPackage::defaultEnabled);
    // Scripts are shown as <scripts upper|lower>. In the last row n+1 goes under x inside the
    // numerator, so the slash divides x with its script by 2.
    const std::pair<std::string, std::string> cases[] = {
        {"x^(2)", "x<scripts 2|>"},
        {"(a+b)^(2) is big", "(a+b)<scripts 2|> is big"},
        {"{∑_(i=1)^(n) i}", "{∑<scripts n|i=1> i}"},
        {"a_(k)^(2) + b_(k)^(2)", "a<scripts 2|k>+b<scripts 2|k>"},
        {"so e^(x+1) grows", "so e<scripts x+1|> grows"},
        {"$x^(2)$", "x<scripts 2|>"},
        {"$(a+b)^(2)$ is big", "(a+b)<scripts 2|> is big"},
        {"${∑_(i=1)^(n) i}$", "∑<scripts n|i=1>i"},
        {"$a_(k)^(2) + b_(k)^(2)$", "a<scripts 2|k>+b<scripts 2|k>"},
        {"so $e^(x+1)$ grows", "so e<scripts x+1|> grows"},
        {"f(x)^(2) and x_(n+1)/2", "f(x)<scripts 2|> and <frac x<scripts |n+1>|2>"},
    };
    // The reading must not depend on the packages, so the cases run with none and with the default
    // ones.
    for (const auto& packages : {std::vector<TexPackage>{}, defaults}) {
        for (const auto& [source, read] : cases) {
            const auto prepared =
                prepareHandwritingText(to_utf16(source), false, packages, TableMode::Latex);
            EXPECT_EQ(test::parsed(to_utf8(prepared.value())), read) << source;
        }
    }
}

TEST(LatexConversion, ReportsWhatHappened) {
    // \R in dollars and the bare \ans{\R}_1 make two conversions, and \boxed without its argument
    // makes one fallback. The drawing stands in parentheses so that the subscript has the whole
    // box as its base.
    const auto report =
        convertLatexDetailed(uR"($\R$ and \ans{\R}_1 but $\boxed$)", builtInTexPackages());
    EXPECT_EQ(to_utf8(report.text), R"(ℝ and (⟦ box[double]: ℝ ⟧)₁ but $\boxed$)");
    // A command counts as used even when its formula falls back, as \boxed does.
    EXPECT_EQ(report.usedCommands, (UsedCommands{"\\R", "\\ans", "\\boxed"}));
    EXPECT_EQ(report.converted, 2u);
    EXPECT_EQ(report.fallbacks, 1u);
    EXPECT_EQ(report.diagnostics.at(0).command, "\\boxed");
}

TEST(BuiltInPackages, EveryExampleConvertsAndPreviews) {
    const auto compiled = CompiledTexPackages::compile(builtInTexPackages());
    EXPECT_TRUE(compiled.diagnostics().empty());
    for (const TexPackage& package : builtInTexPackages()) {
        for (const TexPackageExample& example : package.examples) {
            SCOPED_TRACE(example.input);
            const Utf16 input = to_utf16(example.input);
            // The example is converted with its own package alone, so it cannot lean on the
            // commands of another.
            const auto alone = convertLatexDetailed(concat(u"$", input, u"$"), {&package, 1});
            EXPECT_EQ(alone.converted, 1u);
            EXPECT_TRUE(engineReadsMarkers(alone.text));
            EXPECT_TRUE(tex::parseFormula(compiled.prepareFormulaForPreview(input)));
        }
    }
}

TEST(BuiltInPackages, TheShippedFontsHaveEveryCharacterThatTheirExamplesConvertTo) {
    // These commands are added to the examples so that their characters are covered as well.
    std::string source = R"($f \circ g \cong h \mapsto \epsilon \preceq \bigoplus \Re \models$)"
                         R"( $\dashrightarrow \dashleftarrow$)";
    for (const TexPackage& package : builtInTexPackages()) {
        for (const TexPackageExample& example : package.examples) {
            source += " $" + example.input + "$";
        }
    }
    const render::RenderJob job =
        test::sample_job(to_utf8(convertLatex(to_utf16(source), builtInTexPackages())), {});
    for (const char32_t character : text::required_chars(job.text)) {
        // A space has nothing to draw, so it is exempt.
        EXPECT_TRUE(character == U' ' ||
                    fonts::has_visible_glyph(job.fonts.font_for_char(character), character))
            << to_utf8(std::u32string(1, character));
    }
}

TEST(Expansion, DrawingsBecomeMarkersThatTheEngineReads) {
    // A field is quoted when it could be taken for marker syntax, as with a=b or the unpaired
    // [0,1). A box that holds quotes is quoted as a whole inside another drawing or a table, with
    // backslashes before its own quotes, while the plain box of a stays bare as a cell.
    expectRewrites(withBuiltIns,
                   {
                       {R"($\xrightarrow[b]{a}\xleftarrow{a}$)",
                        "⟦ arrow: -> ; above=a ; below=b ⟧⟦ arrow: <- ; above=a ⟧"},
                       {R"($\ce{2H2 + O2 ->[\Delta] 2H2O}$)", "2H₂+O₂⟦ arrow: -> ; above=Δ ⟧2H₂O"},
                       {R"($\labelbot{n}{AB}$)", "⟦ stack: AB ; below=n ⟧"},
                       {R"($\boxed{[0,1)}$)", R"m(⟦ box: "[0,1)" ⟧)m"},
                       {R"($\dashedbox{\boxed{a=b}}$)", R"(⟦ box[dashed]: "⟦ box: \"a=b\" ⟧" ⟧)"},
                       {R"($\begin{matrix}\boxed{a}&\boxed{a=b}\end{matrix}$)",
                        R"(⟦ matrix: ⟦ box: a ⟧  "⟦ box: \"a=b\" ⟧" ⟧)"},
                       {R"($\text{TLVNDRW0END}\boxed{x}$)", "TLVNDRW0END⟦ box: x ⟧"},
                   });
}

TEST(Expansion, AFramedTextIsDrawnInItsFrameWithOrWithoutPackages) {
    // Both conversions run through the same rows, so a frame cannot come to depend on a package
    // unnoticed.
    for (Utf16 (*convert)(Utf16View) : {withBuiltIns, withoutPackages}) {
        expectRewrites(convert, {
                                    {R"($\fbox{甲}$)", "⟦ box: 甲 ⟧"},
                                    {R"(答：\fbox{甲} 对)", "答：⟦ box: 甲 ⟧ 对"},
                                    {R"($\fbox{a=b}$)", R"(⟦ box: "a=b" ⟧)"},
                                    {R"($x + \fbox{y}$)", "x+⟦ box: y ⟧"},
                                });
    }
    // Without its package, \boxed is written without its frame.
    expectRewrites(withoutPackages, {{R"($\boxed{x}$)", "x"}});
}

TEST(Expansion, AnExpansionDoesNotMergeWithANeighbouringCommand) {
    // An expansion has to stay apart from what follows it: \alpha directly before x would read as
    // one command, \alphax.
    expectRewrites(
        withBuiltIns,
        {{R"($\ln\Ka$)", "ln Kₐ"}, {R"($\dd{\alpha}x$)", "dαx"}, {R"($\laplacian\Ka$)", "ΔKₐ"}});
}

TEST(Expansion, AFormulasOwnMacrosOutrankThePackagesAndMayUseThem) {
    // \R is redefined for the first formula alone and gives ℝ again in the second. A formula's own
    // macro may expand to \floor from a package. The dollar signs within \text do not end the $$
    // formula.
    expectRewrites(withBuiltIns, {{R"($\def\R{\mathbb{Q}} \R\times\C$ and $\R$)", "ℚ×ℂ and ℝ"},
                                  {R"($\newcommand{\f}[1]{\floor{#1}} \f x$)", "⌊x⌋"},
                                  {R"($$y \text{ if $x^2$}$$)", "y if x²"}});
}

TEST(Expansion, FailuresHaveTheirDiagnostics) {
    // Some rows sit on either side of a limit: 128 expansions pass and 129 fail, nesting passes at
    // 16 and fails at 17. The \boxed with 15,999 letters is 16,007 characters long, which the
    // character budget still allows, and fails on the size of its drawing instead.
    expectRewrites(
        converterOf(builtInTexPackages()),
        {
            {repeated("\\R", 128), repeated("ℝ", 128)},
            {repeated("\\R", 129), "expansion_limit: Too many expansions in one formula"},
            {repeated("\\dd{", 16) + repeated("}", 16), repeated("d", 16)},
            {repeated("\\dd{", 17) + repeated("}", 17),
             "expansion_limit: Expansion nesting limit exceeded"},
            {repeated("x", 16'385), "expansion_limit: Expanded formula exceeds character budget"},
            {"\\boxed{" + repeated("x", 15'999) + "}",
             "expansion_limit: Drawing exceeds protocol limit"},
            {R"(\xrightarrow[x)", "missing_argument: Unclosed optional argument"},
            {R"(\Cov{X})", "missing_argument: Expected a braced argument"},
            {R"(\ce)", "missing_argument: Expected a chemical formula"},
            {R"(\ce{A ->[\SI{1}{}] B})", "invalid_chemistry: Unsupported reaction condition"},
            {R"(\ce{A+B})", "invalid_chemistry: Unsupported chemical formula"},
            {R"(\cearrow{-}{a}{b})", "invalid_arrow: Unsupported expanded arrow kind"},
            {R"(\boxed{\,})", "invalid_field: Invalid structured drawing field"},
            {R"(\boxed{a\\b})", "invalid_field: Invalid structured drawing field"},
            {R"(\nosuch)", "formula_fallback: Unsupported formula or drawing field"},
        });
}

TEST(Expansion, ACustomPackageTransformsExpandsAndDraws) {
    // term takes two arguments, the first optional with i as its default. In the transform, $2 is
    // the ! that may be absent and $3 a group that the pattern does not have; both add nothing for
    // @x, which becomes \term{x}.
    const TexPackage package{
        .id = "custom.notation",
        .name = "Notation",
        .macros = {{"term", 2, "i", "#2_{#1}"}},
        .drawings = {{.commandText = "step", .args = 1, .arrowKind = "=>", .aboveTemplate = "#1"}},
        .transforms = {{"at", "@(\\w)(!)?", "\\term{$1$2$3}"}},
    };
    // @x goes to \term{x}, then to x_{i} and xᵢ. The \term[j]{y} inside the drawing is expanded
    // too, before it goes above the arrow.
    expectRewrites(converterOf({package}),
                   {{R"(@x \step{\term[j]{y}})", "xᵢ⟦ arrow: => ; above=yⱼ ⟧"}});

    const auto compiled =
        CompiledTexPackages::compile(std::vector{package, builtInTexPackages()[0]});
    // For a preview a drawing becomes LaTeX with a label over an arrow instead of a marker. \step
    // without its argument gives the whole source back, so the @x in front of it is not rewritten
    // either.
    expectRewrites([&](Utf16View formula) { return compiled.prepareFormulaForPreview(formula); },
                   {
                       {R"(\step{@x})", R"(\overset{x_{i}}{\Rightarrow})"},
                       {R"(\xrightarrow{@x})", R"(\xrightarrow[]{x_{i}})"},
                       {R"(\cearrow{<-}{a}{b})", R"(\overset{a}{\underset{b}{\leftarrow}})"},
                       {R"(@x \step)", R"(@x \step)"},
                   });
    // \term takes 5 characters, [o] and {a} 3 each and the script _2 two more, which ends at 13.
    EXPECT_EQ(compiled.bareCommandEnd(uR"(\term[o]{a}_2 rest)", 0), 13u);
    // The optional argument is not taken from braces, so {b} lies outside the command and the end
    // is 5 + 3.
    EXPECT_EQ(compiled.bareCommandEnd(uR"(\term{a}{b})", 0), 8u);
}

TEST(Expansion, TransformsAreBounded) {
    // x* matches nothing at the three positions of ab, so three dots go in. 128 letters have 129
    // such positions, one above the limit.
    expectRewrites(transforming("x*", "."),
                   {
                       {"ab", ".a.b."},
                       {repeated("a", 128), "expansion_limit: Too many expansions in one formula"},
                   });
    // The nested repetition can split 60 letters in exponentially many ways before the b rules
    // them out, so time has to be bounded, not just the number of matches.
    expectRewrites(
        transforming("(a+)+$", ""),
        {{repeated("a", 60) + "b", "expansion_limit: Transforms exceed their time budget"}});
    // Only the code is compared, which leaves open which limit ends this pattern.
    const Utf16 hungry = transforming("(?:(a)|b|){999999999}", "")(u"c");
    EXPECT_TRUE(hungry.starts_with(u"expansion_limit")) << to_utf8(hungry);
}

}  // namespace
}  // namespace talvine::prepare
