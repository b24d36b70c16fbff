/*
 * Runs a formula through macro expansion, parsing and layout, and gives up with an empty result at
 * the first stage that fails or exceeds its limit.
 */
#include "desk/studio/typeset/typeset.hpp"

#include "desk/studio/typeset/layout.hpp"
#include "prepare/formula/math_segments.hpp"
#include "prepare/tex/macros.hpp"
#include "prepare/tex/parse.hpp"

namespace talvine::desk::typeset {
namespace {

// In em.
constexpr double kWidest = 5000;
constexpr double kTallest = 1000;

}  // namespace

std::optional<Box> typesetFormula(std::u16string_view latex) {
    if (!prepare::withinMathBudget(latex) || !MathFont::instance().isUsable()) return std::nullopt;
    const auto expanded = tex::expandMacros(latex);
    // Expansion can turn a short input into a long one, so the budget is checked again before
    // parsing.
    if (!expanded || !prepare::withinMathBudget(*expanded)) return std::nullopt;
    const auto tree = tex::parseFormula(*expanded);
    if (!tree) return std::nullopt;
    Box box = layOut(*tree, Context{});
    if (box.width > kWidest || box.height() > kTallest) return std::nullopt;
    return box;
}

}  // namespace talvine::desk::typeset
