/*
 * Renders a formula tree as UTF-16 text, with one overload for each kind of node. The methods are
 * const and a child renderer is returned by value, so the mode or depth of a nested level cannot
 * leak back into its parent. The mode decides how tables come out: an equation array becomes one
 * marker in Cases and plain lines in the other modes.
 */
#pragma once

#include <vector>

#include "base/result.hpp"
#include "prepare/formula/formula_text.hpp"
#include "prepare/tex/formula_tree.hpp"

namespace talvine::prepare {

/// The delimiters around what is being rendered. A table marker names them as its kind.
enum class RenderMode {
    // Has no prefix of its own: a matrix with rules and at least two rows stays bare, and any
    // other is written as Matrix.
    Standalone,
    Matrix,
    Parentheses,
    Brackets,
    Braces,
    Bars,
    DoubleBars,
    Cases
};

// Converts to a Result of any value type. formulaText drops the reason, as it turns a failure into
// nullopt.
[[nodiscard]] inline tl::unexpected<CoreError> reject(std::string reason) {
    return fail("unsupported_formula", std::move(reason));
}

/// Writes the nodes at one depth of a formula tree as text. formula_tables.cpp has the tables.
class FormulaRenderer {
public:
    // Keeps only a pointer, so the substitution must outlive the renderer and its children. An
    // empty one is allowed and leaves cells as they are.
    explicit FormulaRenderer(const DrawingSubstitution& drawings) : drawings_(&drawings) {}

    Result<Utf16> renderLatexNode(const tex::Node& node) const;
    Result<Utf16> render(const tex::Row& row) const;

private:
    using Script = Utf16 (*)(Utf16View);

    FormulaRenderer child() const { return child(mode_); }
    FormulaRenderer child(RenderMode mode) const;
    Result<> checkDepth() const;

    /// The text of each child, grouped where its neighbours would change its meaning.
    Result<std::vector<Utf16>> rowParts(const tex::Row& row) const;
    /// Empty for an absent script.
    Result<Utf16> script(const std::optional<tex::Row>& row, Script write) const;
    Result<Utf16> scripts(const std::optional<tex::Row>& down,
                          const std::optional<tex::Row>& up) const;

    Result<Utf16> render(const tex::Symbol& symbol) const;
    Result<Utf16> render(const tex::Space& space) const;
    Result<Utf16> render(const tex::Style& style) const;
    Result<Utf16> render(const tex::Fraction& fraction) const;
    Result<Utf16> render(const tex::Root& root) const;
    Result<Utf16> render(const tex::Multiscript& multiscript) const;
    Result<Utf16> render(const tex::Over& over) const;
    Result<Utf16> render(const tex::Under& under) const;
    Result<Utf16> render(const tex::NaryOperator& nary) const;
    Result<Utf16> render(const tex::StretchyOperator& arrow) const;
    Result<Utf16> render(const tex::Function& function) const;
    Result<Utf16> render(const tex::LeftRight& fenced) const;
    Result<Utf16> render(const tex::FramedGroup& framed) const;
    Result<Utf16> render(const tex::Accent& accent) const;
    Result<Utf16> render(const tex::UnderAccent& accent) const;
    Result<Utf16> render(const tex::Phantom& phantom) const;
    Result<Utf16> render(const tex::Matrix& matrix) const;
    Result<Utf16> render(const tex::EquationArray& array) const;

    // Needs one rule more than there are cells, as it reads a rule on both sides of each. Cells a
    // and b with the rules None, Solid, None give "a | b".
    Result<Utf16> matrixRow(const std::vector<tex::Row>& cells,
                            const std::vector<tex::RuleStyle>& rules) const;
    Result<Utf16> alignedRow(const tex::Row& row) const;
    Result<std::vector<Utf16>> casesCells(const tex::Row& row) const;
    // Outside the Cases layout the whole equation fills the first cell, so x=1 becomes x=1 and a
    // quoted empty cell.
    Result<Utf16> casesRow(const tex::Row& row, tex::EquationArray::Layout layout) const;
    Utf16 writtenCell(Utf16View cell, bool forceQuotes = false) const;

    const DrawingSubstitution* drawings_;
    int depth_ = 0;
    RenderMode mode_ = RenderMode::Standalone;
};

bool isAligner(const tex::Node& node);

}  // namespace talvine::prepare
