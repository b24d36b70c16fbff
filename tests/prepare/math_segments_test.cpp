/*
 * Checks how formulas are found in text. `marked` rewrites each reported segment in brackets that
 * show its kind, and `expectRewrites` takes it with pairs of input and expected output, so text
 * outside the segments must come back unchanged. The last test calls the scanner directly, because
 * it has to pass options.
 */
#include "prepare/formula/math_segments.hpp"

#include "prepare/helpers.hpp"
#include "prepare/markdown/placeholders.hpp"

namespace talvine::prepare {
namespace {

/// A formula is shown as its LaTeX in ‹› (display: «»), any other segment as its source in 〔〕.
Utf16 marked(Utf16View text) {
    return replaceSegments(text, [](Utf16View source, const MathSegment& segment) {
        if (!segment.isFormula) return concat(u"〔", source, u"〕");
        // A formula shows `text`, not `source`, so its delimiters vanish and any repair of the
        // LaTeX becomes visible: `$x^2$` gives ‹x^2›.
        return segment.display ? concat(u"«", segment.text, u"»")
                               : concat(u"‹", segment.text, u"›");
    });
}

TEST(MathSegments, DelimitedMathAndEnvironments) {
    // An unclosed `$` ends with its line, but an unclosed `$$` or crossed environments take
    // everything that follows, even `$w$` or `$x$`. The `\end{a}` behind `%` is a comment; in
    // `\\\end{a}` the first two backslashes pair up, so the third starts the real end.
    expectRewrites(
        marked,
        {
            {R"(😀 $x^2$ $$f$$ \(a\) \[b\] \$c)", R"(😀 ‹x^2› «f» ‹a› «b» \$c)"},
            {"$a$$b$", "‹a$$b›"},
            {"open $x + y\n$z$ $$rest\n$w$", "open 〔$x + y〕\n‹z› 〔$$rest\n$w$〕"},
            {R"(\boxed{x^{2}} \fbox {y)", R"(‹\boxed{x^{2}}› 〔\fbox {y〕)"},
            {"\\begin{a}% \\end{a}\n\\\\\\end{a}!", "«\\begin{a}% \\end{a}\n\\\\\\end{a}»!"},
            {R"(\begin{a}\begin{b}\end{a}\end{b} $x$)",
             R"(〔\begin{a}\begin{b}\end{a}\end{b} $x$〕)"},
            {R"(\begin{circuitikz}$R$\end{circuitikz})",
             R"(〔\begin{circuitikz}$R$\end{circuitikz}〕)"},
            {R"(\left( $x$ \right) $y$)", R"(\left( $x$ \right) ‹y›)"},
            {R"(\leftarrow $x$ \left( \right))", R"(\leftarrow ‹x› \left( \right))"},
        });
}

TEST(MathSegments, DollarsThatAreNotMath) {
    // `$5$` is a formula because it closes, while `$5 and $10` gives two amounts. The link ends at
    // the full-width comma, which leaves `$y$` a formula. Two backticks are closed only by two,
    // and a `⟧` inside a quoted string does not end the block.
    expectRewrites(marked, {
                               {"costs $5 and $10 today", "costs 〔$5〕 and 〔$10〕 today"},
                               {"pay $5$ or $2 + x$", "pay ‹5› or ‹2 + x›"},
                               {"price $5, $ and", "price 〔$5,〕 〔$ and〕"},
                               {"see https://a.b/?q=$x$，$y$", "see 〔https://a.b/?q=$x$〕，‹y›"},
                               {R"(C:\d\$x$ ./a/$b$ and/or x/yy $z$)",
                                R"(〔C:\d\$x$〕 〔./a/$b$〕 〔and/or〕 x/yy ‹z›)"},
                               {"[l $x$](t(1)) [t] $y$ ![a]", "〔[l $x$](t(1))〕 [t] ‹y› 〔![a]〕"},
                               {"`a``$b$` `c $d$\n$e$", "〔`a``$b$`〕 〔`c $d$〕\n‹e›"},
                               {R"(⟦ "\"⟧" $a$ ⟧ $b$)", R"(〔⟦ "\"⟧" $a$ ⟧〕 ‹b›)"},
                           });
}

TEST(MathSegments, CopiedMathIsRestored) {
    // Sums inside plain braces and `lim` inside a longer word stay as they are. Doubled
    // backslashes are reduced only if both delimiters have equally many: `\\( x \\\\)` opens with
    // two and closes with four, so it is kept as source.
    expectRewrites(marked,
                   {
                       {"∑_(i=1)^(n) ∑(i=1)¹ⁿ {∑_(i=1)^(n)}",
                        R"(‹\sum_{i=1}^{n}› ‹\sum_{i=1}^{1n}› {∑_(i=1)^(n)})"},
                       {"lim x → ∞ alim x → ∞", R"(‹\lim_{x\to∞}› alim x → ∞)"},
                       {"$∑_(i)^(n) i$", R"(‹\sum_{i}^{n} i›)"},
                       {R"(\\[ \\frac{a}{b} \\] \\\\( \\\\pi \\\\))", R"(« \frac{a}{b} » ‹ \pi ›)"},
                       {R"(\\( x \\\\) \\[2pt])", R"(〔\\( x \\\\)〕 \\[2pt])"},
                       {R"(\\[ \sum\_{i} a\\,b \\])", R"(« \sum_{i} a\,b »)"},
                       {R"($$\begin{aligned} a \\\ & b \sum\_{i} \end{aligned}$$)",
                        R"(«\begin{aligned} a \\ & b \sum_{i} \end{aligned}»)"},
                   });
}

TEST(MathSegments, PackageCommandsAreOneUnit) {
    // `\foo{$a$}` is nine characters long, so a command that starts at 2 ends at 11.
    MathScanOptions options{
        .packageCommandEnd = [](Utf16View, std::size_t index) { return index + 9; }};
    // The command still hides the `$a$` in its argument when it is not reported itself.
    EXPECT_TRUE(scanMathSegments(uR"(a \foo{$a$})", options).empty());
    options.includeBareCommands = true;
    EXPECT_EQ(scanMathSegments(uR"(a \foo{$a$})", options).at(0).text, uR"(\foo{$a$})");
}

}  // namespace
}  // namespace talvine::prepare
