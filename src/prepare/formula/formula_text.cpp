/*
 * Takes one formula through macro expansion, normalisation, parsing and rendering, and gives
 * nullopt as soon as a step fails.
 */
#include "prepare/formula/formula_text.hpp"

#include "prepare/cancel_token.hpp"
#include "prepare/formula/course_latex.hpp"
#include "prepare/formula/formula_renderer.hpp"
#include "prepare/formula/math_segments.hpp"
#include "prepare/tex/macros.hpp"
#include "prepare/tex/parse.hpp"

namespace talvine::prepare {

std::optional<Utf16> formulaText(Utf16View latex, const DrawingSubstitution& drawings) {
    pollCancellation();
    if (!withinMathBudget(latex)) return std::nullopt;
    const auto expanded = tex::expandMacros(latex);
    // Expansion can lengthen the text and deepen its braces, so the budget is checked again before
    // the parser sees the result.
    if (!expanded || !withinMathBudget(*expanded)) return std::nullopt;
    const auto tree = tex::parseFormula(normalizeCourseLatex(*expanded));
    if (!tree) return std::nullopt;
    auto text = FormulaRenderer(drawings).render(*tree);
    if (!text) return std::nullopt;
    return *std::move(text);
}

}  // namespace talvine::prepare
