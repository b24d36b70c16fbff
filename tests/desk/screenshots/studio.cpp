/*
 * Photographs the formula typesetting and the tools of the editor's studio. The typeset scenes put
 * formulas straight on a page through showSheet, without a workbench. The other scenes go through
 * openTool, which starts a workbench, types a text and opens the named tool, after which the scene
 * clicks on within it. The fake engine serves by default; the playground alone asks for the real
 * one.
 */
#include "desk/kit/kit.hpp"
#include "desk/screenshots/scene.hpp"
#include "desk/studio/formula_line.hpp"
#include "desk/studio/model/package_display.hpp"
#include "prepare/tex_packages/tex_package_builtins.hpp"
#include "support/desk/workbench/test_workbench.hpp"

namespace {

using namespace talvine;
using namespace talvine::desk;
using namespace talvine::desk::kit;
using namespace talvine::test;

// The text is typed before the tool is opened, so the tool finds it in the editor. The workbench
// belongs to the scene, which keeps it alive while the tool is on show.
void openTool(Scene& scene, const QString& tool, const QString& text = {},
              TestDesk::Engine engine = TestDesk::Engine::Fake) {
    auto& bench = scene.keep<TestWorkbench>(engine);
    bench.showIn(scene.window);
    bench.type(text);
    useEditingTool(scene.window, tool);
}

// Lays the formulas out one after another, wrapping at the window's width with 28 and 10 as
// spacing, in a scrolling page. The picture holds what fits the window, so formulas late in a long
// list may fall outside it.
void showSheet(Scene& scene, const QStringList& formulas, double fontSize) {
    const Layout sheet = wrap(padding(16), spacing(28, 10));
    for (const QString& latex : formulas) {
        sheet.add(studio::formulaLine(latex, fontSize, Qt::AlignLeft));
    }
    scene.window.present(scrolling(sheet));
}

}  // namespace

SCENE(studio_typeset_examples) {
    QStringList formulas;
    // The package is taken by value, because the loop below changes its examples.
    for (prepare::TexPackage package : prepare::builtInTexPackages()) {
        // Walks over a copy of the examples. The body replaces package.examples, and going through
        // that same vector would leave the loop with invalid iterators. A package with three
        // examples gives three formulas, each made from the package with a single example.
        for (const auto& example : std::vector(package.examples)) {
            package.examples = {example};
            formulas.append(studio::specimenFormula(package));
        }
    }
    showSheet(scene, formulas, 16);
}

// Each formula covers a family of structures: fractions, big operators, matrices, arrays, accents,
// alphabets, delimiters, arrows. The last one lacks its closing brace on purpose, to show how a
// formula that cannot be read is displayed.
SCENE(studio_typeset_structures) {
    showSheet(
        scene,
        {R"(x = \frac{-b \pm \sqrt{b^2 - 4ac}}{2a})",
         R"(\sum_{n=1}^{\infty} \frac{1}{n^2} = \frac{\pi^2}{6})",
         R"(\int_0^1 f'(x)\,\mathrm{d}x \oint_C \iint\limits_D)",
         R"(\lim_{x \to 0} \frac{\sin x}{x} = 1)",
         R"(\sqrt[3]{1 + \sqrt{\frac{x_i^2}{y}}} \binom{n}{k} e^{-x^2})",
         R"(\begin{pmatrix} a & b & c \\ d & e & f \\ g & h & i \end{pmatrix} \begin{vmatrix} 1 & 2 \\ 3 & 4 \end{vmatrix})",
         R"(f(x) = \begin{cases} x^2 & \text{当 } x \ge 0 \\ -x & \text{otherwise} \end{cases})",
         R"(\begin{aligned} (a+b)^2 &= (a+b)(a+b) \\ &= a^2 + 2ab + b^2 \end{aligned})",
         R"(\begin{array}{|l||c:r|} \hline x & 10 & 2 \\ \hline yy & 3 & 400 \\ \hline \end{array})",
         R"(\hat a \bar x \vec v \dot q \tilde n \widehat{xyz} \overline{AB} \overrightarrow{PQ})",
         R"(\overbrace{a + b + c}^{n} \underbrace{1 + \cdots + 1}_{k \text{ 个}} \underline{u})",
         R"(\mathbb{R} \mathcal{L} \mathfrak{g} \mathbf{A} \boldsymbol{\alpha} \mathsf{T} \mathtt{x} \Gamma \epsilon)",
         R"(\left\langle \frac{a}{b} \middle| c \right\rangle \Bigg( \bigg[ \Big\{ \big( x)",
         R"(\cancel{x} \xcancel{yz} \boxed{E = mc^2} \color{red} a \not\sim b)",
         R"(A \xrightleftharpoons[\Delta]{\text{催化剂}} B \xlongequal{\text{def}} C \xRightarrow{f} D)",
         R"(\frac{unclosed)"},
        22);
}

SCENE(studio_prepare_text) {
    openTool(scene, "prepare-text");
}

SCENE(studio_letter) {
    openTool(scene, "Letter formatting",
             "王老师：\n好久不见。\n>>>您的学生\n>>>小明\n2024年5月1日");
}

// Joins ordinary and raw string literals. The formulas are raw so that their backslashes need no
// doubling, while the line breaks must be in ordinary literals, since \n in a raw one would be two
// characters. The final \frac has one argument instead of two, which puts a faulty formula beside
// good ones.
SCENE(studio_text_preview) {
    openTool(scene, "Text & formula preview",
             "# 作业 Homework\n\nSolve **both** parts; see [the notes](https://example.org).\n\n"
             R"(1. $\int_0^1 x^2\,dx = \frac{1}{3}$)"
             "\n"
             R"(2. $\ce{2H2 + O2 -> 2H2O}$ and $\frac{1}$)");
}

SCENE(studio_library) {
    openTool(scene, "tex-packages");
}

SCENE(studio_editor) {
    openTool(scene, "tex-packages");
    scene.window.click("tex-edit-talvine.boxed");
}

// A new package is opened first, then a drawing is added; the index 0 in the next two names means
// that first drawing, so the order of the clicks matters.
SCENE(studio_editor_rules) {
    openTool(scene, "tex-packages");
    scene.window.click("New package");
    scene.window.click("Add · Drawings");
    scene.window.click("tex-drawings-0-optional");
    scene.window.click("tex-drawings-0-example");
}

SCENE(studio_editor_json) {
    openTool(scene, "tex-packages");
    scene.window.click("New package");
    scene.window.click("JSON source");
}

// The handwritten image has to be produced by an engine, hence the real one, and the scene waits
// until it is there.
SCENE(studio_playground) {
    openTool(scene, "tex-packages", {}, TestDesk::Engine::Real);
    scene.window.click("tex-tab-playground");
    waitUntil([&] { return scene.window.shows("tex-handwritten-image"); });
}

SCENE(studio_guide) {
    openTool(scene, "tex-packages");
    scene.window.click("Guide & AI");
}
