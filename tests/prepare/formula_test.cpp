/*
 * Exercises the way from LaTeX source to plain handwriting text at three depths: the tree from
 * tex::parseFormula, the text from formulaText, and the rewriting of chemistry, quantities and
 * derivatives into ordinary LaTeX by normalizeCourseLatex. Tables of sources and results go
 * through expectRewrites, with small adapters that turn a missing result into text or switch an
 * option on. Refusals are tested as closely as results: the parser and formulaText give nothing
 * for a source they cannot handle, while normalizeCourseLatex hands it back unchanged.
 */
#include "prepare/formula/course_latex.hpp"
#include "prepare/formula/formula_text.hpp"
#include "prepare/helpers.hpp"
#include "prepare/tex/parse.hpp"
#include "support/results.hpp"

namespace talvine::prepare {
namespace {

// A formula without a result shows up as a readable mismatch in its table row.
Utf16 rendered(Utf16View latex) {
    return formulaText(latex).value_or(u"(no result)");
}

std::string environment(const std::string& name, const std::string& body) {
    return "\\begin{" + name + "}" + body + "\\end{" + name + "}";
}

TEST(TexParser, FailsWholeOnBrokenSyntax) {
    for (const Utf16View source : {uR"(\nosuch)",
                                   uR"({x)",
                                   uR"(x})",
                                   uR"(\left(x)",
                                   uR"(x\right))",
                                   uR"(\left x\right))",
                                   uR"(\frac{a})",
                                   uR"(x^)",
                                   uR"(x^1^2)",
                                   uR"(x_1_2)",
                                   uR"(x^2')",
                                   uR"(a&b)",
                                   uR"({a\\b})",
                                   uR"(\text{a)",
                                   uR"(\text{$a})",
                                   uR"(\sqrt[3{x})",
                                   uR"(\hline x)",
                                   uR"(x\)",
                                   uR"(\hspace{a})",
                                   uR"(\begin{matrix}a\end{cases})",
                                   uR"(\begin{nosuch}a\end{nosuch})",
                                   uR"(\begin{array}{q}a\end{array})"}) {
        EXPECT_FALSE(tex::parseFormula(source)) << to_utf8(source);
    }
}

TEST(TexParser, RefusesNestingThatNeedsNoBraces) {
    // \sqrt, \left( and \sin nest without a brace, so counting braces alone would not stop 3000 of
    // them from recursing.
    for (const char* piece :
         {"\\sqrt", "\\left(", "\\sin", "\\bf", "a\\over ", "\\text{$", "\\sqrt["}) {
        EXPECT_FALSE(tex::parseFormula(to_utf16(repeated(piece, 3000) + " x"))) << piece;
    }
}

TEST(TexParser, KeepsWhatTypesettingNeeds) {
    const tex::Row row = test::must(tex::parseFormula(
        uR"(a \le \int\limits_0 \tfrac12 \begin{array}{l||r}1&2\\3\\ \hline\end{array})"));
    // The five are a, ≤, the integral, the fraction and the table; the 0 stays with its integral
    // instead of becoming a child of the row.
    ASSERT_EQ(row.children.size(), 5u);
    EXPECT_EQ(row.children[1].as<tex::Symbol>()->atom, tex::AtomClass::Relation);
    EXPECT_EQ(row.children[2].as<tex::NaryOperator>()->limits, tex::Limits::Always);
    EXPECT_EQ(row.children[3].as<tex::Fraction>()->size, tex::MathSize::Text);

    using enum tex::RuleStyle;
    const tex::Matrix& matrix = *row.children[4].as<tex::Matrix>();
    EXPECT_EQ(matrix.alignments,
              (std::vector{tex::ColumnAlignment::Left, tex::ColumnAlignment::Right}));
    // Two columns have three places for a rule: left, between and right.
    EXPECT_EQ(matrix.verticalRules, (std::vector{None, Doubled, None}));
    EXPECT_EQ(matrix.horizontalRules, (std::vector{None, None, Solid}));
    // The second row gives just the 3 and is filled up to two cells.
    EXPECT_EQ(matrix.rows.at(1).size(), 2u);
}

TEST(Formula, FractionsScriptsAndRoots) {
    // A script's base gets parentheses when it is more than one unit: {(a)}^2 keeps its one pair,
    // but {(a)(b)}^2 gets another, since its first and last parentheses do not belong together.
    // The space in x³ √(y) is needed, or ³√ would read as a cube root.
    expectRewrites(rendered, {
                                 {R"(\frac12 + \frac{\,1}{3} - \dfrac{a}{b})", "½+⅓-(a)/(b)"},
                                 {R"({a+1 \over b})", "(a+1)/(b)"},
                                 {R"(\binom{n}{k}{n \choose 2})", "C(n, k)C(n, 2)"},
                                 {"x^{n+1} x^{ab} x_{ij} x_y x^{}", "xⁿ⁺¹x^(ab)xᵢⱼxᵧx^()"},
                                 {R"(30^\circ f'' g'^2)", "30°f′′g^(′2)"},
                                 {R"({a+b}^2 {(a)}^2 {(a)(b)}^2 \mathrm{Re}^2 \mathit{Re}^2)",
                                  "(a+b)²(a)²((a)(b))²Re²(Re)²"},
                                 {R"(\sqrt{x}+\sqrt[3]8)", "√(x)+³√(8)"},
                                 {R"(x^3\sqrt{y}+x^n\!{\sqrt[3]{y}}+³√x)", "x³ √(y)+xⁿ ³√(y)+³√x"},
                             });
}

TEST(Formula, FunctionsOperatorsAndDelimiters) {
    // A function name is set off by a space unless a parenthesis follows, as in cos(x).
    // \left.x\right|_0 becomes (x|)₀, because the 0 belongs to the whole pair although its left
    // side is empty.
    expectRewrites(
        rendered,
        {
            {R"(\sin x^2+\cos(x)+\log_2 n+\tan\frac{a}{b})", "sin x²+cos(x)+log₂ n+tan (a)/(b)"},
            {R"(\lim_{x \to 0} f+\operatorname*{sgn}_i y)", "lim_(x→0) f+sgnᵢ y"},
            {R"(v_\max = 5)", "vₘₐₓ=5"},
            {R"(\sum_{i=1}^{n} x_i \int_0^1 x\,dx)", "∑ᵢ₌₁ⁿxᵢ∫₀¹x dx"},
            {R"(\left\langle a \middle\| b \right\rangle \left.x\right|_0 \bigl[1\bigr))",
             "⟨a||b⟩(x|)₀[1)"},
            {R"(\left\{ x \right.)", "{x }"},
            {R"(A \xrightarrow[]{f} B \overset{n}{ab} \underset{i}{\lim})", "A→^(f)B(ab)ⁿlimᵢ"},
            {R"(a \equiv b \pmod n \iff a \not\in B)", "a≡b (mod n) ⇔ a∉B"},
        });
}

TEST(Formula, AccentsFontsAndText) {
    // A combining mark follows its base, so AB takes parentheses and the arrow comes after them. ℝ
    // and 𝔸 lie in different Unicode blocks, one UTF-16 unit against two, so a fixed distance from
    // the plain letter would not find both. The % right after 50 is a sign, while the one after a
    // space starts a comment.
    expectRewrites(
        rendered,
        {
            {R"(\vec{AB}\bar x\underline{ab}\overbrace{y})", "(AB)\u20D7x\u0304(ab)\u0332y"},
            {R"(\mathbb{RA}\mathcal{LA}\mathbf{v}\color{red}\boxed{x})", "ℝ𝔸ℒ𝒜vx"},
            {R"(\text{a &  b\% 当 $x^2$}\ 😀)", "a & b% 当 x² 😀"},
            {R"(\text{if $a\text{ or $b^2$}$ or \(c_1\)})", "if a or b² or c₁"},
            {"50% + x % note\n + y", "50%+x+y"},
        });
}

TEST(Formula, ItsOwnMacrosAreExpanded) {
    // Braces hide the comma in \pair({a,b},c), which gives c-a,b. A macro used as an argument
    // counts as one group, so \frac\a\a gives (x+1)/(x+1) while the last \a stays x+1. In the row
    // that gives 213 the inner \def ends with its braces and \gdef outlasts them. \let keeps the
    // old meaning of \pi, and \providecommand leaves a known name alone.
    expectRewrites(
        rendered,
        {
            {R"(\newcommand{\sq}[1]{#1^2} \sq x+\sq{(a+b)})", "x²+(a+b)²"},
            {R"(\newcommand*\term[2][n]{#2_#1} \term{a}+\term[k]b)", "aₙ+bₖ"},
            {R"(\def\pair(#1,#2){#2-#1} \pair({a,b},c))", "c-a,b"},
            {R"(\def\a{\alpha}\def\b#1{\a#1} \b x \text{ \a})", "αx α"},
            {R"(\def\a{x+1}\def\n{3} \frac\a\a+\sqrt[\n]\a+\a)", "(x+1)/(x+1)+³√(x+1)+x+1"},
            {R"(\def\a{1}{\def\a{2}\a}\a{\gdef\a{3}}\a)", "213"},
            {R"(\def\make#1{\def#1##1{[##1]}} \make\b \b x)", "[x]"},
            {R"(\let\old=\pi \renewcommand{\pi}{2\old} \pi)", "2π"},
            {R"(\providecommand\pi{p}\providecommand\a{q}\providecommand\a{r} \pi\a)", "πq"},
            {R"(\DeclareMathOperator*{\sgn}{sgn} \sgn x)", "sgn x"},
            {R"(\def\oxide#1{\ce{#1O2}} \oxide C)", "CO₂"},
            {"\\def\\a{1} % \\def\\a{2} {\n\\a", "1"},
            {R"(\def\a{x})" + repeated(R"(\a)", 500), repeated("x", 500)},
        });
}

TEST(Formula, BrokenOrRunawayMacrosGiveNoResult) {
    // 500 expansions pass in the test above and 501 fail here; such a bound also ends a macro that
    // calls itself. The last source needs just 17 expansions but makes 17,000 characters, so
    // length has to be bounded as well. A macro defined inside braces is unknown after them.
    for (const std::string& source : std::initializer_list<std::string>{
             R"(\def x{1})", R"(\def\a#2{1})", R"(\def\a{1)", R"(\def\a#1{#2}\a x)",
             R"(\def\a#1{#1}{\a})", R"(\def\a(#1){#1}\a x(y))", R"(\def\a#1;{#1}\a x)",
             R"(\newcommand\a[x]{1})", R"({\def\a{1}}\a)", R"(\def\a{1}}\a)",
             R"(\def\a{x})" + repeated(R"(\a)", 501), R"(\def\a{\a}\a)", R"(\def\a{{\a}}\a)",
             R"(\def\a#1{\a{#1#1#1}}\a x)",
             R"(\def\a{)" + repeated("x", 1000) + "}" + repeated(R"(\a)", 17)}) {
        // The message is cut to 80 characters, as some sources run to thousands.
        EXPECT_FALSE(formulaText(to_utf16(source))) << source.substr(0, 80);
    }
}

TEST(Formula, SlashesKeepDividingWholeOperands) {
    // A slash in plain text divides its nearest operands, so a fraction beside one takes another
    // pair of parentheses, and so does x^(ab), while x² goes without.
    expectRewrites(rendered, {
                                 {R"(\frac{a}{b}/c)", "((a)/(b))/c"},
                                 {R"(x/\frac{a}{b})", "x/((a)/(b))"},
                                 {R"(1/x\frac{a}{b})", "1/x (a)/(b)"},
                                 {R"(\frac{a}{b}\frac{c}{d})", "(a)/(b)(c)/(d)"},
                                 {R"(1/x^{ab}+1/x^2)", "1/(x^(ab))+1/x²"},
                             });
}

TEST(Formula, WhatCannotBeHandwrittenGivesNoResult) {
    // 33 rows or 33 columns fail, where 32 of both pass in the table test below. \left\{ with
    // nothing on the right is written as cases, so its three columns fail like those of cases
    // itself. The parser keeps a double rule, but a marker has no form for it.
    for (const std::string& source : std::initializer_list<std::string>{
             R"(\sqrt[a]{x})",
             R"({n \atop k})",
             R"(\mathbb{1})",
             R"(\mathcal{x})",
             R"(\mathfrak{g})",
             R"(\cancel{x})",
             R"(\phantom{x})",
             R"(\mathring{a})",
             R"(\rule{1em}{1pt})",
             repeated("x", 16'001),
             repeated("{", 65) + repeated("}", 65),
             repeated("\\hat ", 33) + "x",
             environment("array", "{c||c}a&b"),
             environment("array", R"({c}\hline\hline a)"),
             environment("matrix", ""),
             environment("matrix", repeated("a\\\\", 33)),
             environment("matrix", repeated("a&", 32)),
             environment("cases", "a&b&c"),
             environment("aligned", R"(a\\ \hline b)"),
             environment("matrix", environment("aligned", R"(a\\b)")),
             R"(\left\{)" + environment("matrix", "a&b&c") + R"(\right.)",
             repeated("\\begin{matrix}", 30) + "a" + repeated("\\end{matrix}", 30)}) {
        EXPECT_FALSE(formulaText(to_utf16(source))) << source.substr(0, 80);
    }
}

TEST(Formula, TablesBecomeMarkersThatTheEngineReads) {
    // The engine has to read the marker as well; a text that merely equals the expected one is not
    // enough.
    const auto checked = [](Utf16View latex) {
        EXPECT_TRUE(engineReadsMarkers(rendered(latex))) << to_utf8(latex);
        return rendered(latex);
    };
    const auto behindBrace = [](const std::string& body) {
        return "\\left\\{" + body + "\\right.";
    };
    // Two spaces part the cells and ; the rows, so a cell with ; or | in it, or one that looks
    // like a rule, is quoted, and an empty one is written as "". \\[2pt] loses its spacing, but
    // the [0,1] behind it is a cell. align* gives plain lines, with its columns joined in pairs: a
    // and =b make a=b.
    expectRewrites(
        checked,
        {
            {environment("matrix", R"(a & b \\ c \\)"), R"(⟦ matrix: a  b ; c  "" ⟧)"},
            {environment("pmatrix", R"(1 \\[2pt] [0,1])"), "⟦ pmatrix: 1 ; [0,1] ⟧"},
            {environment("Vmatrix", R"(a;b & |x|)"), R"(⟦ Vmatrix: "a;b"  "|x|" ⟧)"},
            {environment("array", R"({|c:c|} a & b\, \\ \hdashline c & d \\ \hline)"),
             R"(⟦ | a ┆ "b " | ; ╌╌ ; | c ┆ d | ; ── ⟧)"},
            {environment("array", "{c|c} a & b"), "⟦ matrix: a | b ⟧"},
            {environment("array", R"({*{2}{c}}\text{cases: a}&──)"),
             R"(⟦ matrix: "cases: a"  "──" ⟧)"},
            {environment("cases", R"(x & x\in[0,1) \\ -x & \text{else} \\ 0)"),
             R"m(⟦ cases: x  "x∈[0,1)" ; -x  else ; 0  "" ⟧)m"},
            {behindBrace(environment("aligned", R"(x+y=1\\x-y&=0)")),
             R"(⟦ cases: x+y=1  "" ; x-y=0  "" ⟧)"},
            {behindBrace("{" + environment("array", R"({l}a\\b)") + "}"),
             R"(⟦ cases: a  "" ; b  "" ⟧)"},
            {environment("align*", R"(a &= b & c &= d \\ e &= f & g &= h)"), "a=b  c=d\ne=f  g=h"},
            {R"(a \\ b)", "a\nb"},
        });
    // 31 cells ending in & and one more make 32 columns, in 32 rows; one more of either is refused
    // above.
    const std::string largest = environment("bmatrix", repeated(repeated("1&", 31) + "1\\\\", 32));
    EXPECT_TRUE(checked(to_utf16(largest)).starts_with(u"⟦ bmatrix: 1  1"));
}

// Passes true, which lets a reaction arrow with conditions become \cearrow. The last check of the
// chemistry test shows the call without it leaving such an arrow alone.
Utf16 normalized(Utf16View text) {
    return normalizeCourseLatex(text, true);
}

TEST(CourseLatex, Chemistry) {
    // The place of a digit decides its role: the 2 before H2 is a coefficient and stays on the
    // line, the one behind the H is a subscript, and in SO4^2- it joins the charge. The dot in
    // CuSO4.5H2O becomes \cdot, but in 0.5 it is a decimal point. A v on its own becomes
    // \downarrow.
    expectRewrites(
        normalized,
        {
            {R"(\ce{2H2 + O2 -> 2H2O})",
             R"(\mathrm{2H_{2}} + \mathrm{O_{2}} \rightarrow \mathrm{2H_{2}O})"},
            {R"(\ce{SO4^2-}\ce{SO4^{2-}}\ce{e-})",
             R"(\mathrm{SO_{4}^{2-}}\mathrm{SO_{4}^{2-}}\mathrm{e^{-}})"},
            {R"(\ce{Ca(OH)2(s) v})", R"(\mathrm{Ca(OH)_{2}}\mathrm{(s)}\downarrow)"},
            {R"(\ce{CuSO4.5H2O})", R"(\mathrm{CuSO_{4}}\cdot \mathrm{5H_{2}O})"},
            {R"(\ce{0.5 O2 + 1/2 O2})", R"(\mathrm{0.5O_{2}} + \mathrm{\frac{1}{2}\,O_{2}})"},
            {R"(\ce{A <=> [H2O][\Delta] B})",
             R"(\mathrm{A} \cearrow{<=>}{\mathrm{H_{2}O}}{\Delta} \mathrm{B})"},
        });
    // One part that cannot be read leaves the whole \ce as it was. A+B has no spaces around its
    // plus, and the last source has 65 terms.
    expectUnchanged(normalized, {R"(\ce{A+B})", R"(\ce{1/0 O2})", R"(\ce{H1234})", R"(\ce{()})",
                                 R"(\ce{ })", R"(\ce{A ->[x] [y] B})", R"(\text{\ce{H2O}})",
                                 "\\ce{" + repeated("A + ", 64) + "A}"});
    EXPECT_EQ(normalizeCourseLatex(uR"(\ce{A ->[x] B})"), uR"(\ce{A ->[x] B})");
}

TEST(CourseLatex, QuantitiesAndDerivatives) {
    // A prefix joins the unit after it and \squared the unit before it, so the first row gives
    // km/s². Two \per units share one pair of parentheses. An exponent loses its leading zeros,
    // -03 becoming -3, while the number in front keeps its 05.
    expectRewrites(
        normalized,
        {
            {R"(\SI{1.5e3}{\kilo\metre\per\second\squared})",
             R"(1.5\times10^{3}\,\mathrm{km}/\mathrm{s}^{2})"},
            {R"(\si{\per\second \per\gram\tothe{-02}})", R"m(1/(\mathrm{s}\,\mathrm{g}^{-2}))m"},
            {R"(\num{+05e-03})", R"(+05\times10^{-3})"},
            {R"(\dv[2]{y}{t})", R"(\frac{\mathrm{d}^{2}{y}}{\mathrm{d}{t}^{2}})"},
            {R"(\pdv{x_1})", R"(\frac{\partial}{\partial{x_1}})"},
            {R"(\norm{\abs{x}})", R"(\left\Vert{\left|{x}\right|}\right\Vert)"},
        });
    // A (t) after \dv{f}{x} stops the rewriting, and the \abs{x} before it is then left alone too.
    // \kilo needs a unit to join.
    expectUnchanged(normalized,
                    {R"(\si{m/s})", R"(\si{\kilo})", R"(\num{abc})", R"(\SI{1})", R"(\dv[0]{f}{x})",
                     R"m(\abs{x}\dv{f}{x}(t))m", R"(\dv{f}{2x})", R"(\text{\abs{x}})"});
}

}  // namespace
}  // namespace talvine::prepare
